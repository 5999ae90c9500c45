// The button family: press and click reports, releases outside and lost activation, the
// frames of each state, check boxes and their keys, radio groups kept inside their
// container, colour swatches, switches, icon, timer, help and image buttons, spinners, and
// titles too long for their button.

#include "ControlFixture.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/CHelpButton.h"
#include "tessel/controls/CIconButton.h"
#include "tessel/controls/CImageButton.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/CSwitchButton.h"
#include "tessel/controls/CTextButton.h"
#include "tessel/controls/CTimerButton.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MPanel.h"
#include "tessel/controls/MSpinButton.h"
#include "tessel/framework/MAirBladder.h"

namespace tessel_test {
namespace {

// Sets up one dialog for each test: it writes the skin strips that the tests load by name, opens
// the dialog and paints its background black. Against that black, Inked can tell drawing from
// background, and Rgb can be compared with kFrameColours by frame index.
class ButtonTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteStrip("btn_apply.png", 4, 100, 34);
    WriteStrip("btn_checkbox.png", 8, 20, 20);
    WriteStrip("btn_radiobox.png", 8, 20, 20);
    h = Open(dialog);
    dialog.GetPaintManager().SetBackColor(0x000000, 0x000000);
  }
  // The cast takes CreateControl's answer as a T without checking it, so cls and T have to name
  // the same class at each call.
  template <class T>
  T* Make(const wchar_t* cls, UINT id, CRect rect, const wchar_t* title = L"") {
    return static_cast<T*>(dialog.CreateControl(cls, id, rect, title));
  }
  // The pointer is moved onto the point before the click, so the control is hovered when it is
  // pressed, as with a real mouse. The pump then runs the queued input, so the notes are recorded
  // before the caller reads them.
  void ClickAt(int x, int y) {
    backend->MouseMove(h, x, y);
    backend->Click(h, x, y);
    Pump();
  }
  // Reads every pixel of r, with right and bottom exclusive. The packed value is compared as one
  // integer, so a pixel at or below 0x030303 counts as background and the first brighter pixel
  // ends the scan.
  bool Inked(CRect r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Rgb(h, x, y) > 0x030303) return true;
    return false;
  }
  RecordingDialog dialog;
  HWND h = nullptr;
};

// Three presses, and only the first is released inside the button. The other two end outside it or
// with lost activation, so each of them gives a press note and no click note.
TEST_F(ButtonTest, APushButtonReportsThePressAndOnlyAReleaseInsideAsAClick) {
  auto* button = Make<MButton>(L"MButton", 100, CRect(50, 50, 150, 84), L"Apply");
  ASSERT_TRUE(button->SetImage(L"btn_apply.png", 4));
  ClickAt(60, 60);
  // Released outside: no click.
  backend->MouseDown(h, 60, 60);
  Pump();
  backend->MouseMove(h, 300, 200);
  backend->MouseUp(h, 300, 200);
  Pump();
  // Pressed, then the window loses activation: released at (-1, -1), no click.
  backend->MouseMove(h, 60, 60);
  backend->MouseDown(h, 60, 60);
  Pump();
  backend->Activate(h, false);
  Pump();
  // ClickAt gives 1 then 2; the release at (300, 200) and the lost activation each leave a lone 1,
  // so four notes in all.
  EXPECT_EQ(From(dialog, 100),
            (std::vector<Note>{{100, 1, 0, 0}, {100, 2, 0, 0}, {100, 1, 0, 0}, {100, 1, 0, 0}}));
  // The pointer is still over the button at (60, 60), yet it shows frame 0 and not the hover frame
  // 1, so losing activation also clears the hover look.
  EXPECT_EQ(button->GetFrameIndex(), 0);
}

TEST_F(ButtonTest, RapidClicksEachCountAsPressAndClick) {
  Make<MButton>(L"MButton", 100, CRect(50, 50, 150, 84), L"Apply");
  backend->MouseMove(h, 60, 60);
  for (int i = 0; i < 3; ++i) backend->Click(h, 60, 60);  // the second arrives as a double click
  Pump();
  // Three clicks make six notes: the double click in the middle counts just like a single one.
  EXPECT_EQ(From(dialog, 100).size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(From(dialog, 100)[i].code, i % 2 ? 2u : 1u) << i;
}

TEST_F(ButtonTest, EachStateShowsItsOwnSkinFrame) {
  auto* button = Make<MButton>(L"MButton", 100, CRect(50, 50, 150, 84));
  button->SetImage(L"btn_apply.png", 4);
  button->SetFrameSize(0);
  Repaint(h);
  // (100, 67) is the centre of the 100 x 34 button at (50, 50). With no pointer over it, the
  // button shows frame 0.
  EXPECT_EQ(Rgb(h, 100, 67), kFrameColours[0] & 0xFFFFFF);
  backend->MouseMove(h, 100, 67);
  Pump();
  EXPECT_EQ(Rgb(h, 100, 67), kFrameColours[1] & 0xFFFFFF);
  backend->MouseDown(h, 100, 67);
  Pump();
  EXPECT_EQ(Rgb(h, 100, 67), kFrameColours[2] & 0xFFFFFF);
  backend->MouseUp(h, 100, 67);
  Pump();
  button->SetEnabled(0);
  Pump();
  // A disabled button shows frame 3, and the click that follows adds no notes.
  EXPECT_EQ(Rgb(h, 100, 67), kFrameColours[3] & 0xFFFFFF);
  backend->Click(h, 100, 67);
  Pump();
  EXPECT_EQ(From(dialog, 100).size(), 2u);  // the press and click before it was disabled
}

TEST_F(ButtonTest, AButtonWithoutItsSkinImageStillDrawsItsTitle) {
  auto* button = Make<MButton>(L"MButton", 100, CRect(50, 50, 150, 84), L"Apply");
  // A skin file that cannot be loaded makes SetImage answer 0, and the button keeps drawing its
  // title without a skin.
  EXPECT_EQ(button->SetImage(L"missing.png", 4), 0);
  button->SetTextColor(0xFFFFFFFF);
  Repaint(h);
  EXPECT_TRUE(Inked(CRect(50, 50, 150, 84)));
}

TEST_F(ButtonTest, TitlesTooLongForTheirButtonStayInsideIt) {
  const std::wstring longTitle(300, L'M');
  auto* button = Make<MButton>(L"MButton", 100, CRect(50, 50, 150, 84), longTitle.c_str());
  auto* check = Make<CCheckButton>(L"CCheckButton", 101, CRect(50, 100, 150, 130), longTitle.c_str());
  auto* text = Make<CTextButton>(L"CTextButton", 102, CRect(50, 150, 150, 180), longTitle.c_str());
  check->SetImage(L"btn_checkbox.png", 8);
  // White text stands out against the black background, so any glyph that leaks past a button's
  // edge shows up in Inked.
  for (MControlFont* c : std::initializer_list<MControlFont*>{button, check, text}) c->SetTextColor(0xFFFFFFFF);
  Repaint(h);
  // Ink from x 78 on inside the check box shows that its title is drawn at all.
  EXPECT_TRUE(Inked(CRect(78, 100, 150, 130)));
  // Bands right of x 150 and left of x 50 that span all three buttons stay black: each
  // 300-character title is cut at its own button's edges.
  EXPECT_FALSE(Inked(CRect(150, 40, 400, 190)));
  EXPECT_FALSE(Inked(CRect(0, 40, 50, 190)));
}

TEST_F(ButtonTest, ACheckBoxTogglesOnClicksAndOnSpaceWhileItHasTheFocus) {
  auto* check = Make<CCheckButton>(L"CCheckButton", 133, CRect(50, 50, 250, 80), L"Start with the system");
  check->SetImage(L"btn_checkbox.png", 8);
  EXPECT_TRUE(check->IsTabStop());
  backend->KeyDown(VK_SPACE);  // no focus look yet
  Pump();
  // This click gives the check box the focus, so the Space that follows toggles it. The Space
  // before it, with no focus, changed nothing.
  ClickAt(55, 65);
  EXPECT_EQ(check->GetCheck(), 1);
  EXPECT_EQ(Rgb(h, 60, 65), kFrameColours[5] & 0xFFFFFF);  // checked, hovered
  backend->KeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(check->GetCheck(), 0);
  ClickAt(70, 65);
  // Both clicks report code 2, and the Space in between reports 7. A check box sends no press note
  // of its own, unlike MButton.
  EXPECT_EQ(From(dialog, 133), (std::vector<Note>{{133, 2, 0, 0}, {133, 7, 0, 0}, {133, 2, 0, 0}}));
  EXPECT_EQ(check->GetCheck(), 1);
  check->SetEnabled(0);
  // On a disabled check box, SetCheck answers the state it keeps. Here that is 1, because the box
  // stays checked, and frame 7 below shows the checked, disabled look.
  EXPECT_EQ(check->SetCheck(0), 1);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 60, 65), kFrameColours[7] & 0xFFFFFF);
}

TEST_F(ButtonTest, SetCheckOnADisabledCheckBoxChangesNothing) {
  auto* check = Make<CCheckButton>(L"CCheckButton", 133, CRect(50, 50, 250, 80), L"x");
  check->SetEnabled(0);
  EXPECT_EQ(check->SetCheck(1), 0);
  EXPECT_EQ(check->GetCheck(), 0);
  // SetCheck, even when it is refused, sends no note.
  EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(ButtonTest, RadioGroupsStayInsideTheirContainer) {
  CRadioButton* outer[3];
  for (int i = 0; i < 3; ++i) {
    // Three buttons 35 px apart at y 20, 55 and 90; ClickAt(25, 65) below falls on outer[1].
    outer[i] = Make<CRadioButton>(L"CRadioButton", 108 + i, CRect(20, 20 + 35 * i, 200, 50 + 35 * i), L"delay");
    outer[i]->SetGroupName(L"DELAY_TIME");
    outer[i]->SetImage(L"btn_radiobox.png", 8);
  }
  // The two inner buttons below share the group name but live in this page, so they form a group
  // of their own.
  auto* page = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 60, CRect(210, 0, 400, 300)));
  CRadioButton* inner[2];
  for (int i = 0; i < 2; ++i) {
    inner[i] = static_cast<CRadioButton*>(
        page->CreateControl(L"CRadioButton", 120 + i, CRect(220, 20 + 35 * i, 390, 50 + 35 * i), L"delay", 1, 1));
    inner[i]->SetGroupName(L"DELAY_TIME");
  }
  // A colour button of the same group name is another class: not this group.
  auto* swatch = Make<CColorButton>(L"CColorButton", 130, CRect(20, 200, 50, 230));
  swatch->SetGroupName(L"DELAY_TIME");
  swatch->SetCheck(1);
  // One button is checked in each container before the clicks, so the test can see which
  // containers a click reaches.
  outer[0]->SetCheck(1);
  inner[1]->SetCheck(1);
  ClickAt(25, 65);  // outer[1]
  ClickAt(26, 65);  // again: stays checked, still reported
  auto checks = [&] {
    return std::vector<int>{outer[0]->GetCheck(), outer[1]->GetCheck(), outer[2]->GetCheck(),
                            inner[0]->GetCheck(), inner[1]->GetCheck(), swatch->GetCheck()};
  };
  // Clicking outer[1] unchecks outer[0] only; inner[1] in the page and the swatch stay checked.
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0, 0, 1, 1}));
  // The second click changes nothing, yet it still reports code 2.
  EXPECT_EQ(From(dialog, 109), (std::vector<Note>{{109, 2, 0, 0}, {109, 2, 0, 0}}));
  ClickAt(225, 30);  // inner[0]
  // Inside the page, inner[0] takes the check from inner[1], and the outer group is left as it
  // was.
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0, 1, 0, 1}));
  // Disabled radio buttons can still be set, and Space checks the focused one.
  outer[2]->SetEnabled(0);
  // Unlike a disabled check box, a disabled radio button accepts SetCheck: it answers 1 and takes
  // the check from outer[1].
  EXPECT_EQ(outer[2]->SetCheck(1), 1);
  EXPECT_EQ(checks(), (std::vector<int>{0, 0, 1, 1, 0, 1}));
  // GetClassNameW answers "RadioButton", which is not the "CRadioButton" name used to create the
  // control.
  EXPECT_STREQ(outer[0]->GetClassNameW(), L"RadioButton");
}

TEST_F(ButtonTest, AColourSwatchChecksItselfOnThePressAndShowsItsFrame) {
  CColorButton* swatches[3];
  for (int i = 0; i < 3; ++i) {
    swatches[i] = Make<CColorButton>(L"CColorButton", 572 + i, CRect(20 + 40 * i, 20, 50 + 40 * i, 50));
    swatches[i]->SetColor(0x0000FF << (8 * i));  // red, green, blue as COLORREF
    swatches[i]->SetGroupName(L"MOUSELIGHT_BTN_8MODE");
  }
  Repaint(h);
  // COLORREF 0x0000FF (red in its low byte) reads back as 0xFF0000, because Rgb packs the value as
  // RRGGBB.
  EXPECT_EQ(Rgb(h, 35, 35), 0xFF0000u);
  EXPECT_EQ(Rgb(h, 75, 35), 0x00FF00u);
  // (75, 35) is inside the middle swatch, which spans x 60 to 90.
  ClickAt(75, 35);
  backend->MouseMove(h, 300, 200);
  Pump();
  EXPECT_EQ(swatches[1]->GetCheck(), 1);
  // A swatch reports both the press (1) and the click (2), unlike a check box.
  EXPECT_EQ(From(dialog, 573), (std::vector<Note>{{573, 1, 0, 0}, {573, 2, 0, 0}}));
  EXPECT_EQ(Rgb(h, 60, 20), 0x3CAF36u);  // the checked swatch keeps its frame
  // (20, 20) is the first swatch's corner: it is neither checked nor hovered, so it shows its own
  // colour and no frame.
  EXPECT_EQ(Rgb(h, 20, 20), 0xFF0000u);
  backend->MouseMove(h, 35, 35);
  Pump();
  EXPECT_EQ(Rgb(h, 20, 20), 0x3CAF36u);  // hovering shows the frame at once
  ClickAt(35, 35);
  // Clicking swatch 0 unchecks swatch 1, because the group name links them.
  EXPECT_EQ(swatches[1]->GetCheck(), 0);
  swatches[2]->SetEnabled(0);
  // A disabled swatch refuses SetCheck and answers 0.
  EXPECT_EQ(swatches[2]->SetCheck(1), 0);
  EXPECT_STREQ(swatches[0]->GetClassNameW(), L"ColorButton");
}

TEST_F(ButtonTest, ImageAndHelpButtonsShowTheirTitleInTheBalloonWhileHovered) {
  WriteStrip("main_sysbtn_close.png", 4, 30, 30);
  auto* close = Make<CImageButton>(L"CImageButton", 42, CRect(20, 20, 50, 50), L"Close");
  close->SetImage(L"main_sysbtn_close.png", 4);
  // The close button asks for the right-hand mode; the help button keeps the left-hand mode it has
  // when none is set, as checked below.
  close->SetAlrBladderMode(AIRBLADDER_MODE_RIGHT);
  auto* help = Make<CHelpButton>(L"CHelpButton", 43, CRect(300, 200, 320, 220), L"What this does");
  backend->MouseMove(h, 30, 30);
  Pump();
  MAirBladder* balloon = dialog.GetPaintManager().GetAirBladder();
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->GetText(), L"Close");
  EXPECT_TRUE(balloon->IsShown());
  // (22, 22) is inside the hovered close button, which shows frame 1.
  EXPECT_EQ(Rgb(h, 22, 22), kFrameColours[1] & 0xFFFFFF);
  backend->MouseMove(h, 310, 210);  // clear of the balloon, which is a window of its own
  Pump();
  EXPECT_EQ(help->IsHover(), 1);
  EXPECT_EQ(balloon->GetText(), L"What this does");
  EXPECT_EQ(balloon->GetMode(), AIRBLADDER_MODE_LEFT);
  // A click on the help button reports nothing, and moving away hides the balloon.
  backend->Click(h, 310, 210);
  backend->MouseMove(h, 380, 280);
  Pump();
  EXPECT_FALSE(balloon->IsShown());
  EXPECT_TRUE(From(dialog, 43).empty());
}

TEST_F(ButtonTest, ASwitchReportsItsNewStateAndShowsTheMatchingImage) {
  // Each file has four frames of one colour, green for on and red for off, so one pixel shows
  // which image is drawn.
  WriteFrames("switch_on.png", {0xFF00C000, 0xFF00C000, 0xFF00C000, 0xFF00C000}, 40, 20);
  WriteFrames("switch_off.png", {0xFFC00000, 0xFFC00000, 0xFFC00000, 0xFFC00000}, 40, 20);
  auto* sw = Make<CSwitchButton>(L"CSwitchButton", 70, CRect(20, 20, 60, 40));
  EXPECT_EQ(sw->SetImage(L"switch_on.png", L"switch_off.png", 4), 1);
  Repaint(h);
  // Red at the start: the switch begins off.
  EXPECT_EQ(Rgb(h, 40, 30), 0xC00000u);
  ClickAt(40, 30);
  EXPECT_EQ(Rgb(h, 40, 30), 0x00C000u);
  ClickAt(41, 30);
  // Each click reports code 2 with the new state in the last field: 1 after turning on, 0 after
  // turning off.
  EXPECT_EQ(From(dialog, 70), (std::vector<Note>{{70, 2, 0, 1}, {70, 2, 0, 0}}));
}

TEST_F(ButtonTest, IconButtonsOfAGroupCheckOneAnother) {
  auto* a = Make<CIconButton>(L"CIconButton", 80, CRect(20, 20, 120, 50), L"A");
  auto* b = Make<CIconButton>(L"CIconButton", 81, CRect(20, 60, 120, 90), L"B");
  for (CIconButton* c : {a, b}) c->SetGroupName(L"tools");
  ClickAt(30, 30);
  ClickAt(30, 70);
  EXPECT_EQ(a->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
  // The checked icon button shows frame 2, the same frame as a press.
  EXPECT_EQ(b->GetFrameIndex(), 2);
  // SetDownState(1) puts frame 2 on a button that is not checked.
  a->SetDownState(1);
  EXPECT_EQ(a->GetFrameIndex(), 2);
  // The only notes for a are from its own click. Losing the check to b is not reported.
  EXPECT_EQ(From(dialog, 80), (std::vector<Note>{{80, 1, 0, 0}, {80, 2, 0, 0}}));
}

TEST_F(ButtonTest, ATimerButtonCountsTenSecondsDownAndThenReports) {
  auto* timer = Make<CTimerButton>(L"CTimerButton", 90, CRect(20, 20, 120, 50), L"Wait");
  timer->SetRun(1);
  EXPECT_EQ(timer->GetSecondsLeft(), 10);
  // After 3000 ms the count is down from 10 to 7.
  backend->RunFor(3000, 100);
  EXPECT_EQ(timer->GetSecondsLeft(), 7);
  // 7100 ms more passes the tenth second with room to spare, so the timer stops and reports code 2
  // once.
  backend->RunFor(7100, 100);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(From(dialog, 90), (std::vector<Note>{{90, 2, 0, 0}}));
  // Starting and then stopping at once leaves nothing to report, even 11 s later.
  timer->SetRun(1);
  timer->SetRun(0);
  backend->RunFor(11000, 500);
  EXPECT_EQ(From(dialog, 90).size(), 1u);
}

TEST_F(ButtonTest, ASpinnerStepsAndWrapsAndTakesTypedDigits) {
  WriteStrip("img_spin_up.png", 4, 16, 12);
  WriteStrip("img_spin_down.png", 4, 16, 12);
  auto* spin = Make<MSpinButton>(L"MSpinButton", 95, CRect(20, 20, 80, 44));
  // The range is 1 to 12, the typed value is at most two digits long, and the value starts at the
  // maximum.
  spin->SetRange(1, 12);
  spin->SetLimitLength(2);
  spin->SetValue(12);
  ClickAt(70, 25);  // up: past the maximum wraps to the minimum
  EXPECT_EQ(spin->GetValue(), 1);
  ClickAt(70, 40);  // down: below the minimum wraps to the maximum
  EXPECT_EQ(spin->GetValue(), 12);
  ClickAt(30, 30);  // the focus, for typing
  const struct {
    UINT vk;
    int value;
  } keys[] = {{'1', 1}, {'0', 10}, {'5', 5}, {VK_NUMPAD0 + 9, 1}};
  for (const auto& k : keys) {
    backend->KeyDown(k.vk);
    Pump();
    EXPECT_EQ(spin->GetValue(), k.value) << k.vk;
  }
  // "5" then "9" makes 59 (past 12: wraps to 1). Every step is the spinner's own report.
  EXPECT_EQ(From(dialog, 95).size(), 6u);
  // The arrow child with kUpId does not report on its own.
  EXPECT_TRUE(From(dialog, MSpinButton::kUpId).empty());
}

}  // namespace
}  // namespace tessel_test
