#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/huge_pages.h"
#include "platform/text_lines.h"

namespace korvane {

// A 64-bit hash of a byte sequence that does not depend on how the sequence is cut into
// pieces: two reads of the same bytes give the same value however their reads were cut.
class ContentHash {
 public:
  void Add(const char* bytes, std::size_t size);
  std::uint64_t Value() const;
  std::uint64_t Length() const { return length_; }

 private:
  void AddWord(std::uint64_t word);

  // Four lanes, word i going to lane i % 4, so that the multiplications overlap.
  std::uint64_t lanes_[4] = {0x9E3779B185EBCA87, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9,
                             0x85EBCA77C2B2AE63};
  std::uint64_t length_ = 0;
  std::uint64_t words_ = 0;
  char pending_[8] = {};
  std::size_t pending_size_ = 0;
};

// Reads a source file window by window through one reused buffer. A window holds whole lines
// of the text as the file has them (CR bytes included; TextLines::AssignBorrowedContent splits
// them), and ends where a command block begins or where the text ends, so that no block is
// cut: the lines of all windows in order are the lines of the whole text. Only a block larger
// than the buffer makes the buffer grow. A second read of the same text may instead end its
// windows where the first read's ended (window_ends), so that both reads see the same windows.
class SourceStream {
 public:
  static constexpr std::size_t kDefaultBufferBytes = 4 * 1024 * 1024;
  // The least room given to a source smaller than the buffer.
  static constexpr std::size_t kSmallBuffer = 64 * 1024;

  // A read into a window (or a growing buffer: one endless line) ends once stop turns true:
  // the read counts as failed then, and Stopped() says why. nullptr: never stopped.
  void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

  // Opens the file and reads its first window, which holds at least three lines unless the
  // whole text holds fewer. NotRegularFile: the path names a FIFO, socket or device. The buffer
  // gets at most buffer_bytes of room (more only for a large block), less for a smaller file.
  // With window_ends (offsets in the text, ascending, the last one the text's length; kept by
  // the caller while the stream reads), each window ends at the next of them instead.
  ReadStatus Open(FileSystem& fs, const std::string& path, std::size_t buffer_bytes,
                  const std::vector<std::uint64_t>* window_ends = nullptr);
  // Open in two steps, for a reader that chooses its buffer by the file's size: OpenFile only
  // opens the file (Stamp() then tells its size), Start reads the first window.
  bool OpenFile(FileSystem& fs, const std::string& path);
  ReadStatus Start(std::size_t buffer_bytes,
                   const std::vector<std::uint64_t>* window_ends = nullptr);
  // The next window (read by Start or Next) ends at the last block start within this many
  // bytes where there is one, and holds no more than the buffer allows otherwise. 0: the
  // buffer is the only limit. Windows planned by an earlier read ignore it.
  void SetWindowLimit(std::size_t bytes) { window_limit_ = bytes; }
  // Moves to the next window. False after the last window, or when a read failed: then the
  // window holds the bytes read before the failure and Failed() is true.
  bool Next();
  // Closes the file; Open may follow.
  IoResult Close();

  // The window's bytes, and where they begin in the text. They may be changed in place (split
  // into lines) until Next.
  std::string_view Bytes() const { return bytes_; }
  char* WindowData() const { return buffer_.get(); }
  std::uint64_t BytesBefore() const { return bytes_before_; }
  // Hands the window's bytes over without copying them: room, which holds room_capacity bytes
  // (or is empty), becomes the stream's buffer, and the buffer, with the window at its start,
  // becomes room. Only the bytes after the window are copied. Bytes() is empty afterwards. False
  // when no buffer of the stream's size could be had; nothing changed then.
  bool HandOverWindow(HugePageBuffer& room, std::size_t& room_capacity);
  // The window is the last one of the text.
  bool AtEnd() const { return at_end_; }
  bool Failed() const { return failed_; }
  // The last read failed because the stop flag turned true.
  bool Stopped() const { return stopped_; }
  // The last OpenFile failed because the path names a FIFO, socket or device.
  bool NotRegular() const { return not_regular_; }
  // The window is the whole text: a second read would give nothing more.
  bool WholeTextInWindow() const { return at_end_ && !failed_ && windows_ == 1; }
  // Lines of all windows so far, this one included, and the last of them (empty when none);
  // not counted by a read that goes by an earlier read's windows.
  std::size_t LinesSoFar() const { return lines_so_far_; }
  const std::string& LastLine() const { return last_line_; }
  const FileStamp& Stamp() const { return stamp_; }
  // The bytes of the text read so far (up to a Ctrl+Z, CR bytes included).
  const ContentHash& Content() const { return content_; }

 private:
  void PrepareBuffer(std::size_t buffer_bytes);
  bool Fill(std::size_t min_lines);
  bool FillToPlannedEnd();
  std::size_t ReadLimit() const;
  std::size_t PlannedCut() const;
  void ReadMore();
  bool Grow();
  std::size_t FindCut() const;
  bool HoldsLines(std::size_t end, std::size_t count) const;
  void TakeWindow(std::size_t cut);
  void NoteLinesOfBytes();

  std::unique_ptr<ReadingFile> file_;
  HugePageBuffer buffer_;
  std::size_t capacity_ = 0;
  std::size_t window_limit_ = 0;
  std::size_t used_ = 0;  // bytes in the buffer
  std::size_t cut_ = 0;   // where the bytes after the window begin
  bool end_of_text_ = false;
  bool at_end_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  bool not_regular_ = false;
  const std::atomic<bool>* stop_ = nullptr;
  // Where the windows end, when a read goes by an earlier one's windows; next_end_ is the
  // index of the current window's end.
  const std::vector<std::uint64_t>* window_ends_ = nullptr;
  std::size_t next_end_ = 0;
  std::string_view bytes_;
  std::uint64_t bytes_before_ = 0;
  std::size_t lines_so_far_ = 0;
  std::size_t windows_ = 0;
  std::string last_line_;
  FileStamp stamp_;
  ContentHash content_;
};

}  // namespace korvane
