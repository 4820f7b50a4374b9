#pragma once

namespace korvane::testing {

// Under AddressSanitizer a request for more memory than there is ends the program instead of
// throwing std::bad_alloc, so cases that make a library ask for that much run in the normal
// build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHugeAllocationsThrow = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kHugeAllocationsThrow = false;
#else
inline constexpr bool kHugeAllocationsThrow = true;
#endif
#else
inline constexpr bool kHugeAllocationsThrow = true;
#endif

}  // namespace korvane::testing
