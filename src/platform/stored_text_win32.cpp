#include <windows.h>

#include "stored_text.h"
#include "wide_text.h"

namespace korvane {

namespace {

// Never UTF-8 and never the machine's own ANSI code page: the files are 1252 wherever they
// were written.
constexpr UINT kStoredCodePage = 1252;

}  // namespace

std::string StoredTextFromProgramText(std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  if (wide.empty()) return std::string(text.empty() ? "" : "?");
  const int size = static_cast<int>(wide.size());
  // No best fit: a character 1252 lacks becomes "?" rather than a look-alike that names
  // another file.
  const int length = ::WideCharToMultiByte(kStoredCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string stored(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(kStoredCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, stored.data(),
                        length, nullptr, nullptr);
  return stored;
}

std::string ProgramTextFromStoredText(std::string_view stored) {
  if (stored.empty()) return {};
  const int size = static_cast<int>(stored.size());
  const int length = ::MultiByteToWideChar(kStoredCodePage, 0, stored.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(kStoredCodePage, 0, stored.data(), size, wide.data(), length);
  return Utf8FromWide(wide);
}

}  // namespace korvane
