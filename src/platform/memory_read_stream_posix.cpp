#include "memory_read_stream.h"

namespace korvane {

struct MemoryReadStream::Parts {
  std::FILE* stream = nullptr;
};

MemoryReadStream::MemoryReadStream(std::string_view bytes) : parts_(std::make_unique<Parts>()) {
  if (bytes.empty()) return;
  // fmemopen never writes through a stream opened for reading.
  parts_->stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

MemoryReadStream::~MemoryReadStream() {
  if (parts_->stream != nullptr) std::fclose(parts_->stream);
}

std::FILE* MemoryReadStream::Stream() const { return parts_->stream; }

}  // namespace korvane
