#include "source_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

namespace korvane {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4F;

// The last byte equal to byte in [data, data + size), or nullptr. memrchr is a GNU extension;
// elsewhere (the Windows build) a plain backward scan does.
const void* FindLast(const char* data, char byte, std::size_t size) {
#if defined(__GLIBC__)
  return ::memrchr(data, byte, size);
#else
  for (std::size_t i = size; i > 0; --i) {
    if (data[i - 1] == byte) return data + i - 1;
  }
  return nullptr;
#endif
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr char kEndOfText = 0x1A;  // Ctrl+Z

// The first byte of the line at start that is no CR (CR bytes are no part of any line), or end.
std::size_t FirstNonCr(const char* data, std::size_t start, std::size_t end) {
  while (start < end && data[start] == '\r') ++start;
  return start;
}

}  // namespace

void ContentHash::AddWord(std::uint64_t word) {
  std::uint64_t& lane = lanes_[words_ % 4];
  lane = Round(lane, word);
  ++words_;
}

void ContentHash::Add(const char* bytes, std::size_t size) {
  // An empty piece may come from room never allocated: bytes is null then.
  if (size == 0) return;
  length_ += size;
  if (pending_size_ > 0) {
    const std::size_t take = std::min(sizeof pending_ - pending_size_, size);
    std::memcpy(pending_ + pending_size_, bytes, take);
    pending_size_ += take;
    bytes += take;
    size -= take;
    if (pending_size_ < sizeof pending_) return;
    AddWord(LoadWord(pending_));
    pending_size_ = 0;
  }
  while (size >= 8 && words_ % 4 != 0) {
    AddWord(LoadWord(bytes));
    bytes += 8;
    size -= 8;
  }
  // Four words at a time, one to each lane.
  for (; size >= 32; bytes += 32, size -= 32, words_ += 4) {
    lanes_[0] = Round(lanes_[0], LoadWord(bytes));
    lanes_[1] = Round(lanes_[1], LoadWord(bytes + 8));
    lanes_[2] = Round(lanes_[2], LoadWord(bytes + 16));
    lanes_[3] = Round(lanes_[3], LoadWord(bytes + 24));
  }
  for (; size >= 8; bytes += 8, size -= 8) AddWord(LoadWord(bytes));
  std::memcpy(pending_, bytes, size);
  pending_size_ = size;
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t value = length_ * kPrime1;
  for (std::uint64_t lane : lanes_) value = Round(value, lane);
  for (std::size_t i = 0; i < pending_size_; ++i) {
    value = Round(value, static_cast<unsigned char>(pending_[i]));
  }
  value ^= value >> 33;
  value *= kPrime2;
  value ^= value >> 29;
  return value;
}

ReadStatus SourceStream::Open(FileSystem& fs, const std::string& path, std::size_t buffer_bytes,
                              const std::vector<std::uint64_t>* window_ends) {
  if (!OpenFile(fs, path))
    return not_regular_ ? ReadStatus::NotRegularFile : ReadStatus::OpenFailed;
  return Start(buffer_bytes, window_ends);
}

bool SourceStream::OpenFile(FileSystem& fs, const std::string& path) {
  Close();
  bytes_ = std::string_view();
  bytes_before_ = 0;
  used_ = 0;
  cut_ = 0;
  end_of_text_ = false;
  at_end_ = false;
  failed_ = false;
  stopped_ = false;
  window_ends_ = nullptr;
  next_end_ = 0;
  lines_so_far_ = 0;
  windows_ = 0;
  last_line_.clear();
  content_ = ContentHash{};
  stamp_ = FileStamp{};

  IoResult opened = 0;
  file_ = fs.OpenForReading(path, opened);
  not_regular_ = opened == kNotRegularFile;
  if (!file_) return false;
  stamp_ = file_->Stamp();
  return true;
}

ReadStatus SourceStream::Start(std::size_t buffer_bytes,
                               const std::vector<std::uint64_t>* window_ends) {
  window_ends_ = window_ends;
  next_end_ = 0;
  PrepareBuffer(buffer_bytes);
  // The size test needs to know whether the text holds three lines.
  return Fill(3) ? ReadStatus::Ok : ReadStatus::ReadFailed;
}

// A small source gets a small buffer; the buffer is kept for the next source unless it is too
// small for it or larger than buffer_bytes (grown for a large block).
void SourceStream::PrepareBuffer(std::size_t buffer_bytes) {
  buffer_bytes = std::max<std::size_t>(buffer_bytes, 1);
  const std::size_t wanted =
      std::min<std::size_t>(buffer_bytes, std::max<std::uint64_t>(stamp_.size + 1, kSmallBuffer));
  if (capacity_ >= wanted && capacity_ <= buffer_bytes) return;
  buffer_ = AllocateHugePageBuffer(wanted);
  capacity_ = buffer_ ? wanted : 0;
}

bool SourceStream::Next() {
  if (at_end_) return false;
  // The bytes after the window begin a block: they move to the front.
  bytes_before_ += cut_;
  std::memmove(buffer_.get(), buffer_.get() + cut_, used_ - cut_);
  used_ -= cut_;
  cut_ = 0;
  if (window_ends_) {
    ++next_end_;
    return FillToPlannedEnd();
  }
  return Fill(0);
}

IoResult SourceStream::Close() {
  if (!file_) return 0;
  const IoResult result = file_->Close();
  file_.reset();
  return result;
}

// Reads until the buffer is full or the text has ended, or a stop is requested: a window of
// one endless line would otherwise keep reading and growing for good.
void SourceStream::ReadMore() {
  const std::size_t limit = ReadLimit();
  while (!end_of_text_ && used_ < limit) {
    if (stop_ && stop_->load(std::memory_order_relaxed)) {
      stopped_ = true;
      failed_ = true;
      end_of_text_ = true;
      return;
    }
    std::size_t got = 0;
    // A grown buffer is filled in pieces, each short enough to see a stop soon.
    constexpr std::size_t kMostBytesPerRead = 16 * 1024 * 1024;
    if (file_->Read(buffer_.get() + used_, std::min(limit - used_, kMostBytesPerRead), got) != 0) {
      failed_ = true;
      end_of_text_ = true;
      return;
    }
    if (got == 0) {
      end_of_text_ = true;
      return;
    }
    char* piece = buffer_.get() + used_;
    if (const void* mark = std::memchr(piece, kEndOfText, got)) {
      got = static_cast<std::size_t>(static_cast<const char*>(mark) - piece);
      end_of_text_ = true;
    }
    content_.Add(piece, got);
    used_ += got;
  }
}

// A read by planned windows reads no byte past the window's end, so that handing the window
// over copies nothing.
std::size_t SourceStream::ReadLimit() const {
  if (window_ends_) return std::min(capacity_, PlannedCut());
  return window_limit_ > 0 ? std::min(capacity_, window_limit_) : capacity_;
}

// Where the current planned window ends, counted from the start of the buffer.
std::size_t SourceStream::PlannedCut() const {
  if (next_end_ >= window_ends_->size()) return 0;
  const std::uint64_t end = (*window_ends_)[next_end_];
  return end > bytes_before_ ? static_cast<std::size_t>(end - bytes_before_) : 0;
}

bool SourceStream::Grow() {
  const std::size_t capacity = std::max<std::size_t>(2 * capacity_, 1);
  HugePageBuffer larger = AllocateHugePageBuffer(capacity);
  if (!larger) return false;
  if (used_ > 0) std::memcpy(larger.get(), buffer_.get(), used_);
  buffer_ = std::move(larger);
  capacity_ = capacity;
  return true;
}

// Where the window may end while the text goes on: at the start of the last line in the
// buffer after the first that begins a block, or, when the first line begins no block (so no
// block has begun yet), after the last whole line. 0 when neither exists.
std::size_t SourceStream::FindCut() const {
  const char* data = buffer_.get();
  // Blocks are rarer than lines: look for their "[" and test whether a line begins there.
  std::size_t search_end = used_;
  while (const void* found = FindLast(data, '[', search_end)) {
    std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    search_end = start;
    while (start > 0 && data[start - 1] == '\r') --start;
    if (start > 0 && data[start - 1] == '\n') return start;
  }
  const std::size_t first = FirstNonCr(data, 0, used_);
  if (first == used_ || data[first] == '[') return 0;
  const void* last_lf = FindLast(data, '\n', used_);
  return last_lf ? static_cast<std::size_t>(static_cast<const char*>(last_lf) - data) + 1 : 0;
}

// Whether the bytes before end, which end with a LF, hold count lines.
bool SourceStream::HoldsLines(std::size_t end, std::size_t count) const {
  const char* data = buffer_.get();
  std::size_t from = 0;
  for (std::size_t found = 0; found < count; ++found) {
    const void* lf = std::memchr(data + from, '\n', end - from);
    if (!lf) return false;
    from = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
  }
  return true;
}

bool SourceStream::Fill(std::size_t min_lines) {
  if (window_ends_) return FillToPlannedEnd();
  for (;;) {
    ReadMore();
    if (end_of_text_) {
      TakeWindow(used_);
      return !failed_;
    }
    const std::size_t cut = FindCut();
    if (cut > 0 && HoldsLines(cut, min_lines)) {
      TakeWindow(cut);
      return true;
    }
    // The limit reached with no whole window: the rest of the buffer first.
    if (used_ < capacity_) {
      window_limit_ = 0;
      continue;
    }
    // The buffer is full and holds no whole window: a block (or line) larger than the buffer.
    if (!Grow()) {
      failed_ = true;
      end_of_text_ = true;
      TakeWindow(used_);
      return false;
    }
  }
}

// Reads up to the planned end of the window; a text that ends before it (it changed since the
// first read) gives a short last window, which the content hash then tells apart.
bool SourceStream::FillToPlannedEnd() {
  for (;;) {
    const std::size_t cut = PlannedCut();
    ReadMore();
    if (used_ >= cut || end_of_text_) {
      if (!end_of_text_ && next_end_ + 1 >= window_ends_->size()) end_of_text_ = true;
      TakeWindow(std::min(cut, used_));
      return !failed_;
    }
    // A window larger than the buffer: the first read grew its buffer for it too.
    if (!Grow()) {
      failed_ = true;
      end_of_text_ = true;
      TakeWindow(used_);
      return false;
    }
  }
}

void SourceStream::TakeWindow(std::size_t cut) {
  window_limit_ = 0;
  cut_ = cut;
  at_end_ = end_of_text_;
  ++windows_;
  bytes_ = std::string_view(buffer_.get(), cut);
  // A read by an earlier read's windows reads what that one counted already.
  if (!window_ends_) NoteLinesOfBytes();
}

bool SourceStream::HandOverWindow(HugePageBuffer& room, std::size_t& room_capacity) {
  if (!room || room_capacity < capacity_) {
    HugePageBuffer fresh = AllocateHugePageBuffer(capacity_);
    if (!fresh) return false;
    room = std::move(fresh);
    room_capacity = capacity_;
  }
  // The bytes after the window keep their place; Next moves them to the front as usual.
  std::memcpy(room.get() + cut_, buffer_.get() + cut_, used_ - cut_);
  std::swap(buffer_, room);
  std::swap(capacity_, room_capacity);
  bytes_ = std::string_view();
  return true;
}

// The lines that splitting the window would give, counted, and the last of them, without
// splitting: a line ends at every LF; what follows the last LF is a line when it holds any
// byte but CR, which no line keeps.
void SourceStream::NoteLinesOfBytes() {
  const char* const data = bytes_.data();
  const std::size_t size = bytes_.size();
  const std::size_t line_ends = CountLineFeeds(bytes_);
  const void* last_lf = FindLast(data, '\n', size);
  const std::size_t tail =
      last_lf ? static_cast<std::size_t>(static_cast<const char*>(last_lf) - data) + 1 : 0;
  const bool tail_is_a_line =
      std::any_of(data + tail, data + size, [](char c) { return c != '\r'; });
  lines_so_far_ += line_ends + (tail_is_a_line ? 1 : 0);

  std::size_t begin = tail;
  std::size_t end = size;
  if (!tail_is_a_line) {
    if (line_ends == 0) return;  // no line in this window
    end = tail - 1;
    const void* before = FindLast(data, '\n', end);
    begin = before ? static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1 : 0;
  }
  last_line_.clear();
  std::copy_if(data + begin, data + end, std::back_inserter(last_line_),
               [](char c) { return c != '\r'; });
}

}  // namespace korvane
