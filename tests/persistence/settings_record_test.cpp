/*
 * Checks the settings record, 1032 bytes long, in memory and on its way to and from a file. The
 * first tests set or read fields and compare raw bytes at fixed offsets, and the FieldCut cases
 * pin where a long text is cut. The file tests pass records through ReadSettings and WriteSettings
 * and mostly compare them whole, so that bytes without a getter count too. Unusable input must end
 * in defaults with the file left alone, and a failed write must leave the old file in place.
 * Temporary folders serve the ordinary cases, MemoryFileSystem the injected errors.
 */
#include "persistence/settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::FixturePath;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// A record as another installation left it: version 2, a reserved text, folder texts followed
// by leftover bytes, mode 2 and the filler 0xAA 0xBB 0xCC.
std::string ForeignRecord() { return ReadFileBytes(FixturePath("persistence/foreign_v2.set")); }

// The size is passed along because the record is full of zero bytes, and a string built from the
// pointer alone would end at the first of them.
std::string Bytes(const SettingsRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

// A record that differs from the defaults in every field, so that falling back shows.
SettingsRecord NonDefault() {
  SettingsRecord record = DefaultSettings();
  record.SetSourceFolder("/alt/quelle");
  record.SetTargetFolder("/alt/ziel");
  record.SetLastAddedFolder("/alt/add");
  record.SetTargetFolderMode(1);
  return record;
}

// The byte comparison covers the whole record, filler included, but only says that it equals
// DefaultSettings. The getters then pin what those defaults are, so that a change in
// DefaultSettings itself is noticed too.
void ExpectDefaults(const SettingsRecord& record) {
  EXPECT_EQ(Bytes(record), Bytes(DefaultSettings()));
  EXPECT_EQ(record.Version(), 2);
  EXPECT_EQ(record.SourceFolder(), "");
  EXPECT_EQ(record.TargetFolder(), "");
  EXPECT_EQ(record.LastAddedFolder(), "");
  EXPECT_EQ(record.Reserved(), "");
  EXPECT_EQ(record.TargetFolderMode(), 0);
}

TEST(SettingsRecord, DefaultsAreVersionTwoLittleEndianAndZeroElsewhere) {
  const std::string bytes = Bytes(DefaultSettings());
  ASSERT_EQ(bytes.size(), 1032u);
  // The explicit length 4 keeps the three zeros; built from the literal alone, the string would
  // hold just the first byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(bytes.find_first_not_of('\0', 4), std::string::npos);
}

// Each text field takes 256 bytes, a length byte and room for 255 more, so the fields start at 4,
// 260, 516 and 772, and the mode follows at 772 + 256 = 1028. The four version bytes differ from
// one another so that a wrong byte order shows: 0x01020304 is stored low byte first, as 04 03 02
// 01.
TEST(SettingsRecord, FieldsSitAtTheirOffsets) {
  SettingsRecord record = DefaultSettings();
  record.SetVersion(0x01020304);
  record.SetSourceFolder("Q1");
  record.SetTargetFolder("Z12");
  record.SetLastAddedFolder("A");
  record.SetTargetFolderMode(2);
  const std::string bytes = Bytes(record);
  EXPECT_EQ(bytes.substr(0, 4), "\x04\x03\x02\x01");
  // The reserved text is not set here, so its length byte, right behind the version, must still be
  // 0.
  EXPECT_EQ(bytes.substr(4, 1), std::string(1, '\0'));
  EXPECT_EQ(bytes.substr(260, 3), "\x02Q1");
  EXPECT_EQ(bytes.substr(516, 4), "\x03Z12");
  // The literal is in two pieces because A is a hex digit: in one piece, \x01A would be read as a
  // single escape.
  EXPECT_EQ(bytes.substr(772, 2),
            "\x01"
            "A");
  EXPECT_EQ(bytes.substr(1028, 4), std::string("\x02\x00\x00\x00", 4));
}

TEST(SettingsRecord, ReadsEveryFieldOfAForeignRecord) {
  SettingsRecord record;
  // The temporary string lives until the end of this statement, long enough for the copy. The
  // fixture must hold at least kSettingsRecordSize bytes, because copy_n does not check.
  std::copy_n(ForeignRecord().begin(), kSettingsRecordSize, record.bytes.begin());
  EXPECT_EQ(record.Version(), 2);
  EXPECT_EQ(record.Reserved(), "Reserviert von Hand");
  EXPECT_EQ(record.SourceFolder(), "C:\\CNC\\FMC");
  EXPECT_EQ(record.TargetFolder(), "C:\\CNC\\DXF");
#ifdef _WIN32
  // The stored cp1252 byte 0xFC is the program's UTF-8 "ü".
  EXPECT_EQ(record.LastAddedFolder(), "D:\\Import\\Kunde M\xC3\xBCller");
#else
  EXPECT_EQ(record.LastAddedFolder(),
            "D:\\Import\\Kunde M\xFCller");  // cp1252 bytes, not transcoded
#endif
  EXPECT_EQ(record.TargetFolderMode(), 2);
}

// A folder text read and set again is stored as the bytes it was read from, umlaut included.
TEST(SettingsRecord, FolderTextsSetAgainKeepTheirStoredBytes) {
  SettingsRecord record;
  std::copy_n(ForeignRecord().begin(), kSettingsRecordSize, record.bytes.begin());
  const std::string before = Bytes(record);
  record.SetSourceFolder(record.SourceFolder());
  record.SetLastAddedFolder(record.LastAddedFolder());
  // Comparing the whole record also covers the leftover bytes behind the texts: a setter that
  // cleared the rest of its field would fail here.
  EXPECT_EQ(Bytes(record), before);
}

// Setting ABC puts 3 at byte 516 and the letters at 517 to 519. Setting the empty text turns the 3
// into 0 and leaves the letters where they are, since the length byte alone decides where a text
// ends.
TEST(SettingsRecord, EmptyingAFieldChangesOnlyItsLengthByte) {
  SettingsRecord record = DefaultSettings();
  record.SetTargetFolder("ABC");
  const std::string before = Bytes(record);
  record.SetTargetFolder("");
  std::string expected = before;
  expected[516] = '\0';
  EXPECT_EQ(Bytes(record), expected);
}

TEST(SettingsRecord, LongTextIsCutTo255Bytes) {
  SettingsRecord record = DefaultSettings();
  const std::string typed(300, 'x');
  record.SetSourceFolder(typed);
  record.SetTargetFolder(typed);
  record.SetLastAddedFolder(typed);
  EXPECT_EQ(record.SourceFolder(), typed.substr(0, 255));
  EXPECT_EQ(record.TargetFolder(), typed.substr(0, 255));
  EXPECT_EQ(record.LastAddedFolder(), typed.substr(0, 255));
  // The longest text must not run into the next field.
  EXPECT_EQ(static_cast<unsigned char>(Bytes(record)[516]), 255);
  // The last folder field ends at byte 1027, directly before the mode, so one byte too many would
  // turn the mode into the letter x.
  EXPECT_EQ(record.TargetFolderMode(), 0);
}

// The expected length counts bytes, not characters. The name becomes part of the test's name, so
// it must be unique in its table and consist of letters, digits and underscores.
struct CutCase {
  const char* name;
  std::string text;
  PathStyle style;
  std::size_t expected_length;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// its type.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class FieldCut : public ::testing::TestWithParam<CutCase> {};

// The limit is 255 bytes, and in the Posix cases a UTF-8 character that would cross it is left out
// whole. For example, 253 letters and a three-byte character make 256 bytes, so the cut falls at
// 253, while 251 letters and a four-byte character make exactly 255 and are kept.
TEST_P(FieldCut, KeepsWholeCharacters) {
  const CutCase& c = GetParam();
  const std::string_view cut = CutToFieldLength(c.text, c.style);
  EXPECT_EQ(cut.size(), c.expected_length);
  EXPECT_EQ(cut, std::string_view(c.text).substr(0, c.expected_length));
}

std::string As(std::size_t count) { return std::string(count, 'a'); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCut,
    ::testing::Values(
        CutCase{"ShortTextUntouched", "kurz", PathStyle::Posix, 4},
        CutCase{"Exactly255Kept", As(255), PathStyle::Posix, 255},
        CutCase{"TwoByteCharacterAcrossLimit", As(254) + "\xC3\xA4" + "b", PathStyle::Posix, 254},
        CutCase{"ThreeByteCharacterAcrossLimit", As(253) + "\xE2\x82\xAC", PathStyle::Posix, 253},
        CutCase{"FourByteCharacterAcrossLimit", As(252) + "\xF0\x9F\x98\x80", PathStyle::Posix,
                252},
        CutCase{"FourByteCharacterEndingAtLimit", As(251) + "\xF0\x9F\x98\x80" + "b",
                PathStyle::Posix, 255},
        CutCase{"TwoByteCharacterEndingAtLimit", As(253) + "\xC3\xA4" + "\xC3\xA4",
                PathStyle::Posix, 255},
        // Bytes that are no UTF-8 are plain bytes: cut where the limit falls.
        CutCase{"StrayContinuationBytesCutAtLimit", As(254) + "\x80\x80\x80", PathStyle::Posix,
                255},
        CutCase{"BrokenSequenceCutAtLimit", As(254) + "\xE2\x82" + "b", PathStyle::Posix, 255},
        // Windows text is one byte per character, and 0xC3 is a character there.
        CutCase{"WindowsCutsAtLimit", As(254) + "\xC3\xA4" + "b", PathStyle::Windows, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// The same cut seen through a setter, which is given no style. The 254 letters and the two bytes
// of the umlaut make 256, one too many, so the umlaut goes as a whole. With single-byte text its
// first byte would be kept, hence the skip.
TEST(SettingsRecord, SettersNeverSplitANativeCharacter) {
  if (NativePathStyle() != PathStyle::Posix) GTEST_SKIP() << "single-byte text on this system";
  SettingsRecord record = DefaultSettings();
  record.SetLastAddedFolder(As(254) + "\xC3\xA4");
  EXPECT_EQ(record.LastAddedFolder(), As(254));
}

class ReadSettingsFile : public ::testing::Test {
 protected:
  // Must be declared before the file path, whose initializer uses it: members are initialized in
  // the order of their declaration.
  TempFolder folder;
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  std::string file = folder / "korvane.set";
};

struct FileCase {
  const char* name;
  std::string content;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// The replacement must be four bytes long. Any other length would shift the fields behind it and
// change the record's size, and the case would no longer be about the version alone.
std::string WithVersionBytes(std::string record, std::string version_bytes) {
  record.replace(0, 4, version_bytes);
  return record;
}

class UnusableSettingsFile : public ::testing::TestWithParam<FileCase> {};

// The record starts with other values on purpose: ReadSettings has to overwrite it with the
// defaults, and leaving the caller's values in place is not enough.
TEST_P(UnusableSettingsFile, GivesDefaultsSilently) {
  TempFolder folder;
  const std::string file = folder / "korvane.set";
  WriteFileBytes(file, GetParam().content);
  std::unique_ptr<FileSystem> fs = MakeNativeFileSystem();
  SettingsRecord record = NonDefault();
  ReadSettings(*fs, file, record);
  ExpectDefaults(record);
  // Reading never repairs or shortens the file.
  EXPECT_EQ(ReadFileBytes(file), GetParam().content);
}

// A file is unusable when it is even one byte shorter than a record, or when its four version
// bytes together do not make 2. Low byte first, 02 01 00 00 is 2 + 256 = 258, and FF FF FF FF is
// -1 as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSettingsFile,
    ::testing::Values(
        FileCase{"Empty", ""}, FileCase{"OneByteShort", ForeignRecord().substr(0, 1031)},
        FileCase{"VersionOne",
                 WithVersionBytes(ForeignRecord(), std::string("\x01\x00\x00\x00", 4))},
        FileCase{"VersionThree",
                 WithVersionBytes(ForeignRecord(), std::string("\x03\x00\x00\x00", 4))},
        // 2 in the low byte alone, or 2 in big-endian order, is not version 2.
        FileCase{"VersionWithHighBytes",
                 WithVersionBytes(ForeignRecord(), std::string("\x02\x01\x00\x00", 4))},
        FileCase{"VersionBigEndian",
                 WithVersionBytes(ForeignRecord(), std::string("\x00\x00\x00\x02", 4))},
        FileCase{"VersionMinusOne", WithVersionBytes(ForeignRecord(), "\xFF\xFF\xFF\xFF")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadSettingsFile, MissingFileGivesDefaults) {
  SettingsRecord record = NonDefault();
  ReadSettings(*fs, file, record);
  ExpectDefaults(record);
  // Looking for settings must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The path exists here but is no file, so finding something under the name must not count as
// having settings.
TEST_F(ReadSettingsFile, FolderInPlaceOfFileGivesDefaults) {
  std::filesystem::create_directory(file);
  SettingsRecord record = NonDefault();
  ReadSettings(*fs, file, record);
  ExpectDefaults(record);
}

TEST_F(ReadSettingsFile, RecordOfVersionTwoIsTakenWhole) {
  WriteFileBytes(file, ForeignRecord());
  SettingsRecord record;
  ReadSettings(*fs, file, record);
  EXPECT_EQ(Bytes(record), ForeignRecord());
}

TEST_F(ReadSettingsFile, LongerFileGivesFirstRecordAndNextWriteShortensIt) {
  // The 968 surplus bytes have a value of their own, so they would stand out if they got into the
  // record.
  std::string long_file = ForeignRecord() + std::string(2000 - 1032, '\x5A');
  WriteFileBytes(file, long_file);
  SettingsRecord record;
  ReadSettings(*fs, file, record);
  EXPECT_EQ(Bytes(record), ForeignRecord());
  ASSERT_EQ(ReadFileBytes(file).size(), 2000u);

  // The write must leave a file of 1032 bytes. Overwriting only the beginning of the old 2000
  // would keep the surplus tail.
  EXPECT_EQ(WriteSettings(*fs, file, record), 0);
  EXPECT_EQ(ReadFileBytes(file), ForeignRecord());
}

TEST_F(ReadSettingsFile, ReservedFieldFillerAndLeftoversAreWrittenBackExactly) {
  WriteFileBytes(file, ForeignRecord());
  SettingsRecord record;
  ReadSettings(*fs, file, record);
  record.SetTargetFolder("C:\\NEU");
  record.SetTargetFolderMode(1);
  ASSERT_EQ(WriteSettings(*fs, file, record), 0);

  std::string expected = ForeignRecord();
  // The length byte 6 and six characters make the 7 bytes replaced. The old text had ten
  // characters, so its last four, \DXF, stay behind at 523 to 526 as leftovers.
  expected.replace(516, 7,
                   "\x06"
                   "C:\\NEU");
  // Only the low byte of the mode changes, from 2 to 1; the filler in the three bytes after it
  // must survive.
  expected[1028] = '\x01';
  EXPECT_EQ(ReadFileBytes(file), expected);
}

TEST_F(ReadSettingsFile, WriteCreatesMissingFileWithOneRecord) {
  SettingsRecord record = DefaultSettings();
  record.SetSourceFolder("/q");
  ASSERT_EQ(WriteSettings(*fs, file, record), 0);
  EXPECT_EQ(ReadFileBytes(file), Bytes(record));

  // A fresh record, so the folder checked below can only have come from the file.
  SettingsRecord read;
  ReadSettings(*fs, file, read);
  EXPECT_EQ(read.SourceFolder(), "/q");
}

// Any nonzero result means failure. The missing folder is reported to the caller and the file does
// not appear.
TEST_F(ReadSettingsFile, WriteIntoMissingFolderFails) {
  const std::string missing = folder / "fehlt/korvane.set";
  EXPECT_NE(WriteSettings(*fs, missing, DefaultSettings()), 0);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

#ifndef _WIN32  // a full disk is simulated with setrlimit, which Windows lacks
// A write that stops half way (a full disk) must leave the old settings as they were.
TEST_F(ReadSettingsFile, FailedWriteKeepsOldFile) {
  WriteFileBytes(file, ForeignRecord());
  SettingsRecord record = NonDefault();
  // Declared outside the block because the limiter's lifetime ends with the block, before the
  // result and the files are checked.
  IoResult result = 0;
  {
    // 500 bytes is less than the 1032 of a record, so the write cannot finish.
    testing::FileSizeLimit limit(500);
    ASSERT_TRUE(limit.active());
    result = WriteSettings(*fs, file, record);
  }
  EXPECT_NE(result, 0);
  EXPECT_EQ(ReadFileBytes(file), ForeignRecord());
  // Nothing is left beside it either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}
#endif

// Settings an administrator shares read-only are used: reading never asks for write access.
TEST(SettingsWithFaults, FileNotOpenableForUpdateIsStillRead) {
  MemoryFileSystem fs;
  fs.files["/p/k.set"] = ForeignRecord();
  fs.faults.fail_open_bytes = true;
  // Starts from the defaults, unlike the tests of falling back: here the foreign bytes must
  // arrive, and a silent fallback would show as a mismatch.
  SettingsRecord record = DefaultSettings();
  ReadSettings(fs, "/p/k.set", record);
  EXPECT_EQ(Bytes(record), ForeignRecord());
}

TEST(SettingsWithFaults, ReadErrorGivesDefaults) {
  MemoryFileSystem fs;
  fs.files["/p/k.set"] = ForeignRecord();
  // The stored record itself is valid, so the defaults can only be the answer to this error.
  fs.faults.fail_read = true;
  SettingsRecord record = NonDefault();
  ReadSettings(fs, "/p/k.set", record);
  ExpectDefaults(record);
}

TEST(SettingsWithFaults, FailedReplaceReportsAndKeepsOldFile) {
  MemoryFileSystem fs;
  fs.files["/p/k.set"] = ForeignRecord();
  fs.faults.fail_replace = true;
  // The file system's own error code comes back unchanged, not just some nonzero value.
  EXPECT_EQ(WriteSettings(fs, "/p/k.set", NonDefault()), MemoryFileSystem::kInjectedError);
  EXPECT_EQ(fs.files["/p/k.set"], ForeignRecord());
}

// The lines are separated by CR LF, with none after the last, and the path stands on a line of its
// own as it was passed in.
TEST(SettingsTexts, WriteErrorMessageHasThreeLines) {
  EXPECT_EQ(
      SettingsWriteErrorText("/opt/korvane/korvane.set"),
      "Beim speichern der Datei\r\n/opt/korvane/korvane.set\r\nist ein Fehler aufgetreten !!");
}

}  // namespace
}  // namespace korvane
