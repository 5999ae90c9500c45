// The gallery's device page: the mouse picture with its seven call-outs, the button list,
// the light zones, the colour wheel, the update badge, six DPI tiles, the battery at three
// levels and the device list.

#include <memory>
#include <string>

#include "tessel/controls/MPicture.h"
#include "tessel/gallery/GalleryDialog.h"
#include "tessel/widgets/BatteryCtrl.h"
#include "tessel/widgets/CDeviceCtrl.h"
#include "tessel/widgets/CirclePalette.h"
#include "tessel/widgets/DPIControl.h"
#include "tessel/widgets/MouseCtrl.h"
#include "tessel/widgets/MouseKeyCtrl.h"
#include "tessel/widgets/MouseLight.h"
#include "tessel/widgets/UpgradeButton.h"

namespace Gallery {
namespace {

// An ARGB light grey, used for the battery and device-list text.
constexpr uint32_t kTextColour = 0xFFE6E6E6;

// Something to look at, in the shape the program's layout file gives (the program reads
// its own from the model's layout; the toolkit knows no files of the program).
const MouseLayout kDemoMouse{CSize(500, 360),
                             {{L"Left", 208, 0, CPoint(120, 70), CPoint(205, 70)},
                              {L"Right", 209, 1, CPoint(295, 70), CPoint(380, 70)},
                              {L"Wheel", 210, 1, CPoint(250, 110), CPoint(380, 110)},
                              {L"Back", 211, 0, CPoint(120, 210), CPoint(180, 210)},
                              {L"Forward", 212, 0, CPoint(120, 165), CPoint(180, 165)},
                              {L"DPI +", 213, 1, CPoint(250, 150), CPoint(380, 150)},
                              {L"DPI -", 214, 1, CPoint(250, 190), CPoint(380, 190)}}};

// Creates a control of the named class on the page and casts it to T without a check, so className
// must name a class that really is T.
template <class T>
T* Add(MPanel& page, const wchar_t* className, UINT id, CRect rect, const wchar_t* title = nullptr) {
  return static_cast<T*>(page.CreateControl(className, id, rect, title, 1, 1));
}

}  // namespace

void GalleryDialog::BuildDevice(MPanel& page) {
  // The backdrop reaches 10 px beyond the picture on the left and right and 5 px above and below
  // it.
  AddBackdrop(page, NextId(), CRect(80, 70, 600, 440));
  // The picture and the call-out control share one 500x360 rectangle, the size kDemoMouse gives,
  // so the call-out points land on the picture.
  auto* picture = Add<MPicture>(page, L"MPicture", kIdMousePicture, CRect(90, 75, 590, 435));
  picture->SetImage(L"mouse/ardenza_v4_max.png", 1);
  auto* mouse = Add<MouseCtrl>(page, L"MouseCtrl", kIdMouseCallouts, CRect(90, 75, 590, 435));
  mouse->SetImage(L"img_key_bkg.png", 2);
  mouse->SetFontWidth(12);
  mouse->SetLayout(kDemoMouse);

  auto* rows = Add<MouseKeyCtrl>(page, L"MouseKeyCtrl", kIdMouseRows, CRect(620, 75, 900, 300));
  rows->SetFontWidth(12);
  // Adds one row per call-out, keyed by its key value (208 to 214). The descriptions below are
  // found by those key values.
  for (const MouseCallout& c : kDemoMouse.callouts) rows->AddItem(c.text, L"", c.keyValue);
  rows->SetItemKeyDesc(208, L"Left click");
  rows->SetItemKeyDesc(209, L"Right click");
  rows->SetItemKeyDesc(213, L"Macro 1");

  auto* zones = Add<MouseLight>(page, L"MouseLight", kIdLightZones, CRect(620, 320, 900, 440));
  // These colours are also used for the DPI tiles, so tile i shares zone i's colour.
  static const COLORREF kZoneColours[] = {0x0000FF, 0x00A5FF, 0x00FFFF, 0x00FF00, 0xFF0000, 0xFF00FF};
  for (int i = 0; i < 6; ++i) {
    // Zone i is added as item i + 1, a 40x40 square at 45 px pitch: zone 0 spans (10,40)-(50,80)
    // and zone 5 spans (235,40)-(275,80), inside the 280-px-wide control. Its colour is set by
    // index i.
    zones->AddItem(i + 1, CRect(10 + 45 * i, 40, 50 + 45 * i, 80));
    zones->SetLightColor(i, kZoneColours[i]);
  }
  // Called once, after all six zones and their colours are set.
  zones->UpdateControl(1);

  auto* wheel = Add<CirclePalette>(page, L"CirclePalette", kIdColourWheel, CRect(930, 75, 1070, 215));
  wheel->SetImage(L"img_circlepalette.png", 1);
  auto* upgrade = Add<UpgradeButton>(page, L"UpgradeButton", kIdUpgrade, CRect(930, 230, 1070, 262), L"Update");
  upgrade->SetImage(L"btn_apply.png", 4);
  upgrade->SetUpgradeStatus(1);

  for (int i = 0; i < 6; ++i) {
    // Each tile is 125 px wide at a 135 px pitch, which leaves 10 px gaps. Tile 5 spans x 765 to
    // 890. The values run from 400 to 2400.
    auto* tile = Add<DPIControl>(page, L"DPIControl", kIdDpiFirst + i, CRect(90 + 135 * i, 460, 215 + 135 * i, 560));
    tile->SetImage(L"img_key_bkg.png", 2);
    tile->SetTitle((L"DPI " + std::to_wstring(i + 1)).c_str());
    tile->SetDPIValue(400 * (i + 1));
    tile->SetColor(kZoneColours[i]);
  }
  // Only the first tile starts checked. It is found again by id through the page.
  static_cast<DPIControl*>(page.GetControl(kIdDpiFirst))->SetCheckState(1);

  // The three gauges show an empty battery, 55 while charging, and a full one.
  const struct { int level, charging; } kBatteries[] = {{0, 0}, {55, 1}, {100, 0}};
  for (int i = 0; i < 3; ++i) {
    // Each gauge is 130x24 at a 34 px pitch, so their tops lie at 290, 324 and 358.
    const CRect rect(930, 290 + 34 * i, 1060, 314 + 34 * i);
    auto* battery =
        static_cast<BatteryCtrl*>(page.AppendChild(1, std::make_unique<BatteryCtrl>(this, kIdBatteryFirst + i, rect)));
    battery->SetImage(L"icon/icon_battery_bkg.png", 1);
    battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
    battery->SetTextColor(kTextColour);
    battery->SetBatteryInfo(kBatteries[i].level, kBatteries[i].charging);
  }

  auto* devices = Add<CDeviceCtrl>(page, L"CDeviceCtrl", kIdDevices, CRect(930, 400, 1180, 540));
  devices->SetImage(L"img_device_state.png", 4);
  devices->SetTextColor(kTextColour);
  // Each entry is later addressed by its id (601 to 603), as SetDeviceState does below.
  devices->AddDevice(L"Ardenza V4 Max (cable)", 0, 0, 601, false);
  devices->AddDevice(L"Ardenza V4 Max (2.4G)", 0, 0, 602, false);
  devices->AddDevice(L"Ardenza V4 Max Pro", 0, 0, 603, true);
  devices->SetDeviceState(602, 1);
  devices->SetDeviceState(601, 1);
}

}  // namespace Gallery
