/*
 * Converts between UTF-8 and UTF-16 in two Win32 calls each time: the first has no output buffer
 * and returns the length, the second fills a string of that size. Sizes are passed explicitly, so
 * no closing zero is needed or counted.
 */
#include <windows.h>

#include "wide_text.h"

namespace korvane {

std::wstring WideFromUtf8(std::string_view bytes, bool* ok) {
  if (ok) *ok = true;
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  // Empty input has already returned, so zero here means failure, such as a malformed sequence
  // that MB_ERR_INVALID_CHARS refuses.
  if (length <= 0) {
    if (ok) *ok = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
  return arguments;
}

}  // namespace korvane
