/*
 * Builds the menu bar and translates between menu items and Win32 command IDs. BuildMainMenu gives
 * each entry the ID that MenuCommand returns for its item; a click brings that ID back, and
 * MenuItemFromCommand turns it into the item again by subtracting kFirstMenuCommand, so the two
 * have to stay each other's inverse. EnableMainMenuItem uses the same IDs for entries inside the
 * menus, but positions for those on the bar itself.
 */
#include "main_menu.h"

#include "main_window_ids.h"
#include "platform/wide_text.h"

namespace korvane::win32 {
namespace {

struct Entry {
  MenuItem item;
  const char* caption;  // UTF-8; nullptr for a separator
};

// The menus of the menu bar, in order, with their place there.
struct BarMenu {
  MenuItem item;
  int position;
};
// These positions have to match the order in which BuildMainMenu appends to the bar; a menu put in
// between shifts the ones after it.
constexpr BarMenu kBarMenus[] = {{MenuItem::Start, 0},        {MenuItem::Stop, 1},
                                 {MenuItem::ListMenu, 2},     {MenuItem::EditMenu, 3},
                                 {MenuItem::SettingsMenu, 4}, {MenuItem::HelpMenu, 5}};

void AppendItem(HMENU menu, const Entry& entry) {
  if (entry.caption == nullptr) {
    AppendMenuW(menu, MF_SEPARATOR, MenuCommand(entry.item), nullptr);
    return;
  }
  const std::wstring caption = WideFromUtf8(entry.caption);
  AppendMenuW(menu, MF_STRING, MenuCommand(entry.item), caption.c_str());
}

HMENU Submenu(std::initializer_list<Entry> entries) {
  HMENU menu = CreatePopupMenu();
  for (const Entry& entry : entries) AppendItem(menu, entry);
  return menu;
}

// InsertMenuItemW is used because AppendMenuW with MF_POPUP takes the submenu's handle in place of
// an ID, and the entry would have none of its own. The bar owns the submenu from here on and
// destroys it with itself.
void AppendSubmenu(HMENU bar, MenuItem item, const char* caption, HMENU submenu) {
  const std::wstring text = WideFromUtf8(caption);
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
  info.wID = static_cast<UINT>(MenuCommand(item));
  info.hSubMenu = submenu;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  // With TRUE the second argument is a position, and the present item count is the one after the
  // last entry. The menu copies the caption, so text may go at the end.
  InsertMenuItemW(bar, GetMenuItemCount(bar), TRUE, &info);
}

}  // namespace

HMENU BuildMainMenu() {
  HMENU bar = CreateMenu();
  AppendItem(bar, {MenuItem::Start, "&Start"});
  AppendItem(bar, {MenuItem::Stop, "Stop"});
  AppendSubmenu(bar, MenuItem::ListMenu, "&Liste",
                Submenu({{MenuItem::NewList, "Neu"},
                         {MenuItem::OpenList, "Öffnen..."},
                         {MenuItem::SaveList, "Speichern"},
                         {MenuItem::SaveListAs, "Speichern unter..."},
                         {MenuItem::ListSeparator, nullptr},
                         {MenuItem::Quit, "Beenden"}}));
  AppendSubmenu(bar, MenuItem::EditMenu, "&Editieren",
                Submenu({{MenuItem::MarkAllUnprocessed, "Alle setzen (als unbearbeitet markieren)"},
                         {MenuItem::RemoveAllMarks, "Alle Markierungen entfernen"},
                         {MenuItem::MarksSeparator, nullptr},
                         {MenuItem::DeleteProcessed, "Abgearbeitete Einträge löschen"},
                         {MenuItem::AddItemsSeparator, nullptr},
                         {MenuItem::AddFiles, "FMC-Datei(en) hinzufügen \"Add\""},
                         {MenuItem::AddFolderTree,
                          "Alle Dateien eines Ordners + aller Unterordner hinzufügen"}}));
  // The hidden DXF submenu and "Optionen" stay out; nothing reaches them.
  AppendSubmenu(bar, MenuItem::SettingsMenu, "Einstellungen",
                Submenu({{MenuItem::FolderSettings, "Ordnereinstellungen..."}}));
  AppendSubmenu(bar, MenuItem::HelpMenu, "&Hilfe",
                Submenu(
                    {{MenuItem::ShortDescription, "Kurzbeschreibung"}, {MenuItem::Info, "Info"}}));
  return bar;
}

void EnableMainMenuItem(HWND window, MenuItem item, bool enabled) {
  HMENU bar = GetMenu(window);
  const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
  for (const BarMenu& menu : kBarMenus) {
    if (menu.item != item) continue;
    EnableMenuItem(bar, static_cast<UINT>(menu.position), MF_BYPOSITION | state);
    // Windows does not repaint the bar by itself when an entry's state changes. Entries inside a
    // menu need no such call, as they are drawn when it opens.
    DrawMenuBar(window);
    return;
  }
  EnableMenuItem(bar, static_cast<UINT>(MenuCommand(item)), MF_BYCOMMAND | state);
}

bool MenuItemFromCommand(int command, MenuItem& item) {
  const int index = command - kFirstMenuCommand;
  // Info has to stay the last item of the enumeration, or the items after it would be turned away
  // here.
  if (index < 0 || index > static_cast<int>(MenuItem::Info)) return false;
  item = static_cast<MenuItem>(index);
  // For menus, separators and the DXF entries item has been written although the result is false;
  // for an ID out of range it is left alone.
  switch (item) {
    case MenuItem::ListMenu:
    case MenuItem::ListSeparator:
    case MenuItem::EditMenu:
    case MenuItem::MarksSeparator:
    case MenuItem::AddItemsSeparator:
    case MenuItem::SettingsMenu:
    case MenuItem::DxfMenu:
    case MenuItem::DxfCreate:
    case MenuItem::DxfLinesAndArcs:
    case MenuItem::DxfPolylines:
    case MenuItem::HelpMenu:
      return false;
    default:
      return true;
  }
}

}  // namespace korvane::win32
