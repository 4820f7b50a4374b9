#include "job_grid.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace korvane::win32 {
namespace {

// The columns' widths as first laid out, for a screen of 96 dots per inch.
constexpr int kColumnWidths[kJobColumnCount] = {42, 69, 67, 67, 207, 200};
constexpr UINT_PTR kSubclassId = 1;

Key KeyFor(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_RETURN:
      return Key::Return;
    case VK_ESCAPE:
      return Key::Escape;
    case VK_SPACE:
      return Key::Space;
    case VK_INSERT:
      return Key::Insert;
    case VK_DELETE:
      return Key::Delete;
    default:
      return Key::None;
  }
}

bool IsPathColumn(int column) { return column == kColSource || column == kColTarget; }

// The width the column's header title needs, with the header's own margins.
int TitleWidth(HWND list, HFONT font, const std::wstring& title, int dpi) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx + MulDiv(16, dpi, 96);
}

int TextHeight(HWND list, HFONT font) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return metrics.tmHeight;
}

}  // namespace

JobGrid::JobGrid(const JobTable& table, JobGridHandlers handlers)
    : table_(table), handlers_(std::move(handlers)) {}

void JobGrid::Create(HWND parent, int id) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                              LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          instance, nullptr);
  ListView_SetExtendedListViewStyle(list_,
                                    LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  for (int column = 0; column < kJobColumnCount; ++column) {
    std::wstring title = WideFromUtf8(JobColumnTitle(column));
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    info.pszText = title.data();
    info.cx = kColumnWidths[column];
    info.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
  }
  SetWindowSubclass(list_, &JobGrid::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));

  // The full path of a path cell, which the cell may show shortened.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent,
                             nullptr, instance, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(list_);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 4000);
  Refresh();
}

void JobGrid::SetFont(HFONT font, int dpi) {
  dpi_ = dpi;
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SetRowHeight(font);
  for (int column = 0; column < kJobColumnCount; ++column) {
    const std::wstring title = WideFromUtf8(JobColumnTitle(column));
    const int width =
        std::max(MulDiv(kColumnWidths[column], dpi, 96), TitleWidth(list_, font, title, dpi));
    ListView_SetColumnWidth(list_, column, width);
  }
}

// A row of a list view is as tall as its text or as its small images, whichever is taller; a row
// only as tall as the text has the gridline below it over the text's lowest pixels (underscores
// vanish). Images one pixel wide give the rows their room; the list view destroys the last list.
void JobGrid::SetRowHeight(HFONT font) {
  const int height = TextHeight(list_, font) + MulDiv(4, dpi_, 96);
  HIMAGELIST rows = ImageList_Create(1, height, ILC_COLOR, 1, 0);
  HIMAGELIST old = ListView_SetImageList(list_, rows, LVSIL_SMALL);
  if (old != nullptr) ImageList_Destroy(old);
}

// ---------------------------------------------------------------- rows and selection

void JobGrid::Refresh() {
  const int rows = RowsShown();
  if (ListView_GetItemCount(list_) != rows) {
    // A list view may move its focus off rows that went; that is no move of the user's.
    ++quiet_changes_;
    ListView_SetItemCountEx(list_, rows, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    --quiet_changes_;
  }
  // The grid always has a current cell; a fresh or shrunken table puts it on the first row.
  if (current_row_ >= rows || ListView_GetNextItem(list_, -1, LVNI_FOCUSED) < 0) {
    current_column_ = current_row_ >= rows ? 0 : current_column_;
    whole_row_ = false;
    SetCurrentRowQuietly(current_row_ >= rows ? 0 : current_row_);
  }
  InvalidateRect(list_, nullptr, FALSE);
}

void JobGrid::SelectRow(int row) {
  const int grid_row = row - 1;
  if (grid_row < 0 || grid_row >= RowsShown()) return;
  current_column_ = kColTarget;
  whole_row_ = true;
  SetCurrentRowQuietly(grid_row);
  ListView_EnsureVisible(list_, grid_row, FALSE);
  InvalidateRect(list_, nullptr, FALSE);
}

GridSelection JobGrid::Selection() const {
  return {current_row_ + 1, whole_row_ ? 0 : current_column_};
}

void JobGrid::SetCurrentRowQuietly(int grid_row) {
  ++quiet_changes_;
  current_row_ = grid_row;
  const UINT state = LVIS_FOCUSED | LVIS_SELECTED;
  ListView_SetItemState(list_, grid_row, state, state);
  --quiet_changes_;
}

void JobGrid::CurrentRowChanged(int grid_row) {
  if (grid_row == current_row_ && !whole_row_) return;
  InvalidateRect(list_, nullptr, FALSE);
  current_row_ = grid_row;
  whole_row_ = false;
  if (handlers_.cell_moved) handlers_.cell_moved(current_column_, current_row_ + 1);
}

void JobGrid::MoveCurrentColumn(int column) {
  column = std::clamp(column, 0, kJobColumnCount - 1);
  if (column == current_column_ && !whole_row_) return;
  current_column_ = column;
  whole_row_ = false;
  InvalidateRect(list_, nullptr, FALSE);
  if (handlers_.cell_moved) handlers_.cell_moved(current_column_, current_row_ + 1);
}

// ---------------------------------------------------------------- input

LRESULT CALLBACK JobGrid::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR /*id*/, DWORD_PTR self) {
  auto* grid = reinterpret_cast<JobGrid*>(self);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &JobGrid::SubclassProc, kSubclassId);
    return DefSubclassProc(window, message, wparam, lparam);
  }
  return grid->ListMessage(message, wparam, lparam);
}

LRESULT JobGrid::ListMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (HandleKey(wparam)) return 0;
      break;
    case WM_CHAR:
      // The list view would search its rows for the typed letter; a space is a command here.
      if (wparam == L' ') return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      MouseDown(lparam);
      break;
    case WM_MOUSEMOVE:
      MouseMoved(lparam);
      break;
    default:
      break;
  }
  return DefSubclassProc(list_, message, wparam, lparam);
}

bool JobGrid::HandleKey(WPARAM key) {
  if (key == VK_TAB && handlers_.tab) {
    handlers_.tab();
    return true;
  }
  if (key == VK_LEFT || key == VK_RIGHT) {
    MoveCurrentColumn(current_column_ + (key == VK_LEFT ? -1 : 1));
    return true;
  }
  const Key logic_key = KeyFor(key);
  if (logic_key == Key::None) return false;
  if (handlers_.key_down) handlers_.key_down(logic_key);
  return true;
}

// The column comes from the point; the list view itself moves the row, and the cell handler
// runs once for the new cell.
void JobGrid::MouseDown(LPARAM point) {
  LVHITTESTINFO hit{};
  hit.pt = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (ListView_SubItemHitTest(list_, &hit) < 0 || hit.iItem < 0) return;
  if (hit.iItem == current_row_) {
    MoveCurrentColumn(hit.iSubItem);
  } else {
    current_column_ = hit.iSubItem;
  }
}

void JobGrid::MouseMoved(LPARAM point) {
  LVHITTESTINFO hit{};
  hit.pt = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  ListView_SubItemHitTest(list_, &hit);
  const int row = hit.iItem;
  const int column = row >= 0 ? hit.iSubItem : -1;
  if (row == hover_row_ && column == hover_column_) return;
  hover_row_ = row;
  hover_column_ = column;
  // The tip of the cell before goes; the new cell's comes after the usual pause.
  SendMessageW(tooltip_, TTM_POP, 0, 0);
}

// ---------------------------------------------------------------- notifications

bool JobGrid::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom == tooltip_ && header.code == TTN_GETDISPINFOW) {
    auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    tip_text_ = IsPathColumn(hover_column_) ? CellText(hover_row_, hover_column_) : L"";
    tip.lpszText = tip_text_.data();
    result = 0;
    return true;
  }
  if (header.hwndFrom != list_) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      if ((info.item.mask & LVIF_TEXT) != 0 && info.item.cchTextMax > 0) {
        display_text_ = CellText(info.item.iItem, info.item.iSubItem);
        const std::size_t count =
            std::min(display_text_.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
        std::copy_n(display_text_.begin(), count, info.item.pszText);
        info.item.pszText[count] = L'\0';
      }
      result = 0;
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      const bool focused = (change.uNewState & LVIS_FOCUSED) != 0 &&
                           (change.uOldState & LVIS_FOCUSED) == 0 && change.iItem >= 0;
      if (focused && quiet_changes_ == 0) CurrentRowChanged(change.iItem);
      result = 0;
      return true;
    }
    case NM_DBLCLK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (click.iItem >= 0 && handlers_.row_activated) handlers_.row_activated(click.iItem + 1);
      result = 0;
      return true;
    }
    case NM_CUSTOMDRAW:
      result =
          CustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- drawing

// Every cell is drawn here: the current cell (or the whole row the batch run selected) in the
// selection colours, a path shortened in its middle so that the file name stays in sight.
LRESULT JobGrid::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      draw.nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      DrawCell(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem);
      return CDRF_SKIPDEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void JobGrid::DrawCell(HDC dc, int grid_row, int column) {
  RECT cell{};
  cell.top = column;
  cell.left = LVIR_BOUNDS;
  if (SendMessageW(list_, LVM_GETSUBITEMRECT, grid_row, reinterpret_cast<LPARAM>(&cell)) == 0) {
    return;
  }
  if (column == 0) {
    // The first column's bounds are the whole row's; its own part ends where column 1 begins.
    cell.right = cell.left + ListView_GetColumnWidth(list_, 0);
  }
  const bool selected = grid_row == current_row_ && (whole_row_ || column == current_column_);
  FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const std::wstring text = CellText(grid_row, column);
  RECT inner = cell;
  InflateRect(&inner, -MulDiv(4, dpi_, 96), 0);
  const UINT elide = IsPathColumn(column) ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | elide);
}

std::wstring JobGrid::CellText(int grid_row, int column) const {
  const int number = grid_row + 1;
  if (!table_.IsJob(number)) return {};
  return WideFromUtf8(JobCellText(table_.Job(number), number, column));
}

}  // namespace korvane::win32
