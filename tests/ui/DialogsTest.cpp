// The four secondary dialogs: their results, their layout and how they answer the window
// manager's close.

#include <filesystem>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "platform/SettingsFile.h"
#include "platform/Text.h"
#include "support/TempDir.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/MText.h"
#include "ui/WaitDialogSlot.h"
#include "ui/dialogs/CUIMessageBox.h"
#include "ui/dialogs/CloseWindowTipDlg.h"
#include "ui/dialogs/MousePaletteDlg.h"

namespace corvid::ui {
namespace {

using namespace Tessel;

using testing::UiTest;

// Texts as "#<number>", so a test sees which number a control shows.
std::wstring NumberedText(int number) { return L"#" + std::to_wstring(number); }

// A plain owner window for the dialogs, 600 x 400 at (200, 100).
class Owner : public Tessel::MDialog {};

class DialogsTest : public UiTest {
 protected:
  // The owner is created visible and pumped, so it has its screen rectangle before any dialog
  // centres on it.
  void SetUp() override {
    UiTest::SetUp();
    owner_.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(200, 100, 800, 500));
    Pump();
  }
  CRect ScreenRect(Tessel::MWindow& window) { return window.GetWindowRect(); }
  // The centres are compared with integer halves. For the owner that gives (200 + 300, 100 + 200)
  // = (500, 300).
  void ExpectCentredOnOwner(Tessel::MWindow& dialog) {
    const CRect o = ScreenRect(owner_), d = ScreenRect(dialog);
    EXPECT_EQ(d.left + d.Width() / 2, o.left + o.Width() / 2);
    EXPECT_EQ(d.top + d.Height() / 2, o.top + o.Height() / 2);
  }
  std::wstring TitleOf(Tessel::MDialog& dialog, UINT id) {
    auto* font = dynamic_cast<Tessel::MControlFont*>(dialog.GetControl(id));
    return font ? font->GetTitle() : L"<none>";
  }

  Owner owner_;
};

TEST_F(DialogsTest, TheMessageBoxHasOneButtonOrTwoAndAnswersWhichWasPressed) {
  const struct {
    int style;
    std::vector<std::pair<UINT, std::wstring>> buttons;  // id and text
    // The window manager's close is expected to answer 2, the same answer as the second button.
    UINT press;                                          // 0: the window manager's close
    UINT result;
  } cases[] = {
      {kOneButtonStyle, {{CUIMessageBox::kFirstButton, L"#20"}}, CUIMessageBox::kFirstButton, 1},
      {kTwoButtonStyle, {{CUIMessageBox::kFirstButton, L"#23"}, {CUIMessageBox::kSecondButton, L"#25"}},
       CUIMessageBox::kFirstButton, 1},
      {kTwoButtonStyle, {{CUIMessageBox::kFirstButton, L"#23"}, {CUIMessageBox::kSecondButton, L"#25"}},
       CUIMessageBox::kSecondButton, 2},
      {kTwoButtonStyle, {{CUIMessageBox::kFirstButton, L"#23"}, {CUIMessageBox::kSecondButton, L"#25"}}, 0, 2},
  };
  for (const auto& c : cases) {
    // NumberedText makes each button title "#n". The one-button style shows #20, and the
    // two-button style shows #23 and #25.
    CUIMessageBox box(L"Title", L"A message long enough to need a second line inside its sixty pixels", c.style,
                      NumberedText);
    ASSERT_TRUE(box.Open(&owner_));
    ExpectCentredOnOwner(box);
    EXPECT_EQ(box.GetClientRect().Width(), CUIMessageBox::kWidth);
    EXPECT_EQ(box.GetClientRect().Height(), CUIMessageBox::kHeight);
    // The second button exists only in the two-button style.
    EXPECT_EQ(box.GetControl(CUIMessageBox::kSecondButton) != nullptr, c.buttons.size() == 2);
    for (const auto& [id, text] : c.buttons) EXPECT_EQ(TitleOf(box, id), text) << c.style;
    if (c.buttons.size() == 1) {
      // One button spans 60 to 320. Two buttons are each 100 wide, at 70 and 210, with a 40-pixel
      // gap between them.
      EXPECT_EQ(box.GetControl(CUIMessageBox::kFirstButton)->GetRect(), CRect(60, 160, 320, 190));
    } else {
      EXPECT_EQ(box.GetControl(CUIMessageBox::kFirstButton)->GetRect(), CRect(70, 160, 170, 190));
      EXPECT_EQ(box.GetControl(CUIMessageBox::kSecondButton)->GetRect(), CRect(210, 160, 310, 190));
    }
    // The press or close comes after Open and before ShowModal. ShowModal is then expected to
    // return the answer already given.
    if (c.press) {
      ClickControl(box, c.press);
    } else {
      CloseFromOutside(box);
    }
    EXPECT_EQ(box.ShowModal(SW_SHOWNORMAL), c.result) << "style " << c.style << " press " << c.press;
  }
}

// Swatch ids run from 39 to 45, each 35 wide on a 39-pixel step (25 + 6 × 39 = 259). The index is
// id − 39, so 43 gives 4 and 45 gives 6. With no click the index stays 0.
TEST_F(DialogsTest, ThePaletteAnswersTheLastSwatchClickedOrRedAndKeepsItOnClose) {
  const struct {
    std::vector<UINT> clicks;
    UINT result;
    int index;
    uint32_t colour;
  } cases[] = {
      {{MousePaletteDlg::kApply}, 1, 0, 0x0000FF},
      {{43, 45, MousePaletteDlg::kApply}, 1, 6, 0xFFFFFF},
      {{43, MousePaletteDlg::kApply}, 1, 4, 0xC76EFF},
      {{44, MousePaletteDlg::kClose}, 2, 5, 0x0080FF},  // the opener ignores the index on 2
      {{44}, 2, 5, 0x0080FF},                            // then the window manager's close
  };
  for (const auto& c : cases) {
    MousePaletteDlg palette(NumberedText);
    ASSERT_TRUE(palette.Open(&owner_));
    ExpectCentredOnOwner(palette);
    EXPECT_EQ(palette.GetControl(39)->GetRect(), CRect(25, 100, 60, 135));
    EXPECT_EQ(palette.GetControl(45)->GetRect(), CRect(259, 100, 294, 135));
    EXPECT_EQ(palette.GetControl(MousePaletteDlg::kApply)->GetRect(), CRect(200, 210, 300, 240));
    for (UINT id : c.clicks) ClickControl(palette, id);
    // When the last click neither applies nor closes, the window manager's close ends the dialog.
    // It answers 2 and keeps the swatch picked before it.
    if (c.clicks.back() != MousePaletteDlg::kApply && c.clicks.back() != MousePaletteDlg::kClose)
      CloseFromOutside(palette);
    EXPECT_EQ(palette.ShowModal(SW_SHOW), c.result);
    EXPECT_EQ(palette.SelectedIndex(), c.index);
    EXPECT_EQ(palette.SelectedColour(), c.colour);
  }
}

TEST_F(DialogsTest, TheCloseQuestionShowsTheStoredChoiceAndStoresTheAppliedOne) {
  const struct {
    const wchar_t* stored;  // null: no value yet
    std::vector<UINT> clicks;
    bool tray_checked;
    std::string written;
  } cases[] = {
      {nullptr, {CloseWindowTipDlg::kApply}, true, "1"},
      {L"2", {CloseWindowTipDlg::kApply}, false, "2"},
      {L"1", {CloseWindowTipDlg::kExit, CloseWindowTipDlg::kApply}, true, "2"},
      {L"2", {CloseWindowTipDlg::kTray, CloseWindowTipDlg::kApply}, false, "1"},
  };
  for (const auto& c : cases) {
    corvid::testing::TempDir dir;
    // Each case gets a fresh settings file in its own temporary directory, so no stored choice
    // leaks into the next case.
    const SettingsFile settings(Utf8ToWide((dir.path() / "registry.ini").string()));
    // In these cases "1" checks the tray button and "2" checks exit. With no stored value, tray is
    // checked.
    if (c.stored) {
      ASSERT_TRUE(settings.WriteSettingString(kExitModeSetting, c.stored));
    }
    CloseWindowTipDlg question(settings, NumberedText);
    ASSERT_TRUE(question.Open(&owner_));
    ExpectCentredOnOwner(question);
    auto* tray = dynamic_cast<Tessel::CRadioButton*>(question.GetControl(CloseWindowTipDlg::kTray));
    auto* exit = dynamic_cast<Tessel::CRadioButton*>(question.GetControl(CloseWindowTipDlg::kExit));
    ASSERT_TRUE(tray && exit);
    EXPECT_EQ(tray->GetCheck() != 0, c.tray_checked);
    EXPECT_EQ(exit->GetCheck() != 0, !c.tray_checked);
    EXPECT_EQ(TitleOf(question, CloseWindowTipDlg::kTray), L"#171");
    EXPECT_EQ(TitleOf(question, CloseWindowTipDlg::kExit), L"#172");
    // The window manager's close never ends it; only apply does.
    CloseFromOutside(question);
    for (UINT id : c.clicks) ClickControl(question, id);
    // Every case ends with apply, so the answer is always 1. The stored value becomes 1 for tray
    // or 2 for exit.
    EXPECT_EQ(question.ShowModal(SW_SHOW), 1u);
    EXPECT_EQ(settings.ReadSettingInt(kExitModeSetting), std::stoi(c.written));
  }
}

TEST_F(DialogsTest, TheWaitDialogSitsOnTheMiddleOfItsOwnerEvenOffScreenAndOnlyItsTaskClosesIt) {
  // The owner now spans (-300, -100) to (300, 300), so its middle is (0, 100). The dialog is
  // expected to be 102 x 102 around that point, partly off screen.
  owner_.MoveWindow(CRect(-300, -100, 300, 300));
  Pump();
  WaitDialogSlot slot;
  // Only the end of task 12 is expected to close the dialog.
  slot.Expect(12);
  // Queued before the dialog runs: the window manager's close, another task's end, then
  // the end of the task it waits for.
  bool open_after_other_end = false;
  // The first queued job sends the window manager's close and then ends a different task, 13.
  // Neither is expected to close the dialog.
  owner_.RunOnWindowThread([&] {
    backend_->CloseRequest(slot.Dialog()->GetSafeHwnd());
    slot.TaskEnded(13);
  });
  // The second job runs with the dialog still up. It records that the dialog is still open, checks
  // its rectangle, and then ends task 12.
  owner_.RunOnWindowThread([&] {
    open_after_other_end = Win::IsWindow(slot.Dialog()->GetSafeHwnd());
    const CRect d = slot.Dialog()->GetWindowRect();
    EXPECT_EQ(d, CRect(-51, 49, 51, 151));
    slot.TaskEnded(12);
  });
  // Run keeps the dialog up until the awaited task ends. The queued jobs run on the window thread
  // while it waits.
  slot.Run(owner_);
  EXPECT_TRUE(open_after_other_end);
  EXPECT_FALSE(slot.Waiting());
  EXPECT_FALSE(Win::IsWindow(slot.Dialog()->GetSafeHwnd()));
  EXPECT_TRUE(owner_.IsWindowEnabled()) << "the owner is usable again";
}

TEST_F(DialogsTest, AWaitWhoseTaskEndedFirstNeverShows) {
  WaitDialogSlot slot;
  slot.Expect(10);
  // The end comes before Run, so Run never creates the dialog.
  slot.TaskEnded(10);  // the worker was quicker than the handler
  slot.Run(owner_);    // returns at once
  EXPECT_EQ(slot.Dialog(), nullptr);
  EXPECT_TRUE(owner_.IsWindowEnabled());
}

}  // namespace
}  // namespace corvid::ui
