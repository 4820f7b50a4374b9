#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "mainwindow/qt_window_layer.h"
#include "platform/date_time.h"
#include "platform/file_system.h"

namespace korvane {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TFormInfo;
class TFormOrdner;

// The program's seven windows, created in their fixed order and kept for the whole run, with
// the file system, clock and conversion engine they work on. The settings file and the run
// log lie beside program_path.
class ProgramWindows {
 public:
  ProgramWindows(const std::vector<std::string>& args, const std::string& program_path);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  TForm1& Form1() { return *form1_; }
  TFormInfo& FormInfo() { return *info_; }
  TFormOrdner& FormOrdner() { return *ordner_; }
  TForm2& Form2() { return *help_; }
  TForm3& Form3() { return *options_; }
  TForm4& Form4() { return *add_folder_; }
  TForm5& Form5() { return *prompt_; }
  QtWindowLayer& Layer() { return layer_; }

 private:
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Clock> clock_;
  ConversionEngine engine_;
  QtWindowLayer layer_;
  std::unique_ptr<TForm1> form1_;
  // Owned by the main window as its child windows.
  TFormInfo* info_ = nullptr;
  TFormOrdner* ordner_ = nullptr;
  TForm2* help_ = nullptr;
  TForm3* options_ = nullptr;
  TForm4* add_folder_ = nullptr;
  TForm5* prompt_ = nullptr;
};

}  // namespace korvane
