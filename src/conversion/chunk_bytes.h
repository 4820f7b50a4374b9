#pragma once

#include <cstddef>

#include "platform/huge_pages.h"

namespace korvane {

// A chunk's source bytes: room that the file is read into, or that the source stream hands
// over, directly (unlike a string's, it is not zeroed when it grows), kept for the next chunk.
struct ChunkBytes {
  HugePageBuffer room;
  std::size_t capacity = 0;
  std::size_t size = 0;

  // Room for count bytes at the start; what it held is gone. Null when count bytes of room
  // cannot be had (or none was ever asked for).
  char* Make(std::size_t count) {
    size = 0;
    if (count > capacity) {
      room = AllocateHugePageBuffer(count);
      capacity = room ? count : 0;
    }
    return room.get();
  }
  char* data() const { return room.get(); }
};

}  // namespace korvane
