// Dialogs and their manager: start-up, closing with a result, mouse and keyboard routing,
// focus order, control timers.

#include <thread>

#include "TesselFixture.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/MAirBladder.h"

namespace tessel_test {
namespace {

using DialogTest = HeadlessTest;

TEST_F(DialogTest, CreateRunsInitUIOnceWithTheClientAndKeepsTheFirstWindow) {
  RecordingDialog dialog;
  HWND first = Open(dialog);
  ASSERT_TRUE(first);
  EXPECT_EQ(dialog.initCount, 1);
  EXPECT_EQ(dialog.initClient, CRect(0, 0, 400, 300));
  EXPECT_EQ(dialog.Create(nullptr, L"again", WS_POPUP, 0, CRect(0, 0, 10, 10)), first);
  EXPECT_EQ(dialog.IsClass(L"MDialog"), 1);
  EXPECT_EQ(dialog.IsClass(L"mdialog"), 0);
  MObject plain;
  EXPECT_EQ(plain.IsClass(L"MDialog"), 0);
}

TEST_F(DialogTest, ClosingOperationsReturnTheirResultFromTheModalLoop) {
  const struct {
    int (MDialog::*close)();
    UINT result;
  } cases[] = {{&MDialog::DoOK, 1}, {&MDialog::DoCancel, 2}, {&MDialog::DoClose, 2}, {&MDialog::DoYes, 6},
               {&MDialog::DoNo, 7}};
  for (const auto& c : cases) {
    RecordingDialog dialog;
    Open(dialog);
    (dialog.*c.close)();
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), c.result);
    EXPECT_FALSE(Win::IsWindow(dialog.GetSafeHwnd()));
  }
}

TEST_F(DialogTest, ACloseFromAnyoneElseReturnsItsWParamAndClosingTwiceIsHarmless) {
  RecordingDialog dialog;
  HWND hwnd = Open(dialog);
  Win::PostMessageW(hwnd, WM_CLOSE, 42, 0);
  dialog.DoOK();  // arrives after the window is gone
  EXPECT_EQ(dialog.ShowModal(SW_SHOW), 42u);
  EXPECT_EQ(dialog.ShowModal(SW_SHOW), 0xFFFFFFFFu);
  EXPECT_EQ(dialog.DoOK(), 0);
  Pump();
}

TEST_F(DialogTest, AModalChildDisablesItsOwnerUntilItCloses) {
  struct Child : RecordingDialog {
    void OnTimer(UINT) override {
      ownerEnabledInside = Win::IsWindowEnabled(GetParentHwnd());
      DoOK();
    }
    int ownerEnabledInside = -1;
  } child;
  RecordingDialog owner;
  HWND ownerWnd = Open(owner);
  child.Create(ownerWnd, L"child", WS_POPUP, 0, CRect(0, 0, 100, 80));
  child.CenterWindow(&owner);
  EXPECT_EQ(child.GetWindowRect(), CRect(250, 210, 350, 290));
  child.SetTimer(1, 10);
  EXPECT_EQ(child.ShowModal(SW_SHOW), 1u);
  EXPECT_EQ(child.ownerEnabledInside, 0);
  EXPECT_TRUE(Win::IsWindowEnabled(ownerWnd));
}

TEST_F(DialogTest, AnotherThreadReachesTheDialogOnlyThroughCallsOnItsThread) {
  RecordingDialog dialog;
  Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  std::vector<int> enabledSeen;
  std::thread worker([&] {
    dialog.RunOnWindowThread([&] { probe->SetEnabled(0), enabledSeen.push_back(probe->IsEnabled()); });
    dialog.RunOnWindowThread([&] { probe->SetEnabled(1), enabledSeen.push_back(probe->IsEnabled()); });
  });
  worker.join();
  EXPECT_TRUE(enabledSeen.empty());
  Pump();
  EXPECT_EQ(enabledSeen, (std::vector<int>{0, 1}));
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.RunOnWindowThread([&] { enabledSeen.push_back(-1); }), 0);
  Pump();
  EXPECT_EQ(enabledSeen.size(), 2u);
}

TEST_F(DialogTest, CentringClampsToTheWorkArea) {
  RecordingDialog dialog;
  Open(dialog, CRect(0, 0, 1200, 720));
  dialog.CenterWindow(nullptr);
  // Work area 1920 x 1040.
  EXPECT_EQ(dialog.GetWindowRect(), CRect(360, 160, 1560, 880));
  RecordingDialog huge;
  Open(huge, CRect(0, 0, 2500, 1200));
  huge.CenterWindow(nullptr);
  EXPECT_EQ(huge.GetWindowRect().TopLeft(), CPoint(0, 0));
}

TEST_F(DialogTest, HoverPressAndReleaseInsideReachTheControl) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  backend->MouseMove(h, 20, 20);
  Pump();
  EXPECT_EQ(dialog.GetPaintManager().GetHoverControl(), probe);
  backend->Click(h, 20, 20);
  Pump();
  ASSERT_EQ(probe->downs.size(), 1u);
  ASSERT_EQ(probe->ups.size(), 1u);
  ASSERT_EQ(dialog.notes.size(), 2u);
  EXPECT_EQ(dialog.notes[0].id, 7u);
  EXPECT_EQ(dialog.notes[0].code, 1u);
  EXPECT_EQ(dialog.notes[1].code, 2u);
  EXPECT_EQ(dialog.GetPaintManager().GetFocusControl(), probe);
}

TEST_F(DialogTest, APressHidesTheTooltipOfTheHoveredControl) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  probe->SetTooltip(L"Opens a dialog");
  backend->MouseMove(h, 20, 20);
  Pump();
  PaintManager& pm = dialog.GetPaintManager();
  ASSERT_TRUE(pm.IsTooltipShown());
  EXPECT_TRUE(Win::IsWindowVisible(pm.GetToolTipWnd()));
  backend->MouseDown(h, 20, 20);
  Pump();
  EXPECT_FALSE(pm.IsTooltipShown());
  EXPECT_FALSE(Win::IsWindowVisible(pm.GetToolTipWnd()));
  EXPECT_EQ(probe->downs.size(), 1u);
}

TEST_F(DialogTest, ReleaseOutsideStillReachesThePressedControlWhichStopsBeingHovered) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  backend->MouseMove(h, 20, 20);
  backend->MouseDown(h, 20, 20);
  Pump();
  EXPECT_TRUE(dialog.GetPaintManager().IsCaptured());
  backend->MouseMove(h, 600, 20);  // outside the window: the capture keeps the messages
  backend->MouseUp(h, 600, 20);
  Pump();
  ASSERT_EQ(probe->ups.size(), 1u);
  EXPECT_EQ(probe->ups[0], CPoint(600, 20));
  EXPECT_EQ(dialog.GetPaintManager().GetHoverControl(), nullptr);
  EXPECT_FALSE(dialog.GetPaintManager().IsCaptured());
  EXPECT_EQ(dialog.notes.size(), 1u);  // the press only: no click
}

TEST_F(DialogTest, DeactivationDuringAPressReleasesAtMinusOne) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  backend->MouseMove(h, 20, 20);
  backend->MouseDown(h, 20, 20);
  Pump();
  backend->Activate(h, false);
  Pump();
  ASSERT_EQ(probe->ups.size(), 1u);
  EXPECT_EQ(probe->ups[0], CPoint(-1, -1));
  EXPECT_FALSE(dialog.GetPaintManager().IsPressed());
  EXPECT_EQ(dialog.GetPaintManager().GetHoverControl(), nullptr);
}

TEST_F(DialogTest, DeactivationWithoutAPressMovesTheHoverControlAway) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  backend->MouseMove(h, 20, 20);
  Pump();
  backend->Activate(h, false);
  Pump();
  ASSERT_FALSE(probe->moves.empty());
  EXPECT_EQ(probe->moves.back(), CPoint(-1, -1));
  EXPECT_TRUE(probe->ups.empty());
}

TEST_F(DialogTest, PressingAnEmptyPartDragsTheWindowOnlyWhenEnabled) {
  for (int enabled : {1, 0}) {
    RecordingDialog dialog;
    HWND h = Open(dialog);
    dialog.EnableWndDrag(enabled);
    backend->MouseMove(h, 300, 200);
    backend->MouseDown(h, 300, 200);
    Pump();
    backend->MouseMove(h, 330, 210);
    backend->MouseUp(h, 330, 210);
    Pump();
    const CPoint expected = enabled ? CPoint(130, 110) : CPoint(100, 100);
    EXPECT_EQ(dialog.GetWindowRect().TopLeft(), expected) << "drag enabled " << enabled;
  }
}

TEST_F(DialogTest, WheelStepsAreWholeNotches) {
  const struct {
    int delta;
    std::vector<UINT> steps;
  } cases[] = {{-240, {1, 1}}, {60, {}}, {120, {0}}, {-120, {1}}, {360, {0, 0, 0}}};
  for (const auto& c : cases) {
    RecordingDialog dialog;
    HWND h = Open(dialog);
    ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
    backend->MouseMove(h, 20, 20);
    backend->Wheel(h, 20, 20, c.delta);
    Pump();
    EXPECT_EQ(probe->scrolls, c.steps) << "delta " << c.delta;
  }
}

TEST_F(DialogTest, ARefusedWheelStepIsOfferedToTheOtherControls) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* hovered = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  ProbeControl* under = AddProbe(dialog, 8, CRect(0, 0, 200, 100));
  hovered->acceptScroll = 0;
  backend->MouseMove(h, 20, 20);
  Pump();
  ASSERT_EQ(dialog.GetPaintManager().GetHoverControl(), under);  // the last control containing the point
  under->acceptScroll = 0;
  dialog.GetPaintManager().SetFocusControl(nullptr);
  backend->Wheel(h, 20, 20, -120);
  Pump();
  EXPECT_EQ(hovered->scrolls.size(), 1u);
  EXPECT_EQ(under->scrolls.size(), 2u);  // once as hover, once in the list walk
}

TEST_F(DialogTest, TabMovesFocusAmongTabStopsAndWraps) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* a = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  ProbeControl* skipped = AddProbe(dialog, 2, CRect(20, 0, 30, 10));
  ProbeControl* b = AddProbe(dialog, 3, CRect(40, 0, 50, 10));
  ProbeControl* hidden = AddProbe(dialog, 4, CRect(60, 0, 70, 10));
  a->SetTabStop(1), b->SetTabStop(1), hidden->SetTabStop(1);
  hidden->SetVisible(0);
  (void)skipped;
  PaintManager& pm = dialog.GetPaintManager();
  auto tab = [&](bool shift) {
    if (shift) backend->KeyDown(VK_SHIFT);
    backend->KeyDown(VK_TAB);
    backend->KeyUp(VK_TAB);
    if (shift) backend->KeyUp(VK_SHIFT);
    MSG msg;
    while (Win::PeekMessageW(&msg, nullptr, true))
      if (!dialog.PreTranslateMessage(&msg)) Win::DispatchMessageW(&msg);
  };
  tab(false);
  EXPECT_EQ(pm.GetFocusControl(), a);
  tab(false);
  EXPECT_EQ(pm.GetFocusControl(), b);
  tab(false);
  EXPECT_EQ(pm.GetFocusControl(), a);
  tab(true);
  EXPECT_EQ(pm.GetFocusControl(), b);
  EXPECT_EQ(a->focusChanges, (std::vector<int>{1, 0, 1, 0}));
  (void)h;
}

TEST_F(DialogTest, TabWithoutTabStopsChangesNothingAndPassesTheKeyOn) {
  RecordingDialog dialog;
  Open(dialog);
  AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  MSG tab{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_EQ(dialog.PreTranslateMessage(&tab), 0);
  EXPECT_EQ(dialog.GetPaintManager().GetFocusControl(), nullptr);
}

TEST_F(DialogTest, KeysGoToTheHoverControlFirstThenDownTheList) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* first = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  ProbeControl* hovered = AddProbe(dialog, 2, CRect(20, 20, 60, 60));
  first->acceptKeys = 1;
  backend->MouseMove(h, 30, 30);
  backend->KeyDown('A');
  Pump();
  EXPECT_EQ(hovered->keys, std::vector<UINT>{'A'});
  EXPECT_EQ(first->keys, std::vector<UINT>{'A'});
  hovered->SetHotKey('B', VK_CONTROL);
  backend->KeyDown(VK_CONTROL);
  backend->KeyDown('B');
  Pump();
  EXPECT_EQ(std::count(first->keys.begin(), first->keys.end(), UINT{'B'}), 0);  // the hover control took Ctrl+B
}

TEST_F(DialogTest, ControlTimerIdsRunFrom17SkippingTheOverlayIdsAndWrap) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  std::vector<UINT> ids;
  for (UINT key = 0; key < 240; ++key) {
    if (!pm.SetTimer(probe, key, 1000)) break;
    ids.push_back(pm.GetTimerID(probe, key));
  }
  ASSERT_EQ(ids.size(), 237u);  // 240 ids less 66, 88 and 99
  EXPECT_EQ(ids[0], 17u);
  EXPECT_EQ(ids[1], 18u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 66u) + std::count(ids.begin(), ids.end(), 88u) +
                std::count(ids.begin(), ids.end(), 99u),
            0);
  EXPECT_EQ(ids[239 - 17 - 3], 239u);
  EXPECT_EQ(ids[239 - 17 - 3 + 1], 0u);
  // Re-arming a killed pair reuses its id and does not advance the counter.
  pm.KillTimer(probe, 5);
  EXPECT_EQ(pm.SetTimer(probe, 5, 100), 1);
  EXPECT_EQ(pm.GetTimerID(probe, 5), ids[5]);
  EXPECT_EQ(pm.SetTimer(probe, 5, 100), 0);  // still running
  // Every id is taken: a new pair fails instead of sharing one.
  EXPECT_EQ(pm.SetTimer(probe, 1000, 100), 0);
}

TEST_F(DialogTest, ControlTimerTicksReachTheControlUntilItIsRemoved) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  backend->SetAutoAdvance(false);
  ASSERT_EQ(pm.SetTimer(probe, 100, 30), 1);
  backend->RunFor(95, 5);
  EXPECT_EQ(probe->timerCalls, 3);
  const UINT id = pm.GetTimerID(probe, 100);
  pm.RemoveControl(probe);
  Win::PostMessageW(dialog.GetSafeHwnd(), WM_TIMER, id, 0);  // one already on its way
  backend->RunFor(100, 5);
  EXPECT_EQ(pm.GetTimerID(probe, 100), 0u);
}

TEST_F(DialogTest, AHandlerMayRemoveTheControlThatNotified) {
  struct Remover : RecordingDialog {
    LONG OnMessage(UINT id, UINT code, UINT w, LONG l) override {
      RecordingDialog::OnMessage(id, code, w, l);
      if (code == 1) GetPaintManager().RemoveControl(GetControl(id));
      return 0;
    }
  } dialog;
  HWND h = Open(dialog);
  AddProbe(dialog, 9, CRect(10, 10, 50, 50));
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(dialog.GetControl(9), nullptr);
  EXPECT_EQ(dialog.notes.size(), 1u);
}

TEST_F(DialogTest, MessageOverlayHoldsThreeSecondsThenFadesInStepsOfTen) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  backend->SetAutoAdvance(false);
  pm.SetMessage(L"saved", CRect(10, 10, 210, 70), MSG_LEVEL_INFO);
  backend->RunFor(2990, 10);
  EXPECT_EQ(pm.GetMessageAlpha(), 255);
  backend->RunFor(10 + 50, 10);
  EXPECT_EQ(pm.GetMessageAlpha(), 245);
  backend->RunFor(50 * 30, 10);
  EXPECT_EQ(pm.GetMessageAlpha(), 0);
}

TEST_F(DialogTest, ProgressAnimatesInStepsOfTwoOrJumpsWhenClose) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  backend->SetAutoAdvance(false);
  pm.SetProgress(3, L"a", CRect());
  EXPECT_EQ(pm.GetProgress(), 3);
  pm.SetProgress(50, L"b", CRect());
  backend->RunFor(10);
  EXPECT_EQ(pm.GetProgress(), 5);
  backend->RunFor(10 * 30);
  EXPECT_EQ(pm.GetProgress(), 50);
  pm.SetProgress(100, L"c", CRect());
  backend->RunFor(10 * 30);
  EXPECT_EQ(pm.GetProgress(), 100);
  backend->RunFor(60);
  EXPECT_LT(pm.GetMessageAlpha(), 255);  // fading starts at once after 100
}

using BalloonTest = HeadlessTest;

TEST_F(BalloonTest, ABalloonHidesAfterFiveSecondsUnlessItStays) {
  RecordingDialog dialog;
  Open(dialog);
  EXPECT_EQ(dialog.SetAirBladderMsg(L"tip", POINT{0, 50}, AIRBLADDER_TYPE_NORMAL), 0);  // no anchor
  ASSERT_EQ(dialog.SetAirBladderMsg(L"tip", POINT{200, 100}, AIRBLADDER_TYPE_NORMAL), 1);
  MAirBladder* balloon = dialog.GetPaintManager().GetAirBladder();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->IsShown());
  backend->RunFor(4990, 10);
  EXPECT_TRUE(balloon->IsShown());
  backend->RunFor(20, 10);
  EXPECT_FALSE(balloon->IsShown());

  ASSERT_EQ(dialog.SetAirBladderMsg(L"stays", POINT{200, 100}, AIRBLADDER_TYPE_STAY), 1);
  backend->RunFor(6000, 100);
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_EQ(dialog.SetAirBladderMsg(nullptr, POINT{200, 100}, AIRBLADDER_TYPE_STAY), 0);
  EXPECT_EQ(balloon->GetText(), L"stays");
}

TEST_F(BalloonTest, LosingTheFocusHidesTheBalloonUnlessItsModeKeepsIt) {
  const struct {
    AIRBLADDER_MODE mode;
    bool shown_after;
  } cases[] = {{AIRBLADDER_MODE_AUTO, false}, {AIRBLADDER_MODE_RIGHT, false}, {AIRBLADDER_MODE_KEEP, true}};
  for (const auto& c : cases) {
    RecordingDialog dialog;
    HWND h = Open(dialog);
    PaintManager& pm = dialog.GetPaintManager();
    ASSERT_EQ(pm.SetAirBladderMsg(L"tip", POINT{200, 100}, AIRBLADDER_TYPE_STAY, c.mode), 1);
    backend->Activate(h, false);
    Pump();
    EXPECT_EQ(pm.GetAirBladder()->IsShown(), c.shown_after) << "mode " << c.mode;
  }
}

TEST_F(BalloonTest, OnlyTheOwnerThatShowedTheBalloonMayHideIt) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  EXPECT_EQ(pm.ShowAirBladder(1, 7), 0);  // nothing to show before the first message
  ASSERT_EQ(pm.SetAirBladderMsg(L"tip", POINT{200, 100}, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_AUTO), 1);
  EXPECT_EQ(pm.ShowAirBladder(1, 7), 1);
  EXPECT_EQ(pm.ShowAirBladder(0, 8), 0);
  EXPECT_TRUE(pm.GetAirBladder()->IsShown());
  EXPECT_EQ(pm.ShowAirBladder(0, 7), 1);
  EXPECT_FALSE(pm.GetAirBladder()->IsShown());
}

}  // namespace
}  // namespace tessel_test
