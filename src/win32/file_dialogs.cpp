// The job-list and add-files dialogs over the common open and save dialogs.

#include <windows.h>

#include <commdlg.h>

#include "platform/wide_text.h"
#include "win32/file_dialog_lists.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

// Room for many long names in one multi-selection; a single name may be a long path.
constexpr DWORD kMultiSelectChars = 1u << 20;
constexpr DWORD kSingleNameChars = 32768;

struct DialogTexts {
  std::wstring filter;
  std::wstring default_extension;
  std::wstring initial_folder;
  std::vector<wchar_t> names;
};

OPENFILENAMEW Describe(HWND owner, DialogTexts& texts, DWORD flags) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = texts.filter.empty() ? nullptr : texts.filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = texts.names.data();
  dialog.nMaxFile = static_cast<DWORD>(texts.names.size());
  dialog.lpstrInitialDir = texts.initial_folder.empty() ? nullptr : texts.initial_folder.c_str();
  dialog.lpstrDefExt = texts.default_extension.empty() ? nullptr : texts.default_extension.c_str();
  // The program's own working folder stays where it was, whatever folder the user visits.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | flags;
  return dialog;
}

DialogTexts TextsFor(const FileDialogRequest& request, const std::string& folder, DWORD chars) {
  return {FilterList(request.filter), WideFromUtf8(request.default_extension), WideFromUtf8(folder),
          std::vector<wchar_t>(chars, L'\0')};
}

}  // namespace

std::vector<std::string> ShowOpenFileDialog(HWND owner, const FileDialogRequest& request,
                                            std::string& folder) {
  DialogTexts texts =
      TextsFor(request, folder, request.multi_select ? kMultiSelectChars : kSingleNameChars);
  // Files added to the table must exist; a job list's name may be any, reading it reports it.
  const DWORD flags = request.multi_select ? OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST : 0;
  OPENFILENAMEW dialog = Describe(owner, texts, flags);
  std::vector<std::string> chosen;
  if (!GetOpenFileNameW(&dialog)) return chosen;
  const std::vector<std::wstring> paths =
      SelectedPaths(std::wstring_view(texts.names.data(), texts.names.size()));
  for (const std::wstring& path : paths) chosen.push_back(Utf8FromWide(path));
  if (!paths.empty()) folder = Utf8FromWide(FolderOfPath(paths.front()));
  return chosen;
}

std::string ShowSaveFileDialog(HWND owner, const FileDialogRequest& request, std::string& folder) {
  DialogTexts texts = TextsFor(request, folder, kSingleNameChars);
  // Saving replaces an existing job list without asking.
  OPENFILENAMEW dialog = Describe(owner, texts, 0);
  if (!GetSaveFileNameW(&dialog)) return {};
  const std::wstring path(texts.names.data());
  folder = Utf8FromWide(FolderOfPath(path));
  return Utf8FromWide(path);
}

}  // namespace korvane::win32
