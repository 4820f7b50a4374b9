/*
 * Shows a drawing's layers as rows of a list view with a check box and a colour square, and
 * reports the user's checks through layer_checked. Row, image and layer share one index, so rows
 * must stay in the order of the vector given to Fill. Setting the rows up raises the same
 * notifications as a click, and filling_ silences them meanwhile. Create has to come first, and
 * OnNotify needs the WM_NOTIFY headers that the list sends to its parent.
 */
#include "layer_list.h"

#include <string>

#include "drawing/drawing_look.h"
#include "platform/wide_text.h"
#include "win32/preview/gdi_drawing_painter.h"

namespace korvane::win32 {
namespace {

// A layer name is bytes as the file holds them: UTF-8 from newer programs, code page 1252 from
// older ones, as the drawings' own header says. What is no valid UTF-8 is read as 1252.
std::wstring LayerNameText(const std::string& name) {
  bool ok = false;
  std::wstring wide = WideFromUtf8(name, &ok);
  // An empty name stops here, since MultiByteToWideChar fails for a length of 0. Otherwise the
  // first call below counts the characters and the second writes them: a lone byte 0xE4, not valid
  // UTF-8, becomes "ä".
  if (ok || name.empty()) return wide;
  const int size = static_cast<int>(name.size());
  const int length = ::MultiByteToWideChar(1252, 0, name.data(), size, nullptr, 0);
  wide.assign(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) ::MultiByteToWideChar(1252, 0, name.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

LayerList::~LayerList() {
  if (swatches_ != nullptr) ::ImageList_Destroy(swatches_);
}

HWND LayerList::Create(HWND parent, int id) {
  const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  window_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              instance, nullptr);
  if (window_ == nullptr) return nullptr;
  ListView_SetExtendedListViewStyle(window_,
                                    LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // Report view shows rows only if there is a column. The width of 100 is provisional until
  // FitColumn sets the real one.
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  ListView_InsertColumn(window_, 0, &column);
  return window_;
}

void LayerList::Clear() {
  filling_ = true;
  ListView_DeleteAllItems(window_);
  filling_ = false;
}

void LayerList::Fill(const std::vector<PreviewLayer>& layers, int swatch_size) {
  filling_ = true;
  ListView_DeleteAllItems(window_);
  UseSwatches(MakeSwatches(layers, swatch_size));
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::wstring name = LayerNameText(layers[i].name);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(i);
    item.iImage = static_cast<int>(i);
    item.pszText = name.data();
    const int row = ListView_InsertItem(window_, &item);
    // The check is set once the row exists, because it is part of the row's state and not of the
    // text and image given above.
    ListView_SetCheckState(window_, row, layers[i].initially_visible ? TRUE : FALSE);
  }
  filling_ = false;
  // Done after the rows are in: a vertical scroll bar they bring up narrows the client area, and
  // the column should fill just what is left.
  FitColumn();
}

// Rows and checks stay as they are, so layers must be the same list, in the same order, as in the
// last Fill.
void LayerList::ResizeSwatches(const std::vector<PreviewLayer>& layers, int swatch_size) {
  UseSwatches(MakeSwatches(layers, swatch_size));
}

void LayerList::UseSwatches(HIMAGELIST swatches) {
  HIMAGELIST old = swatches_;
  swatches_ = swatches;
  // The list gets the new images before the old ones are destroyed, so it never points at a
  // destroyed image list.
  ListView_SetImageList(window_, swatches_, LVSIL_SMALL);
  if (old != nullptr) ::ImageList_Destroy(old);
}

void LayerList::FitColumn() {
  RECT client{};
  ::GetClientRect(window_, &client);
  ListView_SetColumnWidth(window_, 0, client.right);
}

// Returns true only for a check the user changed. Unticking a row takes its state image from 2 to
// 1 and reports false; merely selecting a row leaves the state image alone and is passed over.
bool LayerList::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != window_ || header.code != LVN_ITEMCHANGED || filling_) return false;
  // This cast is valid only because the code was tested first: LVN_ITEMCHANGED comes with an
  // NMLISTVIEW, whose first member is the header.
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) == 0) return false;
  const UINT before = change.uOldState & LVIS_STATEIMAGEMASK;
  const UINT after = change.uNewState & LVIS_STATEIMAGEMASK;
  // State image 1 is the empty box, 2 the checked one; 0 is none yet.
  if (before == after || before == 0) return false;
  if (layer_checked) layer_checked(change.iItem, after == INDEXTOSTATEIMAGEMASK(2));
  return true;
}

// One square per layer in its colour, framed in grey so that a dark colour shows on the list.
HIMAGELIST LayerList::MakeSwatches(const std::vector<PreviewLayer>& layers, int size) const {
  // Images are added in layer order, which gives each the index that Fill puts into iImage.
  HIMAGELIST list = ::ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(layers.size()), 1);
  HDC screen = ::GetDC(window_);
  HDC dc = ::CreateCompatibleDC(screen);
  HPEN frame = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  for (const PreviewLayer& layer : layers) {
    HBITMAP swatch = ::CreateCompatibleBitmap(screen, size, size);
    // The bitmap has to leave the DC again before ImageList_Add, which cannot use one that is
    // still selected. The image list takes a copy, so the bitmap is deleted in each round.
    HGDIOBJ old_bitmap = ::SelectObject(dc, swatch);
    HBRUSH fill = ::CreateSolidBrush(GdiColour(PenRgb(layer.aci, DrawingLook::Dark)));
    HGDIOBJ old_brush = ::SelectObject(dc, fill);
    HGDIOBJ old_pen = ::SelectObject(dc, frame);
    ::Rectangle(dc, 0, 0, size, size);
    ::SelectObject(dc, old_pen);
    ::SelectObject(dc, old_brush);
    ::DeleteObject(fill);
    ::SelectObject(dc, old_bitmap);
    ::ImageList_Add(list, swatch, nullptr);
    ::DeleteObject(swatch);
  }
  ::DeleteObject(frame);
  ::DeleteDC(dc);
  ::ReleaseDC(window_, screen);
  // The caller takes over the image list; UseSwatches keeps it until the next one replaces it.
  return list;
}

}  // namespace korvane::win32
