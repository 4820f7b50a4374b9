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

// Where the targets of new jobs go. The settings file stores the number; a foreign file may
// hold any other, which puts targets beside their sources.
using TargetMode = std::uint8_t;
namespace target_mode {
inline constexpr TargetMode kBesideSource = 0;
// All targets straight into the target folder.
inline constexpr TargetMode kIntoFolder = 1;
// A sub-folder tree below the target folder that mirrors the source's place below the source
// folder.
inline constexpr TargetMode kMirrorTree = 2;
}  // namespace target_mode

// The settings file's one record, kept as its raw bytes so that the reserved field, the filler
// and the bytes after each text survive a read-write round trip unchanged.
struct SettingsRecord {
  std::array<unsigned char, kSettingsRecordSize> bytes{};

  std::int32_t Version() const;
  void SetVersion(std::int32_t version);
  std::string Reserved() const;
  std::string SourceFolder() const;
  void SetSourceFolder(std::string_view text);
  std::string TargetFolder() const;
  void SetTargetFolder(std::string_view text);
  std::string LastAddedFolder() const;
  void SetLastAddedFolder(std::string_view text);
  TargetMode TargetFolderMode() const;
  void SetTargetFolderMode(TargetMode mode);
};

// The record used when no settings file can be used: version 2, texts empty, mode 0.
SettingsRecord DefaultSettings();

// The part of text that fits into a field: at most 255 bytes. UTF-8 text (POSIX paths) is never
// cut inside a character; Windows text is single-byte, so every byte boundary is a character's.
std::string_view CutToFieldLength(std::string_view text, PathStyle style = NativePathStyle());

// Fills the record from the settings file, or with the defaults when the file cannot be read, is
// shorter than one record, or holds another version. Write access is not needed. Bytes after the
// first record are ignored. Never reports anything.
void ReadSettings(FileSystem& fs, const std::string& settings_file, SettingsRecord& record);

// Writes the whole record as the file's only content. The old file is replaced only after the
// new content was written completely, so a failure leaves it intact. Returns 0 or the I/O error.
IoResult WriteSettings(FileSystem& fs, const std::string& settings_file,
                       const SettingsRecord& record);

// The message shown when WriteSettings failed.
std::string SettingsWriteErrorText(const std::string& settings_file);

}  // namespace korvane
