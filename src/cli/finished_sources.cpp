/*
 * Moves finished sources by comparing paths as plain text: the constructor gives each folder a
 * final separator, which the prefix tests and the joining of paths rely on.
 */
#include "finished_sources.h"

#include "platform/file_move.h"
#include "platform/file_system.h"

namespace korvane {
namespace {

// An empty prefix matches nothing, so a folder not given holds no path and rules out no root.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

FinishedSources::FinishedSources(std::string done_dir, std::string failed_dir, PathStyle style)
    : style_(style) {
  if (!done_dir.empty()) done_prefix_ = WithTrailingSeparator(done_dir, style);
  if (!failed_dir.empty()) failed_prefix_ = WithTrailingSeparator(failed_dir, style);
}

// The final separator keeps /done2/x from counting as below /done.
bool FinishedSources::Holds(const std::string& path) const {
  return StartsWith(path, done_prefix_) || StartsWith(path, failed_prefix_);
}

// A folder below the root passes, such as /in/done with root /in; Holds then picks out the paths
// in it.
bool FinishedSources::Fits(const std::string& root) const {
  const std::string prefix = WithTrailingSeparator(root, style_);
  return !StartsWith(prefix, done_prefix_) && !StartsWith(prefix, failed_prefix_);
}

std::string FinishedSources::Put(FileSystem& fs, const std::string& source, const std::string& root,
                                 bool failed, const std::string& result_text) const {
  const std::string& prefix = failed ? failed_prefix_ : done_prefix_;
  if (prefix.empty()) return {};
  const std::string root_prefix = WithTrailingSeparator(root, style_);
  if (!StartsWith(source, root_prefix)) return source + " lies outside " + root;
  // With root /in and prefix /out/, /in/a/x.fmc becomes /out/a/x.fmc.
  const std::string moved = prefix + source.substr(root_prefix.size());
  if (!fs.CreateFolders(std::string(FolderPart(moved, style_)))) {
    return "cannot create the folder of " + moved;
  }
  std::string error;
  if (!MoveFileAcross(source, moved, error)) return error;
  if (!failed) return {};
  // The move comes first, so if this write fails the source already lies at its new place.
  const std::string text_file = ResultTextFileName(moved);
  if (fs.ReplaceFileContent(text_file, result_text) != 0) return "cannot write " + text_file;
  return {};
}

std::string ResultTextFileName(const std::string& source) { return source + ".txt"; }

}  // namespace korvane
