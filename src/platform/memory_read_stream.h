#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace korvane {

// A C stream that reads the given bytes, for a library that reads only from a FILE*. The bytes
// must outlive the stream; they are read as they are (binary, no line-end translation).
class MemoryReadStream {
 public:
  explicit MemoryReadStream(std::string_view bytes);
  ~MemoryReadStream();
  MemoryReadStream(const MemoryReadStream&) = delete;
  MemoryReadStream& operator=(const MemoryReadStream&) = delete;

  // Null when the system could not open one (or there are no bytes).
  std::FILE* Stream() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korvane
