#include <windows.h>

#include "usable_cores.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace korvane {

// The affinity mask covers one processor group only: a process that spans several groups gets
// zero masks, and one that may use its whole group (the default) may on current Windows run in
// every group, so both count every active processor.
unsigned UsableCores() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask)) {
    return std::max(1u, std::thread::hardware_concurrency());
  }
  if (process_mask == 0 || process_mask == system_mask) {
    const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (active != 0) return active;
    return std::max(1u, std::thread::hardware_concurrency());
  }
  return static_cast<unsigned>(std::popcount(process_mask));
}

}  // namespace korvane
