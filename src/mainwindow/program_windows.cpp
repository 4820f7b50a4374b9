#include "program_windows.h"

#include "mainwindow/add_folder_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/overwrite_prompt.h"
#include "windows/folder_settings_window.h"
#include "windows/help_window.h"
#include "windows/info_window.h"
#include "windows/options_window.h"

namespace korvane {

ProgramWindows::ProgramWindows(const std::vector<std::string>& args,
                               const std::string& program_path)
    : fs_(MakeNativeFileSystem()), clock_(MakeSystemClock()), engine_(*fs_) {
  form1_ = std::make_unique<TForm1>(layer_, *fs_, *clock_, engine_, args, program_path);
  info_ = new TFormInfo(form1_.get());
  ordner_ = new TFormOrdner(form1_.get());
  help_ = new TForm2(form1_.get());
  options_ = new TForm3(form1_.get());
  add_folder_ = new TForm4(form1_.get());
  prompt_ = new TForm5(form1_.get());
  layer_.AttachWindows(info_, ordner_, help_, options_, add_folder_, prompt_);
  MainWindowLogic& logic = form1_->Logic();
  info_->SetLinkHandlers([&logic] { logic.OpenMail(); }, [&logic] { logic.OpenHomePage(); });
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace korvane
