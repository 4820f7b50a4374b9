/*
 * Finds how many whole processors a Linux process may use under cgroup v2 quotas. CgroupCpuLimit
 * takes the process's cgroup path from the given text, lists that folder and its ancestors up to
 * the mount, and reads cpu.max in each through the caller's read function. The smallest quota
 * wins, since a limit on an ancestor also binds the groups below it. An empty result means that no
 * limit was found.
 */
#include "cgroup_cpu_limit.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace korvane {
namespace {

std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A whole decimal number, nothing before or after it; none for zero, as a zero quota or period
// is no setting the kernel takes.
std::optional<std::uint64_t> PositiveNumber(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value == 0) return std::nullopt;
  return value;
}

// Compares whole path components, so "/a/../b" is caught but "/a..b" is not.
bool LeavesHierarchy(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(start, slash - start) == "..") return true;
    start = slash + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> CgroupV2Path(std::string_view proc_self_cgroup) {
  constexpr std::string_view kUnifiedPrefix = "0::";
  while (!proc_self_cgroup.empty()) {
    std::size_t line_end = proc_self_cgroup.find('\n');
    if (line_end == std::string_view::npos) line_end = proc_self_cgroup.size();
    const std::string_view line = TrimLineEnd(proc_self_cgroup.substr(0, line_end));
    // Without a final newline, line_end + 1 would pass the end of the view, which remove_prefix
    // does not allow; hence the min.
    proc_self_cgroup.remove_prefix(std::min(line_end + 1, proc_self_cgroup.size()));
    if (!line.starts_with(kUnifiedPrefix)) continue;
    const std::string_view path = line.substr(kUnifiedPrefix.size());
    // A path with ".." joined to the mount would name a folder outside it.
    if (!path.starts_with('/') || LeavesHierarchy(path)) return std::nullopt;
    return std::string(path);
  }
  return std::nullopt;
}

std::optional<unsigned> CpuMaxCores(std::string_view cpu_max) {
  cpu_max = TrimLineEnd(cpu_max);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = cpu_max.substr(0, space);
  const std::optional<std::uint64_t> period = PositiveNumber(cpu_max.substr(space + 1));
  if (!period || quota_text == "max") return std::nullopt;
  const std::optional<std::uint64_t> quota = PositiveNumber(quota_text);
  if (!quota) return std::nullopt;
  // Rounds up: "150000 100000" gives 1 + 1 = 2 cores. Adding period - 1 before dividing could
  // overflow.
  const std::uint64_t cores = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<unsigned>(
      std::clamp<std::uint64_t>(cores, 1, std::numeric_limits<unsigned>::max()));
}

// Innermost first: "/a/b" gives mount/a/b, mount/a, mount; "/" gives the mount alone.
std::vector<std::string> CgroupFoldersUpward(const std::string& mount, const std::string& path) {
  std::vector<std::string> folders;
  std::string relative = path;
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  while (!relative.empty()) {
    folders.push_back(mount + relative);
    const std::size_t slash = relative.rfind('/');
    relative.erase(slash == std::string::npos ? 0 : slash);
  }
  folders.push_back(mount);
  return folders;
}

std::optional<unsigned> CgroupCpuLimit(std::string_view proc_self_cgroup, const std::string& mount,
                                       const ReadSmallText& read) {
  const std::optional<std::string> path = CgroupV2Path(proc_self_cgroup);
  if (!path) return std::nullopt;
  std::optional<unsigned> smallest;
  for (const std::string& folder : CgroupFoldersUpward(mount, *path)) {
    const std::optional<std::string> text = read(folder + "/cpu.max");
    // A folder whose file gives no text or no usable quota is skipped, and the walk continues
    // upward.
    const std::optional<unsigned> cores = text ? CpuMaxCores(*text) : std::nullopt;
    if (cores && (!smallest || *cores < *smallest)) smallest = cores;
  }
  return smallest;
}

}  // namespace korvane
