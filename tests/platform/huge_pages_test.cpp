#include "platform/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace korvane {
namespace {

std::uintptr_t Address(const void* data) { return reinterpret_cast<std::uintptr_t>(data); }

// Large room starts on a huge page boundary; small room is plain memory. All of it is usable.
TEST(AllocateForHugePages, LargeRoomIsAlignedAndEveryByteUsable) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kHugePageSize - 1, kHugePageSize,
                           kHugePageSize + 1, 3 * kHugePageSize + 12345}) {
    HugePageBuffer buffer = AllocateHugePageBuffer(size);
    ASSERT_NE(buffer, nullptr) << size;
    if (size >= kHugePageSize) {
      EXPECT_EQ(Address(buffer.get()) % kHugePageSize, 0u) << size;
    }
    std::memset(buffer.get(), 0x5A, size);
    if (size > 0) {
      EXPECT_EQ(buffer[size - 1], 0x5A) << size;
    }
  }
}

// Sizes whose rounding up to whole huge pages would overflow are refused before any allocation.
TEST(AllocateForHugePages, ImpossibleSizesGiveNothing) {
  EXPECT_EQ(AllocateForHugePages(SIZE_MAX), nullptr);
  EXPECT_EQ(AllocateForHugePages(SIZE_MAX - kHugePageSize / 2), nullptr);
}

// A container on the allocator grows across the huge page size and keeps its elements.
TEST(HugePageAllocator, VectorGrowsAcrossTheHugePageSize) {
  std::vector<std::uint16_t, HugePageAllocator<std::uint16_t>> values;
  const std::size_t count = 3 * kHugePageSize / sizeof(std::uint16_t);
  for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<std::uint16_t>(i * 7));
  EXPECT_EQ(Address(values.data()) % kHugePageSize, 0u);
  for (std::size_t i = 0; i < count; i += 4099) {
    ASSERT_EQ(values[i], static_cast<std::uint16_t>(i * 7)) << i;
  }
}

}  // namespace
}  // namespace korvane
