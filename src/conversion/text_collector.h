#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace korvane {

// A TextWriter that keeps what it is given in a string, for text that is composed before it
// goes out or that is only measured. It lends no room and never fails.
class TextCollector final : public TextWriter {
 public:
  void Write(std::string_view bytes) override { text_ += bytes; }
  void WriteJoined(std::string_view first, std::string_view second) override {
    text_ += first;
    text_ += second;
  }
  IoResult TakeIoResult(bool /*flush*/) override { return 0; }
  IoResult Close() override { return 0; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace korvane
