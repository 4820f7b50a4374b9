#pragma once

#include <string>

#include "drawing/dxf_preview_reader.h"
#include "drawing/layer_selection.h"
#include "render/picture_options.h"

namespace korvane {

class FileSystem;
struct PreviewDrawing;

// One picture to make: a source drawing and the picture file it becomes.
struct RenderJob {
  std::string source;
  std::string target;
};

enum class RenderStatus { Rendered, Skipped, Failed };

struct RenderOutcome {
  RenderStatus status = RenderStatus::Rendered;
  std::string reason;  // why it failed, or why it was skipped
};

// How every job of a run draws.
struct RenderSettings {
  PictureFormat format = PictureFormat::Png;
  PictureOptions picture;
  LayerSelection layers;
  DrawingLimits limits;
  bool overwrite = false;  // otherwise an existing picture is left alone
};

// The picture file's bytes of a drawing with these layers shown; empty when it cannot be made.
std::string RenderPicture(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                          PictureFormat format, const PictureOptions& options);

// Reads the source, draws it and writes the picture, which appears under its name only once
// it is complete. A source without anything to draw (with the chosen layers) writes nothing.
RenderOutcome RunRenderJob(FileSystem& fs, const RenderJob& job, const RenderSettings& settings);

}  // namespace korvane
