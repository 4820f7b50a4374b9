// The file dialogs: the filter and selection lists, and the dialogs driven under Wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <dlgs.h>

#include "platform/wide_text.h"
#include "support/temp_folder.h"
#include "win32/file_dialog_lists.h"
#include "win32/modal_windows.h"
#include "window_driver.h"

namespace korvane::win32 {
namespace {

using namespace std::string_literals;
using testing::TempFolder;
using testing::WriteFileBytes;

// The expected list is a std::wstring because it has zeros inside; a plain pointer would end the
// comparison at the first one. The s suffix on the literals keeps those zeros.
struct FilterCase {
  const char* filter;
  std::wstring expected;
};

class FilterLists : public ::testing::TestWithParam<FilterCase> {};

// Every "|" becomes a zero, the last pattern gets its own, and one more ends the list:
// "Zeichnungen|*.fmc;*.dxf" gives two texts and two zeros at the end. Without a complete pair the
// result is empty, not a lone zero.
TEST_P(FilterLists, PairsBecomeNulEndedTextsEndedByOneMore) {
  EXPECT_EQ(FilterList(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterLists,
    ::testing::Values(
        // The job list's one entry keeps the blank at the end of its description.
        FilterCase{"KRV-Dateien (*.krv) |*.krv", L"KRV-Dateien (*.krv) \0*.krv\0\0"s},
        FilterCase{"FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*",
                   L"FMC-Dateien (*.fmc)\0*.fmc\0Alle Dateiformate (*.*)\0*.*\0\0"s},
        FilterCase{"Zeichnungen|*.fmc;*.dxf", L"Zeichnungen\0*.fmc;*.dxf\0\0"s},
        FilterCase{"Größe|*.fmc", L"Größe\0*.fmc\0\0"s},
        // A description left without its pattern is dropped.
        FilterCase{"A|*.a|B", L"A\0*.a\0\0"s}, FilterCase{"nur Text", L""s}, FilterCase{"", L""s}));

// The buffer as the open dialog fills it: one full path for a single file, or the folder followed
// by the bare names. Each text ends with a zero and the list with one more.
struct SelectionCase {
  std::wstring buffer;
  std::vector<std::wstring> paths;
};

class SelectionBuffers : public ::testing::TestWithParam<SelectionCase> {};

// The order is that of the buffer and is not sorted: b.fmc before a.fmc stays so.
TEST_P(SelectionBuffers, GiveFullPathsInTheirOrder) {
  EXPECT_EQ(SelectedPaths(GetParam().buffer), GetParam().paths);
}

// A name that is already a full path is taken as it is, while its neighbours still get the folder:
// "C:\CNC", "D:\anders\a.fmc", "b.fmc" give "D:\anders\a.fmc" and "C:\CNC\b.fmc". A buffer of
// zeros alone gives no paths.
INSTANTIATE_TEST_SUITE_P(
    Buffers, SelectionBuffers,
    ::testing::Values(SelectionCase{L"C:\\CNC\\a.fmc\0\0"s, {L"C:\\CNC\\a.fmc"}},
                      SelectionCase{L"C:\\CNC\0b.fmc\0a.fmc\0\0"s,
                                    {L"C:\\CNC\\b.fmc", L"C:\\CNC\\a.fmc"}},
                      // At a drive's root the folder already ends in its separator.
                      SelectionCase{L"C:\\\0a.fmc\0b.fmc\0\0"s, {L"C:\\a.fmc", L"C:\\b.fmc"}},
                      SelectionCase{L"\\\\server\\share\\Größe\0Teil ä.fmc\0x.fmc\0\0"s,
                                    {L"\\\\server\\share\\Größe\\Teil ä.fmc",
                                     L"\\\\server\\share\\Größe\\x.fmc"}},
                      SelectionCase{L"C:\\CNC\0D:\\anders\\a.fmc\0b.fmc\0\0"s,
                                    {L"D:\\anders\\a.fmc", L"C:\\CNC\\b.fmc"}},
                      SelectionCase{L"\0\0"s, {}}));

struct FolderCase {
  const wchar_t* path;
  const wchar_t* folder;
};

class FoldersOfPaths : public ::testing::TestWithParam<FolderCase> {};

// At a root the separator stays, since "C:" alone would mean the current folder of that drive, not
// its root. A slash separates as a backslash does, and a bare file name has an empty folder.
TEST_P(FoldersOfPaths, EndBeforeTheLastSeparatorExceptAtARoot) {
  EXPECT_EQ(FolderOfPath(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, FoldersOfPaths,
                         ::testing::Values(FolderCase{L"C:\\CNC\\FMC\\a.fmc", L"C:\\CNC\\FMC"},
                                           FolderCase{L"C:\\a.krv", L"C:\\"},
                                           FolderCase{L"C:/CNC/a.krv", L"C:/CNC"},
                                           FolderCase{L"\\a.krv", L"\\"},
                                           FolderCase{L"a.krv", L""}));

// The file dialog's name field: an edit in some layouts, a combo box with one in others.
void TypeFileName(HWND dialog, const std::string& name) {
  HWND field = GetDlgItem(dialog, edt1);
  if (field == nullptr) field = GetDlgItem(dialog, cmb13);
  SetWindowTextW(field, WideFromUtf8(name).c_str());
}

// Posted, not sent, so the call returns without waiting for the dialog to close.
void Confirm(HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// Gives each test a fresh owner window and a temporary folder of its own to start the dialogs in.
class CommonFileDialogs : public ::testing::Test {
 protected:
  testing::OwnerWindow owner_;
  TempFolder temp_;
};

// "auftrag" is typed without an extension and must come back as auftrag.krv in the start folder.
// The folder is named "Größe" so that a name outside ASCII makes the way into the dialog and back.
TEST_F(CommonFileDialogs, SaveAppendsTheDefaultExtensionInTheStartFolderAndRemembersIt) {
  std::string folder = temp_ / "Größe";
  std::filesystem::create_directory(PathFromText(folder));
  std::string chosen;
  // The second function blocks in the dialog while the first one works it, so chosen can be read
  // only after this call has returned.
  const auto outcome = testing::DriveWhileShown(
      L"#32770",
      [&](HWND dialog) {
        testing::SaveScreenshot(dialog, "save-dialog");
        TypeFileName(dialog, "auftrag");
        Confirm(dialog);
      },
      [&] {
        chosen = ShowSaveFileDialog(
            owner_.handle(),
            {FileDialogId::SaveJobList, "KRV-Dateien (*.krv) |*.krv", "krv", false}, folder);
      });
  // Stops here when no dialog came up, as the comparisons below would then say nothing about it.
  ASSERT_TRUE(outcome.found);
  EXPECT_EQ(chosen, temp_ / "Größe/auftrag.krv");
  EXPECT_EQ(folder, temp_ / "Größe");
}

// The names are typed in the order b, a and expected back in that order. "b ä.fmc" has a blank in
// it, so the quotes are needed to keep it one name.
TEST_F(CommonFileDialogs, OpenWithMultiSelectGivesEveryFileAsAFullPath) {
  WriteFileBytes(temp_ / "a.fmc", "[NCAD400]\r\n");
  WriteFileBytes(temp_ / "b ä.fmc", "[NCAD400]\r\n");
  std::string folder = TextFromPath(temp_.path());
  std::vector<std::string> chosen;
  testing::DriveWhileShown(
      L"#32770",
      [&](HWND dialog) {
        TypeFileName(dialog, "\"b ä.fmc\" \"a.fmc\"");
        Confirm(dialog);
      },
      [&] {
        chosen = ShowOpenFileDialog(owner_.handle(),
                                    {FileDialogId::AddFiles,
                                     "FMC-Dateien (*.fmc)|*.fmc|Alle Dateiformate (*.*)|*.*", "fmc",
                                     true},
                                    folder);
      });
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], temp_ / "b ä.fmc");
  EXPECT_EQ(chosen[1], temp_ / "a.fmc");
}

// No file is written here, unlike in the test above: the path must come back although nothing
// exists under it.
TEST_F(CommonFileDialogs, OpenAcceptsTheNameOfAJobListThatDoesNotExist) {
  std::string folder = TextFromPath(temp_.path());
  std::vector<std::string> chosen;
  testing::DriveWhileShown(
      L"#32770",
      [&](HWND dialog) {
        TypeFileName(dialog, "fehlt.krv");
        Confirm(dialog);
      },
      [&] {
        chosen = ShowOpenFileDialog(
            owner_.handle(),
            {FileDialogId::OpenJobList, "KRV-Dateien (*.krv) |*.krv", "krv", false}, folder);
      });
  EXPECT_EQ(chosen, std::vector<std::string>{temp_ / "fehlt.krv"});
}

TEST_F(CommonFileDialogs, CancelGivesNothingAndKeepsTheFolder) {
  const std::string start = TextFromPath(temp_.path());
  for (bool open : {true, false}) {
    std::string folder = start;
    // Both results start out filled, so an empty one at the end must come from the dialog call and
    // not from a variable that was left alone.
    std::vector<std::string> opened{"x"};
    std::string saved = "x";
    const auto outcome = testing::DriveWhileShown(
        L"#32770",
        [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
        [&] {
          const FileDialogRequest request{FileDialogId::OpenJobList, "KRV-Dateien (*.krv) |*.krv",
                                          "krv", false};
          if (open) {
            opened = ShowOpenFileDialog(owner_.handle(), request, folder);
          } else {
            saved = ShowSaveFileDialog(owner_.handle(), request, folder);
          }
        });
    EXPECT_TRUE(outcome.closed);
    // Looks at the result of the dialog shown in this pass; the other one still holds its "x".
    EXPECT_TRUE(open ? opened.empty() : saved.empty());
    EXPECT_EQ(folder, start);
  }
}

}  // namespace
}  // namespace korvane::win32
