// The four-answer overwrite prompt: each answer, its keys, and the close box that does nothing.

#include <gtest/gtest.h>

#include <thread>

#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "window_driver.h"

namespace korvane::win32 {
namespace {

using testing::Click;
using testing::DriveWhileShown;
using testing::ItemTextOf;
using testing::OwnerWindow;
namespace ids = overwrite_prompt_ids;

// Shows the overwrite prompt and checks which answer comes back for each button and key. The tests
// go through Answer, which runs an action on the open prompt and returns what ShowOverwritePrompt
// gave. Each action has to end with something that answers the prompt, because close commands do
// not end it. The text holds line breaks and letters beyond ASCII, which must come back unchanged
// from the message control.
const std::string kText = "Die Datei\r\nC:\\CNC\\DXF\\Größe\\TeilXYZ.dxf\r\nexistiert bereits !";

// The answer starts as Skip, which is also a real answer, so the check of found is what tells a
// prompt that never appeared from one answered with Skip. It is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
OverwriteAnswer Answer(const std::function<void(HWND)>& action, bool* closed = nullptr) {
  OwnerWindow owner;
  OverwriteAnswer answer = OverwriteAnswer::Skip;
  const auto outcome = DriveWhileShown(kOverwritePromptClass, action, [&] {
    answer = ShowOverwritePrompt(owner.handle(), kText);
  });
  EXPECT_TRUE(outcome.found);
  if (closed != nullptr) *closed = outcome.closed;
  return answer;
}

struct ButtonCase {
  int id;
  const char* caption;
  OverwriteAnswer answer;
};

class OverwritePromptButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(OverwritePromptButtons, EachButtonGivesItsAnswer) {
  std::string caption;
  bool closed = false;
  const OverwriteAnswer answer = Answer(
      [&](HWND prompt) {
        // The caption is read before the click, which ends the prompt and its controls with it.
        caption = ItemTextOf(prompt, GetParam().id);
        Click(prompt, GetParam().id);
      },
      &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(answer, GetParam().answer);
  EXPECT_EQ(caption, GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwritePromptButtons,
    ::testing::Values(ButtonCase{ids::kOverwrite, "Überschreiben", OverwriteAnswer::Overwrite},
                      ButtonCase{ids::kOverwriteAll, "Alle überschreiben",
                                 OverwriteAnswer::OverwriteAll},
                      ButtonCase{ids::kSkip, "Überspringen", OverwriteAnswer::Skip},
                      ButtonCase{ids::kCancel, "Abbrechen", OverwriteAnswer::Cancel}));

TEST(OverwritePrompt, OpensWithItsMessageAndTheFocusOnSkipWhichEnterAnswers) {
  std::string message;
  bool focus_on_skip = false;
  const OverwriteAnswer answer = Answer([&](HWND prompt) {
    message = ItemTextOf(prompt, ids::kMessage);
    focus_on_skip = testing::FocusOf(prompt) == GetDlgItem(prompt, ids::kSkip);
    testing::SaveScreenshot(prompt, "overwrite-prompt");
    testing::PressKey(prompt, VK_RETURN);
  });
  EXPECT_EQ(message, kText);
  EXPECT_TRUE(focus_on_skip);
  EXPECT_EQ(answer, OverwriteAnswer::Skip);
}

TEST(OverwritePrompt, EnterAnswersTheFocusedButton) {
  const OverwriteAnswer answer = Answer([](HWND prompt) {
    // WM_NEXTDLGCTL moves the default button along with the focus, which a bare SetFocus would not
    // do. Overwrite is neither the button focused at opening nor Answer's starting value.
    SendMessageW(prompt, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(prompt, ids::kOverwrite)), TRUE);
    testing::PressKey(prompt, VK_RETURN);
  });
  EXPECT_EQ(answer, OverwriteAnswer::Overwrite);
}

TEST(OverwritePrompt, EscapeAnswersCancel) {
  EXPECT_EQ(Answer([](HWND prompt) { testing::PressKey(prompt, VK_ESCAPE); }),
            OverwriteAnswer::Cancel);
}

TEST(OverwritePrompt, HasNoCloseBoxAndCloseCommandsLeaveItOpen) {
  // Both flags start opposite to what is expected, so they pass only if the action has set them.
  bool system_menu = true;
  bool open_after_close = false;
  const OverwriteAnswer answer = Answer([&](HWND prompt) {
    system_menu = (GetWindowLongW(prompt, GWL_STYLE) & WS_SYSMENU) != 0;
    testing::PressCloseBox(prompt);
    // Posted messages are only queued here. In the key message below, bit 29 says that Alt is held
    // down.
    PostMessageW(prompt, WM_CLOSE, 0, 0);
    // Alt+F4 in the prompt.
    PostMessageW(prompt, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1 << 29));
    // Gives the prompt time to handle the queued messages; checked at once, it would still be open
    // whatever they do.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    open_after_close = IsWindow(prompt) && IsWindowVisible(prompt);
    Click(prompt, ids::kOverwriteAll);
  });
  EXPECT_FALSE(system_menu);
  EXPECT_TRUE(open_after_close);
  EXPECT_EQ(answer, OverwriteAnswer::OverwriteAll);
}

}  // namespace
}  // namespace korvane::win32
