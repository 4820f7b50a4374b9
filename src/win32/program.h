#pragma once

// The Win32 program's main window with the file system, clock and conversion engine it works
// on, kept for the whole run. The settings file and the run log lie beside program_path, or in
// the user's folders when the program runs installed. The modal windows are made each time
// they are shown.

#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "win32/main_window.h"
#include "win32/win32_window_layer.h"

namespace korvane::win32 {

class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& program_path);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainWindow& Main() { return *main_window_; }
  Win32WindowLayer& Layer() { return layer_; }

 private:
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Clock> clock_;
  ConversionEngine engine_;
  Win32WindowLayer layer_;
  std::unique_ptr<MainWindow> main_window_;
};

// Runs the message loop until the main window has closed; the result is the program's exit code.
int RunMessageLoop();

}  // namespace korvane::win32
