#pragma once

#include <cstddef>

#include "platform/huge_pages.h"

namespace korvane {

// A chunk's source bytes: the room the source stream hands a window over in (unlike a
// string's, it is not zeroed when it grows), kept for the next chunk.
struct ChunkBytes {
  HugePageBuffer room;
  std::size_t capacity = 0;
  std::size_t size = 0;

  char* data() const { return room.get(); }
};

}  // namespace korvane
