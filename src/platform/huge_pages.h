#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace korvane {

inline constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;

// Room for size bytes, to be given back with std::free. From the size of one huge page on, it
// starts on a huge page boundary, fills whole huge pages and asks the system to back them
// with huge pages where it offers them on request. Fresh memory is paid for page by page on
// first touch: a 200 MB source or its line index would otherwise take tens of thousands of
// page faults, and even a ragged start and end in small pages cost a 20 MB source as much
// again as the rest of its read. Null when the memory is not available.
void* AllocateForHugePages(std::size_t size);

struct FreeMemory {
  void operator()(char* data) const { std::free(data); }
};
using HugePageBuffer = std::unique_ptr<char[], FreeMemory>;

// A byte buffer of AllocateForHugePages; null when the memory is not available.
inline HugePageBuffer AllocateHugePageBuffer(std::size_t size) {
  return HugePageBuffer(static_cast<char*>(AllocateForHugePages(size)));
}

// AllocateForHugePages for the elements of a container, such as a large line index.
template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}  // implicit, like std::allocator's

  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* data = AllocateForHugePages(count * sizeof(T));
    if (data == nullptr) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, std::size_t) { std::free(data); }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

}  // namespace korvane
