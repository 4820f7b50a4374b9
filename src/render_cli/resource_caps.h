#pragma once

#include <cstdint>

namespace korvane {

// What one process may take at most, beyond the limits the drawing reader keeps itself: a
// last line against whatever a hostile file finds that those do not bound.
struct ResourceCaps {
  std::uint64_t address_space_bytes = 0;  // 0: no cap
  unsigned cpu_seconds = 0;               // processor time; 0: no cap
  unsigned wall_seconds = 0;              // time on the clock; 0: no cap
};

// A thumbnail: a file manager asks for hundreds and must never wait long for one.
inline constexpr ResourceCaps kThumbnailCaps{std::uint64_t{2} << 30, 10, 20};

// Caps the running process. Running past a time cap ends it at once with exit status 1 and a
// message on stderr; past the memory cap, allocations fail (the reader then reports the file
// as unreadable). Under AddressSanitizer the memory cap is left out: its shadow memory alone
// is larger. Returns false when the system refused a cap.
bool CapResources(const ResourceCaps& caps);

}  // namespace korvane
