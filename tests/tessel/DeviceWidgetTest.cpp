// The device widgets: call-out placement both ways and on the picture, the button list's
// by-key updates, presses on empty space, the DPI group rule across two pages, the colour
// wheel's ring, the battery gauge at its edges and the device list's current device.

#include <atomic>
#include <thread>

#include "ControlFixture.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/widgets/BatteryCtrl.h"
#include "tessel/widgets/CDeviceCtrl.h"
#include "tessel/widgets/CirclePalette.h"
#include "tessel/widgets/DPIControl.h"
#include "tessel/widgets/MouseCtrl.h"
#include "tessel/widgets/MouseKeyCtrl.h"
#include "tessel/widgets/MouseLight.h"
#include "tessel/widgets/UpgradeButton.h"

namespace tessel_test {
namespace {

// Each test gets a 600 by 500 window at 100,100 and a full-size page panel with id 900. SetUp also
// writes three skin strips: a two-frame 66 by 26 key background, an eight-frame 20 by 20 checkbox
// and a two-frame 40 by 40 DPI image.
class DeviceWidgetTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteStrip("img_key_bkg.png", 2, 66, 26);
    WriteStrip("btn_checkbox.png", 8, 20, 20);
    WriteStrip("img_dpi.png", 2, 40, 40);
    h = Open(dialog, CRect(100, 100, 700, 600));
    page = AddPanel(dialog, 900, CRect(0, 0, 600, 500));
  }
  template <class T>
  T* Make(const wchar_t* name, UINT id, CRect rect) {
    // Widgets come from the page's factory with an empty title, visible and enabled. A name the
    // factory refuses gives nullptr.
    return static_cast<T*>(page->CreateControl(name, id, rect, L"", 1, 1));
  }
  void Move(int x, int y) {
    backend->MouseMove(h, x, y);
    Pump();
  }
  // Moves first, then presses and releases at the same point, pumping after each so hover, press
  // and release arrive as separate steps.
  void Click(int x, int y, int button = 0) {
    Move(x, y);
    backend->MouseDown(h, x, y, button);
    Pump();
    backend->MouseUp(h, x, y, button);
    Pump();
  }
  RecordingDialog dialog;
  HWND h = nullptr;
  MPanel* page = nullptr;
};

// The dot is 4 by 4 on its anchor. The label is 66 by 26, the key background's frame size, centred
// on y 70 and one pixel off its anchor. Direction 1: dot on a, label right of b at 201..267. Any
// other direction: label left of a, 99-66=33..99, dot on b. At scale 2 everything doubles: a is
// 200,140, the dot 8 wide, the label 132 by 52 from 402.
TEST_F(DeviceWidgetTest, CalloutLabelsSitOnTheSideTheirDirectionGives) {
  const struct {
    int direction;
    float scale;
    CRect dot, label;
  } cases[] = {
      // Direction 1: the dot on a, the label right of b.
      {1, 1.0f, CRect(98, 68, 102, 72), CRect(201, 57, 267, 83)},
      // Any other direction: the label left of a, the dot on b.
      {0, 1.0f, CRect(198, 68, 202, 72), CRect(33, 57, 99, 83)},
      {2, 1.0f, CRect(198, 68, 202, 72), CRect(33, 57, 99, 83)},
      // Scaled: points and sizes grow together.
      {1, 2.0f, CRect(196, 136, 204, 144), CRect(402, 114, 534, 166)},
  };
  for (const auto& c : cases) {
    const CalloutGeometry g = PlaceCallout({L"Left", 208, c.direction, CPoint(100, 70), CPoint(200, 70)}, c.scale);
    EXPECT_EQ(g.dot, c.dot) << c.direction << " x" << c.scale;
    EXPECT_EQ(g.label, c.label) << c.direction << " x" << c.scale;
  }
}

// On a 500 by 360 picture only callouts lying on it are placed. Left's label 53..119 fits. A label
// right of 480 would pass 500, y -5 is above the top, and 9000 is far outside. So 2 are kept, and
// Right takes index 1 because dropped callouts take no index.
TEST_F(DeviceWidgetTest, ALayoutPlacesOnlyTheCalloutsThatLieOnThePicture) {
  auto* mouse = Make<MouseCtrl>(L"MouseCtrl", 10, CRect(0, 0, 500, 360));
  MouseLayout layout{CSize(500, 360),
                     {{L"Left", 208, 0, CPoint(120, 70), CPoint(205, 70)},
                      {L"Off the right edge", 209, 1, CPoint(295, 70), CPoint(480, 70)},  // label beyond 500
                      {L"Above", 210, 0, CPoint(120, -5), CPoint(205, -5)},
                      {L"Far away", 211, 1, CPoint(9000, 9000), CPoint(9100, 9000)},
                      {L"Right", 212, 1, CPoint(250, 110), CPoint(380, 110)}}};
  EXPECT_EQ(mouse->SetLayout(layout), 2);
  EXPECT_EQ(mouse->GetItemText(0), L"Left");
  EXPECT_EQ(mouse->GetItemKeyValue(1), 212);
  // Zero buttons: an empty list, and the mouse finds nothing.
  EXPECT_EQ(mouse->SetLayout(MouseLayout{CSize(500, 360), {}}), 0);
  EXPECT_EQ(mouse->GetItemCount(), 0);
  // With no items a click still reports a press, with wParam 0xFFFFFFFF (-1), and no code 2
  // follows.
  Click(60, 70);
  EXPECT_EQ(From(dialog, 10), (std::vector<Note>{{10, 1, 0xFFFFFFFFu, 0}}));
}

// A press on a label sends code 1 and its release code 2, both with the item index. A press on
// empty space selects -1 and sends only code 1 with -1.
TEST_F(DeviceWidgetTest, MouseCtrlReportsPressAndReleaseOnALabelAndMinusOneOnEmptySpace) {
  auto* mouse = Make<MouseCtrl>(L"MouseCtrl", 10, CRect(0, 0, 500, 360));
  mouse->AddItem(L"Left", 208, 0, CPoint(120, 70), CPoint(205, 70));   // label 53..119
  mouse->AddItem(L"Right", 209, 1, CPoint(295, 70), CPoint(380, 70));  // label 381..447
  // A release before any selection sends nothing.
  backend->MouseMove(h, 400, 70);
  backend->MouseUp(h, 400, 70);
  Pump();
  EXPECT_TRUE(From(dialog, 10).empty());
  Click(400, 70);
  EXPECT_EQ(mouse->GetSelectItem(), 1);
  Click(250, 300);  // the picture, no label
  EXPECT_EQ(mouse->GetSelectItem(), -1);
  EXPECT_EQ(From(dialog, 10), (std::vector<Note>{{10, 1, 1, 0}, {10, 2, 1, 0}, {10, 1, 0xFFFFFFFFu, 0}}));
  // Bad indexes.
  mouse->SetItemText(7, L"x");
  EXPECT_EQ(mouse->GetItemText(-1), L"");
  EXPECT_EQ(mouse->GetItemKeyValue(2), 0);
  EXPECT_EQ(mouse->FindItem(209), 1);
}

// SetItemKeyDesc and GetItemKeyDesc take a key value, and the setter returns 1 or 0 for found or
// not; GetItemKeyName takes a row index.
TEST_F(DeviceWidgetTest, MouseKeyCtrlFindsTheRowByKeyValueNotByIndex) {
  auto* keys = Make<MouseKeyCtrl>(L"MouseKeyCtrl", 11, CRect(0, 0, 400, 300));
  keys->AddItem(L"Left", L"Left click", 208);
  keys->AddItem(L"Right", L"Right click", 209);
  EXPECT_EQ(keys->SetItemKeyDesc(209, L"Macro 1"), 1);
  EXPECT_EQ(keys->GetItemKeyDesc(209), L"Macro 1");
  EXPECT_EQ(keys->GetItemKeyDesc(208), L"Left click");
  // An index is not a key value: nothing changes.
  EXPECT_EQ(keys->SetItemKeyDesc(1, L"wrong"), 0);
  EXPECT_EQ(keys->GetItemKeyDesc(1), L"");
  EXPECT_EQ(keys->GetItemKeyName(1), L"Right");
  // Rows 27 high, 5 apart: the second row starts at 32; the gap is empty space.
  EXPECT_EQ(keys->GetRowRect(1), CRect(0, 32, 400, 59));
  // y 40 is in row 1 (32..59): press and release with index 1. y 29 is in the 27..32 gap: only a
  // press with -1.
  Click(100, 40);
  Click(100, 29);
  EXPECT_EQ(From(dialog, 11), (std::vector<Note>{{11, 1, 1, 0}, {11, 2, 1, 0}, {11, 1, 0xFFFFFFFFu, 0}}));
  keys->SetScaleValue(2.0f);
  // At scale 2 the row height doubles to 54 but the 5 gap does not, so row 1 starts at 54+5=59 and
  // ends at 113.
  EXPECT_EQ(keys->GetRowRect(1), CRect(0, 59, 400, 113));
}

// The hidden second page holds DPI tiles with the same rects. Checking first[1] clears first[0] on
// the same page and in the default group, while other[2] on the second page stays checked.
TEST_F(DeviceWidgetTest, CheckingADpiLevelUnchecksOnlyItsOwnPage) {
  MPanel* second = AddPanel(dialog, 901, CRect(0, 0, 600, 500));
  second->SetVisible(0);
  std::vector<DPIControl*> first, other;
  for (int i = 0; i < 3; ++i) {
    first.push_back(Make<DPIControl>(L"DPIControl", 20 + i, CRect(10 + 90 * i, 10, 90 + 90 * i, 110)));
    other.push_back(static_cast<DPIControl*>(
        second->CreateControl(L"DPIControl", 40 + i, CRect(10 + 90 * i, 10, 90 + 90 * i, 110), L"", 1, 1)));
  }
  other[2]->SetCheckState(1);
  first[0]->SetCheckState(1);
  first[1]->SetCheckState(1);
  EXPECT_EQ(first[0]->GetCheckState(), 0);
  EXPECT_EQ(first[1]->GetCheckState(), 1);
  EXPECT_EQ(other[2]->GetCheckState(), 1);  // another page keeps its level
  // Another group in the same page is not touched either.
  first[2]->SetGroupName(L"other");
  first[2]->SetCheckState(1);
  EXPECT_EQ(first[1]->GetCheckState(), 1);
}

// The lParam of the tile's notifications tells which part was hit: 3 for the value area, 2 for the
// swatch. The swatch also reports press and click under its own id, kSwatchId, 31. Clicking the
// value area checks a and clears b.
TEST_F(DeviceWidgetTest, DpiTileReportsItsValueAreaCheckBoxAndSwatch) {
  auto* a = Make<DPIControl>(L"DPIControl", 20, CRect(10, 10, 110, 110));
  auto* b = Make<DPIControl>(L"DPIControl", 21, CRect(120, 10, 220, 110));
  b->SetCheckState(1);
  // The swatch runs 20 wide along the tile's right edge from y 45 to 105, and the tile's checkbox
  // starts hidden.
  EXPECT_EQ(a->GetSwatch()->GetRect(), CRect(90, 45, 110, 105));
  EXPECT_FALSE(a->GetCheckBox()->IsVisible());
  EXPECT_EQ(a->GetCheck(), 1);
  Click(40, 60);  // the value area
  EXPECT_EQ(a->GetCheckState(), 1);
  EXPECT_EQ(b->GetCheckState(), 0);
  Click(100, 70);  // the swatch
  EXPECT_EQ(From(dialog, 20), (std::vector<Note>{{20, 1, 0, 3}, {20, 2, 0, 3}, {20, 1, 0, 2}, {20, 2, 0, 2}}));
  EXPECT_EQ(From(dialog, DPIControl::kSwatchId), (std::vector<Note>{{31, 1, 0, 0}, {31, 2, 0, 0}}));
  a->SetColor(0x00FF00);
  EXPECT_EQ(a->GetSwatch()->GetColor(), 0x00FF00u);
}

// SetDPIValue writes its number into the open editor as text. GetDPIValue reads leading digits:
// 3200 and 800x parse. With no digit the last parsed value comes back: 800 after 800x, not the
// 1600 set at the start.
TEST_F(DeviceWidgetTest, DpiValueComesFromAnOpenEditorOnlyWhenItHoldsDigits) {
  struct Editor : CDPIEditWnd {
    bool IsOpen() const override { return open; }
    CString GetText() const override { return text; }
    void SetText(const CString& t) override { text = t; }
    bool open = true;
    CString text;
  } editor;
  auto* a = Make<DPIControl>(L"DPIControl", 20, CRect(10, 10, 110, 110));
  a->SetEditWindow(&editor);
  a->SetDPIValue(1600);
  EXPECT_EQ(editor.text, L"1600");
  const struct {
    const wchar_t* typed;
    int value;
  } cases[] = {{L"3200", 3200}, {L"800x", 800}, {L"", 800}, {L"abc", 800}};
  for (const auto& c : cases) {
    editor.text = c.typed;
    EXPECT_EQ(a->GetDPIValue(), c.value) << c.typed;
  }
}

// Zone index 0 is the only zone, so index 5 is ignored and index 1 reads 0. A new colour is drawn
// only after UpdateControl. The COLORREF 0x0000FF reads as 0xFF0000 from Rgb because COLORREF
// keeps red in its low byte.
TEST_F(DeviceWidgetTest, LightColoursWaitForTheRepaint) {
  auto* light = Make<MouseLight>(L"MouseLight", 12, CRect(0, 0, 100, 100));
  light->AddItem(1, CRect(30, 30, 70, 70));
  Repaint(h);
  const uint32_t before = Rgb(h, 50, 50);
  light->SetLightColor(0, 0x0000FF);  // red as COLORREF
  light->SetLightColor(5, 0x00FF00);  // no such zone
  Repaint(h);
  EXPECT_EQ(Rgb(h, 50, 50), before);
  light->UpdateControl(1);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 50, 50), 0xFF0000u);
  EXPECT_EQ(light->GetLightColor(0), 0x0000FFu);
  EXPECT_EQ(light->GetLightColor(1), 0u);
}

// The wheel spans 100..240, so its centre is 170,170. Only points on the ring move the thumb: 0
// and 32 are refused, 33 and 65 accepted, 46,46 (about 65.05) accepted, 66 refused. Refused points
// leave the thumb rect unchanged and send nothing, so three notes arrive.
TEST_F(DeviceWidgetTest, PaletteThumbMovesOnlyOnTheRingAndPicksTheWindowPixel) {
  auto* wheel = static_cast<CirclePalette*>(dialog.CreateControl(L"CirclePalette", 13, CRect(100, 100, 240, 240)));
  // Paint the pixel under the ring point so the pick is known.
  auto* probe = AddProbe(dialog, 14, CRect(0, 0, 10, 10));
  probe->SetVisible(0);
  Repaint(h);
  const CPoint centre(170, 170);
  const struct {
    int dx, dy;
    bool moves;
  } cases[] = {{0, 0, false}, {32, 0, false}, {33, 0, true}, {0, -65, true}, {46, 46, true}, {66, 0, false}};
  for (const auto& c : cases) {
    const CRect before = wheel->GetThumbRect();
    EXPECT_EQ(wheel->MoveThumbPos(CPoint(centre.x + c.dx, centre.y + c.dy)), c.moves ? 1 : 0) << c.dx << "," << c.dy;
    if (!c.moves) {
      EXPECT_EQ(wheel->GetThumbRect(), before);
    }
  }
  // Each move reported code 27 with the colour under the point (the dialog background here).
  const std::vector<Note> notes = From(dialog, 13);
  ASSERT_EQ(notes.size(), 3u);
  const uint32_t rgb = Rgb(h, centre.x + 46, centre.y + 46);
  // Rgb puts red in the high byte; swapping red and blue gives the COLORREF the wheel reports.
  const COLORREF expected = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  EXPECT_EQ(notes.back().code, 27u);
  EXPECT_EQ(static_cast<COLORREF>(notes.back().lParam), expected);
  EXPECT_EQ(wheel->GetSelectColor(), expected);
}

// The fill is 54 times the clamped level over 100: 50 gives 27, 150 is held at 100 and gives 54,
// -20 is held at 0. The title is the level with a percent sign, except at level 0 and while
// charging. The charging icon shows only while charging, with fill 0.
TEST_F(DeviceWidgetTest, BatteryGaugeAtItsEdges) {
  WriteFrames("icon/icon_battery_bkg.png", {0xFF404040}, 54, 24);
  WriteFrames("icon/icon_batteryvalue.png", {0xFF00FF00}, 54, 24);
  WriteFrames("icon/icon_charging.png", {0xFFFFFF00}, 12, 12);
  auto* battery = static_cast<BatteryCtrl*>(dialog.CreateControl(L"BatteryCtrl", 15, CRect(100, 100, 200, 130)));
  battery->SetImage(L"icon/icon_battery_bkg.png", 1);
  battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charging.png");
  EXPECT_EQ(battery->GetTitle(), L"100%");  // the gauge starts full, and says so
  const struct {
    int level, charging, heldLevel, fill;
    const wchar_t* title;
    bool icon;
  } cases[] = {
      {0, 0, 0, 0, L"", false},          {55, 1, 55, 0, L"", true},  {100, 0, 100, 54, L"100%", false},
      {150, 0, 100, 54, L"100%", false}, {-20, 0, 0, 0, L"", false}, {50, 0, 50, 27, L"50%", false},
  };
  for (const auto& c : cases) {
    battery->SetBatteryInfo(c.level, c.charging);
    Repaint(h);
    EXPECT_EQ(battery->GetLevel(), c.heldLevel) << c.level;
    EXPECT_EQ(battery->GetFillWidth(), c.fill) << c.level;
    EXPECT_EQ(battery->GetTitle(), c.title) << c.level;
    EXPECT_EQ(Rgb(h, 101, 101), c.fill ? 0x00FF00u : 0x404040u) << c.level;
    // The point lies right of the 54-wide gauge, on the row at the control's vertical middle. When
    // no icon is drawn it must match the pixel at 190,128.
    EXPECT_EQ(Rgb(h, 100 + 54 + 5 + 6, 115), c.icon ? 0xFFFF00u : Rgb(h, 190, 128)) << c.level;
  }
}

// The device worker reports the level from its own thread while the window paints.
TEST_F(DeviceWidgetTest, BatteryLevelSetFromAnotherThreadWhileThePagePaints) {
  auto* battery = static_cast<BatteryCtrl*>(dialog.CreateControl(L"BatteryCtrl", 15, CRect(100, 100, 200, 130)));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) battery->SetBatteryInfo(i % 101, i % 7 == 0);
    done = true;
  });
  while (!done) Repaint(h);
  worker.join();
  Repaint(h);
  EXPECT_EQ(battery->GetLevel(), 299 % 101);
  EXPECT_EQ(battery->GetTitle(), L"97%");
}

// Rows are 38 high, the strip's frame height, so y 50 falls in the second row. Only Other
// (connected) and Receiver are shown, in that order, and the connect count is 2. The click makes
// 602 current and sends code 1 with wParam 1.
TEST_F(DeviceWidgetTest, DeviceListCurrentTypeAndAListEmptiedUnderThePointer) {
  WriteStrip("img_device_state.png", 4, 350, 38);
  auto* list = static_cast<CDeviceCtrl*>(dialog.CreateControl(L"CDeviceCtrl", 16, CRect(0, 0, 350, 200)));
  list->SetImage(L"img_device_state.png", 4);
  list->AddDevice(L"Cable", 0, 0, 601, false);
  list->AddDevice(L"Receiver", 0, 0, 602, true);
  list->AddDevice(L"Other", 0, 0, 603, false);
  EXPECT_EQ(list->GetCurDeviceType(), 0);  // nothing shown
  list->SetDeviceState(603, 1);
  EXPECT_EQ(list->GetCurDeviceType(), 603);
  EXPECT_EQ(list->GetConnectCount(), 2);
  EXPECT_EQ(list->GetRowOrder(), (std::vector<int>{2, 1}));  // connected first, then inactive
  Click(50, 50);                                             // second row: the inactive receiver
  EXPECT_EQ(list->GetCurDeviceType(), 602);
  EXPECT_EQ(From(dialog, 16), (std::vector<Note>{{16, 1, 1, 0}}));
  // ResetAllState leaves the current index at 1 but clears the current type to 0.
  list->ResetAllState();
  EXPECT_EQ(list->GetCurrentIndex(), 1);
  EXPECT_EQ(list->GetCurDeviceType(), 0);
  // Hover a row, empty the list, press: nothing to report and nothing read past the end.
  list->SetDeviceState(601, 1);
  Move(50, 10);
  EXPECT_EQ(list->GetHoverRow(), 0);
  // The list is emptied while row 0 is hovered; the press that follows must send no note and leave
  // the type at 0.
  list->ClearList();
  backend->MouseDown(h, 50, 10);
  backend->MouseUp(h, 50, 10);
  Pump();
  EXPECT_EQ(From(dialog, 16).size(), 1u);
  EXPECT_EQ(list->GetCurDeviceType(), 0);
}

// Frame 0 of the 80 by 30 strip puts 0x200000 at the corner pixel. Once an update waits, a red
// badge covers that corner. It stays while the hover frame (0x002000 at 15,325) is shown.
TEST_F(DeviceWidgetTest, UpgradeBadgeShowsInEveryStateWhileAnUpdateWaits) {
  WriteStrip("btn_upgrade.png", 4, 80, 30);
  auto* button = Make<UpgradeButton>(L"UpgradeButton", 17, CRect(10, 300, 90, 330));
  button->SetImage(L"btn_upgrade.png", 4);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 90 - 6, 300 + 6), 0x200000u);
  button->SetUpgradeStatus(1);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 90 - 6, 300 + 6), 0xFF0000u);
  Move(20, 320);  // hover frame, badge still there
  Repaint(h);
  EXPECT_EQ(Rgb(h, 90 - 6, 300 + 6), 0xFF0000u);
  EXPECT_EQ(Rgb(h, 15, 325), 0x002000u);
}

}  // namespace
}  // namespace tessel_test
