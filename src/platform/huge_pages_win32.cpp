#include "huge_pages.h"

namespace korvane {

// Windows gives large pages only to accounts with a special privilege, and its C library has no
// aligned allocation that std::free could release: plain memory.
void* AllocateForHugePages(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

}  // namespace korvane
