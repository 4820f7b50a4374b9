#pragma once

#include <cstddef>

namespace korvane {

// Asks the system to back the whole 2 MiB pages inside [data, data + size) with huge pages,
// where it offers them on request. Fresh memory is paid for page by page on first touch, and
// a large source or its line index would otherwise take tens of thousands of page faults.
// Only a hint: nothing changes where huge pages are not available.
void PreferHugePages(void* data, std::size_t size);

}  // namespace korvane
