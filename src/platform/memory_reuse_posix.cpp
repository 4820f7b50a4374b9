#include "memory_reuse.h"

// Any C library header defines __GLIBC__ on glibc; without one first the tests below are false.
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks below this size come from the heap, not from a mapping of their own that a free
  // unmaps, and the heap's top is given back only beyond the second figure.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest glibc takes
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace korvane
