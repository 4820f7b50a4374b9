/*
 * Works out how many processors the process may use by combining what the system reports about it.
 * On Linux the affinity mask gives the first count, and a CPU quota looked up from the process's
 * cgroup text can only lower it. Each probe returns nullopt when it cannot tell, so a failed probe
 * drops out and the caller still gets a number of at least 1.
 */
#include "usable_cores.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "cgroup_cpu_limit.h"

namespace korvane {
namespace {

// The standard library returns 0 when it does not know the count.
unsigned ProcessorsOfMachine() { return std::max(1u, std::thread::hardware_concurrency()); }

#if defined(__linux__)

// The kernel refuses a mask smaller than its own CPU count with EINVAL, so the mask grows until
// it fits: machines with more than 1024 processors are the ones a fixed cpu_set_t misses.
std::optional<unsigned> ProcessorsOfAffinity() {
  constexpr int kMostProcessors = 1 << 22;
  for (int processors = 1024; processors <= kMostProcessors; processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) return std::nullopt;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    // Kept before CPU_FREE, since a later library call may change errno.
    const int error = errno;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return count > 0 ? std::optional<unsigned>(count) : std::nullopt;
    if (error != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> ReadWholeText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return text.str();
}

std::optional<unsigned> ProcessorsOfCgroupQuota() {
  const std::optional<std::string> own_cgroup = ReadWholeText("/proc/self/cgroup");
  if (!own_cgroup) return std::nullopt;
  return CgroupCpuLimit(*own_cgroup, "/sys/fs/cgroup", ReadWholeText);
}

#endif

}  // namespace

unsigned UsableCores() {
#if defined(__linux__)
  unsigned cores = ProcessorsOfAffinity().value_or(ProcessorsOfMachine());
  if (const std::optional<unsigned> quota = ProcessorsOfCgroupQuota()) {
    // With 16 processors in the mask and a quota of 4, the result is 4; a quota of 32 leaves 16.
    cores = std::min(cores, *quota);
  }
  return std::max(1u, cores);
#else
  return ProcessorsOfMachine();
#endif
}

}  // namespace korvane
