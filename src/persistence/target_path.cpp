#include "target_path.h"

namespace korvane {

namespace {

// Only A to Z: other bytes, umlauts and UTF-8 sequences included, stay as they are. Windows
// reads "/" as "\\", so there a folder matches in either spelling.
std::string LowerAscii(std::string_view text, PathStyle style) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (style == PathStyle::Windows && c == '/') c = '\\';
  }
  return lowered;
}

std::string InFolder(std::string_view folder, std::string_view name, PathStyle style) {
  std::string path(folder);
  path += PathSeparator(style);
  path += name;
  return path;
}

// The source's folder part below SourceFolder (found anywhere in it, letter case of A to Z
// ignored, on Windows "/" taken as "\\"), or empty when SourceFolder is empty or not found.
// Windows treats both spellings as the same folder and keeps the lowered text; on a case-sensitive
// file system the sub-folders must keep the source's own spelling to name the folders that really
// mirror it.
std::string MirroredSubFolder(std::string_view source_root, std::string_view source_folder,
                              PathStyle style) {
  const std::string lowered_folder = LowerAscii(source_folder, style);
  const std::string lowered_root = LowerAscii(source_root, style);
  if (lowered_root.empty() || lowered_folder.find(lowered_root) == std::string::npos) return {};
  const std::size_t k = lowered_root.size();
  if (style == PathStyle::Windows) return lowered_folder.substr(k);
  return std::string(source_folder.substr(k));
}

}  // namespace

std::string DeriveTargetPath(const SettingsRecord& settings, std::string_view source,
                             PathStyle style) {
  const std::string name = ReplaceExtension(FileNamePart(source, style), ".dxf", style);
  switch (settings.TargetFolderMode()) {
    case target_mode::kIntoFolder:
      return InFolder(settings.TargetFolder(), name, style);
    case target_mode::kMirrorTree: {
      const std::string rest =
          MirroredSubFolder(settings.SourceFolder(), FolderPart(source, style), style);
      if (rest.empty()) return InFolder(settings.TargetFolder(), name, style);
      return settings.TargetFolder() + rest + name;
    }
    default:
      return ReplaceExtension(source, ".dxf", style);
  }
}

}  // namespace korvane
