#pragma once

#include <string>

namespace korvane {

// Moves the file from one path to another, replacing a file there; the target's folder must
// exist. Within one file system this is a rename. Across file systems the file is copied beside the
// target, without a name where the file system offers that (Linux) or under a hidden one,
// flushed to the disk and put in place, and only then is the original removed, so that no
// failure along the way loses it; a copy cut short by a kill leaves nothing where it has no name.
// False, with the reason in error, when the file is not moved; a copy that is complete but whose
// original cannot be removed is reported too (both then exist).
bool MoveFileAcross(const std::string& from, const std::string& to, std::string& error);

}  // namespace korvane
