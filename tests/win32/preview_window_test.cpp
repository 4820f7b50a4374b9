// The GDI preview window, created for real and driven through window messages as a user's
// wheel, mouse, keys and check boxes would: what it draws is read back from the canvas.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "support/temp_folder.h"
#include "win32/preview/preview_window.h"
#include "win32/preview/preview_window_ids.h"

namespace korvane::win32 {
namespace {

using korvane::testing::TempFolder;
using korvane::testing::WriteFileBytes;

constexpr std::uint32_t kField = 0x212121;
constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;

// A frame of 200 x 100 on layer "Kontur" in red, and a circle inside it on "Bohrung" in green.
const char kTwoLayers[] =
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
    "0\nLAYER\n2\nKontur\n70\n0\n62\n1\n6\nCONTINUOUS\n"
    "0\nLAYER\n2\nBohrung\n70\n0\n62\n3\n6\nCONTINUOUS\n"
    "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nKontur\n10\n0\n20\n0\n11\n200\n21\n0\n"
    "0\nLINE\n8\nKontur\n10\n200\n20\n0\n11\n200\n21\n100\n"
    "0\nLINE\n8\nKontur\n10\n200\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\nKontur\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nCIRCLE\n8\nBohrung\n10\n100\n20\n50\n40\n30\n"
    "0\nENDSEC\n0\nEOF\n";

// The canvas's picture, as 0xRRGGBB per pixel, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int Count(std::uint32_t colour) const {
    int count = 0;
    for (std::uint32_t p : pixels) count += (p & 0xffffff) == colour ? 1 : 0;
    return count;
  }
  // The smallest rectangle around every pixel that is not the field.
  RECT Drawn() const {
    RECT box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((At(x, y) & 0xffffff) == kField) continue;
        box.left = x < box.left ? x : box.left;
        box.right = x > box.right ? x : box.right;
        box.top = y < box.top ? y : box.top;
        box.bottom = y > box.bottom ? y : box.bottom;
      }
    }
    return box;
  }
};

std::wstring TextOf(HWND window) {
  wchar_t text[1024];
  const int length = ::GetWindowTextW(window, text, 1024);
  return std::wstring(text, static_cast<std::size_t>(length));
}

bool SamePixels(const Picture& a, const Picture& b) { return a.pixels == b.pixels; }

class PreviewWindowTest : public ::testing::Test {
 protected:
  // A stand-in main window that the preview belongs to, one for all tests: under Wine without a
  // window manager, taking a shown window down waits seconds for the X server.
  static void SetUpTestSuite() {
    owner_ = ::CreateWindowExW(0, L"STATIC", L"Korvane", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  static void TearDownTestSuite() { ::DestroyWindow(owner_); }

  void SetUp() override {
    ASSERT_NE(owner_, nullptr);
    // A name beyond code page 1252: the path goes to the file system as UTF-16.
    path_ = folder_ / "teil \u03a9.dxf";
    WriteFileBytes(path_, kTwoLayers);
  }

  // Opens the preview of path and finds its parts.
  void Open(const std::string& path) {
    OpenPreviewWindow(owner_, path);
    preview_ = ::FindWindowExW(nullptr, nullptr, kPreviewWindowClass, nullptr);
    while (preview_ != nullptr && ::GetWindow(preview_, GW_OWNER) != owner_) {
      preview_ = ::FindWindowExW(nullptr, preview_, kPreviewWindowClass, nullptr);
    }
    ASSERT_NE(preview_, nullptr);
    canvas_ = ::GetDlgItem(preview_, kPreviewCanvasId);
    layers_ = ::GetDlgItem(preview_, kPreviewLayerListId);
    status_ = ::GetDlgItem(preview_, kPreviewStatusBarId);
    ASSERT_NE(canvas_, nullptr);
    ASSERT_NE(layers_, nullptr);
    ASSERT_NE(status_, nullptr);
  }

  Picture Capture() const {
    RECT client{};
    ::GetClientRect(canvas_, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(canvas_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(first, first + picture.width * picture.height);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return picture;
  }

  std::wstring Status(int part) const {
    wchar_t text[256] = L"";
    ::SendMessageW(status_, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
  }

  void Wheel(int x, int y, int delta) const {
    POINT screen{x, y};
    ::ClientToScreen(canvas_, &screen);
    ::SendMessageW(canvas_, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
  }
  void Drag(int from_x, int from_y, int to_x, int to_y) const {
    ::SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from_x, from_y));
    ::SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to_x, to_y));
    ::SendMessageW(canvas_, WM_LBUTTONUP, 0, MAKELPARAM(to_x, to_y));
  }
  void SetChecked(int row, bool checked) const {
    ListView_SetCheckState(layers_, row, checked ? TRUE : FALSE);
  }

  static inline HWND owner_ = nullptr;
  TempFolder folder_;
  std::string path_;
  HWND preview_ = nullptr;
  HWND canvas_ = nullptr;
  HWND layers_ = nullptr;
  HWND status_ = nullptr;
};

TEST_F(PreviewWindowTest, NamesTheFileAndListsItsLayersChecked) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  EXPECT_EQ(TextOf(preview_), L"Vorschau \u2013 teil \u03a9.dxf");
  EXPECT_EQ(Status(1), L"5 Elemente, 2 Layer");
  ASSERT_EQ(ListView_GetItemCount(layers_), 2);
  wchar_t name[64];
  ListView_GetItemText(layers_, 0, 0, name, 64);
  EXPECT_STREQ(name, L"Kontur");
  ListView_GetItemText(layers_, 1, 0, name, 64);
  EXPECT_STREQ(name, L"Bohrung");
  EXPECT_TRUE(ListView_GetCheckState(layers_, 0));
  EXPECT_TRUE(ListView_GetCheckState(layers_, 1));
  EXPECT_EQ(TextOf(canvas_), L"");
}

// At 150 % the window's 900 x 640 become 1350 x 960, wider than a 1280 x 1024 screen: its close
// box and status bar lay beyond the screen's edges.
TEST(PreviewPlacementTest, ScaledButNeverBeyondTheWorkAreaAndCentredOnIt) {
  struct Case {
    int dpi;
    RECT work_area;
    RECT expected;
  };
  const Case cases[] = {
      {96, {0, 0, 1280, 984}, {190, 172, 1090, 812}},
      {144, {0, 0, 1280, 984}, {0, 12, 1280, 972}},
      {144, {0, 0, 1366, 728}, {8, 0, 1358, 728}},
      // A second screen to the left of the first, its task bar at the top.
      {96, {-1920, 40, 0, 1080}, {-1410, 240, -510, 880}},
  };
  for (const Case& c : cases) {
    const RECT placed = PreviewPlacement(c.dpi, c.work_area);
    EXPECT_TRUE(::EqualRect(&placed, &c.expected))
        << c.dpi << " dpi in " << c.work_area.right - c.work_area.left << " x "
        << c.work_area.bottom - c.work_area.top << ": " << placed.left << "," << placed.top << " "
        << placed.right << "," << placed.bottom;
  }
}

TEST_F(PreviewWindowTest, ANewPreviewOpensWhereItsPlacementSays) {
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"Korvane", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  OpenPreviewWindow(owner, path_);
  HWND preview = ::FindWindowExW(nullptr, nullptr, kPreviewWindowClass, nullptr);
  while (preview != nullptr && ::GetWindow(preview, GW_OWNER) != owner) {
    preview = ::FindWindowExW(nullptr, preview, kPreviewWindowClass, nullptr);
  }
  ASSERT_NE(preview, nullptr);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT expected =
      PreviewPlacement(static_cast<int>(::GetDpiForWindow(owner)), monitor.rcWork);
  RECT placed{};
  ::GetWindowRect(preview, &placed);
  EXPECT_TRUE(::EqualRect(&placed, &expected));
  ::DestroyWindow(owner);
}

// The drawing is twice as wide as high: fitted, it spans the canvas's width less the margin,
// centred both ways, in its layers' colours.
TEST_F(PreviewWindowTest, TheFittedDrawingFillsTheCanvas) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  const Picture picture = Capture();
  ASSERT_GT(picture.width, 300);
  ASSERT_LT(picture.width, 2 * picture.height);  // the width limits the drawing's scale
  const RECT drawn = picture.Drawn();
  const int width = drawn.right - drawn.left;
  EXPECT_NEAR(width, 0.92 * picture.width, 3);
  EXPECT_NEAR(drawn.bottom - drawn.top, width / 2.0, 3);
  EXPECT_NEAR((drawn.left + drawn.right) / 2.0, picture.width / 2.0, 2);
  EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, picture.height / 2.0, 2);
  EXPECT_GT(picture.Count(kRed), 2 * width);
  EXPECT_GT(picture.Count(kGreen), width / 2);
  // The frame's corner is red, the circle's middle the field.
  EXPECT_EQ(picture.At(drawn.left, drawn.top) & 0xffffff, kRed);
  EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2) & 0xffffff, kField);
}

TEST_F(PreviewWindowTest, AnUncheckedLayerLeavesNoPixelOfItsColour) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  const Picture both = Capture();
  ASSERT_GT(both.Count(kGreen), 0);
  SetChecked(1, false);
  const Picture without = Capture();
  EXPECT_EQ(without.Count(kGreen), 0);
  EXPECT_EQ(without.Count(kRed), both.Count(kRed));
  SetChecked(1, true);
  EXPECT_TRUE(SamePixels(Capture(), both));
  SetChecked(0, false);
  EXPECT_EQ(Capture().Count(kRed), 0);
}

TEST_F(PreviewWindowTest, HomeAfterZoomAndPanRestoresTheFit) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  const Picture fitted = Capture();
  Wheel(fitted.width / 3, fitted.height / 3, 2 * WHEEL_DELTA);
  const Picture zoomed = Capture();
  EXPECT_FALSE(SamePixels(zoomed, fitted));
  // Zoomed in, the frame's corners are out of sight: less of it is drawn than before.
  EXPECT_LT(zoomed.Count(kRed), fitted.Count(kRed) * 2);
  Drag(100, 100, 160, 130);
  EXPECT_FALSE(SamePixels(Capture(), zoomed));
  ::SendMessageW(canvas_, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_TRUE(SamePixels(Capture(), fitted));

  // Home in the layer list too.
  Wheel(10, 10, -WHEEL_DELTA);
  ASSERT_FALSE(SamePixels(Capture(), fitted));
  ::SetFocus(layers_);
  ::SendMessageW(layers_, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_TRUE(SamePixels(Capture(), fitted));
}

TEST_F(PreviewWindowTest, TabMovesTheFocusBetweenLayersAndDrawing) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  ASSERT_EQ(::GetFocus(), canvas_);
  ::SendMessageW(canvas_, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(::GetFocus(), layers_);
  ::SendMessageW(layers_, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(::GetFocus(), canvas_);
}

TEST_F(PreviewWindowTest, TheStatusBarShowsTheDrawingCoordinatesUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  const RECT drawn = Capture().Drawn();
  // The frame's top left corner is the drawing's (0, 100).
  ::SendMessageW(canvas_, WM_MOUSEMOVE, 0, MAKELPARAM(drawn.left, drawn.top));
  const std::wstring shown = Status(0);
  double x = 0, y = 0;
  ASSERT_EQ(std::swscanf(shown.c_str(), L"X: %lf   Y: %lf", &x, &y), 2) << Utf8FromWide(shown);
  EXPECT_NEAR(x, 0, 0.5);
  EXPECT_NEAR(y, 100, 0.5);
  // One decimal at about three pixels per unit.
  EXPECT_NE(shown.find(L'.'), std::wstring::npos);
  ::SendMessageW(canvas_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Status(0), L"");
}

// The bar between list and drawing moves with a drag; the fitted drawing fits what is left.
TEST_F(PreviewWindowTest, TheSplitterGivesTheListMoreRoom) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  RECT list{}, canvas{};
  ::GetWindowRect(layers_, &list);
  ::GetWindowRect(canvas_, &canvas);
  POINT bar{(list.right + canvas.left) / 2, list.top + 50};
  ::ScreenToClient(preview_, &bar);
  ::SendMessageW(preview_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
  ::SendMessageW(preview_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x + 100, bar.y));
  ::SendMessageW(preview_, WM_LBUTTONUP, 0, MAKELPARAM(bar.x + 100, bar.y));
  RECT wider{}, narrower{};
  ::GetWindowRect(layers_, &wider);
  ::GetWindowRect(canvas_, &narrower);
  EXPECT_NEAR(wider.right - wider.left, list.right - list.left + 100, 1);
  EXPECT_NEAR(narrower.right - narrower.left, canvas.right - canvas.left - 100, 1);
  const Picture picture = Capture();
  EXPECT_NEAR(picture.Drawn().right - picture.Drawn().left, 0.92 * picture.width, 3);
  // Back, for the tests after this one.
  ::SendMessageW(preview_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x + 100, bar.y));
  ::SendMessageW(preview_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
  ::SendMessageW(preview_, WM_LBUTTONUP, 0, MAKELPARAM(bar.x, bar.y));
}

TEST_F(PreviewWindowTest, ACutOffFileShowsWhatWasReadUnderANotice) {
  const std::string whole = kTwoLayers;
  const std::string cut = folder_ / "abgeschnitten.dxf";
  WriteFileBytes(cut, whole.substr(0, whole.find("0\nEOF")));
  ASSERT_NO_FATAL_FAILURE(Open(cut));
  EXPECT_EQ(TextOf(canvas_), WideFromUtf8("Die DXF-Datei ist unvollständig (ohne EOF): gezeigt "
                                          "wird, was gelesen werden konnte."));
  EXPECT_EQ(Status(1), L"5 Elemente, 2 Layer");
  const Picture picture = Capture();
  EXPECT_GT(picture.Count(kRed), 0);
  EXPECT_GT(picture.Count(kGreen), 0);
}

// Moved to a monitor of 150 %: sizes and swatches grow, the drawing fits the new size, and the
// layers the user switched off stay off.
TEST_F(PreviewWindowTest, AnotherMonitorsDpiScalesTheWindowAndKeepsTheLayerChoice) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  SetChecked(1, false);
  auto move_to = [this](int dpi) {
    RECT suggested{0, 0, ::MulDiv(900, dpi, 96), ::MulDiv(640, dpi, 96)};
    ::SendMessageW(preview_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
  };
  move_to(144);
  RECT list{};
  ::GetWindowRect(layers_, &list);
  EXPECT_EQ(list.right - list.left, 270);
  int swatch_width = 0, swatch_height = 0;
  ImageList_GetIconSize(ListView_GetImageList(layers_, LVSIL_SMALL), &swatch_width, &swatch_height);
  EXPECT_EQ(swatch_width, 18);
  EXPECT_FALSE(ListView_GetCheckState(layers_, 1));
  const Picture picture = Capture();
  EXPECT_EQ(picture.Count(kGreen), 0);
  const RECT drawn = picture.Drawn();
  EXPECT_NEAR(drawn.right - drawn.left, 0.92 * picture.width, 3);
  move_to(96);
}

TEST_F(PreviewWindowTest, AFileItCannotReadIsNamedInPlaceOfTheDrawing) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  const HWND first = preview_;
  const std::string missing = folder_ / "fehlt.dxf";
  ASSERT_NO_FATAL_FAILURE(Open(missing));
  // The same window shows the next file.
  EXPECT_EQ(preview_, first);
  EXPECT_EQ(TextOf(preview_), L"Vorschau \u2013 fehlt.dxf");
  EXPECT_EQ(TextOf(canvas_),
            WideFromUtf8("Die Datei\n" + missing + "\nkann nicht gelesen werden."));
  EXPECT_EQ(ListView_GetItemCount(layers_), 0);
  EXPECT_EQ(Status(1), L"");
  const Picture picture = Capture();
  EXPECT_EQ(picture.Count(kRed) + picture.Count(kGreen), 0);
  EXPECT_GT(picture.Count(0xffffff), 0);  // the message's letters
}

}  // namespace
}  // namespace korvane::win32
