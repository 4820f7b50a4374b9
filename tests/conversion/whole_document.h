#pragma once

// Runs the document writer's steps the way the conversion job does, on an in-memory file
// system, so that a test can compare the whole file with a golden file (support/golden_dxf.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion/dxf_document.h"
#include "conversion/layer_table.h"
#include "conversion/program_identity.h"
#include "support/memory_file_system.h"

namespace korvane::testing {

inline constexpr const char* kTargetPath = "/out/drawing.dxf";

// Writes the entities of a document; returns the entity's result code (0 on success).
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

}  // namespace korvane::testing
