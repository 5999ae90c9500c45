// Dialogs and their manager: start-up, closing with a result, mouse and keyboard routing,
// focus order, control timers.

#include <thread>

#include "TesselFixture.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/MAirBladder.h"

namespace tessel_test {
namespace {

using DialogTest = HeadlessTest;

// The second Create, with a different title, style and rectangle, hands back the first window and
// makes no new one. IsClass matches "MDialog" only with its exact case, and a plain MObject does
// not claim that class.
TEST_F(DialogTest, CreateRunsInitUIOnceWithTheClientAndKeepsTheFirstWindow) {
  RecordingDialog dialog;
  HWND first = Open(dialog);
  ASSERT_TRUE(first);
  // InitUI has run exactly once and was given the client rectangle, 400 by 300 at the origin,
  // which Open sets up by default.
  EXPECT_EQ(dialog.initCount, 1);
  EXPECT_EQ(dialog.initClient, CRect(0, 0, 400, 300));
  EXPECT_EQ(dialog.Create(nullptr, L"again", WS_POPUP, 0, CRect(0, 0, 10, 10)), first);
  EXPECT_EQ(dialog.IsClass(L"MDialog"), 1);
  EXPECT_EQ(dialog.IsClass(L"mdialog"), 0);
  MObject plain;
  EXPECT_EQ(plain.IsClass(L"MDialog"), 0);
}

// Each closing operation is paired with the value its modal loop returns. 1, 2, 6 and 7 match the
// Win32 IDOK, IDCANCEL, IDYES and IDNO, and DoClose gives the same 2 as DoCancel.
TEST_F(DialogTest, ClosingOperationsReturnTheirResultFromTheModalLoop) {
  const struct {
    int (MDialog::*close)();
    UINT result;
  } cases[] = {{&MDialog::DoOK, 1}, {&MDialog::DoCancel, 2}, {&MDialog::DoClose, 2}, {&MDialog::DoYes, 6},
               {&MDialog::DoNo, 7}};
  for (const auto& c : cases) {
    // A fresh dialog for each case, because the window is destroyed once its loop ends.
    RecordingDialog dialog;
    Open(dialog);
    (dialog.*c.close)();
    // The close was requested before ShowModal ran, and the loop still returns that close's
    // result.
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), c.result);
    EXPECT_FALSE(Win::IsWindow(dialog.GetSafeHwnd()));
  }
}

// The posted WM_CLOSE is handled first, so its wParam 42 becomes the result and the later DoOK
// finds no window. A second ShowModal on the dead dialog returns 0xFFFFFFFF at once, and DoOK then
// reports 0.
TEST_F(DialogTest, ACloseFromAnyoneElseReturnsItsWParamAndClosingTwiceIsHarmless) {
  RecordingDialog dialog;
  HWND hwnd = Open(dialog);
  Win::PostMessageW(hwnd, WM_CLOSE, 42, 0);
  dialog.DoOK();  // arrives after the window is gone
  EXPECT_EQ(dialog.ShowModal(SW_SHOW), 42u);
  EXPECT_EQ(dialog.ShowModal(SW_SHOW), 0xFFFFFFFFu);
  EXPECT_EQ(dialog.DoOK(), 0);
  // Drains whatever the late DoOK left in the queue, so nothing carries into the next test.
  Pump();
}

TEST_F(DialogTest, TheWindowManagersCloseIsTheDialogsOwnCloseHandling) {
  // By default a dialog's cancel; a window the user may not close this way ignores it.
  RecordingDialog dialog;
  HWND h = Open(dialog);
  // The backend's close request stands for the window manager's close button.
  backend->CloseRequest(h);
  EXPECT_EQ(dialog.ShowModal(SW_SHOW), static_cast<UINT>(IDCANCEL));

  struct Unclosable : RecordingDialog {
    // Counts the request and does not call the base handler, so nothing closes the window.
    LONG OnCloseRequest() override { return ++requests; }
    int requests = 0;
  } waiting;
  HWND w = Open(waiting);
  backend->CloseRequest(w);
  Pump();
  EXPECT_EQ(waiting.requests, 1);
  EXPECT_TRUE(Win::IsWindow(w));
}

// While the child's modal loop runs, the owner is disabled, and a close request aimed at it must
// not reach its handler. Once the loop ends, the owner is enabled and a second request closes it
// with IDCANCEL.
TEST_F(DialogTest, ADisabledOwnerIgnoresTheCloseRequestWhileItsModalChildRuns) {
  struct CountingOwner : RecordingDialog {
    LONG OnCloseRequest() override {
      ++requests;
      return RecordingDialog::OnCloseRequest();
    }
    int requests = 0;
  } owner;
  struct Child : RecordingDialog {
    // Runs inside the child's modal loop, so the owner is still disabled when the request is made.
    void OnTimer(UINT) override {
      KillTimer(1);
      bench->CloseRequest(GetParentHwnd());  // the user clicks the owner's close button
      // Delivers the request before DoOK ends the loop, so the zero count below reflects a request
      // that was really handled.
      HeadlessBackend::PumpPending();
      DoOK();
    }
    HeadlessBackend* bench = nullptr;
  } child;
  child.bench = backend;
  HWND ownerWnd = Open(owner);
  child.Create(ownerWnd, L"child", WS_POPUP, 0, CRect(0, 0, 100, 80));
  child.SetTimer(1, 10);
  EXPECT_EQ(child.ShowModal(SW_SHOW), 1u);
  Pump();
  // The request made during the modal loop left no trace in the owner.
  EXPECT_EQ(owner.requests, 0);
  EXPECT_TRUE(Win::IsWindow(ownerWnd));
  backend->CloseRequest(ownerWnd);  // enabled again: now it closes
  EXPECT_EQ(owner.ShowModal(SW_SHOW), static_cast<UINT>(IDCANCEL));
  EXPECT_EQ(owner.requests, 1);
}

// The child's window is destroyed by the backend while its modal loop is running, and no close
// operation has set a result. The loop must still end, with 0, and leave no handle or
// paint-manager state behind.
TEST_F(DialogTest, AModalDialogDestroyedFromOutsideEndsItsLoopCleanly) {
  struct Child : RecordingDialog {
    void OnTimer(UINT) override {
      KillTimer(1);
      bench->DestroyFromOutside(GetSafeHwnd());
    }
    int OnDestroy() override { return ++destroyed; }
    HeadlessBackend* bench = nullptr;
    int destroyed = 0;
  } child;
  child.bench = backend;
  RecordingDialog owner;
  HWND ownerWnd = Open(owner);
  HWND childWnd = child.Create(ownerWnd, L"child", WS_POPUP, 0, CRect(0, 0, 100, 80));
  // A control timer, a control MTimer and a dialog MTimer are all left running, so the outside
  // destruction has to tear them down in the middle of the loop.
  ProbeControl* probe = AddProbe(child, 3, CRect(0, 0, 50, 50));
  probe->SetRunTimer(1);
  probe->AddMTimer();
  child.SetMTimer(5);
  child.SetTimer(1, 10);
  EXPECT_EQ(child.ShowModal(SW_SHOW), 0u);
  EXPECT_FALSE(Win::IsWindow(childWnd));
  // OnDestroy runs exactly once, even though no close operation started the destruction.
  EXPECT_EQ(child.destroyed, 1);
  EXPECT_EQ(child.GetSafeHwnd(), nullptr);
  // The owner, disabled for the modal loop, is enabled again even though the loop ended
  // abnormally.
  EXPECT_TRUE(Win::IsWindowEnabled(ownerWnd));
  EXPECT_FALSE(child.GetPaintManager().IsInitialised());  // its data went the usual way
}

// Inside the child's loop the owner reports disabled (0), and after the loop it is enabled again.
// The initial -1 would show that the timer never fired.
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
  // The owner sits at (100, 100) and is 400 by 300, so its centre is (300, 250). The 100 by 80
  // child is centred there: left 300 - 50 = 250, top 250 - 40 = 210.
  EXPECT_EQ(child.GetWindowRect(), CRect(250, 210, 350, 290));
  child.SetTimer(1, 10);
  EXPECT_EQ(child.ShowModal(SW_SHOW), 1u);
  EXPECT_EQ(child.ownerEnabledInside, 0);
  EXPECT_TRUE(Win::IsWindowEnabled(ownerWnd));
}

// RunOnWindowThread called from a worker only queues the callables. They run, in call order, when
// the dialog's thread pumps. After the window is gone the call returns 0 and the callable never
// runs.
TEST_F(DialogTest, AnotherThreadReachesTheDialogOnlyThroughCallsOnItsThread) {
  RecordingDialog dialog;
  Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  std::vector<int> enabledSeen;
  std::thread worker([&] {
    dialog.RunOnWindowThread([&] { probe->SetEnabled(0), enabledSeen.push_back(probe->IsEnabled()); });
    dialog.RunOnWindowThread([&] { probe->SetEnabled(1), enabledSeen.push_back(probe->IsEnabled()); });
  });
  // The worker is joined before any pumping, so an empty vector here proves the worker ran nothing
  // itself.
  worker.join();
  EXPECT_TRUE(enabledSeen.empty());
  Pump();
  // Disable then enable, in the order the worker queued them.
  EXPECT_EQ(enabledSeen, (std::vector<int>{0, 1}));
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.RunOnWindowThread([&] { enabledSeen.push_back(-1); }), 0);
  Pump();
  // Still two entries: the callable queued after destruction was dropped.
  EXPECT_EQ(enabledSeen.size(), 2u);
}

// The dialog reflects WM_COMMAND and the two WM_CTLCOLOR messages to the child window named in
// lParam, as OCM_BASE plus the message. It returns whatever the child answered. A WM_COMMAND whose
// lParam is 0 names no child and is not reflected.
TEST_F(DialogTest, CommandAndColourMessagesFromAChildWindowAreReflectedToIt) {
  struct Edit {
    // Static storage, because the window procedure is a plain function with no object to record
    // into.
    static std::vector<MSG>& Seen() {
      static std::vector<MSG> seen;
      return seen;
    }
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      // Ordinary messages go to the default procedure, so only reflected ones are recorded.
      if (m < OCM_BASE) return Win::DefWindowProcW(h, m, w, l);
      Seen().push_back({h, m, w, l, 0, {}});
      return 0x5151;
    }
  };
  // The static log outlives earlier tests and has to be emptied first.
  Edit::Seen().clear();
  RecordingDialog dialog;
  HWND h = Open(dialog);
  Win::RegisterClassW(L"FSEditWindow", &Edit::Proc, 0);
  HWND edit = Win::CreateWindowExW(0, L"FSEditWindow", L"", WS_POPUP, 0, 0, 10, 10, h, nullptr, nullptr);
  const LPARAM child = reinterpret_cast<LPARAM>(edit);
  for (UINT msg : {WM_COMMAND, WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC})
    EXPECT_EQ(Win::SendMessageW(h, msg, 0x03000007, child), 0x5151) << msg;
  Win::SendMessageW(h, WM_COMMAND, 0x03000007, 0);  // a menu's or an accelerator's: not reflected
  ASSERT_EQ(Edit::Seen().size(), 3u);
  EXPECT_EQ(Edit::Seen()[0].message, OCM_BASE + WM_COMMAND);
  EXPECT_EQ(Edit::Seen()[1].message, OCM_BASE + WM_CTLCOLOREDIT);
  EXPECT_EQ(Edit::Seen()[2].message, OCM_BASE + WM_CTLCOLORSTATIC);
  // High word 3 and low word 7 arrive unchanged alongside the reflected message.
  EXPECT_EQ(Edit::Seen()[0].wParam, 0x03000007u);
  EXPECT_EQ(Edit::Seen()[0].lParam, child);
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
  // Centring a 2500 by 1200 window in 1920 by 1040 would put it at (-290, -80). It is clamped to
  // the work area's top-left instead.
  EXPECT_EQ(huge.GetWindowRect().TopLeft(), CPoint(0, 0));
}

// A move over the control makes it the hover control. A click then gives it one press and one
// release, notifies the dialog with code 1 and then code 2 for id 7, and gives it the focus.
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
  // MouseDown alone, so the tooltip is hidden by the press itself and not by a release.
  backend->MouseDown(h, 20, 20);
  Pump();
  EXPECT_FALSE(pm.IsTooltipShown());
  EXPECT_FALSE(Win::IsWindowVisible(pm.GetToolTipWnd()));
  EXPECT_EQ(probe->downs.size(), 1u);
}

// The tip must reappear on every one of three entries, both for a top-level control and for one
// nested in a panel. The second away point, (300, 150), is still inside the panel but outside its
// child, so leaving a child for its parent also counts as leaving.
TEST_F(DialogTest, ATooltipShowsAgainEachTimeThePointerReEntersItsControl) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* top = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  top->SetTooltip(L"top level");
  MPanel* panel = AddPanel(dialog, 8, CRect(150, 10, 350, 200));
  ProbeControl* inner = AddChild(panel, 9, CRect(160, 20, 220, 60));
  inner->SetTooltip(L"inside a panel");
  const struct {
    CPoint in, away;
    const wchar_t* text;
  } cases[] = {{{20, 20}, {300, 250}, L"top level"}, {{170, 30}, {300, 150}, L"inside a panel"}};
  for (const auto& c : cases) {
    for (int entry = 1; entry <= 3; ++entry) {
      backend->MouseMove(h, c.in.x, c.in.y);
      Pump();
      EXPECT_TRUE(pm.IsTooltipShown()) << "entry " << entry;
      EXPECT_EQ(pm.GetTooltipText(), c.text);
      backend->MouseMove(h, c.away.x, c.away.y);
      Pump();
      EXPECT_FALSE(pm.IsTooltipShown()) << "after entry " << entry;
    }
  }
  // A press answers the tip: it stays away while the pointer stays on the control.
  backend->MouseMove(h, 20, 20);
  // Moving to (25, 22) stays on the same control, so the press keeps the tip hidden.
  backend->Click(h, 20, 20);
  backend->MouseMove(h, 25, 22);
  Pump();
  EXPECT_FALSE(pm.IsTooltipShown());
}

// Once pressed, the control keeps getting mouse messages through the capture. The release arrives
// with its raw point (600, 20), outside the window. The hover is cleared because the point is off
// the control, and without a release on the control there is no click notification.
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
  // Losing activation in the middle of a press makes the paint manager release the control itself,
  // since no real mouse-up will come.
  backend->Activate(h, false);
  Pump();
  ASSERT_EQ(probe->ups.size(), 1u);
  // (-1, -1) marks a release that came from no real pointer position.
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
  // With no press, deactivation sends a move to (-1, -1) so the control stops hovering, and no
  // release.
  ASSERT_FALSE(probe->moves.empty());
  EXPECT_EQ(probe->moves.back(), CPoint(-1, -1));
  EXPECT_TRUE(probe->ups.empty());
}

// The press at (300, 200) is on the background, so it starts a window move. The move follows the
// last point (450, 260): a shift of (150, 60) takes the window from (100, 100) to (250, 160). The
// point (500, 300) lies past the 400-wide client area and does not change the outcome.
TEST_F(DialogTest, AQuickFlickOnTheBackgroundMovesTheWindowAllTheWay) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  // Press, travel and release all arrive before the window handles the press; part of the
  // travel is outside the window.
  backend->MouseMove(h, 300, 200);
  backend->MouseDown(h, 300, 200);
  backend->MouseMove(h, 340, 220);
  backend->MouseMove(h, 500, 300);
  backend->MouseMove(h, 450, 260);
  backend->MouseUp(h, 450, 260);
  Pump();
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), CPoint(250, 160));
  // Ending the move is not a release for any control, not even one that is hovered later.
  EXPECT_TRUE(probe->ups.empty());  // the end of a move is no release for a control
  // The next press is an ordinary one again.
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(probe->downs.size(), 1u);
  // The ordinary click leaves the window where the move put it.
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), CPoint(250, 160));
}

// Double clicks are judged by the timestamps carried on the events, not by when they are read. 200
// ms apart but read 2 s later is still a double click. 900 ms apart and read together is two
// presses.
TEST_F(DialogTest, DoubleClicksAreTimedByTheEventsOwnTimestamps) {
  const struct {
    DWORD first, second;
    uint64_t readGapMs;  // how long after the first click the second one is read
    size_t expectedPresses, expectedDoubleClicks;
  } cases[] = {
      {10000, 10200, 2000, 1, 1},  // a double click read late is still one
      {10000, 10900, 0, 2, 0},     // two clicks read together are not one
  };
  for (const auto& c : cases) {
    struct Counting : RecordingDialog {
      int OnLButtonDblClk(UINT, CPoint) override { return ++doubleClicks; }
      int OnLButtonDown(UINT, CPoint) override { return ++presses; }
      size_t presses = 0, doubleClicks = 0;
    } dialog;
    HWND h = Open(dialog);
    // With auto-advance off, only AdvanceClock moves the backend clock, so readGapMs is the only
    // time that passes between the two clicks.
    backend->SetAutoAdvance(false);
    backend->MouseMove(h, 300, 200);
    backend->MouseDown(h, 300, 200, 0, c.first);
    backend->MouseUp(h, 300, 200, 0, c.first + 50);
    backend->AdvanceClock(c.readGapMs);
    backend->MouseDown(h, 300, 200, 0, c.second);
    backend->MouseUp(h, 300, 200, 0, c.second + 50);
    Pump();
    EXPECT_EQ(dialog.presses, c.expectedPresses) << c.second - c.first;
    EXPECT_EQ(dialog.doubleClicks, c.expectedDoubleClicks) << c.second - c.first;
  }
}

// The second press of a double click has to set the pressed state, the capture and the focus, just
// as a first press does.
TEST_F(DialogTest, ADoubleClickIsAPressWithItsCaptureFocusAndPressedState) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 7, CRect(10, 10, 110, 50));
  PaintManager& pm = dialog.GetPaintManager();
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  // The focus is cleared so that getting it back below proves the second press sets it.
  pm.SetFocusControl(nullptr);
  backend->MouseDown(h, 20, 20);  // the second press of a double click
  Pump();
  EXPECT_TRUE(pm.IsPressed());
  EXPECT_TRUE(pm.IsCaptured());
  EXPECT_EQ(pm.GetFocusControl(), probe);
  backend->MouseMove(h, 600, 20);  // held and dragged away: the control keeps the mouse
  backend->MouseUp(h, 600, 20);
  Pump();
  // Two releases: the first click's and this dragged one, at its raw point outside the window.
  ASSERT_EQ(probe->ups.size(), 2u);
  EXPECT_EQ(probe->ups.back(), CPoint(600, 20));
  EXPECT_FALSE(pm.IsPressed());
}

// The window starts at (100, 100). With dragging enabled, a 30 by 10 drag on empty space moves it
// to (130, 110). With dragging disabled it stays put.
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

// Each whole 120 of wheel delta is one step: 0 for a positive delta, 1 for a negative one. -240
// gives two 1s, 360 gives three 0s, and 60, less than a notch, gives none.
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
  // Added after `hovered` and covering it, so hit-testing at (20, 20) picks this control.
  ProbeControl* under = AddProbe(dialog, 8, CRect(0, 0, 200, 100));
  hovered->acceptScroll = 0;
  backend->MouseMove(h, 20, 20);
  Pump();
  ASSERT_EQ(dialog.GetPaintManager().GetHoverControl(), under);  // the last control containing the point
  under->acceptScroll = 0;
  // With no focus control, the step goes to the hover control first and then down the control
  // list.
  dialog.GetPaintManager().SetFocusControl(nullptr);
  backend->Wheel(h, 20, 20, -120);
  Pump();
  EXPECT_EQ(hovered->scrolls.size(), 1u);
  // `hovered` refused once in the list walk. `under` refused twice, once as the hover control and
  // once in the list walk.
  EXPECT_EQ(under->scrolls.size(), 2u);  // once as hover, once in the list walk
}

// Tab visits only visible tab stops. `skipped` has none and `hidden` is invisible, so focus cycles
// between a and b, wrapping after the last. Shift+Tab from a steps back to b.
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
    // Each message goes through PreTranslateMessage before dispatch, the way a message loop would
    // handle it, because Tab is handled there.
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
  // a gains the focus, loses it to b, gains it on the wrap, and loses it again to Shift+Tab.
  EXPECT_EQ(a->focusChanges, (std::vector<int>{1, 0, 1, 0}));
  (void)h;
}

TEST_F(DialogTest, TabWithoutTabStopsChangesNothingAndPassesTheKeyOn) {
  RecordingDialog dialog;
  Open(dialog);
  AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  MSG tab{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  // 0 means the key was not consumed, so it continues to ordinary dispatch.
  EXPECT_EQ(dialog.PreTranslateMessage(&tab), 0);
  EXPECT_EQ(dialog.GetPaintManager().GetFocusControl(), nullptr);
}

TEST_F(DialogTest, TabWithAFocusedControlAndNoOtherTabStopKeepsTheFocusAndPassesTheKeyOn) {
  RecordingDialog dialog;
  Open(dialog);
  ProbeControl* focused = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  ProbeControl* onlyStop = AddProbe(dialog, 2, CRect(20, 0, 30, 10));
  PaintManager& pm = dialog.GetPaintManager();
  MSG tab{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  pm.SetFocusControl(focused);
  EXPECT_EQ(dialog.PreTranslateMessage(&tab), 0);  // no tab stop at all
  EXPECT_EQ(pm.GetFocusControl(), focused);
  onlyStop->SetTabStop(1);
  pm.SetFocusControl(onlyStop);
  EXPECT_EQ(dialog.PreTranslateMessage(&tab), 0);  // the only tab stop already has the focus
  EXPECT_EQ(pm.GetFocusControl(), onlyStop);
  // The only focus change is the SetFocusControl call: Tab did not re-focus the control that
  // already had the focus.
  EXPECT_EQ(onlyStop->focusChanges, std::vector<int>{1});
}

// The whole burst is queued before any of it is handled. Each key must still carry the modifier
// that was down when it was pressed, not the state at the time it is read.
TEST_F(DialogTest, KeysCarryTheModifiersOfTheirOwnMomentWhenTheQueueIsReadLate) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 100, 100));
  probe->acceptKeys = 1;
  backend->MouseMove(h, 30, 30);
  Pump();
  // A burst read before the window handles any of it, as a fast typist's Ctrl+A, Ctrl+B,
  // Shift+C, D arrives.
  backend->KeyDown(VK_CONTROL);
  backend->KeyDown('A'), backend->KeyUp('A');
  backend->KeyDown('B'), backend->KeyUp('B');
  backend->KeyUp(VK_CONTROL);
  backend->KeyDown(VK_SHIFT);
  backend->KeyDown('C'), backend->KeyUp('C');
  backend->KeyUp(VK_SHIFT);
  backend->KeyDown('D'), backend->KeyUp('D');
  Pump();
  std::vector<std::pair<UINT, UINT>> seen;
  // Only the letter keys are kept, because the modifier keys themselves also reach the control.
  for (size_t i = 0; i < probe->keys.size(); ++i)
    if (probe->keys[i] >= 'A' && probe->keys[i] <= 'D') seen.push_back({probe->keys[i], probe->modifiers[i]});
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{{'A', VK_CONTROL}, {'B', VK_CONTROL}, {'C', VK_SHIFT}, {'D', 0}}));
  // Once Control's key-up has been handled, its state reads as released.
  EXPECT_EQ(Win::GetAsyncKeyState(VK_CONTROL), 0);
}

// Keys go to the hover control first. When it does not take a key, the key goes on down the list,
// so both controls record 'A'. Once Ctrl+B is the hover control's hot key, the hover control takes
// it and `first` never sees it.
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

// Control timers use 240 slots, 0..239, numbered from kControlTimerBase. The first one handed out
// is slot 17. Each new pair takes the next slot up to 239, then wraps to 0. Allocation stops when
// every slot is in use.
TEST_F(DialogTest, ControlTimerIdsRunThroughTheirOwnRangeFromSlot17AndWrap) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  std::vector<UINT> slots;
  for (UINT key = 0; key < 300; ++key) {
    if (!pm.SetTimer(probe, key, 1000)) break;
    const UINT id = pm.GetTimerID(probe, key);
    ASSERT_TRUE(IsControlTimerId(id)) << id;
    slots.push_back(id - kControlTimerBase);
  }
  ASSERT_EQ(slots.size(), 240u);
  EXPECT_EQ(slots[0], 17u);
  EXPECT_EQ(slots[1], 18u);
  // Index 239 - 17 = 222 holds slot 239, the last before the wrap.
  EXPECT_EQ(slots[239 - 17], 239u);
  EXPECT_EQ(slots[239 - 17 + 1], 0u);
  // Re-arming a killed pair reuses its id and does not advance the counter.
  pm.KillTimer(probe, 5);
  EXPECT_EQ(pm.SetTimer(probe, 5, 100), 1);
  // Key 5 was the sixth pair armed, so it gets back slots[5], slot 22.
  EXPECT_EQ(pm.GetTimerID(probe, 5), kControlTimerBase + slots[5]);
  EXPECT_EQ(pm.SetTimer(probe, 5, 100), 0);  // still running
  // Every id is taken: a new pair fails instead of sharing one.
  EXPECT_EQ(pm.SetTimer(probe, 1000, 100), 0);
}

// Control timer ids are kControlTimerBase plus a slot, so the window may still use 200 while
// control slot 200 is taken. The window may not claim an id inside the control range. A window
// tick is not routed to any control.
TEST_F(DialogTest, ControlTimersAndTheWindowsOwnTimersNeverShareAnId) {
  struct TimedDialog : RecordingDialog {
    void OnTimer(UINT id) override { windowTicks.push_back(id); }
    std::vector<UINT> windowTicks;
  } dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  backend->SetAutoAdvance(false);
  // Enough control timers that every slot, 200 among them, is handed out.
  for (UINT key = 0; key < 240; ++key) ASSERT_EQ(pm.SetTimer(probe, key, 100000), 1);
  ASSERT_EQ(dialog.SetTimer(200, 2000), 200u);  // the main window's update-check timer
  EXPECT_EQ(dialog.SetTimer(kControlTimerBase + 7, 10), 0u);
  // Two seconds in 10 ms steps: the 2000 ms window timer fires once, and the 100000 ms control
  // timers never fire.
  backend->RunFor(2000, 10);
  EXPECT_EQ(dialog.windowTicks, std::vector<UINT>{200});
  EXPECT_EQ(probe->timerCalls, 0);  // the window's tick is not a control's
  for (UINT key = 0; key < 240; ++key) EXPECT_NE(pm.GetTimerID(probe, key), 200u);
}

TEST_F(DialogTest, ControlTimerTicksReachTheControlUntilItIsRemoved) {
  RecordingDialog dialog;
  Open(dialog);
  PaintManager& pm = dialog.GetPaintManager();
  ProbeControl* probe = AddProbe(dialog, 1, CRect(0, 0, 10, 10));
  backend->SetAutoAdvance(false);
  ASSERT_EQ(pm.SetTimer(probe, 100, 30), 1);
  // 95 ms in 5 ms steps fires the 30 ms timer at 30, 60 and 90.
  backend->RunFor(95, 5);
  EXPECT_EQ(probe->timerCalls, 3);
  const UINT id = pm.GetTimerID(probe, 100);
  pm.RemoveControl(probe);
  // A tick already posted for the removed control must still be handled while the control is gone.
  Win::PostMessageW(dialog.GetSafeHwnd(), WM_TIMER, id, 0);  // one already on its way
  backend->RunFor(100, 5);
  // The removal released the pair's id.
  EXPECT_EQ(pm.GetTimerID(probe, 100), 0u);
}

// The dialog removes the control while handling that control's press notification. The click that
// would have followed is not sent, so only one note arrives.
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

// A message overlay holds alpha 255 for 3000 ms, then drops 10 every 50 ms. At 3050 it is 245. 30
// more steps would take it below zero, and it stops at 0.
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

// The first value is shown at once. After that the shown value moves toward the target by 2 every
// 10 ms: 3 becomes 5 after one tick. When the next step would pass the target, it lands on the
// target itself, so 49 becomes 50. Reaching 100 starts the fade at once, with no hold.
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
  // From 3 to 50 takes 24 steps, within the 30 ticks run.
  backend->RunFor(10 * 30);
  EXPECT_EQ(pm.GetProgress(), 50);
  pm.SetProgress(100, L"c", CRect());
  backend->RunFor(10 * 30);
  EXPECT_EQ(pm.GetProgress(), 100);
  backend->RunFor(60);
  EXPECT_LT(pm.GetMessageAlpha(), 255);  // fading starts at once after 100
}

using BalloonTest = HeadlessTest;

// A normal balloon stays shown through 4990 ms and is hidden by 5010 ms. A STAY balloon is still
// shown after 6 s. A null text is refused with 0 and leaves the previous text in place.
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

// The second argument names the owner. Only the owner that showed the balloon, 7, can hide it; a
// hide from 8 is refused with 0 and the balloon stays. Before any message has been set there is
// nothing to show.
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
