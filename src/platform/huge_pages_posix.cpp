#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace korvane {
namespace {

// Asks for huge pages to back the whole 2 MiB pages inside [data, data + size); only a hint,
// nothing changes where the system does not offer them.
void PreferHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (address + kHugePageSize - 1) & ~(kHugePageSize - 1);
  const std::uintptr_t end = (address + size) & ~(kHugePageSize - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

void* AllocateForHugePages(std::size_t size) {
  if (size < kHugePageSize) return std::malloc(size == 0 ? 1 : size);
  if (size > SIZE_MAX - kHugePageSize) return nullptr;
  const std::size_t whole_pages = (size + kHugePageSize - 1) & ~(kHugePageSize - 1);
  void* data = std::aligned_alloc(kHugePageSize, whole_pages);
  if (data != nullptr) PreferHugePages(data, whole_pages);
  return data;
}

}  // namespace korvane
