#pragma once

// Runs the document writer's steps the way the conversion job does, on an in-memory file
// system, and compares whole files with the golden files in tests/fixtures/golden.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion/dxf_document.h"
#include "conversion/layer_table.h"
#include "conversion/program_identity.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace korvane::testing {

inline constexpr const char* kTargetPath = "/out/drawing.dxf";

// Writes the entities of a document; returns the entity's result_code code (0 on success).
using EntityWriter = std::function<std::int32_t(TextWriter&, Extents&)>;

// Complete commands of a point and of a line, as the reader leaves them.
inline FmcCommand PointAt(double x, double y) {
  FmcCommand command;
  command.Code = fmc_code::kPoint;
  command.StartX = x;
  command.StartY = y;
  command.HasStartX = command.HasStartY = command.Complete = true;
  return command;
}

inline FmcCommand LineFrom(double sx, double sy, double ex, double ey) {
  FmcCommand command;
  command.Code = fmc_code::kLine;
  command.StartX = sx;
  command.StartY = sy;
  command.EndX = ex;
  command.EndY = ey;
  command.Complete = true;
  return command;
}

inline LayerTable BuiltInLayers() {
  LayerTable table;
  InitLayerTable(table);
  ApplyColourFallback(table);
  return table;
}

// Head, layer entries, entities start, the entities, end, close and patch; every step must
// succeed. Returns the file's bytes.
inline std::string WriteWholeDocument(const EntityWriter& entities,
                                      const LayerTable& layers = BuiltInLayers()) {
  MemoryFileSystem fs;
  IoResult created = 0;
  auto out = fs.CreateText(kTargetPath, created);
  EXPECT_EQ(created, 0);
  if (!out) return {};
  EXPECT_EQ(WriteDxfHead(*out, MakeGeneratorComment(), kSecondComment), 0);
  for (const LayerEntry& layer : layers.Layers) {
    if (!layer.Name.empty()) {
      EXPECT_EQ(WriteLayerEntry(*out, layer), 0);
    }
  }
  EXPECT_EQ(WriteEntitiesStart(*out), 0);
  Extents extents;
  extents.Empty = true;
  if (entities) {
    EXPECT_EQ(entities(*out, extents), 0);
  }
  EXPECT_EQ(WriteDxfEnd(*out), 0);
  EXPECT_EQ(out->Close(), 0);
  EXPECT_EQ(PatchExtents(fs, kTargetPath, extents), 0);
  return fs.files[kTargetPath];
}

// Line number (1-based) and texts of the first line where two files differ, for a readable
// failure message.
inline std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::size_t line = 1;
  std::size_t a = 0;
  std::size_t e = 0;
  while (a < actual.size() || e < expected.size()) {
    const std::size_t a_end = std::min(actual.find("\r\n", a), actual.size());
    const std::size_t e_end = std::min(expected.find("\r\n", e), expected.size());
    const std::string a_line = actual.substr(a, a_end - a);
    const std::string e_line = expected.substr(e, e_end - e);
    if (a_line != e_line) {
      return "line " + std::to_string(line) + ": got \"" + a_line + "\", expected \"" + e_line +
             "\"";
    }
    a = a_end + 2;
    e = e_end + 2;
    ++line;
  }
  return "line ends differ";
}

inline void ExpectGolden(const std::string& actual, const std::string& golden_name) {
  const std::string expected = ReadFileBytes(FixturePath("golden/" + golden_name + ".dxf"));
  ASSERT_FALSE(expected.empty()) << "golden file missing: " << golden_name;
  EXPECT_TRUE(actual == expected) << golden_name << ": " << FirstDifference(actual, expected);
}

}  // namespace korvane::testing
