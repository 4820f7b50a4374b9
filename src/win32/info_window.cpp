// The info window "Info": the version lines on cream, and the maker's mail address and home
// page as links that run the caller's handlers.

#include "win32/modal_dialog.h"
#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"

namespace korvane::win32 {
namespace {

namespace ids = info_window_ids;

constexpr COLORREF kCream = RGB(255, 251, 240);
constexpr COLORREF kDarkBlue = RGB(0, 0, 123);
constexpr COLORREF kDarkRed = RGB(123, 0, 0);
constexpr int kLabelLeft = 88;
constexpr int kLabelWidth = 273;
constexpr int kPictureSize = 32;

class InfoWindow : public ModalDialog {
 public:
  InfoWindow(const InfoLabelTexts& labels, const std::function<void()>& open_mail,
             const std::function<void()>& open_home)
      : ModalDialog({kInfoWindowClass, "Info", 556, 464, L"MS Sans Serif", false, true}),
        labels_(labels), open_mail_(open_mail), open_home_(open_home),
        cream_(CreateSolidBrush(kCream)), dark_blue_(CreateSolidBrush(kDarkBlue)) {}
  // The static control shows picture_ without owning it, and the brushes are only lent out by
  // BackgroundBrush and ControlColours, so all three are freed here. picture_ stays null until
  // CreateControls has run.
  ~InfoWindow() override {
    DeleteObject(cream_);
    DeleteObject(dark_blue_);
    if (picture_ != nullptr) DeleteObject(picture_);
  }
  // A copy would hold the same GDI handles and delete them a second time.
  InfoWindow(const InfoWindow&) = delete;
  InfoWindow& operator=(const InfoWindow&) = delete;

 protected:
  HWND CreateControls() override {
    // The frame has ID 0 and no text; ControlColours knows it by its handle and fills it dark
    // blue.
    frame_ = AddLabel("", 0, {8, 8, 65, 65});
    HWND picture = AddControl(L"STATIC", "", ids::kPicture, SS_BITMAP,
                              {8 + 16, 8 + 16, kPictureSize, kPictureSize});
    picture_ = DrawPicture(Scale(kPictureSize));
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
    AddLabel(labels_.version, ids::kVersion, LabelBox(16), SS_CENTER);
    AddLabel(labels_.date, ids::kDate, LabelBox(40), SS_CENTER);
    AddLabel(labels_.author, ids::kAuthor, LabelBox(64), SS_CENTER);
    for (int id : {ids::kMailLink, ids::kHomeLink}) {
      // Without SS_NOTIFY a static control reports no clicks, and OnCommand would not hear of the
      // links.
      HWND link = AddLabel(id == ids::kMailLink ? labels_.mail : labels_.home, id,
                           LabelBox(id == ids::kMailLink ? 88 : 112), SS_CENTER | SS_NOTIFY);
      SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(UnderlinedFont()), FALSE);
    }
    return AddButton("Weiter", ids::kContinue, {465, 428, 75, 25}, true);
  }

  void OnCommand(int id, int code) override {
    // STN_CLICKED and BN_CLICKED are both 0, so this one test lets through clicks on the links and
    // on the button.
    if (code != STN_CLICKED) return;
    // A link with an empty handler does nothing, and neither link ends the window.
    if (id == ids::kMailLink && open_mail_) open_mail_();
    if (id == ids::kHomeLink && open_home_) open_home_();
    if (id == ids::kContinue || id == IDCANCEL) End();
  }

  HBRUSH BackgroundBrush() override { return cream_; }

  HBRUSH ControlColours(HDC dc, HWND control) override {
    if (control == frame_) return dark_blue_;
    const bool link = control == Item(ids::kMailLink) || control == Item(ids::kHomeLink);
    if (link) SetTextColor(dc, kDarkRed);
    // The button and windows that are not direct children get no brush here. For the rest the
    // background colour goes behind the letters and the brush around them, so both have to be
    // cream.
    if (GetParent(control) != Handle() || control == Item(ids::kContinue)) return nullptr;
    SetBkColor(dc, kCream);
    return cream_;
  }

  bool SetPointer(HWND control) override {
    if (control != Item(ids::kMailLink) && control != Item(ids::kHomeLink)) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }

 private:
  // The tops passed in lie 24 apart, from 16 to 112, which leaves 7 between labels 17 high.
  static Box LabelBox(int top) { return {kLabelLeft, top, kLabelWidth, 17}; }

  // A drawing sheet with a line and an arc: what the program turns FMC data into.
  static HBITMAP DrawPicture(int size) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int pen_width = size / 16;
    HPEN red = CreatePen(PS_SOLID, pen_width, RGB(255, 0, 0));
    HPEN green = CreatePen(PS_SOLID, pen_width, RGB(0, 128, 0));
    HGDIOBJ old_pen = SelectObject(dc, red);
    MoveToEx(dc, size * 5 / 32, size * 26 / 32, nullptr);
    LineTo(dc, size * 27 / 32, size * 26 / 32);
    SelectObject(dc, green);
    const int a = size * 6 / 32;
    const int b = size * 26 / 32;
    // At size 32 the box runs from 6 to 26, and the arc goes counterclockwise from (26, 16) to (6,
    // 16), which is the upper half of the circle.
    Arc(dc, a, a, b, b, b, size / 2, a, size / 2);
    // A pen must be out of the DC before it is deleted, and the bitmap before another DC can use
    // it, so the old objects go back first.
    SelectObject(dc, old_pen);
    DeleteObject(red);
    DeleteObject(green);
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
  }

  InfoLabelTexts labels_;
  // References, not copies: the caller's functions have to outlive this object, as they do in
  // ShowInfoWindow, where it lives on the stack.
  const std::function<void()>& open_mail_;
  const std::function<void()>& open_home_;
  HBRUSH cream_;
  HBRUSH dark_blue_;
  HBITMAP picture_ = nullptr;
  HWND frame_ = nullptr;
};

}  // namespace

void ShowInfoWindow(HWND owner, const InfoLabelTexts& labels,
                    const std::function<void()>& open_mail,
                    const std::function<void()>& open_home) {
  InfoWindow window(labels, open_mail, open_home);
  window.Run(owner);
}

}  // namespace korvane::win32
