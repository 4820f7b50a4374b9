#include "folder_watch.h"

namespace korvane {

// Windows watches by polling for now.
std::unique_ptr<FolderWatcher> MakeNotifyingWatcher(const std::vector<std::string>&, int,
                                                    std::string& error) {
  error = "change notifications are not available on this system";
  return nullptr;
}

bool IsOnNetworkFileSystem(const std::string&) { return false; }

}  // namespace korvane
