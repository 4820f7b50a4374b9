#pragma once

#include <memory>
#include <string>

#include "file_system.h"
#include "native_file.h"

namespace korvane {

// A pending target of the machine's file system, written through file: unnamed until Publish
// names it (temp_path empty, where the system offers such files), or under the hidden name
// temp_path that Publish moves onto target. writer_file is a second open of the same file for
// the text writer, so that its close ends only its own use. Owns both.
std::unique_ptr<PendingFile> MakeNativePendingFile(native::File file, native::File writer_file,
                                                   std::string target, std::string temp_path);

}  // namespace korvane
