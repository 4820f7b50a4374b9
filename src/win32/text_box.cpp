/*
 * Builds a message dialog around its text: the measured text and the row of buttons decide the
 * size of the window, and the ID of the button that closes it is kept as the answer.
 * CreateControls lays out in 96 dpi units from top to bottom, and OnCommand ends the dialog.
 */
#include "text_box.h"

#include <algorithm>
#include <utility>

#include "win32/modal_window_ids.h"

namespace korvane::win32 {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 600;
constexpr int kMinTextWidth = 150;

}  // namespace

TextBox::TextBox(const wchar_t* window_class, const std::string& caption, std::string text,
                 std::vector<TextBoxButton> buttons, LPCWSTR system_icon)
    : ModalDialog({window_class, caption, 0, 0, L"Tahoma", false, true}), text_(std::move(text)),
      buttons_(std::move(buttons)), system_icon_(system_icon) {}

HWND TextBox::CreateControls() {
  int text_left = kMargin;
  if (system_icon_ != nullptr) {
    HWND icon = AddControl(L"STATIC", "", text_box_ids::kText + 1, SS_ICON,
                           {kMargin, kMargin, kIconSize, kIconSize});
    // LoadImageW takes real pixels, hence the scaling here. With LR_SHARED the system keeps the
    // icon, so it must not be destroyed.
    HANDLE picture = LoadImageW(nullptr, system_icon_, IMAGE_ICON, Scale(kIconSize),
                                Scale(kIconSize), LR_SHARED);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
    text_left += kIconSize + kMargin;
  }
  const SIZE text = MeasureText(text_, kMaxTextWidth);
  // The least width keeps a short text from making a tiny box; with an icon the row is at least as
  // high as the icon.
  const int text_width = std::max<int>(text.cx, kMinTextWidth);
  const int text_height = std::max<int>(text.cy, system_icon_ != nullptr ? kIconSize : 0);
  // An icon's text starts level with the icon's middle when it is a single line.
  const int text_top = kMargin + (text_height - text.cy) / 2;
  AddLabel(text_, text_box_ids::kText, {text_left, text_top, text_width, text.cy},
           SS_LEFT | SS_EDITCONTROL);

  const int count = static_cast<int>(buttons_.size());
  // Three buttons take 3 * 75 + 2 * 8 = 241. Beside a short text without icon (12 + 150 + 12 =
  // 174) the row decides: the width is 265 and the first button starts at 12.
  const int row_width = count * kButtonWidth + (count - 1) * kButtonGap;
  const int width = std::max(text_left + text_width + kMargin, row_width + 2 * kMargin);
  const int buttons_top = kMargin + text_height + kMargin + 4;
  int left = (width - row_width) / 2;
  // Still null in the loop's first pass, which marks that button as the default.
  HWND first = nullptr;
  for (const TextBoxButton& button : buttons_) {
    HWND made = AddButton(button.caption, button.id,
                          {left, buttons_top, kButtonWidth, kButtonHeight}, first == nullptr);
    if (first == nullptr) first = made;
    left += kButtonWidth + kButtonGap;
  }
  SetClientSize(width, buttons_top + kButtonHeight + kMargin);
  return first;
}

void TextBox::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  const bool own_button =
      std::any_of(buttons_.begin(), buttons_.end(),
                  [id](const TextBoxButton& button) { return button.id == id; });
  // IDCANCEL is let through even when no button carries it, so that Escape and the close box work
  // in every box.
  if (!own_button && id != IDCANCEL) return;
  answer_ = id;
  End();
}

}  // namespace korvane::win32
