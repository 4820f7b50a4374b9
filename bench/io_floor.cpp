// The least work any two-pass converter of a line-oriented text must do, as a yardstick for
// korvane-convert: read the source twice in user space through a 1 MiB buffer, find every line
// end with memchr, and during the second read write as many bytes as the converter's document
// of that source has, in the same buffer-sized writes.
//
//   io_floor SOURCE TARGET TARGET_BYTES
//
// Prints the number of lines of each read (so that the search cannot be left out).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 1024 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads the file once, counting its line ends; during the read, writes its share of
// target_bytes to out (out < 0: none). Returns false on a failure.
bool ReadOnce(const char* path, std::vector<char>& buffer, std::uint64_t file_bytes, int out,
              std::uint64_t target_bytes, std::uint64_t& lines) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  std::uint64_t read_bytes = 0;
  std::uint64_t written = 0;
  std::vector<char> document(kBuffer, 'x');
  lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    const char* at = buffer.data();
    const char* const end = at + got;
    while (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      ++lines;
      at = static_cast<const char*>(lf) + 1;
    }
    read_bytes += static_cast<std::uint64_t>(got);
    if (out < 0) continue;
    // The document grows with the source read so far.
    const std::uint64_t due =
        file_bytes == 0 ? target_bytes : target_bytes * read_bytes / file_bytes;
    while (written + kBuffer <= due) {
      if (!WriteAll(out, document.data(), kBuffer)) return false;
      written += kBuffer;
    }
  }
  ::close(fd);
  if (out >= 0 && written < target_bytes) {
    while (written < target_bytes) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBuffer, target_bytes - written));
      if (!WriteAll(out, document.data(), piece)) return false;
      written += piece;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: io_floor SOURCE TARGET TARGET_BYTES\n");
    return 2;
  }
  const char* source = argv[1];
  const char* target = argv[2];
  const std::uint64_t target_bytes = std::strtoull(argv[3], nullptr, 10);
  const int probe = ::open(source, O_RDONLY);
  if (probe < 0) {
    std::perror(source);
    return 1;
  }
  const off_t file_bytes = ::lseek(probe, 0, SEEK_END);
  ::close(probe);

  std::vector<char> buffer(kBuffer);
  std::uint64_t first_lines = 0;
  std::uint64_t second_lines = 0;
  if (!ReadOnce(source, buffer, static_cast<std::uint64_t>(file_bytes), -1, 0, first_lines)) {
    std::perror(source);
    return 1;
  }
  const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    std::perror(target);
    return 1;
  }
  if (!ReadOnce(source, buffer, static_cast<std::uint64_t>(file_bytes), out, target_bytes,
                second_lines) ||
      ::close(out) != 0) {
    std::perror(target);
    return 1;
  }
  std::printf("%llu %llu\n", static_cast<unsigned long long>(first_lines),
              static_cast<unsigned long long>(second_lines));
  return 0;
}
