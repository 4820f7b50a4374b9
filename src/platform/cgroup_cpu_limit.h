#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The cgroup v2 CPU quota, read from the texts of the kernel's files so that the rules stay
// apart from where they are read. Every function here only reads; whatever is missing or
// malformed counts as "no limit", so a strange system never makes the converter smaller.

// The process's cgroup v2 path from the text of /proc/self/cgroup: its "0::/path" line. None
// without such a line, or for a path that would leave the hierarchy ("..").
std::optional<std::string> CgroupV2Path(std::string_view proc_self_cgroup);

// The cores a cpu.max text ("QUOTA PERIOD" in microseconds) allows: the quotient rounded up,
// at least 1. None for "max PERIOD" (no limit) and for anything malformed.
std::optional<unsigned> CpuMaxCores(std::string_view cpu_max);

// The folders whose cpu.max limits a cgroup, below the mount point: the cgroup's own folder,
// then each ancestor up to the mount point itself.
std::vector<std::string> CgroupFoldersUpward(const std::string& mount, const std::string& path);

// Reads the text of a file; none when it is missing or unreadable.
using ReadSmallText = std::function<std::optional<std::string>(const std::string& path)>;

// The smallest limit of the process's cgroup and its ancestors under mount; none if no folder
// on the way has a limit.
std::optional<unsigned> CgroupCpuLimit(std::string_view proc_self_cgroup, const std::string& mount,
                                       const ReadSmallText& read);

}  // namespace korvane
