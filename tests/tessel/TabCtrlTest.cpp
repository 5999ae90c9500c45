// Tab bars: the vertical and horizontal layouts, item widths, selection and the pages it
// shows, hidden bars that leave the pages alone, bad indexes, mouse and tooltips, drawing
// of the icon states, and the page slide.

#include "ControlFixture.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MTabLayout.h"

namespace tessel_test {
namespace {

// A dialog that hides a bar when its first tab (home) is chosen, as the main window does.
class HomeHidingDialog : public RecordingDialog {
 public:
  // Forwards every notification to the recording base first, so the test still sees the selection
  // note, then hides the sender when the note is code 2 with index 0; if GetControl finds no
  // control for the id, nothing is hidden.
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override {
    RecordingDialog::OnMessage(id, code, wParam, lParam);
    if (code == 2 && wParam == 0)
      if (MControl* bar = GetControl(id)) bar->SetVisible(0);
    return 0;
  }
};

class TabCtrlTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    // Every tab loads this icon; the drawing test expects the frames it shows to come out in
    // kFrameColours.
    WriteStrip("icon/tab.png", 4, 60, 60);
  }
  // The main window's bar: vertical, 60 x 60 tabs, paddings (0, 60) and (0, 300).
  MTabCtrl* VerticalBar(MDialog& dialog, UINT id, CRect rect = CRect(1, 60, 61, 700)) {
    auto* bar = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", id, CRect()));
    bar->SetTabType(TAB_TYPE_VERTICAL);
    bar->SetTabCtrlWidth(60);
    bar->SetTabCtrlHeight(60);
    bar->SetLeftRightPading(0, 60);
    bar->SetTopBottomPading(0, 300);
    bar->SetItemWidth(60, 0, 0);
    bar->SetItemHeight(60, 0, 0);
    bar->SetRect(rect);
    return bar;
  }
  MTabLayout* Page(MDialog& dialog, UINT id) {
    auto* page = static_cast<MTabLayout*>(dialog.CreateControl(L"MTabLayout", id, CRect(62, 0, 400, 300)));
    // Pages start hidden so that Shown reflects only what the bar's selection did to them.
    page->SetVisible(0);
    return page;
  }
  // Returns IsVisible of each control in order, so one comparison checks which pages or bars are
  // on screen.
  static std::vector<int> Shown(std::initializer_list<MControl*> pages) {
    std::vector<int> out;
    for (MControl* p : pages) out.push_back(p->IsVisible());
    return out;
  }
};

TEST_F(TabCtrlTest, AVerticalBarLaysItsTabsOneBarHeightPlusOneApart) {
  RecordingDialog dialog;
  Open(dialog, CRect(0, 0, 400, 720));
  MTabCtrl* bar = VerticalBar(dialog, 49);
  for (UINT i = 0; i < 5; ++i) bar->InsertItem(i, L"tab", L"icon\\tab.png", nullptr, 4, 0);
  // The bar starts at y = 60 and each 60-pixel tab is followed by a one-pixel gap: tab 2 spans y
  // 182 to 242, x 1 to 61.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->GetItemInfo(i)->rect, CRect(1, 60 + 61 * i, 61, 120 + 61 * i)) << i;
  EXPECT_EQ(bar->GetItemInfo(0)->frameWidth, 60);
}

TEST_F(TabCtrlTest, AMinimumItemWidthSharesTheBarAmongTheTabs) {
  for (const auto& [count, width] : {std::pair{10, 40}, std::pair{2, 100}}) {
    RecordingDialog dialog;
    Open(dialog);
    auto* bar = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", 9, CRect(0, 0, 300, 60)));
    for (int i = 0; i < count; ++i) bar->InsertItem(i, L"t", L"icon/tab.png", nullptr, 4, 0);
    // The bar is 300 wide: 10 tabs would get 30 each, raised to the minimum 40; 2 tabs would get
    // 150, held to the width 100.
    bar->SetItemWidth(100, 40, 1);
    EXPECT_EQ(bar->GetItemWidth(), width) << count << " tabs";
    // Tabs sit side by side from x = 0, so the second begins at one item width.
    EXPECT_EQ(bar->GetItemInfo(1)->rect, CRect(width, 0, 2 * width, 60)) << count << " tabs";
  }
}

TEST_F(TabCtrlTest, SelectingANewTabReportsItOnceAndShowsOnlyItsPage) {
  RecordingDialog dialog;
  Open(dialog);
  MTabCtrl* bar = VerticalBar(dialog, 49);
  MTabLayout* pages[] = {Page(dialog, 50), Page(dialog, 51), Page(dialog, 52)};
  for (UINT i = 0; i < 3; ++i) bar->InsertItem(10 + i, L"t", L"icon/tab.png", pages[i], 4, 0);
  // Nothing is selected until asked; SetSelectItem answers the index that was selected before the
  // call.
  EXPECT_EQ(bar->GetSelectItem(), -1);
  EXPECT_EQ(bar->SetSelectItem(1), -1);
  EXPECT_EQ(Shown({pages[0], pages[1], pages[2]}), (std::vector<int>{0, 1, 0}));
  // Reselecting the current tab, and the out-of-range 3 and -1, all leave tab 1 selected.
  EXPECT_EQ(bar->SetSelectItem(1), 1);
  EXPECT_EQ(bar->SetSelectItem(3), 1);
  EXPECT_EQ(bar->SetSelectItem(-1), 1);
  // Only the first change was reported, as code 2 with the new index in wParam.
  EXPECT_EQ(From(dialog, 49), (std::vector<Note>{{49, 2, 1, 0}}));
  EXPECT_EQ(bar->SetSelectItem(2), 1);
  // The new page shows and the one before it is hidden.
  EXPECT_EQ(Shown({pages[0], pages[1], pages[2]}), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(bar->GetItemID(2), 12);
  // By id: the tab with id 10 is index 0; an id no tab has selects nothing.
  EXPECT_EQ(bar->SetSelectItemByID(10), 2);
  EXPECT_EQ(bar->GetSelectItemID(), 10);
  // An id no tab has keeps index 0 selected and sends no note.
  EXPECT_EQ(bar->SetSelectItemByID(99), 0);
  EXPECT_EQ(bar->GetSelectItem(), 0);
  // Three changes were reported: to 1, to 2 and to 0.
  EXPECT_EQ(From(dialog, 49).size(), 3u);
}

TEST_F(TabCtrlTest, HiddenTabsCloseTheGapAndASelectionBeyondThemMovesBack) {
  RecordingDialog dialog;
  Open(dialog);
  MTabCtrl* bar = VerticalBar(dialog, 49);
  for (UINT i = 0; i < 3; ++i) bar->InsertItem(i, L"t", L"icon/tab.png", nullptr, 4, 0);
  const CRect second = bar->GetItemInfo(1)->rect;
  bar->SetSelectItem(2);
  // Hiding tab 1 empties its rect, and tab 2 moves up into the slot tab 1 had.
  EXPECT_EQ(bar->SetItemVisible(1, 0), 1);
  EXPECT_EQ(bar->GetItemInfo(1)->rect, CRect());
  EXPECT_EQ(bar->GetItemInfo(2)->rect, second);
  EXPECT_EQ(bar->GetItemVisible(1), 0);
  bar->SetItemVisible(2, 0);
  // Hiding the selected tab 2 moves the selection back, past the hidden tab 1, to 0.
  EXPECT_EQ(bar->GetSelectItem(), 0);
  bar->SetItemVisible(0, 0);
  // With no visible tab left, nothing is selected.
  EXPECT_EQ(bar->GetSelectItem(), -1);
}

TEST_F(TabCtrlTest, AHiddenBarNeverBlanksTheWindow) {
  RecordingDialog dialog;
  Open(dialog);
  MTabCtrl* bar = VerticalBar(dialog, 49);
  MTabLayout* home = Page(dialog, 50);
  MTabLayout* keys = Page(dialog, 51);
  bar->InsertItem(0, L"home", L"icon/tab.png", home, 4, 0);
  bar->InsertItem(1, L"keys", L"icon/tab.png", keys, 4, 0);
  bar->SetSelectItem(0);
  bar->SetVisible(0);
  // Hiding the bar does not hide the page of its selected tab.
  EXPECT_EQ(Shown({home, keys}), (std::vector<int>{1, 0}));
  // While hidden, a new selection is reported but leaves the pages as they are.
  bar->SetSelectItem(1);
  // Two notes: the selection of 0 and then of 1.
  EXPECT_EQ(From(dialog, 49).size(), 2u);
  EXPECT_EQ(Shown({home, keys}), (std::vector<int>{1, 0}));
  bar->SetVisible(1);
  // Showing the bar again applies the selection made while hidden: keys shows and home goes.
  EXPECT_EQ(Shown({home, keys}), (std::vector<int>{0, 1}));
}

TEST_F(TabCtrlTest, ThePageTwoBarsShareStaysWithTheBarInUse) {
  HomeHidingDialog dialog;
  HWND h = Open(dialog, CRect(0, 0, 400, 720));
  MTabLayout* home = Page(dialog, 50);
  MTabLayout* macro = Page(dialog, 53);
  MTabLayout* mouseKeys = Page(dialog, 501);
  MTabCtrl* keyboardBar = VerticalBar(dialog, 49);
  MTabCtrl* mouseBar = VerticalBar(dialog, 500);
  keyboardBar->InsertItem(0, L"home", L"icon/tab.png", home, 4, 0);
  keyboardBar->InsertItem(2, L"macro", L"icon/tab.png", macro, 4, 0);
  mouseBar->InsertItem(0, L"home", L"icon/tab.png", home, 4, 0);
  mouseBar->InsertItem(6, L"keys", L"icon/tab.png", mouseKeys, 4, 0);
  mouseBar->InsertItem(7, L"macro", L"icon/tab.png", macro, 4, 0);
  // Each selection of index 0 sends code 2 with wParam 0, which HomeHidingDialog answers by hiding
  // that bar.
  for (MTabCtrl* bar : {keyboardBar, mouseBar}) bar->SetSelectItem(0);  // hides both bars
  EXPECT_EQ(Shown({keyboardBar, mouseBar, home}), (std::vector<int>{0, 0, 1}));
  // A mouse is found: its bar shows with the first page after home.
  mouseBar->SetVisible(1);
  mouseBar->SetSelectItem(2);
  // Home goes and macro, the mouse bar's index 2, shows.
  EXPECT_EQ(Shown({home, macro, mouseKeys}), (std::vector<int>{0, 1, 0}));
  // The unused keyboard bar selecting its own tabs does not take the macro page away.
  keyboardBar->SetSelectItem(1);
  keyboardBar->SetSelectItem(0);
  // The keyboard bar is hidden, so its selections leave the pages as they were.
  EXPECT_EQ(Shown({home, macro, mouseKeys}), (std::vector<int>{0, 1, 0}));
  // A click on home: the handler hides the bar, and the home page is on screen.
  const CRect tab = mouseBar->GetItemInfo(0)->rect;
  // Two moves put the pointer over the home tab before the click.
  backend->MouseMove(h, tab.left + 30, tab.top + 30);
  backend->MouseMove(h, tab.left + 31, tab.top + 30);
  backend->Click(h, tab.left + 31, tab.top + 30);
  Pump();
  EXPECT_EQ(From(dialog, 500).back(), (Note{500, 2, 0, 0}));
  // The click selected home, the handler hid the mouse bar, and only the home page shows.
  EXPECT_EQ(Shown({mouseBar, home, macro, mouseKeys}), (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(TabCtrlTest, BadIndexesAnswerTheirFailureValuesAndChangeNothing) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  MTabCtrl* bar = VerticalBar(dialog, 49);
  for (UINT i = 0; i < 3; ++i) bar->InsertItem(20 + i, L"t", L"icon/tab.png", nullptr, 4, 0);
  // Each index outside 0..2 gets a null, a 0 or an ignored delete, and the count stays 3.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_EQ(bar->GetItemInfo(bad), nullptr) << bad;
    EXPECT_EQ(bar->GetItemID(bad), 0) << bad;
    EXPECT_EQ(bar->SetItemText(bad, L"x"), 0) << bad;
    EXPECT_EQ(bar->SetItemVisible(bad, 0), 0) << bad;
    EXPECT_EQ(bar->GetItemVisible(bad), 0) << bad;
    EXPECT_EQ(bar->SetTabTooltip(bad, L"x"), 0) << bad;
    bar->DeleteItem(bad);
    EXPECT_EQ(bar->GetItemCount(), 3) << bad;
  }
  // Hovering and selecting the last tab, then deleting tabs under both indexes.
  const CRect last = bar->GetItemInfo(2)->rect;
  backend->MouseMove(h, last.left + 5, last.top + 5);
  Pump();
  EXPECT_EQ(bar->GetHoverItem(), 2);
  bar->SetSelectItem(2);
  bar->DeleteItem(0);
  bar->DeleteItem(1);
  EXPECT_EQ(bar->GetItemCount(), 1);
  // Deleting index 0 leaves ids 21 and 22; deleting index 1 then removes the selected and hovered
  // tab 22, so 21 at index 0 is selected and nothing is hovered.
  EXPECT_EQ(bar->GetSelectItem(), 0);
  EXPECT_EQ(bar->GetHoverItem(), -1);
  // Drawing after the deletions uses only the remaining tab.
  Repaint(h);
  EXPECT_EQ(bar->GetItemID(0), 21);
}

TEST_F(TabCtrlTest, PagesTheBarMakesAreItsOwnAndGoWithTheirTab) {
  RecordingDialog dialog;
  Open(dialog);
  auto* bar = static_cast<MTabCtrl*>(dialog.CreateControl(L"MTabCtrl", 9, CRect(0, 0, 400, 300)));
  // Only the class name MTabLayout makes a page; the others answer null and add no child.
  EXPECT_EQ(bar->CreatePanel(L"MPanel", 70, CRect(0, 60, 400, 300)), nullptr);
  EXPECT_EQ(bar->CreatePanel(L"MText", 70, CRect(0, 60, 400, 300)), nullptr);
  EXPECT_TRUE(bar->GetControls().empty());
  MControl* page = bar->CreatePanel(L"MTabLayout", 70, CRect(0, 60, 400, 300));
  ASSERT_TRUE(page);
  // A page the bar makes uses the dialog's paint manager.
  EXPECT_EQ(page->GetManager(), &dialog.GetPaintManager());
  bar->InsertItem(1, L"t", L"icon/tab.png", page, 4, 0);
  bar->DeleteItem(0);
  // Deleting the tab also deletes the page it owns: the bar has no children and the dialog finds
  // no control 70.
  EXPECT_TRUE(bar->GetControls().empty());
  EXPECT_EQ(dialog.GetControl(70), nullptr);
}

TEST_F(TabCtrlTest, AClickSelectsATabAndTheMouseShowsItsTextAsTooltip) {
  RecordingDialog dialog;
  HWND h = Open(dialog, CRect(0, 0, 400, 720));
  MTabCtrl* bar = VerticalBar(dialog, 49);
  bar->InsertItem(0, L"Home", L"icon/tab.png", nullptr, 4, 0);
  bar->InsertItem(1, L"Macros", L"icon/tab.png", nullptr, 4, 0);
  // Below the last tab the strip is empty: the press is not the bar's.
  EXPECT_EQ(bar->OnCheckMouseResponse(0, CPoint(30, 400)), 0);
  EXPECT_EQ(bar->OnCheckMouseResponse(0, CPoint(30, 130)), 1);
  backend->MouseMove(h, 30, 130);
  backend->MouseMove(h, 31, 131);
  Pump();
  // Hovering a tab shows its text as the tooltip.
  EXPECT_EQ(dialog.GetPaintManager().GetTooltipText(), L"Macros");
  backend->Click(h, 31, 131);
  Pump();
  EXPECT_EQ(bar->GetSelectItem(), 1);
  // A press cut short by losing activation is released at (-1, -1): no selection.
  backend->MouseMove(h, 30, 70);
  backend->MouseDown(h, 30, 70);
  Pump();
  backend->Activate(h, false);
  Pump();
  EXPECT_EQ(bar->GetSelectItem(), 1);
  // The cancelled press left tab 1 selected, and only the earlier click was reported.
  EXPECT_EQ(From(dialog, 49), (std::vector<Note>{{49, 2, 1, 0}}));
}

TEST_F(TabCtrlTest, TheBarShowsHoveredAndSelectedTabsFromTheirOwnIconFrames) {
  RecordingDialog dialog;
  HWND h = Open(dialog, CRect(0, 0, 400, 720));
  MTabCtrl* bar = VerticalBar(dialog, 49);
  for (UINT i = 0; i < 3; ++i) bar->InsertItem(i, L"t", L"icon/tab.png", nullptr, 4, 0);
  bar->SetSelectItem(2);
  backend->MouseMove(h, 30, 130);
  Pump();
  Repaint(h);
  // Tab 0 at y 90 is plain and gets frame 0, hovered tab 1 at y 151 gets frame 1, and selected tab
  // 2 at y 212 gets frame 2.
  EXPECT_EQ(Rgb(h, 30, 90), kFrameColours[0] & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 30, 151), kFrameColours[1] & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 30, 212), kFrameColours[2] & 0xFFFFFF);
  // A tab without an icon draws nothing.
  bar->InsertItem(3, L"t", L"icon/missing.png", nullptr, 4, 60);
  // A missing icon file leaves the tab without an icon.
  EXPECT_FALSE(bar->GetItemInfo(3)->icon);
  Repaint(h);
  // Tab 3's pixel matches the background at x = 200, outside the bar.
  EXPECT_EQ(Rgb(h, 30, 273), Rgb(h, 200, 273));
}

TEST_F(TabCtrlTest, ThePageSlideMovesTheNewPageInAndThenShowsIt) {
  RecordingDialog dialog;
  HWND h = Open(dialog, CRect(0, 0, 400, 720));
  MTabCtrl* bar = VerticalBar(dialog, 49);
  MTabLayout* first = Page(dialog, 50);
  MTabLayout* second = Page(dialog, 51);
  bar->InsertItem(0, L"a", L"icon/tab.png", first, 4, 0);
  bar->InsertItem(1, L"b", L"icon/tab.png", second, 4, 0);
  bar->SetSelectItem(0);
  bar->EnableAnimateChangeTab(1);
  bar->SetSelectItem(1);
  // While the slide runs the new page is not yet visible.
  EXPECT_TRUE(bar->IsSliding());
  EXPECT_FALSE(second->IsVisible());
  backend->RunFor(120, 10);
  EXPECT_TRUE(bar->IsSliding());
  backend->RunFor(400, 10);
  // After the longer run the slide has ended and only the second page shows.
  EXPECT_FALSE(bar->IsSliding());
  EXPECT_EQ(Shown({first, second}), (std::vector<int>{0, 1}));
  (void)h;
}

}  // namespace
}  // namespace tessel_test
