/*
 * Turns a path into a drawing or a reason why there is none, choosing the route by the file name
 * alone. A DXF file goes straight to the preview reader; an FMC file is loaded, converted in
 * memory and its DXF text parsed. Both routes end in FromRead, except a failed conversion, whose
 * reason carries the engine's own text.
 */
#include "drawing_source.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "drawing/fmc_in_memory.h"
#include "jobs/folder_walk.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text_path.h"

namespace korvane {
namespace {

std::string ReasonFor(PreviewReadStatus status, const DrawingLimits& limits) {
  switch (status) {
    case PreviewReadStatus::Ok:
      return "";
    case PreviewReadStatus::CannotOpen:
      return "cannot be read (missing, unreadable or not a regular file)";
    case PreviewReadStatus::NotDxf:
      return "holds no DXF drawing";
    case PreviewReadStatus::Incomplete:
      return "is an incomplete DXF file (no EOF)";
    case PreviewReadStatus::ReaderFailed:
      return "cannot be read as a DXF drawing";
    case PreviewReadStatus::TooLarge:
      return "is larger than a drawing may be here (" + std::to_string(limits.max_bytes) +
             " bytes, " + std::to_string(limits.max_entities) + " entities and vertices)";
  }
  return "";
}

// The result text in one line: its lines joined by "; ".
std::string OneLine(const std::string& text) {
  // "a\r\nb\n\n" first becomes "a; b; ; ", and the loop at the end strips each trailing separator,
  // leaving "a; b".
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      line += "; ";
    } else {
      line += c;
    }
  }
  while (line.size() >= 2 && line.ends_with("; ")) line.resize(line.size() - 2);
  return line;
}

DrawingSource FromRead(PreviewReadResult&& read, const DrawingLimits& limits) {
  DrawingSource source;
  source.ok = read.status == PreviewReadStatus::Ok;
  source.reason = ReasonFor(read.status, limits);
  // An Incomplete read arrives with what could be read, but that is dropped here: a source that is
  // not ok has an empty drawing.
  if (source.ok) source.drawing = std::move(read.drawing);
  return source;
}

DrawingSource LoadFmc(const std::string& path, const DrawingLimits& limits) {
  std::error_code error;
  std::string bytes;
  // One byte past the limit lets the size check below tell a file of exactly max_bytes from a
  // larger one; at SIZE_MAX the addition would wrap to 0.
  const std::size_t cap = limits.max_bytes < SIZE_MAX ? limits.max_bytes + 1 : SIZE_MAX;
  if (!std::filesystem::is_regular_file(PathFromText(path), error) ||
      MakeNativeFileSystem()->ReadBytes(path, cap, bytes) != 0) {
    return FromRead({PreviewReadStatus::CannotOpen, {}}, limits);
  }
  if (bytes.size() > limits.max_bytes) return FromRead({PreviewReadStatus::TooLarge, {}}, limits);
  FmcInMemory converted = ConvertFmcInMemory(std::move(bytes), path);
  if (converted.code != result_code::kConverted) {
    return {false, "cannot be converted: " + OneLine(converted.status_text), {}};
  }
  // The engine's own DXF text: only the entity cap applies to it, not the source's byte cap.
  DrawingLimits dxf_limits = limits;
  dxf_limits.max_bytes = SIZE_MAX;
  // The reason is built from the caller's limits, so a TooLarge text names the real byte limit and
  // not SIZE_MAX.
  return FromRead(ParsePreviewDrawing(std::move(converted.dxf), 0, dxf_limits), limits);
}

}  // namespace

bool IsFmcSource(const std::string& path) {
  return IsFmcFileName(FileNamePart(path, NativePathStyle()));
}

DrawingSource LoadDrawingSource(const std::string& path, const DrawingLimits& limits) {
  if (IsFmcSource(path)) return LoadFmc(path, limits);
  return FromRead(ReadPreviewDrawing(path, limits), limits);
}

}  // namespace korvane
