// Arbitrary bytes as the settings file: the record read is either the file's first 1032 bytes
// or the defaults, it writes back byte for byte, and the target rule copes with every field.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "persistence/settings_record.h"
#include "persistence/target_path.h"
#include "support/memory_file_system.h"

namespace {

using korvane::SettingsRecord;

constexpr const char* kSettingsFile = "/programm/korvane.set";

bool SameRecord(const SettingsRecord& a, const SettingsRecord& b) { return a.bytes == b.bytes; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  korvane::MemoryFileSystem fs;
  fs.files[kSettingsFile] = content;

  SettingsRecord record;
  korvane::ReadSettings(fs, kSettingsFile, record);
  if (size >= korvane::kSettingsRecordSize) {
    SettingsRecord raw;
    std::copy_n(content.begin(), korvane::kSettingsRecordSize, raw.bytes.begin());
    if (raw.Version() == korvane::kSettingsVersion) {
      FUZZ_CHECK(SameRecord(record, raw));
    } else {
      FUZZ_CHECK(SameRecord(record, korvane::DefaultSettings()));
    }
  } else {
    FUZZ_CHECK(SameRecord(record, korvane::DefaultSettings()));
  }

  // Every text field is at most 255 bytes, whatever its length byte claims.
  for (const std::string& text : {record.Reserved(), record.SourceFolder(), record.TargetFolder(),
                                  record.LastAddedFolder()}) {
    FUZZ_CHECK(text.size() <= korvane::kSettingsTextCapacity);
  }

  FUZZ_CHECK(korvane::WriteSettings(fs, kSettingsFile, record) == 0);
  FUZZ_CHECK(fs.files[kSettingsFile].size() == korvane::kSettingsRecordSize);
  SettingsRecord again;
  korvane::ReadSettings(fs, kSettingsFile, again);
  FUZZ_CHECK(SameRecord(record, again));

  // The rule in both path styles, with a source path taken from the record's own fields.
  const std::string source = record.LastAddedFolder() + "/" + record.Reserved() + ".fmc";
  for (korvane::PathStyle style : {korvane::PathStyle::Posix, korvane::PathStyle::Windows}) {
    const std::string target = korvane::DeriveTargetPath(record, source, style);
    FUZZ_CHECK(std::string_view(target).ends_with(".dxf"));
  }

  // Setting a text stores at most one field's worth and leaves the other fields alone.
  SettingsRecord edited = record;
  edited.SetSourceFolder(content);
  FUZZ_CHECK(edited.SourceFolder().size() <= korvane::kSettingsTextCapacity);
  FUZZ_CHECK(content.starts_with(edited.SourceFolder()));
  FUZZ_CHECK(edited.TargetFolder() == record.TargetFolder() &&
             edited.LastAddedFolder() == record.LastAddedFolder());
  FUZZ_CHECK(edited.Reserved() == record.Reserved());
  return 0;
}
