// The help, info and options windows, and the caption, client size and frame of every modal
// window.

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

// Each test opens a modal window through one callback while DriveWhileShown hands the window,
// found by its class name, to a second callback. That second callback copies what it sees into
// locals and then closes the window, and the expectations run on the copies afterwards, when the
// window is gone. Caption, client size and frame are checked by one shared body over a table of
// cases, with the sizes in pixels at 96 DPI. The help, info and options windows have further tests
// of their own for their content and for how their controls respond.
struct FrameCase {
  const char* name;
  const wchar_t* window_class;
  const char* caption;
  int width;
  int height;
  bool tool_window;
  std::function<void(HWND)> show;
};

class ModalWindowFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ModalWindowFrames, CaptionSizeAndFrameAsLaidOutAndEscapeCloses) {
  const FrameCase& c = GetParam();
  OwnerWindow owner;
  std::string caption;
  SIZE client{};
  LONG ex_style = 0, style = 0;
  bool owner_disabled = false;
  // The captured locals are declared outside because the window's handle is of no use once this
  // call returns.
  const auto outcome = DriveWhileShown(
      c.window_class,
      [&](HWND window) {
        caption = testing::TextOf(window);
        client = testing::ClientSizeOf(window);
        ex_style = GetWindowLongW(window, GWL_EXSTYLE);
        style = GetWindowLongW(window, GWL_STYLE);
        // Read while the modal window is open, since the owner is disabled only for that time; the
        // last expectation checks that it is enabled again afterwards.
        owner_disabled = !IsWindowEnabled(owner.handle());
        // Comes last in the callback, because Escape closes the window and nothing could be read
        // from it after that.
        testing::PressKey(window, VK_ESCAPE);
      },
      [&] { c.show(owner.handle()); });
  // Stops here when no window appeared: the locals would still hold their initial values, and the
  // comparisons below would only add misleading failures.
  ASSERT_TRUE(outcome.found);
  EXPECT_TRUE(outcome.closed);
  EXPECT_EQ(caption, c.caption);
  // Wine runs at 96 DPI, where the layout is taken as it is.
  EXPECT_EQ(client.cx, c.width);
  EXPECT_EQ(client.cy, c.height);
  // Checked in both directions: a case with tool_window false, such as Help, fails if the style is
  // present.
  EXPECT_EQ((ex_style & WS_EX_TOOLWINDOW) != 0, c.tool_window);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "not resizable";
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

// The closing lambda makes each case's name part of its test name, so the names must be unique and
// contain only characters that GoogleTest accepts there. The empty or one-letter texts suffice
// because only the frame is examined.
INSTANTIATE_TEST_SUITE_P(
    Windows, ModalWindowFrames,
    ::testing::Values(FrameCase{"OverwritePrompt", kOverwritePromptClass, "Dateischreibfehler", 604,
                                136, true, [](HWND owner) { ShowOverwritePrompt(owner, "x"); }},
                      FrameCase{"AddFolder", kAddFolderWindowClass, "Add Ordner", 614, 119, true,
                                [](HWND owner) { ShowAddFolderWindow(owner, "c:\\"); }},
                      FrameCase{"FolderSettings", kFolderSettingsWindowClass,
                                "Ordnereeinstellungen", 496, 234, true,
                                [](HWND owner) { ShowFolderSettingsWindow(owner, {}); }},
                      FrameCase{"Help", kHelpWindowClass, "Hilfe", 559, 329, false,
                                [](HWND owner) { ShowHelpWindow(owner, "x"); }},
                      FrameCase{"Info", kInfoWindowClass, "Info", 556, 464, false,
                                [](HWND owner) { ShowInfoWindow(owner, {}, {}, {}); }},
                      FrameCase{"Options", kOptionsWindowClass, "Optionen", 462, 314, true,
                                [](HWND owner) { ShowOptionsWindow(owner); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpWindow, ShowsExactlyTheGivenTextReadOnlyEachTime) {
  namespace ids = help_window_ids;
  OwnerWindow owner;
  // Lines ended by LF alone are shown as lines too.
  const std::string texts[] = {"\r\nBedienung:\r\n>> C:\\Tools\\conv.log <<\r\n\r\n",
                               "Zweite Zeile\nDritte Zeile\n"};
  // The first text already has CR LF and must come back unchanged, while each lone LF of the
  // second gains a CR, which an edit control needs to break the line. Showing the two in turn also
  // proves that the second window keeps nothing of the first text.
  const std::string expected[] = {texts[0], "Zweite Zeile\r\nDritte Zeile\r\n"};
  for (int i = 0; i < 2; ++i) {
    std::string shown, button;
    bool read_only = false;
    const auto outcome = DriveWhileShown(
        kHelpWindowClass,
        [&](HWND window) {
          shown = ItemTextOf(window, ids::kText);
          button = ItemTextOf(window, ids::kOk);
          read_only =
              (GetWindowLongW(GetDlgItem(window, ids::kText), GWL_STYLE) & ES_READONLY) != 0;
          // Taken in the first pass only, and before the click that closes the window.
          if (i == 0) testing::SaveScreenshot(window, "help-window");
          Click(window, ids::kOk);
        },
        [&] { ShowHelpWindow(owner.handle(), texts[i]); });
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(shown, expected[i]);
    EXPECT_EQ(button, "OK");
    EXPECT_TRUE(read_only);
  }
}

TEST(InfoWindow, ShowsItsLabelsAndEachLinkRunsItsHandler) {
  namespace ids = info_window_ids;
  OwnerWindow owner;
  // The five texts differ from one another, so a label filled with the wrong field is noticed, and
  // the umlaut shows that text beyond ASCII survives the way into the window and back.
  const InfoLabelTexts labels{"Korvane-Konverter Ver.: 01.03", "31.10.2008 - 19.11.2008",
                              "Autor: Jörg Beispiel", "post@beispiel.de",
                              "https://www.beispiel.de"};
  int mails = 0, homes = 0;
  std::string version, date, author, mail, home, button;
  bool still_open_after_links = false;
  const auto outcome = DriveWhileShown(
      kInfoWindowClass,
      [&](HWND window) {
        version = ItemTextOf(window, ids::kVersion);
        date = ItemTextOf(window, ids::kDate);
        author = ItemTextOf(window, ids::kAuthor);
        mail = ItemTextOf(window, ids::kMailLink);
        home = ItemTextOf(window, ids::kHomeLink);
        button = ItemTextOf(window, ids::kContinue);
        testing::SaveScreenshot(window, "info-window");
        // A click on a static with SS_NOTIFY is what the user's click is.
        for (int id : {ids::kMailLink, ids::kHomeLink, ids::kHomeLink}) {
          // One click goes to the mail link and two to the home link, so the expected counts are 1
          // and 2 and swapped handlers would be caught.
          HWND link = GetDlgItem(window, id);
          PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
          PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        // The clicks are posted, not sent, so the handlers run later, when the window's messages
        // are dispatched. Without this wait, the window could be closed before all three clicks
        // had been handled.
        testing::WaitUntil([&] { return mails + homes == 3; });
        // Read after the handlers ran and before the button is clicked, to show that following a
        // link does not close the window.
        still_open_after_links = IsWindowVisible(window) != FALSE;
        Click(window, ids::kContinue);
      },
      [&] {
        ShowInfoWindow(
            owner.handle(), labels, [&] { ++mails; }, [&] { ++homes; });
      });
  EXPECT_TRUE(outcome.closed);
  EXPECT_EQ(version, labels.version);
  EXPECT_EQ(date, labels.date);
  EXPECT_EQ(author, labels.author);
  EXPECT_EQ(mail, labels.mail);
  EXPECT_EQ(home, labels.home);
  EXPECT_EQ(button, "Weiter");
  EXPECT_EQ(mails, 1);
  EXPECT_EQ(homes, 2);
  EXPECT_TRUE(still_open_after_links);
}

TEST(OptionsWindow, OnlyOkAndCancelRespond) {
  namespace ids = options_window_ids;
  OwnerWindow owner;
  // The window is opened once for each closing button, and the locals inside the loop start afresh
  // each time.
  for (int closing : {ids::kOk, ids::kCancel}) {
    std::vector<std::pair<int, bool>> enabled;
    // Each flag starts as the opposite of what is expected below, so a callback that never ran
    // cannot pass for a correct window.
    bool colours_visible = true, first_window_item = false, second_element_item = false,
         keep_layers = false;
    std::string group, ok, cancel;
    const auto outcome = DriveWhileShown(
        kOptionsWindowClass,
        [&](HWND window) {
          // A sample from the different groups; item ids count up from the first of their group,
          // so + 2 is the third source element.
          for (int id : {ids::kSourceDataGroup, ids::kFirstSourceWindowsItem,
                         ids::kFirstSourceElementsItem + 2, ids::kKeepLayers, ids::kCamColourEdit,
                         ids::kOk, ids::kCancel}) {
            enabled.emplace_back(id, IsWindowEnabled(GetDlgItem(window, id)) != FALSE);
          }
          // IsWindowVisible also requires the parents to be visible, so the answer means something
          // only while the options window itself is on screen.
          colours_visible = IsWindowVisible(GetDlgItem(window, ids::kColoursGroup)) != FALSE;
          first_window_item = IsDlgButtonChecked(window, ids::kFirstSourceWindowsItem) != 0;
          second_element_item = IsDlgButtonChecked(window, ids::kFirstSourceElementsItem + 1) != 0;
          keep_layers = IsDlgButtonChecked(window, ids::kKeepLayers) != 0;
          group = ItemTextOf(window, ids::kSourceDataGroup);
          ok = ItemTextOf(window, ids::kOk);
          cancel = ItemTextOf(window, ids::kCancel);
          if (closing == ids::kOk) testing::SaveScreenshot(window, "options-window");
          Click(window, closing);
        },
        [&] { ShowOptionsWindow(owner.handle()); });
    EXPECT_TRUE(outcome.closed);
    for (const auto& [id, on] : enabled) {
      // The expected state follows from the id: true for OK and Cancel, false for the other five.
      // The keep-layers box, for example, must be disabled here and yet checked below.
      EXPECT_EQ(on, id == ids::kOk || id == ids::kCancel) << "control " << id;
    }
    EXPECT_FALSE(colours_visible);
    EXPECT_TRUE(first_window_item);
    EXPECT_TRUE(second_element_item);
    EXPECT_TRUE(keep_layers);
    EXPECT_EQ(group, "Quelldaten");
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(cancel, "Abbrechen");
  }
}

}  // namespace
}  // namespace korvane::win32
