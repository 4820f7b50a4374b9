/*
 * Checks the DXF output byte by byte, mostly against an in-memory file system: whole documents
 * against golden files, then the head, a layer entry and the end on their own. The head is written
 * first with ten-character placeholders, because the entity writers gather the extents only
 * afterwards; PatchExtents later overwrites the placeholders in place. That works only if each
 * slot keeps its offset and width, so the layout tests and the patch tests share one slot table.
 * Injected faults check which result code a failing step returns.
 */
#include "conversion/dxf_document.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/dxf_entities.h"
#include "conversion/dxf_header_slots.h"
#include "support/golden_dxf.h"
#include "whole_document.h"

namespace korvane {
namespace {

using testing::ExpectGolden;
using testing::kTargetPath;
using testing::LineFrom;
using testing::PointAt;
using testing::WriteWholeDocument;

using dxf_head::kHeaderSlots;
using dxf_head::kSlotPlaceholder;
using dxf_head::kSlotWidth;

// Returns a copy of the stored bytes. Several tests call it while the writer is still open, so
// they rely on writes showing up in the file system before Close. The lookup creates an empty
// entry for a missing file, so a test for absence has to use count instead.
std::string Written(MemoryFileSystem& fs) { return fs.files[kTargetPath]; }

TEST(DxfDocument, DocumentWithoutEntitiesMatchesGolden) {
  ExpectGolden(WriteWholeDocument(nullptr), "no_entities");
}

TEST(DxfDocument, SinglePointMatchesGolden) {
  ExpectGolden(WriteWholeDocument([](TextWriter& out, Extents& extents) {
                 return WritePointEntity(out, PointAt(5, 7), "Korvane", extents);
               }),
               "point_5_7");
}

TEST(DxfDocument, HeadIs498BytesWithSlotsAtFixedOffsetsWhateverTheCommentLength) {
  // Longer than the 80-character field, shorter, empty and an exact fit: the cases where cutting
  // or padding could shift the slots.
  const std::string comments[] = {std::string(85, 'G'), "Generator!", "", std::string(80, 'x')};
  for (const std::string& comment : comments) {
    MemoryFileSystem fs;
    IoResult result = 0;
    auto out = fs.CreateText(kTargetPath, result);
    ASSERT_EQ(WriteDxfHead(*out, comment, comment), 0);
    ASSERT_EQ(out->Close(), 0);
    const std::string head = Written(fs);
    ASSERT_EQ(head.size(), 498u) << "comment of " << comment.size();
    for (const dxf_head::HeaderSlot& slot : kHeaderSlots) {
      EXPECT_EQ(head.substr(slot.offset, 12), "0000000000\r\n") << "offset " << slot.offset;
    }
    // Appending 80 blanks and then cutting at 80 covers both directions: 85 characters lose five,
    // "Generator!" gains 70 blanks. Each comment then takes 5 + 80 + 2 = 87 bytes, and two of them
    // make the 174 compared below.
    const std::string expected_comment = (comment + std::string(80, ' ')).substr(0, 80);
    EXPECT_EQ(head.substr(0, 174),
              "999\r\n" + expected_comment + "\r\n999\r\n" + expected_comment + "\r\n");
  }
}

// The slot table is computed from the head's layout; here it meets the head as written: each
// slot is a whole line after its group code, and the X slot follows its variable's name.
TEST(DxfDocument, SlotTableMatchesTheWrittenHead) {
  MemoryFileSystem fs;
  IoResult result = 0;
  auto out = fs.CreateText(kTargetPath, result);
  ASSERT_EQ(WriteDxfHead(*out, "generator", "second"), 0);
  const std::string head = Written(fs);
  for (const dxf_head::HeaderSlot& slot : kHeaderSlots) {
    const std::string where = std::string(slot.variable.name) + " " + std::to_string(slot.group);
    // Must be an ASSERT: substr throws when the offset lies beyond the end of the head.
    ASSERT_LE(slot.offset + kSlotWidth + 2, head.size()) << where;
    EXPECT_EQ(head.substr(slot.offset, kSlotWidth + 2), std::string(kSlotPlaceholder) + "\r\n")
        << where;
    const std::string group_line = "\r\n" + std::to_string(slot.group) + "\r\n";
    EXPECT_EQ(head.substr(slot.offset - group_line.size(), group_line.size()), group_line) << where;
    // Only the X slot directly follows the variable's name; a Y slot has the X value in between,
    // so the check does not apply to it.
    if (slot.group == dxf_group::kX) {
      const std::string name_line = "\r\n9\r\n" + std::string(slot.variable.name) + group_line;
      EXPECT_EQ(head.substr(slot.offset - name_line.size(), name_line.size()), name_line) << where;
    }
  }
  // Holds only while the table is ordered by offset, with the first slot in front and the last at
  // the back.
  EXPECT_EQ(dxf_head::kSlotSpanBegin, kHeaderSlots.front().offset);
  EXPECT_EQ(dxf_head::kSlotSpanEnd, kHeaderSlots.back().offset + kSlotWidth);
}

TEST(DxfDocument, LayerEntryCarriesNameAndColour) {
  MemoryFileSystem fs;
  IoResult result = 0;
  auto out = fs.CreateText(kTargetPath, result);
  // The two colour numbers differ on purpose: group 62 must show the third field, 1, and the 12
  // must not appear in the output.
  ASSERT_EQ(WriteLayerEntry(*out, LayerEntry{"KONTUR_1", 12, 1}), 0);
  EXPECT_EQ(
      Written(fs),
      "  0\r\nLAYER\r\n  2\r\nKONTUR_1\r\n 70\r\n     0\r\n 62\r\n1\r\n  6\r\nCONTINUOUS\r\n");
}

TEST(DxfDocument, EndIsOneWriteOfThreeLines) {
  MemoryFileSystem fs;
  IoResult result = 0;
  auto out = fs.CreateText(kTargetPath, result);
  ASSERT_EQ(WriteDxfEnd(*out), 0);
  EXPECT_EQ(Written(fs), "ENDSEC\r\n  0\r\nEOF\r\n");
  // One write for all three lines means the end cannot be torn between ENDSEC and EOF by a failure
  // between two writes.
  EXPECT_EQ(fs.write_count(), 1);
}

// Each writing step against a write that fails at every position of its unit.
struct StepCase {
  const char* name;
  // The result expected from the step whichever of its writes fails.
  std::int32_t code;
  std::function<std::int32_t(TextWriter&)> step;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public ::testing::TestWithParam<StepCase> {};

TEST_P(WriteFailure, AnyFailedLineGivesTheUnitsCode) {
  const StepCase& c = GetParam();
  MemoryFileSystem counting;
  IoResult result = 0;
  {
    auto out = counting.CreateText(kTargetPath, result);
    ASSERT_EQ(c.step(*out), 0);
  }
  // The fault-free run gives the number of writes, so the loop below follows along when a unit
  // gains or loses lines. Fault numbers start at 1, hence n runs from 1 to writes.
  const int writes = counting.write_count();
  ASSERT_GT(writes, 0);
  for (int n = 1; n <= writes; ++n) {
    // A fresh file system for each position restarts the write count, so that n counts from the
    // unit's own first write.
    MemoryFileSystem fs;
    fs.faults.fail_write_number = n;
    auto out = fs.CreateText(kTargetPath, result);
    EXPECT_EQ(c.step(*out), c.code) << c.name << ", write " << n << " of " << writes;
    // The failure was taken by the unit: nothing stays pending for the next one.
    EXPECT_EQ(out->TakeIoResult(true), 0) << c.name << ", write " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Units, WriteFailure,
    ::testing::Values(
        StepCase{"head", 62,
                 [](TextWriter& out) { return WriteDxfHead(out, "generator", "second"); }},
        StepCase{"layer entry", 86,
                 [](TextWriter& out) {
                   return WriteLayerEntry(out, LayerEntry{"A", 1, 172});
                 }},
        StepCase{"entities start", 85, [](TextWriter& out) { return WriteEntitiesStart(out); }},
        StepCase{"line with colour", 80,
                 [](TextWriter& out) {
                   // Created inside the step because the step runs once to count and once more per
                   // write position; no run sees extents left by another.
                   Extents extents;
                   return WriteLineEntity(out, LineFrom(1, 2, 3, 4), "Korvane", extents);
                 }},
        StepCase{"point with colour", 84,
                 [](TextWriter& out) {
                   Extents extents;
                   return WritePointEntity(out, PointAt(1, 2), "Korvane", extents);
                 }},
        StepCase{"end", 66, [](TextWriter& out) { return WriteDxfEnd(out); }}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "layer
      // entry" becomes "layer_entry".
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

class PatchExtentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A document as the job leaves it before the patch.
    IoResult result = 0;
    auto out = fs.CreateText(kTargetPath, result);
    ASSERT_EQ(WriteDxfHead(*out, "g", "s"), 0);
    ASSERT_EQ(WriteDxfEnd(*out), 0);
    ASSERT_EQ(out->Close(), 0);
    // Kept as the reference for what a patch may change, and to restore the file between failure
    // cases.
    before = Written(fs);
  }
  std::string Slot(std::size_t index) {
    return Written(fs).substr(kHeaderSlots[index].offset, kSlotWidth);
  }

  MemoryFileSystem fs;
  std::string before;
};

TEST_F(PatchExtentsTest, WritesExtentsAndLimitsIntoTheSlotsOnly) {
  Extents extents{-1234.5678L, 0.0625L, 3500000.125L, 7, false};
  ASSERT_EQ(PatchExtents(fs, kTargetPath, extents), 0);
  // Order is minimum X and Y, maximum X and Y, then the same four for the limits, moved outwards
  // by 10: -1234.568 becomes -1244.568 and 7.000 becomes 17.000. Values are right-aligned in ten
  // characters with three decimals; 3500000.125 would need eleven, so it drops to two. The tie
  // 0.0625 rounds away from zero to 0.063.
  const char* expected[] = {" -1234.568", "     0.063", "3500000.13", "     7.000",
                            " -1244.568", "    -9.938", "3500010.13", "    17.000"};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(Slot(i), expected[i]) << "slot " << i;
  // Everything outside the slots is unchanged, and nothing was appended.
  std::string after = Written(fs);
  ASSERT_EQ(after.size(), before.size());
  for (const dxf_head::HeaderSlot& slot : kHeaderSlots) {
    // Putting the placeholder back over each slot undoes the patch, so any remaining difference
    // from the earlier bytes lies outside the slots.
    after.replace(slot.offset, kSlotWidth, kSlotPlaceholder);
  }
  EXPECT_EQ(after, before);
}

TEST_F(PatchExtentsTest, FailuresGive64AndLeaveTheFileInPlace) {
  struct Case {
    const char* name;
    bool open;
    bool write;
    bool close;
  };
  const Case cases[] = {{"open", true, false, false},
                        {"write", false, true, false},
                        {"close", false, false, true}};
  for (const Case& c : cases) {
    // Needed in each round, since a case may leave patched slots behind. Assigning all three flags
    // below likewise switches off the fault of the round before.
    fs.files[kTargetPath] = before;
    fs.faults.fail_open_bytes = c.open;
    fs.faults.fail_write_at = c.write;
    fs.faults.fail_close_bytes = c.close;
    Extents extents{1, 2, 3, 4, false};
    EXPECT_EQ(PatchExtents(fs, kTargetPath, extents), 64) << c.name;
    ASSERT_EQ(fs.files.count(kTargetPath), 1u) << c.name;
    // Compares the size only, because in the close case the slots already hold new values.
    EXPECT_EQ(Written(fs).size(), before.size()) << c.name;
  }
  // The failing close came after all eight slots were written.
  EXPECT_EQ(Slot(7), "    14.000");
  // A failed write leaves the placeholders.
  fs.files[kTargetPath] = before;
  fs.faults = {};
  fs.faults.fail_write_at = true;
  Extents extents{1, 2, 3, 4, false};
  EXPECT_EQ(PatchExtents(fs, kTargetPath, extents), 64);
  EXPECT_EQ(Written(fs), before);
}

TEST_F(PatchExtentsTest, MissingFileGives64) {
  fs.files.erase(kTargetPath);
  EXPECT_EQ(PatchExtents(fs, kTargetPath, Extents{}), 64);
  // The patch opens an existing file only; a failed attempt must not create an empty target.
  EXPECT_EQ(fs.files.count(kTargetPath), 0u);
}

}  // namespace
}  // namespace korvane
