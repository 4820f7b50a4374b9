/*
 * Rounds a memory range inward to 2 MiB boundaries and advises the kernel to back the rest with
 * huge pages.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace korvane {

void PreferHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end down: 1 MiB to 7 MiB becomes 2 to 6.
  const std::uintptr_t begin = (address + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (address + size) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace korvane
