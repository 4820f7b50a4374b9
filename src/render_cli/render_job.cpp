/*
 * Makes one picture: loads the source within its limits, settles which layers show, draws into a
 * byte string and puts that in place as a file. RunRenderJob leads through these steps and leaves
 * at the first that fails, with the reason in the outcome. The file system is written to only
 * after the whole picture exists in memory.
 */
#include "render_job.h"

#include <cstring>
#include <memory>

#include "drawing/drawing_source.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "render/pdf_picture.h"
#include "render/png_picture.h"
#include "render/svg_picture.h"

namespace korvane {
namespace {

RenderOutcome Failed(std::string reason) { return {RenderStatus::Failed, std::move(reason)}; }

// An IoResult is an errno value, with 0 for success, hence strerror.
std::string WriteError(const char* step, IoResult result) {
  return std::string("the picture cannot be ") + step + ": " + std::strerror(result);
}

// Missing folders of the target are made first, as the mirror and folder modes may name new ones.
RenderOutcome WritePicture(FileSystem& fs, const std::string& target, const std::string& bytes) {
  const std::string folder(FolderPart(target, fs.Style()));
  if (!folder.empty() && !fs.CreateFolders(folder)) {
    return Failed("the folder " + folder + " cannot be made");
  }
  IoResult result = 0;
  std::unique_ptr<PendingFile> pending = fs.CreatePendingFile(target, result);
  if (!pending) return Failed(WriteError("created", result));
  TextWriter& out = pending->Text();
  out.Write(bytes);
  // Flushing here brings out errors of buffered writes, such as a full disk, before the file is
  // closed and published.
  if ((result = out.TakeIoResult(/*flush=*/true)) != 0)
    return Failed(WriteError("written", result));
  if ((result = out.Close()) != 0) return Failed(WriteError("written", result));
  // Dropping the pending file unpublished removes it: a failed job leaves nothing behind.
  if ((result = pending->Publish(false)) != 0) return Failed(WriteError("put in place", result));
  // A default outcome means Rendered, without a reason.
  return {};
}

}  // namespace

std::string RenderPicture(const PreviewDrawing& drawing, const std::vector<bool>& layer_visible,
                          PictureFormat format, const PictureOptions& options) {
  switch (format) {
    case PictureFormat::Png:
      return RenderPng(drawing, layer_visible, options);
    case PictureFormat::Svg:
      return RenderSvg(drawing, layer_visible, options);
    case PictureFormat::Pdf:
      return RenderPdf(drawing, layer_visible, options);
  }
  // Empty bytes count as a failure in RunRenderJob.
  return {};
}

RenderOutcome RunRenderJob(FileSystem& fs, const RenderJob& job, const RenderSettings& settings) {
  // Asked before loading, so a repeated run over many finished pictures does not read their
  // sources again.
  if (!settings.overwrite && fs.CanOpenForReading(job.target)) {
    return {RenderStatus::Skipped, "the picture exists already"};
  }
  DrawingSource source = LoadDrawingSource(job.source, settings.limits);
  if (!source.ok) return Failed(job.source + " " + source.reason);
  const std::vector<bool> visible = VisibleLayers(source.drawing, settings.layers);
  // Checked before drawing, since an empty canvas would otherwise be written as a picture. The
  // reason mentions the layers only if the user chose some, because then the choice may be the
  // cause.
  if (!HasVisibleGeometry(source.drawing, visible)) {
    return Failed(job.source + " has nothing to draw" +
                  (settings.layers.shown.empty() && settings.layers.hidden.empty()
                       ? ""
                       : " on the chosen layers"));
  }
  const std::string bytes =
      RenderPicture(source.drawing, visible, settings.format, settings.picture);
  if (bytes.empty()) return Failed("the picture of " + job.source + " cannot be made");
  return WritePicture(fs, job.target, bytes);
}

}  // namespace korvane
