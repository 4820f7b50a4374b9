#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/path_style.h"

namespace korvane {

inline constexpr std::size_t kSettingsRecordSize = 1032;
// The longest text a field holds; its first byte is the length.
inline constexpr std::size_t kSettingsTextCapacity = 255;
// The only record version this program reads and writes.
inline constexpr std::int32_t kSettingsVersion = 2;

// The settings file's one record, kept as its raw bytes so that the reserved field, the filler
// and the bytes after each text survive a read-write round trip unchanged.
struct TSettingsRecord {
  std::array<unsigned char, kSettingsRecordSize> bytes{};

  std::int32_t Version() const;
  void SetVersion(std::int32_t version);
  std::string Reserviert() const;
  std::string Quellordner() const;
  void SetQuellordner(std::string_view text);
  std::string Zielordner() const;
  void SetZielordner(std::string_view text);
  std::string AddOrdner() const;
  void SetAddOrdner(std::string_view text);
  std::uint8_t ZielordnerModus() const;
  void SetZielordnerModus(std::uint8_t mode);
};

// The record used when no settings file can be used: version 2, texts empty, mode 0.
TSettingsRecord DefaultSettings();

// The part of text that fits into a field: at most 255 bytes. UTF-8 text (POSIX paths) is never
// cut inside a character; Windows text is single-byte, so every byte boundary is a character's.
std::string_view CutToFieldLength(std::string_view text, PathStyle style = NativePathStyle());

// Fills the record from the settings file, or with the defaults when the file cannot be opened
// for reading and writing, is shorter than one record, or holds another version. Bytes after the
// first record are ignored. Never reports anything.
void ReadSettings(FileSystem& fs, const std::string& settings_file, TSettingsRecord& record);

// Writes the whole record as the file's only content. The old file is replaced only after the
// new content was written completely, so a failure leaves it intact. Returns 0 or the I/O error.
IoResult WriteSettings(FileSystem& fs, const std::string& settings_file, const TSettingsRecord& record);

// The message shown when WriteSettings failed.
std::string SettingsWriteErrorText(const std::string& settings_file);

// The example text behind the folder settings window's "Hilfe" button; every line ends in CR LF.
extern const char* const kOrdnerHilfeText;

}  // namespace korvane
