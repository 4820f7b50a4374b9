/*
 * Packs and unpacks the fixed-size settings record and moves it between memory and its file. The
 * accessors work straight on the raw byte array at fixed offsets, the text fields through GetText
 * and PutText, so nothing is cached and setting one field leaves the bytes of the others alone.
 * ReadSettings starts from the defaults and takes over the file's bytes only after the size and
 * version checks pass. WriteSettings hands the array as it stands to the file system's replace
 * operation.
 */
#include "settings_record.h"

#include <algorithm>

#include "platform/stored_text.h"

namespace korvane {

namespace {

// These offsets are the file format. Each text field takes 256 bytes, one for the length and up to
// 255 for the text, hence the steps 4, 260, 516, 772, 1028. The mode is the single byte at 1028,
// which leaves 1029 to 1031 as filler.
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kReservedOffset = 4;
constexpr std::size_t kSourceFolderOffset = 260;
constexpr std::size_t kTargetFolderOffset = 516;
constexpr std::size_t kLastAddedFolderOffset = 772;
constexpr std::size_t kTargetFolderModeOffset = 1028;

using RecordBytes = std::array<unsigned char, kSettingsRecordSize>;

std::string GetText(const RecordBytes& bytes, std::size_t offset) {
  // A length byte cannot exceed 255, so even a foreign file's value keeps the read inside the
  // record: the last text ends at 772 + 255 = 1027 at the latest.
  const std::size_t length = bytes[offset];
  return ProgramTextFromStoredText(
      std::string_view(reinterpret_cast<const char*>(bytes.data() + offset + 1), length));
}

// Only the length byte and the text bytes change: whatever stood after the text stays.
void PutText(RecordBytes& bytes, std::size_t offset, std::string_view text) {
  // Converted before it is cut, because the limit counts stored bytes. The cut also keeps the size
  // within the one length byte, and its result views stored_text, which must therefore outlive the
  // copy.
  const std::string stored_text = StoredTextFromProgramText(text);
  const std::string_view stored = CutToFieldLength(stored_text);
  bytes[offset] = static_cast<unsigned char>(stored.size());
  std::copy(stored.begin(), stored.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Number of bytes of the UTF-8 sequence that the lead byte opens; 0 when it opens none.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Where a cut at `limit` must move back to so that no well-formed UTF-8 character is split.
// Bytes that are not well-formed UTF-8 are cut where the limit falls.
std::size_t Utf8SafeCut(std::string_view text, std::size_t limit) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Looks at the first byte to be cut off, so text must be longer than limit. Three steps back are
  // enough, as a UTF-8 character has at most four bytes. With limit 255 and a three-byte character
  // at 254 to 256, start moves to 254, and 254 + 3 > 255 makes 254 the cut.
  std::size_t start = limit;
  while (start > 0 && limit - start < 3 && IsUtf8Continuation(byte(start))) --start;
  if (start == limit) return limit;
  const std::size_t length = Utf8SequenceLength(byte(start));
  if (length == 0 || start + length <= limit || start + length > text.size()) return limit;
  for (std::size_t i = start + 1; i < start + length; ++i) {
    if (!IsUtf8Continuation(byte(i))) return limit;
  }
  return start;
}

}  // namespace

std::int32_t SettingsRecord::Version() const {
  // Built from the lowest byte up, so the file reads the same on any byte order: 02 00 00 00 gives
  // 2. The unsigned type keeps the shift into the top bit well defined.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[kVersionOffset + i]} << (8 * i);
  return static_cast<std::int32_t>(value);
}

void SettingsRecord::SetVersion(std::int32_t version) {
  const auto value = static_cast<std::uint32_t>(version);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[kVersionOffset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::string SettingsRecord::Reserved() const { return GetText(bytes, kReservedOffset); }
std::string SettingsRecord::SourceFolder() const { return GetText(bytes, kSourceFolderOffset); }
void SettingsRecord::SetSourceFolder(std::string_view text) {
  PutText(bytes, kSourceFolderOffset, text);
}
std::string SettingsRecord::TargetFolder() const { return GetText(bytes, kTargetFolderOffset); }
void SettingsRecord::SetTargetFolder(std::string_view text) {
  PutText(bytes, kTargetFolderOffset, text);
}
std::string SettingsRecord::LastAddedFolder() const {
  return GetText(bytes, kLastAddedFolderOffset);
}
void SettingsRecord::SetLastAddedFolder(std::string_view text) {
  PutText(bytes, kLastAddedFolderOffset, text);
}
TargetMode SettingsRecord::TargetFolderMode() const { return bytes[kTargetFolderModeOffset]; }
void SettingsRecord::SetTargetFolderMode(TargetMode mode) { bytes[kTargetFolderModeOffset] = mode; }

SettingsRecord DefaultSettings() {
  // The array starts zeroed, which already means empty texts and mode 0; only the version needs
  // setting.
  SettingsRecord record;
  record.SetVersion(kSettingsVersion);
  return record;
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view CutToFieldLength(std::string_view text, PathStyle style) {
  if (text.size() <= kSettingsTextCapacity) return text;
  const std::size_t cut =
      style == PathStyle::Posix ? Utf8SafeCut(text, kSettingsTextCapacity) : kSettingsTextCapacity;
  return text.substr(0, cut);
}

void ReadSettings(FileSystem& fs, const std::string& settings_file, SettingsRecord& record) {
  // Assigned first, so that every early return below leaves the defaults and not what the caller's
  // record held before.
  record = DefaultSettings();
  // Read access is all it takes: settings shared read-only by an administrator are used.
  std::string content;
  if (fs.ReadBytes(settings_file, kSettingsRecordSize, content) != 0) return;
  // A short file can still be read with result 0; without this check the copy would run past the
  // end of content.
  if (content.size() < kSettingsRecordSize) return;
  SettingsRecord read;
  std::copy_n(content.begin(), kSettingsRecordSize, read.bytes.begin());
  // A record of another version is never partly used.
  if (read.Version() != kSettingsVersion) return;
  record = read;
}

IoResult WriteSettings(FileSystem& fs, const std::string& settings_file,
                       const SettingsRecord& record) {
  // The length is passed explicitly because the record contains zero bytes, which would end a C
  // string early.
  const std::string_view content(reinterpret_cast<const char*>(record.bytes.data()),
                                 record.bytes.size());
  return fs.ReplaceFileContent(settings_file, content);
}

std::string SettingsWriteErrorText(const std::string& settings_file) {
  return "Beim speichern der Datei\r\n" + settings_file + "\r\nist ein Fehler aufgetreten !!";
}

}  // namespace korvane
