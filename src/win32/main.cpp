#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "platform/program_path.h"
#include "platform/wide_text.h"
#include "win32/program.h"

// wmain: the arguments arrive as the system holds them, in UTF-16, whatever the code page.
int wmain(int argc, wchar_t** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The file dialogs and the shell want a single-threaded apartment.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int result = 0;
  {
    korvane::win32::Program program(korvane::Utf8Arguments(argc, argv), korvane::ProgramPath());
    program.Main().Show(SW_SHOWDEFAULT);
    result = korvane::win32::RunMessageLoop();
  }
  CoUninitialize();
  return result;
}
