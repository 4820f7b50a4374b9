#include "memory_reuse.h"

namespace korvane {

// The Windows heap keeps freed blocks of this size for reuse by itself.
void KeepFreedMemoryForReuse() {}

}  // namespace korvane
