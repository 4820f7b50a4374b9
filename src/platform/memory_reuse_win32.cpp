#include "memory_reuse.h"

namespace korvane {

// The Windows heap keeps freed blocks of this size for reuse by itself.
void KeepFreedMemoryForReuse() {}

// The Windows heap decommits large free blocks by itself.
void GiveBackFreedMemory() {}

}  // namespace korvane
