#pragma once

#include <cstddef>
#include <string>

#include "drawing/preview_drawing.h"

namespace korvane {

// How far reading a DXF file for the preview came.
enum class PreviewReadStatus {
  Ok,
  CannotOpen,    // missing, not a regular file, or unreadable
  NotDxf,        // no DXF section anywhere
  Incomplete,    // sections, but no end-of-file mark: what was read is shown
  ReaderFailed,  // the DXF library gave up (it ran out of memory on a hostile count)
  TooLarge,      // more bytes or more entities than the limits allow
};

// What one file may cost at most. Reading time and memory grow with the bytes and the entities,
// so these two caps bound both, whatever a hostile file holds. A coordinate beyond
// max_coordinate (or not a number at all) cannot be a real drawing's: its entity is left out,
// so that the extents and every view of them stay within plain numbers.
struct DrawingLimits {
  std::size_t max_bytes = std::size_t{2} << 30;
  int max_entities = 50'000'000;  // entities and polyline vertices together
  double max_coordinate = 1e12;
};

struct PreviewReadResult {
  PreviewReadStatus status = PreviewReadStatus::Ok;
  PreviewDrawing drawing;
};

// Reads a DXF file with the third-party DXF library, so that the preview shows what another
// CAD program reads from it. Lines, points, circles, arcs and 2D polylines (bulged pieces as
// arcs) outside blocks are kept, grouped by layer and colour; an entity's "by layer" colour is
// resolved here. Only a regular file is read (a device or a pipe could be read for ever).
PreviewReadResult ReadPreviewDrawing(const std::string& path, const DrawingLimits& limits = {});
// The same over the file's bytes. A large text is read by several readers at once, each over
// the head and a run of the entities (readers: how many; 0 chooses by size and cores); the
// drawing is the same as one reader's.
PreviewReadResult ParsePreviewDrawing(std::string bytes, int readers = 0,
                                      const DrawingLimits& limits = {});

// The message the preview shows for a status other than Ok, naming the file by its path.
std::string PreviewReadMessage(PreviewReadStatus status, const std::string& path);

}  // namespace korvane
