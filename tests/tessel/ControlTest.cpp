// Controls: the routing inside a control tree, notifications through containers, the
// factory and its registration, and the button base.

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>

#include "TesselFixture.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/MButtonBase.h"
#include "tessel/framework/ControlFactory.h"

namespace tessel_test {
namespace {

using ControlTest = HeadlessTest;

// Id 77 sits two panels down and must still be found. Id 88 is given to two siblings: one appended
// with first argument 0, one with 1. The lookup must return the one appended with 1, which is what
// the test name calls controls before areas. An id nobody holds gives nullptr.
TEST_F(ControlTest, GetControlSearchesDepthFirstControlsBeforeAreas) {
  RecordingDialog dialog;
  Open(dialog);
  MPanel* page = AddPanel(dialog, 30, CRect(0, 0, 300, 300));
  auto* sub = AddChild<MPanel>(page, 31, CRect(0, 0, 100, 100));
  auto* deep = AddChild(sub, 77, CRect(0, 0, 10, 10));
  auto* areaTwin = page->AppendChild(0, std::make_unique<ProbeControl>(page, 88, CRect(0, 0, 10, 10)));
  auto* controlTwin = page->AppendChild(1, std::make_unique<ProbeControl>(page, 88, CRect(0, 0, 10, 10)));
  EXPECT_EQ(dialog.GetControl(77), deep);
  EXPECT_EQ(dialog.GetControl(88), controlTwin);
  // Guards the test itself: if the two twins were the same object, the lookup check for id 88
  // above would prove nothing.
  EXPECT_NE(areaTwin, controlTwin);
  EXPECT_EQ(dialog.GetControl(99), nullptr);
}

// Both children cover 0..50 by 0..50, so the point 10,10 lies in each; the press must reach only
// the one added last.
TEST_F(ControlTest, APressOnOverlappingChildrenGoesToTheLaterOne) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  MPanel* panel = AddPanel(dialog, 40, CRect(0, 0, 200, 200));
  ProbeControl* early = AddChild(panel, 41, CRect(0, 0, 50, 50));
  ProbeControl* late = AddChild(panel, 42, CRect(0, 0, 50, 50));
  backend->MouseMove(h, 10, 10);
  backend->MouseDown(h, 10, 10);
  Pump();
  EXPECT_TRUE(early->downs.empty());
  ASSERT_EQ(late->downs.size(), 1u);
  // Moving out while pressed keeps the moves flowing to the pressed child.
  backend->MouseMove(h, 120, 120);
  Pump();
  ASSERT_FALSE(late->moves.empty());
  // 120,120 is far outside the 50 by 50 child, so a move recorded there proves the pressed child
  // keeps receiving the mouse after leaving its rect.
  EXPECT_EQ(late->moves.back(), CPoint(120, 120));
  backend->MouseUp(h, 120, 120);
  Pump();
  // Notifications pass through the panel to the dialog with the child's id.
  ASSERT_FALSE(dialog.notes.empty());
  EXPECT_EQ(dialog.notes[0].id, 42u);
}

// Two clicks in a row at one point form the double click of the test name. In mode zero it must
// count as a second ordinary press: the probe sees two downs and the dialog two notifications with
// code 1, the code the button cases below use for a press.
TEST_F(ControlTest, ADoubleClickInModeZeroIsASecondPress) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  ProbeControl* probe = AddProbe(dialog, 1, CRect(10, 10, 60, 60));
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(probe->downs.size(), 2u);
  EXPECT_EQ(std::count_if(dialog.notes.begin(), dialog.notes.end(), [](const Note& n) { return n.code == 1; }), 2);
}

// Two nested panels give the double click two containers to pass through. With acceptPress at 0
// the probe does not claim the press. It must still see exactly one down and one up per click,
// with no extra delivery from either panel level.
TEST_F(ControlTest, ADoubleClickInsideAContainerIsOneSecondPress) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  MPanel* outer = AddPanel(dialog, 40, CRect(0, 0, 200, 200));
  auto* inner = AddChild<MPanel>(outer, 41, CRect(0, 0, 150, 150));
  ProbeControl* probe = AddChild(inner, 42, CRect(10, 10, 60, 60));
  probe->acceptPress = 0;  // a press it does not claim must not be offered again
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(probe->downs.size(), 2u);
  EXPECT_EQ(probe->ups.size(), 2u);
}

// Each row says whether the dialog factory and the panel factory accept a name. Matching is
// case-exact: carea is refused where CArea is taken. The empty name and unknown names are refused,
// and MPanel and MScroll are in neither factory.
TEST(FactoryTest, EachFactoryAcceptsItsOwnNames) {
  using namespace ControlFactory;
  const struct {
    const wchar_t* name;
    bool dialog, panel;
  } cases[] = {{L"CArea", true, true},          {L"BatteryCtrl", true, false}, {L"DPIControl", false, true},
               {L"CComboBoxList", true, false}, {L"KeyFuncControl", false, true}, {L"UpgradeButton", false, true},
               {L"MPanel", false, false},       {L"MScroll", false, false},    {L"carea", false, false},
               {L"", false, false},             {L"Nonsense", false, false}};
  for (const auto& c : cases) {
    // The name is narrowed one wchar_t at a time only for the failure message; every name here is
    // plain ASCII.
    EXPECT_EQ(Accepts(kDialogFactory, c.name), c.dialog) << std::string(c.name, c.name + wcslen(c.name));
    EXPECT_EQ(Accepts(kPanelFactory, c.name), c.panel) << std::string(c.name, c.name + wcslen(c.name));
  }
  // Find returns the row for a name; these checks pin the title and enabled-source columns of
  // three rows.
  EXPECT_EQ(Find(L"MButton")->title, kTitle);
  EXPECT_EQ(Find(L"MButton")->enabled, kEnabledFromB);
  EXPECT_EQ(Find(L"CirclePalette")->enabled, kEnabledOne);
  EXPECT_EQ(Find(L"MText")->enabled, kNoEnabled);
}

// The last two create arguments are the visible and enabled values, the same order as
// RegisteredProbe's constructor below. CreateArea puts CArea in the manager's area list. The
// control list stays empty because the dialog factory refuses DPIControl and the empty name.
TEST_F(ControlTest, FactoriesCreateKnownClassesAndReturnNullOtherwise) {
  RecordingDialog dialog;
  Open(dialog);
  MControl* area = dialog.CreateArea(L"CArea", 3, CRect(0, 0, 10, 10), nullptr, 1, 0);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->IsEnabled(), 1);  // CArea always starts enabled
  EXPECT_EQ(dialog.GetPaintManager().GetAreas().size(), 1u);
  EXPECT_EQ(dialog.CreateControl(L"DPIControl", 4, CRect()), nullptr);
  EXPECT_EQ(dialog.CreateControl(L"", 4, CRect()), nullptr);
  EXPECT_EQ(dialog.GetPaintManager().GetControls().size(), 0u);
  MPanel* panel = AddPanel(dialog, 50, CRect(0, 0, 100, 100));
  // BatteryCtrl is accepted only by the dialog factory, so the panel's factory returns nullptr.
  EXPECT_EQ(panel->CreateControl(L"BatteryCtrl", 51, CRect(), nullptr, 1, 1), nullptr);
  MControl* inPanel = panel->CreateArea(L"CArea", 52, CRect(0, 0, 5, 5), nullptr, 0, 1);
  ASSERT_TRUE(inPanel);
  // Visible was passed as 0 and is kept, unlike the enabled value given to the first area.
  EXPECT_EQ(inPanel->IsVisible(), 0);
  // A control made inside a panel reports the dialog's paint manager, not one belonging to the
  // panel.
  EXPECT_EQ(inPanel->GetManager(), &dialog.GetPaintManager());
}

// Both overrides write to one shared log so the order across levels can be compared. Each
// notification reaches the panel first and then the dialog, press (code 1) before click (code 2).
// The panel returning 0 does not stop it from going on.
TEST_F(ControlTest, APanelHearsItsChildrensNotificationsBeforeTheyGoOnToTheDialog) {
  std::vector<std::string> heard;
  struct ListeningPanel : MPanel {
    ListeningPanel(MObject* parent, UINT id, CRect rect, std::vector<std::string>& log)
        : MPanel(parent, id, rect), log(log) {}
    LONG OnMessage(UINT id, UINT code, UINT, LONG) override {
      log.push_back("panel " + std::to_string(id) + "/" + std::to_string(code));
      return 0;
    }
    std::vector<std::string>& log;
  };
  struct LoggingDialog : RecordingDialog {
    explicit LoggingDialog(std::vector<std::string>& log) : log(log) {}
    LONG OnMessage(UINT id, UINT code, UINT w, LONG l) override {
      log.push_back("dialog " + std::to_string(id) + "/" + std::to_string(code));
      return RecordingDialog::OnMessage(id, code, w, l);
    }
    std::vector<std::string>& log;
  } dialog(heard);
  HWND h = Open(dialog);
  // AppendControl hands back the appended control as a base pointer; the cast restores the
  // ListeningPanel type built in the same statement.
  auto* panel = static_cast<ListeningPanel*>(dialog.GetPaintManager().AppendControl(
      1, std::make_unique<ListeningPanel>(&dialog, 40, CRect(0, 0, 200, 200), heard)));
  AddChild(panel, 41, CRect(10, 10, 60, 60));
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(heard, (std::vector<std::string>{"panel 41/1", "dialog 41/1", "panel 41/2", "dialog 41/2"}));
}

// A class of this test only; the name is one no part of the toolkit uses.
struct RegisteredProbe : ProbeControl {
  // This is the parent, id, rect, visible, enabled shape that Entry is instantiated with below.
  // The test expects the enabled value passed to Create to come back from IsEnabled.
  RegisteredProbe(MObject* parent, UINT id, CRect rect, int visible, int enabled) : ProbeControl(parent, id, rect) {
    SetVisible(visible);
    m_enabled = enabled;
  }
};

// A pending row registers a name with no class: the factory accepts the name but Create returns
// nullptr. A class row for the same name then replaces it and Register reports true. After that,
// neither another class nor a later pending row is taken, the row keeps its panel-only setting,
// and the table holds the name once.
TEST(FactoryTest, AClassRowReplacesItsPendingRowAndIsNotReplacedItself) {
  using namespace ControlFactory;
  const wchar_t* name = L"FactoryTestOnlyProbe";
  ASSERT_TRUE(Register(Pending(name, kNoTitle, kEnabledFromB, kPanelFactory)));
  EXPECT_TRUE(Accepts(kPanelFactory, name));
  EXPECT_EQ(Create(kPanelFactory, nullptr, name, 1, CRect(), nullptr, 1, 1), nullptr);  // not built yet
  EXPECT_TRUE(Register(Entry<RegisteredProbe, kNoTitle, kEnabledFromB>(name, kPanelFactory)));
  // Id 7, visible 1 and enabled 0 reach the RegisteredProbe constructor.
  auto made = Create(kPanelFactory, nullptr, name, 7, CRect(0, 0, 5, 5), nullptr, 1, 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetControlID(), 7u);
  EXPECT_EQ(made->IsEnabled(), 0);
  EXPECT_EQ(Create(kDialogFactory, nullptr, name, 1, CRect(), nullptr, 1, 1), nullptr);  // not this factory's
  // Neither a second class nor a late pending row displaces the first class.
  EXPECT_FALSE(Register(Entry<CArea, kNoTitle, kEnabledOne>(name, kBothFactories)));
  EXPECT_FALSE(Register(Pending(name, kTitle, kNoEnabled, kBothFactories)));
  EXPECT_EQ(Find(name)->factories, kPanelFactory);
  const auto table = Table();
  EXPECT_EQ(std::count_if(table.begin(), table.end(), [&](const Row& r) { return std::wcscmp(r.name, name) == 0; }),
            1);
  // The empty name is refused even as a pending row.
  EXPECT_FALSE(Register(Pending(L"", kTitle, kNoEnabled, kBothFactories)));
}

// A push button on the base, recording which states it rendered into its cache.
class TestButton : public MButtonBase {
 public:
  // DrawState records each state before the base draws it, so a test can count which slices were
  // rendered into the cache and in what order.
  TestButton(MObject* parent, UINT id, CRect rect) : MButtonBase(parent, id, rect, L"OK") {}
  std::vector<int> rendered;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override {
    rendered.push_back(state);
    MButtonBase::DrawState(cache, slice, state);
  }
};

// A radio-style button: a click checks it and unchecks its group.
class GroupButton : public MButtonBase {
 public:
  GroupButton(MObject* parent, UINT id, CRect rect) : MButtonBase(parent, id, rect, L"") {}
  // The class name differs from TestButton's. In the group test a TestButton with no group set
  // keeps its check, while a GroupButton in the same panel is cleared.
  const wchar_t* GetClassNameW() const override { return L"RadioButton"; }

 protected:
  // Checks itself, then clears the group; the clicked button still reads 1 afterwards, so the
  // reset leaves the caller checked. Code 2 is sent last, and the group test expects it as the
  // final notification.
  void OnClick(UINT, CPoint) override {
    SetCheck(1);
    ResetGroupCheck();
    SendMessageW(2);
  }
};

using ButtonBaseTest = HeadlessTest;

// Each case replays mouse steps on a fresh dialog, then checks the frame shown and the
// notification codes in order. Frame 0 is normal, 1 hover, 2 pressed. Code 1 comes with the press
// and code 2 only when the release lands back on the button. Dragging out and releasing, or losing
// activation mid-press, ends at frame 0 with no code 2.
TEST_F(ButtonBaseTest, StateFollowsTheMouseAndPressAndClickAreReported) {
  using Step = std::function<void(HeadlessBackend*, HWND)>;
  const Step moveIn = [](HeadlessBackend* b, HWND h) { b->MouseMove(h, 20, 20); };
  const Step down = [](HeadlessBackend* b, HWND h) { b->MouseDown(h, 20, 20); };
  const Step up = [](HeadlessBackend* b, HWND h) { b->MouseUp(h, 20, 20); };
  // 300,200 is outside the button's 10..110 by 10..50 rect.
  const Step moveAway = [](HeadlessBackend* b, HWND h) { b->MouseMove(h, 300, 200); };
  const Step upAway = [](HeadlessBackend* b, HWND h) { b->MouseUp(h, 300, 200); };
  const Step leaveWindow = [](HeadlessBackend* b, HWND h) { b->MouseMove(h, 600, 20); };
  const Step deactivate = [](HeadlessBackend* b, HWND h) { b->Activate(h, false); };
  const struct {
    const char* what;
    std::vector<Step> steps;
    int frame;
    std::vector<UINT> codes;
  } cases[] = {
      {"hover", {moveIn}, 1, {}},
      {"press", {moveIn, down}, 2, {1}},
      {"click", {moveIn, down, up}, 1, {1, 2}},
      {"pressed, dragged out, released outside", {moveIn, down, moveAway, upAway}, 0, {1}},
      {"hover, then the pointer leaves the window", {moveIn, leaveWindow}, 0, {}},
      {"window deactivated during the press", {moveIn, down, deactivate}, 0, {1}},
      {"double click: a second press and click", {moveIn, down, up, down, up}, 1, {1, 2, 1, 2}},
  };
  for (const auto& c : cases) {
    RecordingDialog dialog;
    HWND h = Open(dialog);
    auto* button = static_cast<TestButton*>(
        dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 5, CRect(10, 10, 110, 50))));
    for (const Step& step : c.steps) {
      step(backend, h);
      // Pumping after every step lets each input be handled before the next one is queued.
      Pump();
    }
    std::vector<UINT> codes;
    for (const Note& n : dialog.notes) codes.push_back(n.code);
    EXPECT_EQ(button->GetFrameIndex(), c.frame) << c.what;
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

// Disabled while hovered: frame 3 shows at once, and a click changes neither the frame nor the
// notes. On re-enabling the frame is 0, not hover 1, although the pointer has not moved.
TEST_F(ButtonBaseTest, ADisabledButtonShowsFrameThreeAndIgnoresTheMouse) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* button = static_cast<TestButton*>(
      dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 5, CRect(10, 10, 110, 50))));
  backend->MouseMove(h, 20, 20);
  Pump();
  button->SetEnabled(0);
  EXPECT_EQ(button->GetFrameIndex(), 3);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(button->GetFrameIndex(), 3);
  EXPECT_TRUE(dialog.notes.empty());
  button->SetEnabled(1);
  EXPECT_EQ(button->GetFrameIndex(), 0);  // no hover left over from before
}

// With eight frames the checked look adds 4 to the unchecked frame: checked normal is 4, checked
// hover 1+4=5, and unchecking while hovered gives 1. The first paint renders all eight states into
// one cache. Changing the title renders all eight again, 8+8=16.
TEST_F(ButtonBaseTest, CheckedStatesUseTheSecondHalfOfAnEightFrameStripFromTheSameCache) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* check = static_cast<TestButton*>(
      dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 5, CRect(10, 10, 110, 50))));
  auto* push = static_cast<TestButton*>(
      dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 6, CRect(10, 60, 110, 100))));
  check->SetImageCount(8);
  // Both calls return 1, for the nonzero 5 as for 1.
  EXPECT_EQ(check->SetCheck(5), 1);
  EXPECT_EQ(push->SetCheck(1), 1);
  EXPECT_EQ(check->GetFrameIndex(), 4);
  EXPECT_EQ(push->GetFrameIndex(), 0);  // a four-frame strip has no checked look
  Win::InvalidateRect(h, nullptr, false);
  Pump();
  EXPECT_EQ(check->rendered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  backend->MouseMove(h, 20, 20);
  Pump();
  EXPECT_EQ(check->GetFrameIndex(), 5);
  check->SetCheck(0);
  Pump();
  EXPECT_EQ(check->GetFrameIndex(), 1);
  EXPECT_EQ(check->rendered.size(), 8u);  // state changes show another slice, nothing is drawn again
  check->SetTitle(L"Changed");
  Pump();
  EXPECT_EQ(check->rendered.size(), 16u);
}

// The clicked button covers 10..50 in the first panel, so the click at 20,20 lands on it. Only
// sameGroup is cleared: same class, no group name, same panel. A different group name, class or
// panel each keeps the check set beforehand.
TEST_F(ButtonBaseTest, CheckingOneButtonUnchecksItsGroupInItsOwnContainerOnly) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  MPanel* panel = AddPanel(dialog, 30, CRect(0, 0, 200, 100));
  MPanel* otherPanel = AddPanel(dialog, 31, CRect(0, 100, 200, 200));
  auto* clicked = AddChild<GroupButton>(panel, 1, CRect(10, 10, 50, 50));
  auto* sameGroup = AddChild<GroupButton>(panel, 2, CRect(60, 10, 100, 50));
  auto* otherGroup = AddChild<GroupButton>(panel, 3, CRect(110, 10, 150, 50));
  auto* otherClass = AddChild<TestButton>(panel, 4, CRect(160, 10, 190, 50));
  auto* otherContainer = AddChild<GroupButton>(otherPanel, 5, CRect(10, 110, 50, 150));
  otherGroup->SetGroupName(L"speeds");
  for (MButtonBase* b : std::vector<MButtonBase*>{sameGroup, otherGroup, otherClass, otherContainer}) b->SetCheck(1);
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(clicked->GetCheck(), 1);
  EXPECT_EQ(sameGroup->GetCheck(), 0);
  EXPECT_EQ(otherGroup->GetCheck(), 1);
  EXPECT_EQ(otherClass->GetCheck(), 1);
  EXPECT_EQ(otherContainer->GetCheck(), 1);
  ASSERT_FALSE(dialog.notes.empty());
  EXPECT_EQ(dialog.notes.back().code, 2u);
}

// Both buttons see every move. The move from 300,200 to 20,20 enters the first button and stays
// outside the second, and the second must not put the arrow back after the first set the hand.
// Moving off both restores the arrow.
TEST_F(ButtonBaseTest, AButtonThePointerIsNotOverLeavesTheHandCursorAlone) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 5, CRect(10, 10, 110, 50)));
  dialog.GetPaintManager().AppendControl(1, std::make_unique<TestButton>(&dialog, 6, CRect(10, 60, 110, 100)));
  backend->MouseMove(h, 300, 200);
  backend->MouseMove(h, 20, 20);  // the later button sees this move too, from outside
  Pump();
  EXPECT_EQ(Win::GetCursor(), IDC_HAND);
  backend->MouseMove(h, 300, 200);
  Pump();
  EXPECT_EQ(Win::GetCursor(), IDC_ARROW);
}

}  // namespace
}  // namespace tessel_test
