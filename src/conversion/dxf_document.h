#pragma once

#include <string>
#include <string_view>

#include "extents.h"
#include "layer_table.h"
#include "result_code.h"

namespace korvane {

class ByteFile;
class FileSystem;
class TextWriter;

// The frame of a DXF document around its entities (dxf_entities.h, arc_output.h). Each step
// writes one unit and tests its I/O result once: it returns kConverted, or the unit's own
// write-failure code (kHeadWriteFailed, kLayerEntryWriteFailed, ...) when any write of the
// unit failed.
ResultCode WriteDxfHead(TextWriter& out, std::string_view generator_comment,
                        std::string_view second_comment);
ResultCode WriteLayerEntry(TextWriter& out, const LayerEntry& layer);
ResultCode WriteEntitiesStart(TextWriter& out);
ResultCode WriteDxfEnd(TextWriter& out);
// Reopens the closed target as bytes and writes the eight header values in place.
ResultCode PatchExtents(FileSystem& fs, const std::string& path, const Extents& extents);
// The same into a target already open as bytes; closes it.
ResultCode PatchExtents(ByteFile& file, const Extents& extents);

}  // namespace korvane
