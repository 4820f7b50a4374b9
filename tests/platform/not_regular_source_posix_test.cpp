// FIFOs and sockets exist only on POSIX systems (hence _posix).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A listening Unix socket bound to path; it stays a socket file after its descriptor is closed.
bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

struct SpecialFileCase {
  const char* name;
  std::function<bool(const std::string&)> make;
  bool target_test_sees_it;  // a socket cannot be opened at all
};

// A FIFO without a writer would make a plain open wait for good; every read refuses it (and a
// socket) before opening, with its own result, so that callers can say why.
TEST(NotRegularSource, EveryReadRefusesFifosAndSocketsWithoutWaiting) {
  for (const SpecialFileCase& c : {SpecialFileCase{"fifo.fmc", MakeFifo, true},
                                   SpecialFileCase{"socket.fmc", MakeSocket, false}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / c.name;
    ASSERT_TRUE(c.make(path));
    const auto fs = MakeNativeFileSystem();

    IoResult result = 0;
    EXPECT_EQ(fs->OpenForReading(path, result), nullptr);
    EXPECT_EQ(result, kNotRegularFile);
    TextLines lines;
    EXPECT_EQ(fs->ReadTextLines(path, lines), ReadStatus::NotRegularFile);
    std::string bytes;
    EXPECT_EQ(fs->ReadBytes(path, 100, bytes), kNotRegularFile);
    // The target test still sees a FIFO there (without waiting), so nothing replaces it unasked.
    EXPECT_EQ(fs->CanOpenForReading(path), c.target_test_sees_it);
  }
}

TEST(NotRegularSource, FoldersAndMissingFilesKeepTheirOwnErrors) {
  TempFolder dir;
  const auto fs = MakeNativeFileSystem();
  IoResult result = 0;
  EXPECT_EQ(fs->OpenForReading(dir.path().string(), result), nullptr);
  EXPECT_EQ(result, EISDIR);
  EXPECT_EQ(fs->OpenForReading(dir / "missing.fmc", result), nullptr);
  EXPECT_EQ(result, ENOENT);
  WriteFileBytes(dir / "plain.fmc", "a\nb\n");
  EXPECT_NE(fs->OpenForReading(dir / "plain.fmc", result), nullptr);
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace korvane::testing
