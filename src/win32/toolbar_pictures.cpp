/*
 * Draws the toolbar's pictures as bitmaps for a given DPI. DrawToolbarPicture picks the word, the
 * colour bands and the 96 dpi size, and Draw scales these and paints them from the outside in, so
 * that each fill covers the middle of the one before it.
 */
#include "toolbar_pictures.h"

#include <initializer_list>

namespace korvane::win32 {
namespace {

// Layers from the outside in: each colour band is a filled rectangle inset by the widths of the
// bands before it; what is left is the field that carries the word.
struct Band {
  COLORREF colour;
  int width;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

void Fill(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

// "Stop" at 96 dpi: yellow fills 49 x 25, green the 45 x 21 inside it, and the red field the
// remaining 41 x 17. The caller owns the bitmap returned.
HBITMAP Draw(SIZE size, int dpi, const wchar_t* word, std::initializer_list<Band> bands,
             COLORREF field, COLORREF letters) {
  const int width = Scaled(size.cx, dpi);
  const int height = Scaled(size.cy, dpi);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would have no colours.
  HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_bitmap = SelectObject(dc, picture);

  RECT area{0, 0, width, height};
  for (const Band& band : bands) {
    Fill(dc, area, band.colour);
    // Each width is rounded by itself: at 120 dpi bands of 1 and 3 become 1 and 4 pixels.
    const int inset = Scaled(band.width, dpi);
    InflateRect(&area, -inset, -inset);
  }
  Fill(dc, area, field);

  // A negative height asks for the height of the characters without the internal leading: -13 at
  // 96 dpi, -20 at 144.
  HFONT font = CreateFontW(-Scaled(13, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"Arial");
  HGDIOBJ old_font = SelectObject(dc, font);
  // Without this the letters would stand on boxes in the DC's background colour instead of on the
  // field.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, letters);
  RECT whole{0, 0, width, height};
  DrawTextW(dc, word, -1, &whole, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // GDI objects must be out of the DC before they are deleted; likewise the picture below, which
  // the caller could not select into another DC while this one held it.
  SelectObject(dc, old_font);
  DeleteObject(font);

  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  return picture;
}

}  // namespace

SIZE ToolbarPictureSize(ToolbarPicture picture) {
  switch (picture) {
    case ToolbarPicture::Add:
      return {46, 25};
    case ToolbarPicture::Convert:
      return {77, 25};
    case ToolbarPicture::Stop:
      return {49, 25};
  }
  // Reached only by a value outside the enumeration.
  return {0, 0};
}

HBITMAP DrawToolbarPicture(ToolbarPicture picture, int dpi) {
  const SIZE size = ToolbarPictureSize(picture);
  switch (picture) {
    case ToolbarPicture::Add:
      return Draw(size, dpi, L"Add", {{kRed, 1}, {kYellow, 3}}, kGreen, kRed);
    case ToolbarPicture::Convert:
      return Draw(size, dpi, L"Convert", {{kRed, 1}, {kYellow, 3}}, kGreen, kRed);
    case ToolbarPicture::Stop:
      return Draw(size, dpi, L"Stop", {{kYellow, 2}, {kGreen, 2}}, kRed, kYellow);
  }
  return nullptr;
}

}  // namespace korvane::win32
