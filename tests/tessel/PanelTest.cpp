// Scroll bars, panels and pages: the thumb geometry and its clamps, dragging and paging the
// thumb, the panel layout that shows a bar while the content is larger, the wheel, drawing
// and hitting scrolled content, and pages that let the mouse through their empty parts.

#include "ControlFixture.h"
#include "tessel/controls/CScrollHorizontal.h"
#include "tessel/controls/CScrollVertical.h"
#include "tessel/controls/MPanel.h"
#include "tessel/controls/MTabLayout.h"

namespace tessel_test {
namespace {

using PanelTest = SkinTest;

TEST(ScrollBarTest, TheThumbFollowsRangePositionAndPageWithinTheTrack) {
  const struct {
    int range, position, page, track;
    int thumbTop, thumbLength, positionAfter;
    bool usable;
    const char* what;
  } cases[] = {
      {500, 0, 100, 200, 0, 100, 0, true, "a 100-pixel thumb at the top"},
      {500, 500, 100, 200, 100, 100, 500, true, "the end of the range puts it at the bottom"},
      {500, 900, 100, 200, 100, 100, 500, true, "a position beyond the range stops at the end"},
      {500, -20, 100, 200, 0, 100, 0, true, "a negative position stops at the start"},
      {1000, 0, 0, 400, 0, 160, 0, true, "an automatic page is the track length"},
      {2000, 1000, 0, 120, 25, 70, 1000, true, "a short thumb grows to the track less 50"},
      {1000, 0, 0, 30, 0, 1, 0, true, "a thumb is never shorter than a pixel"},
      {0, 30, 0, 200, 0, 200, 0, false, "an empty range fills the track at position 0"},
      {150, 70, 200, 200, 0, 200, 0, false, "a page larger than the range fills the track"},
  };
  for (const auto& c : cases) {
    CScrollVertical bar(nullptr, 1, CRect(0, 0, 5, c.track));
    bar.SetScrollInfo(c.range, c.position, c.page, 0);
    EXPECT_EQ(bar.GetThumbRect(), CRect(0, c.thumbTop, 5, c.thumbTop + c.thumbLength)) << c.what;
    EXPECT_EQ(bar.GetScrollCurrentPos(), c.positionAfter) << c.what;
    EXPECT_EQ(bar.IsUsable() != 0, c.usable) << c.what;
  }
}

TEST(ScrollBarTest, RowsMoveByTheStepAndStopAtBothEnds) {
  CScrollHorizontal bar(nullptr, 2, CRect(0, 0, 300, 5));
  bar.SetScrollInfo(100, 0, 20, 30);
  EXPECT_EQ(bar.ScrollRow(-1), 0);
  EXPECT_EQ(bar.ScrollRow(3), 1);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 90);
  EXPECT_EQ(bar.ScrollRow(1), 1);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 100);
  EXPECT_EQ(bar.ScrollRow(1), 0);
  // Along x for a horizontal bar; a 100-pixel minimum thumb on a 300-pixel track.
  EXPECT_EQ(bar.GetThumbRect(), CRect(200, 0, 300, 5));
  bar.SetScrollFinalPos();
  EXPECT_EQ(bar.GetScrollCurrentPos(), 100);
}

class ScrolledPanelTest : public PanelTest {
 protected:
  // A 200 x 200 panel whose one child ends 40 pixels below it.
  void Build() {
    h = Open(dialog);
    panel = static_cast<MPanel*>(
        dialog.GetPaintManager().AppendControl(1, std::make_unique<MPanel>(&dialog, 50, CRect(100, 50, 300, 250))));
    child = static_cast<ProbeControl*>(
        panel->AppendChild(1, std::make_unique<ProbeControl>(panel, 51, CRect(110, 210, 200, 290))));
    panel->SetRect(panel->GetRect());  // lay out with the child in place
    Repaint(h);
  }
  RecordingDialog dialog;
  HWND h = nullptr;
  MPanel* panel = nullptr;
  ProbeControl* child = nullptr;
};

TEST_F(ScrolledPanelTest, ContentBelowThePanelShowsTheVerticalBarWithTheContentHeightAsRange) {
  Build();
  MScroll* bar = panel->GetScrollVertical();
  EXPECT_EQ(panel->GetControl(1), bar);
  EXPECT_EQ(panel->GetVirtualHeight(), 240);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_FALSE(panel->GetScrollHorizontal()->IsVisible());
  EXPECT_EQ(bar->GetScrollMaxRange(), 240);
  EXPECT_EQ(bar->GetRect(), CRect(295, 50, 300, 250));
  backend->MouseMove(h, 150, 100);
  backend->Wheel(h, 150, 100, -120);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 10);
  backend->Wheel(h, 150, 100, 240);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 0);
  // A panel whose content fits hides the bar again and takes no wheel.
  child->SetRect(CRect(110, 60, 200, 100));
  panel->SetRect(panel->GetRect());
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(panel->OnControlScroll(1, 1, CPoint(150, 100)), 0);
}

TEST_F(ScrolledPanelTest, ScrolledContentIsDrawnShiftedInsideThePanelAndHitWhereItShows) {
  Build();
  // Unscrolled, the part of the child below the panel is not drawn.
  EXPECT_EQ(Rgb(h, 150, 245), 0x202020u);
  EXPECT_NE(Rgb(h, 150, 260), 0x202020u);
  panel->GetScrollVertical()->SetScrollCurrentPos(240);
  EXPECT_EQ(panel->GetScrollOffset().cy, 40);
  panel->UpdateControl(1);
  Pump();
  EXPECT_EQ(Rgb(h, 150, 249), 0x202020u);  // the child's bottom row, 40 pixels up
  EXPECT_EQ(Rgb(h, 150, 169), Rgb(h, 50, 169));  // above it: the background, as beside the panel
  // A press where the child shows reaches it with the content point.
  backend->MouseMove(h, 150, 245);
  backend->MouseDown(h, 150, 245);
  backend->MouseUp(h, 150, 245);
  Pump();
  ASSERT_EQ(child->downs.size(), 1u);
  EXPECT_EQ(child->downs[0], CPoint(150, 285));
  EXPECT_EQ(From(dialog, 51), (std::vector<Note>{{51, 1, 0, 0}, {51, 2, 0, 0}}));
}

TEST_F(ScrolledPanelTest, DraggingTheThumbScrollsAndIsReportedThroughThePanel) {
  Build();
  MScroll* bar = panel->GetScrollVertical();
  const CRect thumb = bar->GetThumbRect();
  EXPECT_EQ(thumb, CRect(295, 50, 300, 216));  // 200 x 200 / 240
  backend->MouseMove(h, 297, 100);
  backend->MouseDown(h, 297, 100);
  Pump();  // the window takes the capture
  backend->MouseMove(h, 297, 120);
  // Far outside the window: the thumb stops at the end of the track.
  backend->MouseMove(h, 297, 900);
  backend->MouseUp(h, 297, 900);
  Pump();
  EXPECT_EQ(bar->GetThumbRect(), CRect(295, 84, 300, 250));
  EXPECT_EQ(From(dialog, 1), (std::vector<Note>{{1, 8, 141, 0}, {1, 8, 240, 0}}));
  EXPECT_EQ(bar->GetHoverState(), 0);
  EXPECT_EQ(panel->GetScrollOffset().cy, 40);
  // A press on the track moves one page (200 x 200 / 240 pixels) towards the point.
  backend->MouseMove(h, 297, 60);
  backend->MouseDown(h, 297, 60);
  backend->MouseUp(h, 297, 60);
  Pump();
  EXPECT_EQ(bar->GetThumbRect().top, 50);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 0);
}

TEST_F(PanelTest, EmptyPartsOfAPageLetThePressDragTheWindow) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* page = static_cast<MTabLayout*>(dialog.CreateControl(L"MTabLayout", 60, CRect(0, 0, 400, 300)));
  ASSERT_TRUE(page);
  auto* inner = static_cast<ProbeControl*>(
      page->AppendChild(1, std::make_unique<ProbeControl>(page, 61, CRect(10, 10, 50, 50))));
  EXPECT_EQ(page->OnCheckMouseResponse(0, CPoint(20, 20)), 1);
  EXPECT_EQ(page->OnCheckMouseResponse(0, CPoint(200, 200)), 0);
  backend->MouseMove(h, 20, 20);
  backend->MouseDown(h, 20, 20);
  backend->MouseUp(h, 20, 20);
  Pump();
  EXPECT_EQ(inner->downs.size(), 1u);
  backend->MouseMove(h, 300, 200);
  backend->MouseDown(h, 300, 200);
  Pump();
  backend->MouseMove(h, 320, 210);
  backend->MouseUp(h, 320, 210);
  Pump();
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), CPoint(120, 110));
}

TEST_F(PanelTest, PanelsPassNotificationsOnAndEnableTheirChildren) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* page = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 60, CRect(0, 0, 400, 300)));
  auto* nested = static_cast<MPanel*>(page->CreateControl(L"MTabLayout", 62, CRect(0, 0, 200, 200), nullptr, 1, 1));
  ASSERT_TRUE(nested);
  auto* deep = static_cast<ProbeControl*>(
      nested->AppendChild(1, std::make_unique<ProbeControl>(nested, 63, CRect(10, 10, 50, 50))));
  EXPECT_EQ(dialog.GetControl(63), deep);
  EXPECT_EQ(page->GetControl(63), deep);
  EXPECT_EQ(page->GetControl(99), nullptr);
  backend->MouseMove(h, 20, 20);
  backend->Click(h, 20, 20);
  Pump();
  EXPECT_EQ(From(dialog, 63), (std::vector<Note>{{63, 1, 0, 0}, {63, 2, 0, 0}}));
  page->SetEnabled(0);
  EXPECT_FALSE(nested->IsEnabled());
  EXPECT_FALSE(deep->IsEnabled());
  // "MPanel" and the scroll bars are not made by name.
  EXPECT_EQ(dialog.CreateControl(L"MPanel", 70, CRect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(page->CreateControl(L"MScroll", 71, CRect(0, 0, 10, 10), nullptr, 1, 1), nullptr);
}

}  // namespace
}  // namespace tessel_test
