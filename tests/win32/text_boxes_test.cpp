// The confirmation box and the plain message box, driven as a user would.

#include <gtest/gtest.h>

#include "win32/modal_window_ids.h"
#include "win32/modal_windows.h"
#include "window_driver.h"

namespace korvane::win32 {
namespace {

using testing::Click;
using testing::DriveWhileShown;
using testing::ItemTextOf;
using testing::OwnerWindow;
using testing::PressCloseBox;
using testing::PressKey;
using testing::TextOf;
using testing::TypeCharacter;
namespace ids = text_box_ids;

// The ways a user can answer a box. The two mnemonic entries type the letters marked by the
// ampersands in "&Ja" and "&Nein", so they suit only the yes/no pair.
enum class Gesture { ClickFirst, ClickSecond, Enter, Escape, CloseBox, MnemonicJ, MnemonicN };

// Runs on the driver thread of DriveWhileShown. Each helper only posts its message, so this
// returns before the box has reacted; the wait for the box to close happens in DriveWhileShown.
void Perform(HWND box, Gesture gesture) {
  switch (gesture) {
    case Gesture::ClickFirst:
      Click(box, ids::kFirstButton);
      break;
    case Gesture::ClickSecond:
      Click(box, ids::kSecondButton);
      break;
    case Gesture::Enter:
      PressKey(box, VK_RETURN);
      break;
    case Gesture::Escape:
      PressKey(box, VK_ESCAPE);
      break;
    case Gesture::CloseBox:
      PressCloseBox(box);
      break;
    case Gesture::MnemonicJ:
      TypeCharacter(box, L'j');
      break;
    case Gesture::MnemonicN:
      TypeCharacter(box, L'n');
      break;
  }
}

// One row of the table below. The name becomes part of the test's name and of its screenshot file,
// so it has to be unique and made of letters, digits or underscores.
struct ConfirmCase {
  const char* name;
  ConfirmButtons buttons;
  Gesture gesture;
  bool expected;
};

class ConfirmBoxAnswers : public ::testing::TestWithParam<ConfirmCase> {};

// The driver thread only records what it sees, and the checks follow on the test's own thread once
// DriveWhileShown has returned. An ASSERT inside the lambda would leave just the lambda, not the
// test.
TEST_P(ConfirmBoxAnswers, FirstButtonAloneConfirmsAndTheCaptionsAreGerman) {
  const ConfirmCase& c = GetParam();
  OwnerWindow owner;
  const std::string text =
      "Die aktuelle Tabelle wurde noch nicht gespeichert!\r\nTrotzdem fortfahren?";
  std::string title, first, second, shown;
  bool owner_disabled = false;
  // Starts as the opposite of the expected answer, so the comparison below can pass only with a
  // value that ShowConfirmBox returned.
  bool answer = !c.expected;
  const auto outcome = DriveWhileShown(
      kConfirmBoxClass,
      [&](HWND box) {
        title = TextOf(box);
        first = ItemTextOf(box, ids::kFirstButton);
        second = ItemTextOf(box, ids::kSecondButton);
        shown = ItemTextOf(box, ids::kText);
        // Has to be read while the box is up: a modal box disables its owner and enables it again
        // on closing, which the last check of the test confirms.
        owner_disabled = !IsWindowEnabled(owner.handle());
        // One picture for each button pair is enough: only OkClicked and YesClicked use this
        // gesture. It is taken before Perform, since the box may vanish right after it.
        if (c.gesture == Gesture::ClickFirst) {
          testing::SaveScreenshot(box, std::string("confirm-") + c.name);
        }
        Perform(box, c.gesture);
      },
      [&] { answer = ShowConfirmBox(owner.handle(), text, c.buttons); });
  // Without a box the recorded texts are still empty, and the comparisons below would only add
  // noise.
  ASSERT_TRUE(outcome.found);
  EXPECT_TRUE(outcome.closed);
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(title, "Bestätigen");
  // The window text keeps the ampersand that marks the mnemonic, so "&Ja" is compared with it
  // although the screen shows an underlined J.
  const bool ok_pair = c.buttons == ConfirmButtons::OkCancel;
  EXPECT_EQ(first, ok_pair ? "OK" : "&Ja");
  EXPECT_EQ(second, ok_pair ? "Abbrechen" : "&Nein");
  EXPECT_EQ(shown, text);
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

// Enter and Escape are tried with OK/Cancel only, the mnemonics with yes/no only. The lambda names
// each test after its row; without it they would be numbered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmBoxAnswers,
    ::testing::Values(
        ConfirmCase{"OkClicked", ConfirmButtons::OkCancel, Gesture::ClickFirst, true},
        ConfirmCase{"CancelClicked", ConfirmButtons::OkCancel, Gesture::ClickSecond, false},
        ConfirmCase{"EnterTakesOk", ConfirmButtons::OkCancel, Gesture::Enter, true},
        ConfirmCase{"EscapeCancels", ConfirmButtons::OkCancel, Gesture::Escape, false},
        ConfirmCase{"CloseBoxCancels", ConfirmButtons::OkCancel, Gesture::CloseBox, false},
        ConfirmCase{"YesClicked", ConfirmButtons::YesNo, Gesture::ClickFirst, true},
        ConfirmCase{"NoClicked", ConfirmButtons::YesNo, Gesture::ClickSecond, false},
        ConfirmCase{"YesByMnemonic", ConfirmButtons::YesNo, Gesture::MnemonicJ, true},
        ConfirmCase{"NoByMnemonic", ConfirmButtons::YesNo, Gesture::MnemonicN, false},
        ConfirmCase{"YesNoCloseBoxSaysNo", ConfirmButtons::YesNo, Gesture::CloseBox, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the gesture alone: the message box gives no answer to compare, so the test asks
// only whether each gesture closes it.
class MessageBoxCloses : public ::testing::TestWithParam<Gesture> {};

TEST_P(MessageBoxCloses, ShowingItsTextWithOneOkButton) {
  OwnerWindow owner;
  // A path with an ampersand and a character outside code page 1252 is shown as it is.
  const std::string text =
      "Beim speichern der Datei\r\nC:\\A&B\\Ω\\korvane.set\r\nist ein Fehler aufgetreten !!";
  std::string shown, button;
  // Starts true, so the final check passes only if GetDlgItem really looked for a second button
  // and found none.
  bool has_second = true;
  const auto outcome = DriveWhileShown(
      kMessageBoxClass,
      [&](HWND box) {
        shown = ItemTextOf(box, ids::kText);
        button = ItemTextOf(box, ids::kFirstButton);
        has_second = GetDlgItem(box, ids::kSecondButton) != nullptr;
        if (GetParam() == Gesture::ClickFirst) testing::SaveScreenshot(box, "message-box");
        Perform(box, GetParam());
      },
      [&] { ShowMessageBox(owner.handle(), text); });
  ASSERT_TRUE(outcome.found);
  EXPECT_TRUE(outcome.closed);
  EXPECT_EQ(shown, text);
  EXPECT_EQ(button, "OK");
  EXPECT_FALSE(has_second);
}

// ClickSecond and the mnemonics are left out because this box has just the OK button. With no name
// function the tests are numbered in this order, so /0 is ClickFirst and /3 is CloseBox.
INSTANTIATE_TEST_SUITE_P(Gestures, MessageBoxCloses,
                         ::testing::Values(Gesture::ClickFirst, Gesture::Enter, Gesture::Escape,
                                           Gesture::CloseBox));

TEST(PlainMessageBox, AVeryLongPathWrapsInsideTheScreenInsteadOfWideningTheBox) {
  OwnerWindow owner;
  // 3 + 400 + 12 = 415 characters without a single space, so breaking lines at spaces alone could
  // not keep the path inside the box.
  const std::string path = "C:\\" + std::string(400, 'x') + "\\korvane.set";
  const std::string text =
      "Beim speichern der Datei\r\n" + path + "\r\nist ein Fehler aufgetreten !!";
  // Both sizes start at zero and the text empty, so if no box appears the checks below fail
  // without a separate look at the outcome.
  SIZE client{}, label{};
  std::string shown;
  DriveWhileShown(
      kMessageBoxClass,
      [&](HWND box) {
        client = testing::ClientSizeOf(box);
        label = testing::ClientSizeOf(GetDlgItem(box, ids::kText));
        shown = ItemTextOf(box, ids::kText);
        Click(box, ids::kFirstButton);
      },
      [&] { ShowMessageBox(owner.handle(), text); });
  EXPECT_EQ(shown, text);
  // The upper limit catches a box that grew with the path, the lower one a box that stayed narrow
  // and squeezed the text into a thin column.
  EXPECT_LE(client.cx, 700);
  EXPECT_GT(client.cx, 500);
  // The path alone takes several lines of the 11-pixel font.
  EXPECT_GT(label.cy, 5 * 11);
}

}  // namespace
}  // namespace korvane::win32
