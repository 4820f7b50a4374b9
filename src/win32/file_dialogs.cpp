// The job-list and add-files dialogs. The common item dialog comes first: it takes and gives
// paths of any length. Where it cannot be created, the older common dialogs serve.

#include <windows.h>

#include <commdlg.h>
#include <shobjidl.h>

#include <memory>
#include <optional>
#include <utility>

#include "platform/wide_text.h"
#include "win32/file_dialog_lists.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

// Room for many long names in one multi-selection; a single name may be a long path.
constexpr DWORD kMultiSelectChars = 1u << 20;
constexpr DWORD kSingleNameChars = 32768;

// The dialogs want the calling thread in a single-threaded COM apartment; a thread that already
// has one (or another kind) keeps it.
class ComApartment {
 public:
  // Success includes the case where the thread already has an apartment of this kind; that call
  // counts too and must be balanced. If the thread has another kind the call fails, and the
  // destructor must not uninitialize.
  ComApartment()
      : entered_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComApartment() {
    if (entered_) CoUninitialize();
  }
  // A copy would balance the same initialization twice.
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool entered_;
};

// Gives up one reference. unique_ptr does not call its deleter for a null pointer, so no test is
// needed here.
struct ReleaseCom {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComRef = std::unique_ptr<T, ReleaseCom>;

// Decides the dialog class, its options, the buffer size and the way results are read, so a new
// kind has to be considered in each of these places.
enum class Kind { Open, OpenMany, Save };

// Gives nothing for an item without a file system path. The shell allocates the text for the
// caller, who must free it once it is copied.
std::optional<std::wstring> PathOf(IShellItem* item) {
  PWSTR text = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &text))) return std::nullopt;
  std::wstring path(text);
  CoTaskMemFree(text);
  return path;
}

// Sets up the dialog before it is shown. Failures of the single settings are not reported; the
// dialog then opens without them.
void Describe(IFileDialog& dialog, Kind kind, const FileDialogRequest& request,
              const std::wstring& folder) {
  const std::vector<FilterEntry> entries = FilterEntries(request.filter);
  std::vector<COMDLG_FILTERSPEC> file_types;
  for (const FilterEntry& entry : entries) {
    // The specs only point into the strings of entries, so entries must stay alive and unchanged
    // until SetFileTypes has been called.
    file_types.push_back({entry.description.c_str(), entry.patterns.c_str()});
  }
  if (!file_types.empty()) {
    dialog.SetFileTypes(static_cast<UINT>(file_types.size()), file_types.data());
    // File types are counted from 1, so this selects the first entry.
    dialog.SetFileTypeIndex(1);
  }
  const std::wstring extension = WideFromUtf8(request.default_extension);
  if (!extension.empty()) dialog.SetDefaultExtension(extension.c_str());
  FILEOPENDIALOGOPTIONS options = 0;
  // The dialog's own defaults are read first and then adjusted; setting a fresh value would lose
  // them.
  dialog.GetOptions(&options);
  // The program's own working folder stays where it was, whatever folder the user visits.
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  // Saving replaces an existing job list without asking; a job list's name may be any, reading
  // it reports it; files added to the table must exist.
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
  if (kind == Kind::Open) options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST);
  if (kind == Kind::OpenMany) options |= FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
  dialog.SetOptions(options);
  IShellItem* start = nullptr;
  // A folder that is empty or cannot be resolved, for instance because it was deleted, is passed
  // over and the dialog picks its own starting place.
  if (!folder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&start)))) {
    dialog.SetFolder(start);
    start->Release();
  }
}

// Call only after Show has succeeded. A failure to get the result gives an empty list, which the
// callers cannot tell from a cancelled dialog.
std::vector<std::wstring> ChosenPaths(IFileDialog& dialog, Kind kind) {
  std::vector<std::wstring> paths;
  if (kind == Kind::Save) {
    IShellItem* item = nullptr;
    if (FAILED(dialog.GetResult(&item))) return paths;
    const ComRef<IShellItem> owned(item);
    if (auto path = PathOf(item)) paths.push_back(std::move(*path));
    return paths;
  }
  IShellItemArray* items = nullptr;
  // The downcast holds because ShowItemDialog asks for the open interface for every kind but Save,
  // and Save has returned above.
  if (FAILED(static_cast<IFileOpenDialog&>(dialog).GetResults(&items))) return paths;
  const ComRef<IShellItemArray> owned(items);
  // Stays 0 if GetCount fails, so the loop then does nothing.
  DWORD count = 0;
  items->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    IShellItem* item = nullptr;
    // An item that cannot be read is left out; the others are still returned.
    if (FAILED(items->GetItemAt(i, &item))) continue;
    const ComRef<IShellItem> owned_item(item);
    if (auto path = PathOf(item)) paths.push_back(std::move(*path));
  }
  return paths;
}

// Empty when the user cancelled; nothing when the item dialog is not there.
std::optional<std::vector<std::wstring>> ShowItemDialog(HWND owner, Kind kind,
                                                        const FileDialogRequest& request,
                                                        const std::wstring& folder) {
  IFileDialog* created = nullptr;
  // Class and interface must be chosen by the same test: ChosenPaths relies on it for its cast.
  const CLSID& id = kind == Kind::Save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
  const IID& interface_id = kind == Kind::Save ? IID_IFileSaveDialog : IID_IFileOpenDialog;
  if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, interface_id,
                              reinterpret_cast<void**>(&created)))) {
    return std::nullopt;
  }
  const ComRef<IFileDialog> dialog(created);
  Describe(*dialog, kind, request, folder);
  // Cancelling is reported as a failure code. It must become an empty list and not nullopt, or the
  // older dialog would open right after the user cancelled this one.
  if (FAILED(dialog->Show(owner))) return std::vector<std::wstring>{};
  return ChosenPaths(*dialog, kind);
}

std::vector<std::wstring> ShowCommonDialog(HWND owner, Kind kind, const FileDialogRequest& request,
                                           const std::wstring& folder) {
  // The dialog structure below keeps plain pointers to filter, extension, names and folder, so all
  // of them must live until the call returns.
  const std::wstring filter = FilterList(request.filter);
  const std::wstring extension = WideFromUtf8(request.default_extension);
  // The buffer is both input and output: its first NUL means that no name is suggested, and the
  // zero fill ends the list the dialog writes.
  std::vector<wchar_t> names(kind == Kind::OpenMany ? kMultiSelectChars : kSingleNameChars, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                 (kind == Kind::OpenMany ? OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST : 0);
  // Zero stands for a cancelled dialog as well as for an error, such as a selection too long for
  // the buffer; both end as an empty list.
  const bool chosen = kind == Kind::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return {};
  return SelectedPaths(std::wstring_view(names.data(), names.size()));
}

// folder goes in as the starting place and comes out as the folder of the first chosen path; it
// stays unchanged when nothing was chosen.
std::vector<std::string> ShowFileDialog(HWND owner, Kind kind, const FileDialogRequest& request,
                                        std::string& folder) {
  // Declared first so that it is destroyed last: the COM objects must be released before the
  // apartment is left.
  const ComApartment apartment;
  const std::wstring start = WideFromUtf8(folder);
  std::vector<std::wstring> paths;
  // Tests whether the item dialog was there at all, not whether something was chosen; an empty
  // list from a cancelled dialog also takes this branch.
  if (auto item_paths = ShowItemDialog(owner, kind, request, start)) {
    paths = std::move(*item_paths);
  } else {
    paths = ShowCommonDialog(owner, kind, request, start);
  }
  std::vector<std::string> chosen;
  for (const std::wstring& path : paths) chosen.push_back(Utf8FromWide(path));
  if (!paths.empty()) folder = Utf8FromWide(FolderOfPath(paths.front()));
  return chosen;
}

}  // namespace

std::vector<std::string> ShowOpenFileDialog(HWND owner, const FileDialogRequest& request,
                                            std::string& folder) {
  return ShowFileDialog(owner, request.multi_select ? Kind::OpenMany : Kind::Open, request, folder);
}

// An empty string means that no path was chosen.
std::string ShowSaveFileDialog(HWND owner, const FileDialogRequest& request, std::string& folder) {
  std::vector<std::string> chosen = ShowFileDialog(owner, Kind::Save, request, folder);
  return chosen.empty() ? std::string() : std::move(chosen.front());
}

}  // namespace korvane::win32
