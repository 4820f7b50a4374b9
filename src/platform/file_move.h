#pragma once

#include <string>

namespace korvane {

// Moves the file from one path to another, replacing a file there; the target's folder must
// exist. Within one file system this is a rename. Across file systems the file is copied under a
// hidden name beside the target, flushed to the disk and renamed into place, and only then is the
// original removed, so that no failure along the way loses it. False, with the reason in error,
// when the file is not moved; a copy that is complete but whose original cannot be removed is
// reported too (both then exist).
bool MoveFileAcross(const std::string& from, const std::string& to, std::string& error);

}  // namespace korvane
