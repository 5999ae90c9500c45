/*
 * Builds and runs the mouse lighting page. A table of control rows lays out the mode list, the
 * mouse picture and the settings panel, and a handler table sends each control's notification to a
 * member. Load reads the light page from the session, fills the mode list, sets the slider ranges
 * from the device layout, and shows the current mode, the area colours and the music settings.
 * Which settings show depends on the mode's LightControls flags, applied through kGroups. Mode,
 * slider, direction, scheme and colour edits go through Send, which posts the apply-light worker
 * task and waits. Area and music edits call the session directly, and every edit keeps its result
 * in last_.
 */
#include "ui/pages/Pages.h"

#include "core/DeviceSession.h"
#include "lighting/MusicSettings.h"
#include "platform/Text.h"
#include "tessel/controls/CColorButton.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/DListBox.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/controls/MSlider.h"
#include "tessel/widgets/CirclePalette.h"
#include "tessel/widgets/MouseLight.h"


namespace corvid::ui {

using namespace Tessel;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Group names shared by the rows of each set of buttons: the eight scheme swatches, the six area
// buttons and the two direction radio buttons.
constexpr const wchar_t* kPresetGroup = L"MOUSELIGHT_BTN_8MODE";
constexpr const wchar_t* kAreaGroup = L"IDC_MOUSELIGHT_STC_4AREA";
constexpr const wchar_t* kDirectionGroup = L"IDC_LIGHT_STC_DIRECTION";

// The arrangement every mode starts from: the mode list on the left, the mouse picture at
// the top, and the settings in three columns (x 400, 640 and 900) of the panel below it.
// Which of them a mode shows is the light page's own decision; the second colour wheel and
// the music controls start hidden.
constexpr Place Swatch(int i) { return P(At(640 + 30 * i), B(-60), At(664 + 30 * i), B(-36)); }
// Area captions sit in rows 35 apart, starting 250 above the bottom; for example i = 5 gives
// B(-75) to B(-47).
constexpr Place AreaCaption(int i) { return P(At(900), B(-250 + 35 * i), At(1000), B(-222 + 35 * i)); }
// A 24 x 24 button to the right of its caption, starting 2 below the caption's top: i = 0 spans
// B(-248) to B(-224).
constexpr Place AreaButton(int i) { return P(At(1010), B(-248 + 35 * i), At(1034), B(-224 + 35 * i)); }
// A cell 40 wide and 30 tall, with rows 40 apart; i = 2 at x = 830 spans At(830) to At(870) and
// B(-170) to B(-140).
constexpr Place Component(int i, int x) { return P(At(x), B(-250 + 40 * i), At(x + 40), B(-220 + 40 * i)); }

// Ids run from 554 to 602 without a gap. kGroups, SetShown, ShowColour and the area buttons rely
// on this order, because they reach controls by adding to a first id. The slider highs in this
// table are replaced by Load with the device layout's maxima.
const ControlRow kLightRows[] = {
    {.id = 554, .cls = L"CArea", .place = P(At(60), At(60), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 555, .cls = L"DListBox", .place = P(At(60), At(60), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 556, .cls = L"MouseLight", .place = P(600, 50, 900, 450)},
    {.id = 557, .cls = L"CArea", .place = P(At(350), B(-260), W(-1), B(-1)), .area = AreaLook::kPanel},
    {.id = 558, .cls = L"MText", .place = P(At(400), B(-250), At(600), B(-220)), .text = 82, .colour = kWhite},
    {.id = 559, .cls = L"MSlider", .place = P(At(400), B(-220), At(600), B(-190)), .low = 0, .high = 3, .value = 3},
    {.id = 560, .cls = L"MText", .place = P(At(400), B(-180), At(600), B(-150)), .text = 83, .colour = kWhite},
    {.id = 561, .cls = L"MSlider", .place = P(At(400), B(-150), At(600), B(-120)), .low = 0, .high = 2, .value = 2},
    {.id = 562, .cls = L"MText", .place = P(At(400), B(-110), At(600), B(-80)), .text = 85, .colour = kWhite},
    {.id = 563, .cls = L"CRadioButton", .place = P(At(400), B(-75), At(440), B(-45)),
     .skin = L"btn_direction_left.png", .frames = 8, .checked = true, .group = kDirectionGroup},
    {.id = 564, .cls = L"CRadioButton", .place = P(At(460), B(-75), At(500), B(-45)),
     .skin = L"btn_direction_right.png", .frames = 8, .group = kDirectionGroup},
    {.id = 565, .cls = L"CirclePalette", .place = P(At(640), B(-250), At(790), B(-100)),
     .skin = L"img_circlepalette.png"},
    {.id = 566, .cls = L"MText", .place = Component(0, 800), .literal = L"R:", .colour = kWhite},
    {.id = 567, .cls = L"MText", .place = Component(1, 800), .literal = L"G:", .colour = kWhite},
    {.id = 568, .cls = L"MText", .place = Component(2, 800), .literal = L"B:", .colour = kWhite},
    {.id = 569, .cls = L"MEdit", .place = Component(0, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 570, .cls = L"MEdit", .place = Component(1, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 571, .cls = L"MEdit", .place = Component(2, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 572, .cls = L"CColorButton", .place = Swatch(0), .group = kPresetGroup, .swatch = 0xFF},
    {.id = 573, .cls = L"CColorButton", .place = Swatch(1), .group = kPresetGroup, .swatch = 0xFF0000},
    {.id = 574, .cls = L"CColorButton", .place = Swatch(2), .group = kPresetGroup, .swatch = 0xFF00},
    {.id = 575, .cls = L"CColorButton", .place = Swatch(3), .group = kPresetGroup, .swatch = 0xFFFF00},
    {.id = 576, .cls = L"CColorButton", .place = Swatch(4), .group = kPresetGroup, .swatch = 0xFFFF},
    {.id = 577, .cls = L"CColorButton", .place = Swatch(5), .group = kPresetGroup, .swatch = 0xFF00FF},
    {.id = 578, .cls = L"CColorButton", .place = Swatch(6), .group = kPresetGroup, .swatch = 0xFFFFFF},
    {.id = 579, .cls = L"CColorButton", .place = Swatch(7), .skin = L"btn_colorful.png", .frames = 4,
     .group = kPresetGroup},
    {.id = 580, .cls = L"MText", .place = AreaCaption(0), .text = 850, .colour = kWhite},
    {.id = 581, .cls = L"MText", .place = AreaCaption(1), .text = 851, .colour = kWhite},
    {.id = 582, .cls = L"MText", .place = AreaCaption(2), .text = 852, .colour = kWhite},
    {.id = 583, .cls = L"MText", .place = AreaCaption(3), .text = 853, .colour = kWhite},
    {.id = 584, .cls = L"MText", .place = AreaCaption(4), .text = 854, .colour = kWhite},
    {.id = 585, .cls = L"MText", .place = AreaCaption(5), .text = 855, .colour = kWhite},
    {.id = 586, .cls = L"CColorButton", .place = AreaButton(0), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 587, .cls = L"CColorButton", .place = AreaButton(1), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 588, .cls = L"CColorButton", .place = AreaButton(2), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 589, .cls = L"CColorButton", .place = AreaButton(3), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 590, .cls = L"CColorButton", .place = AreaButton(4), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 591, .cls = L"CColorButton", .place = AreaButton(5), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 592, .cls = L"CirclePalette", .place = P(At(640), B(-250), At(790), B(-100)),
     .skin = L"img_circlepalette.png", .hidden = true},
    {.id = 593, .cls = L"MText", .place = Component(0, 800), .literal = L"R:", .colour = kWhite, .hidden = true},
    {.id = 594, .cls = L"MText", .place = Component(1, 800), .literal = L"G:", .colour = kWhite, .hidden = true},
    {.id = 595, .cls = L"MText", .place = Component(2, 800), .literal = L"B:", .colour = kWhite, .hidden = true},
    {.id = 596, .cls = L"MEdit", .place = Component(0, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 597, .cls = L"MEdit", .place = Component(1, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 598, .cls = L"MEdit", .place = Component(2, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 599, .cls = L"MText", .place = P(At(900), B(-250), At(1090), B(-220)), .text = 920, .colour = kWhite,
     .hidden = true},
    {.id = 600, .cls = L"MComboBox", .place = P(At(900), B(-220), At(1090), B(-190)), .skin = L"img_combobox.png",
     .frames = 4, .hidden = true},
    {.id = 601, .cls = L"MText", .place = P(At(900), B(-180), At(1090), B(-150)), .text = 921, .colour = kWhite,
     .hidden = true},
    {.id = 602, .cls = L"MSlider", .place = P(At(900), B(-150), At(1090), B(-120)), .hidden = true, .low = 0,
     .high = 600, .value = 200},
};

// The controls each bit of a mode's config_func shows, as ranges of ids. The mouse picture
// always shows; the second colour wheel stays hidden (the area colours are picked from the
// presets).
struct ControlGroup {
  // The LightControls flag that decides whether this range of controls shows.
  bool LightControls::*part;
  // Both ends are included: SetShown loops while id <= last.
  uint32_t first, last;
};
// Ids in no group are never touched by ShowControls: the mode list, the mouse picture, both panels
// and the second wheel with its fields (592 to 598). The colour group 565 to 571 covers the wheel,
// the R/G/B captions and the fields. The areas group 580 to 591 covers the captions and their
// buttons.
constexpr ControlGroup kGroups[] = {
    {&LightControls::brightness, 558, 559}, {&LightControls::speed, 560, 561},
    {&LightControls::direction, 562, 564},  {&LightControls::colour, 565, 571},
    {&LightControls::schemes, 572, 579},    {&LightControls::areas, 580, 591},
    {&LightControls::music, 599, 602},
};

// The seven LEDs on the mouse picture (300 x 400), in the pattern the screen colours are
// taken in: one at the top, then three pairs.
constexpr int kLedSize = 24;
// Led 0 is centred horizontally, odd LEDs sit at a third of the width and even ones at two thirds.
// Rows come from kRow in fifths of the height, so led must be 0 to 6. On 300 x 400, led 3 gives
// (100, 240) and led 0 gives (150, 80).
CPoint LedCentre(int led, int w, int h) {
  constexpr int kRow[] = {1, 2, 2, 3, 3, 4, 4};
  const int x = led == 0 ? w / 2 : led % 2 == 1 ? w / 3 : 2 * w / 3;
  return {x, kRow[led] * h / 5};
}

// Red is the low byte, green the next and blue the third; the top byte is ignored. For example
// 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
constexpr uint32_t RedOf(uint32_t c) { return c & 0xFF; }
constexpr uint32_t GreenOf(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t c) { return (c >> 16) & 0xFF; }

// The task id that Send posts every waited-for edit under.
constexpr int32_t kApplyLightTask = static_cast<int32_t>(WorkerTask::ApplyMouseLight);

// Scheme and area buttons are listed by their own ids and share one handler each. The handlers
// work out which button sent the notification from n.id. Wheels report kCodeColour and fields
// report kCodeEdited.
const HandlerRow<MouseLightPage> kLightHandlers[] = {
    {MouseLightPage::kModeList, kCodeClick, &MouseLightPage::ModeClicked},
    {MouseLightPage::kBrightness, MouseLightPage::kCodeMoved, &MouseLightPage::BrightnessMoved},
    {MouseLightPage::kSpeed, MouseLightPage::kCodeMoved, &MouseLightPage::SpeedMoved},
    {MouseLightPage::kDirectionFirst, kCodeClick, &MouseLightPage::DirectionClicked},
    {MouseLightPage::kDirectionSecond, kCodeClick, &MouseLightPage::DirectionClicked},
    {572, kCodePress, &MouseLightPage::SchemePressed},
    {573, kCodePress, &MouseLightPage::SchemePressed},
    {574, kCodePress, &MouseLightPage::SchemePressed},
    {575, kCodePress, &MouseLightPage::SchemePressed},
    {576, kCodePress, &MouseLightPage::SchemePressed},
    {577, kCodePress, &MouseLightPage::SchemePressed},
    {578, kCodePress, &MouseLightPage::SchemePressed},
    {MouseLightPage::kColourful, kCodePress, &MouseLightPage::SchemePressed},
    {MouseLightPage::kWheel, MouseLightPage::kCodeColour, &MouseLightPage::WheelPicked},
    {MouseLightPage::kRed, MouseLightPage::kCodeEdited, &MouseLightPage::ColourEdited},
    {MouseLightPage::kGreen, MouseLightPage::kCodeEdited, &MouseLightPage::ColourEdited},
    {MouseLightPage::kBlue, MouseLightPage::kCodeEdited, &MouseLightPage::ColourEdited},
    {586, kCodePress, &MouseLightPage::AreaPressed},
    {587, kCodePress, &MouseLightPage::AreaPressed},
    {588, kCodePress, &MouseLightPage::AreaPressed},
    {589, kCodePress, &MouseLightPage::AreaPressed},
    {590, kCodePress, &MouseLightPage::AreaPressed},
    {591, kCodePress, &MouseLightPage::AreaPressed},
    {MouseLightPage::kAreaWheel, MouseLightPage::kCodeColour, &MouseLightPage::AreaWheelPicked},
    {MouseLightPage::kAreaRed, MouseLightPage::kCodeEdited, &MouseLightPage::AreaColourEdited},
    {MouseLightPage::kAreaGreen, MouseLightPage::kCodeEdited, &MouseLightPage::AreaColourEdited},
    {MouseLightPage::kAreaBlue, MouseLightPage::kCodeEdited, &MouseLightPage::AreaColourEdited},
    {MouseLightPage::kMusicScheme, kCodeClick, &MouseLightPage::MusicSchemeChosen},
    {MouseLightPage::kSensitivity, MouseLightPage::kCodeMoved, &MouseLightPage::SensitivityMoved},
};

}  // namespace

uint32_t MouseLightPage::ContainerId() const { return kPageMouseLight; }

std::span<const ControlRow> MouseLightPage::Rows() const { return kLightRows; }

bool MouseLightPage::Handle(const Notification& n) { return Dispatch<MouseLightPage>(*this, kLightHandlers, n); }

// The two checks are independent; any other reload kind leaves the page as it is.
void MouseLightPage::Reload(PageReload reload) {
  if (reload == PageReload::kMouseLightPage) Load();
  if (reload == PageReload::kMusicSettings) ShowMusic();
}

// Only live frames are acted on; every other worker event is ignored.
void MouseLightPage::OnWorkerEvent(const WorkerEvent& event) {
  if (const auto* frame = std::get_if<LiveFrameSent>(&event)) ShowLive(frame->leds);
}

// ---- Showing -------------------------------------------------------------------------------

void MouseLightPage::Load() {
  DeviceSession& session = host_.Session();
  const LightPage page = LoadLightPage(session);
  if (auto* list = dynamic_cast<DListBox*>(Find(kModeList))) {
    list->DeleteAllItems();
    // Each row's data is its mode number, and its label is looked up by text number.
    for (const LightModeItem& item : page.modes) list->AddString(host_.Text(item.text_number).c_str(), item.mode, 0);
    // Selects the row whose data equals the current mode.
    list->SetCurData(page.current_mode);
  }
  const DeviceLayout& layout = session.Layout();
  // The slider maxima come from the device layout, so they replace the table's fixed highs.
  if (auto* brightness = dynamic_cast<MSlider*>(Find(kBrightness))) brightness->SetMaxProgress(layout.brightness_max);
  if (auto* speed = dynamic_cast<MSlider*>(Find(kSpeed))) speed->SetMaxProgress(layout.speed_max);
  current_mode_ = page.current_mode;
  // Mode 0 is shown with a default LightControls instead of the page's own controls.
  ShowMode(page.current, current_mode_ != 0 ? page.controls : LightControls{});
  // Area colours and music settings are shown whatever the mode, although their controls may stay
  // hidden.
  ShowAreas(page.areas);
  ShowMusic();
}

void MouseLightPage::ShowMode(const LightRecord& row, const LightControls& controls) {
  // Visibility changes first, then the values are written into the controls.
  ShowControls(controls);
  if (auto* brightness = dynamic_cast<MSlider*>(Find(kBrightness))) brightness->SetProgress(row.brightness);
  if (auto* speed = dynamic_cast<MSlider*>(Find(kSpeed))) speed->SetProgress(row.speed);
  // Direction 0 checks the first radio button; any other value checks the second.
  if (auto* direction = dynamic_cast<CRadioButton*>(Find(row.direction == 0 ? kDirectionFirst : kDirectionSecond)))
    direction->SetCheck(1);
  // The colourful scheme maps to its own button, and any other scheme counts up from kFirstScheme.
  // For example, colorful 2 checks kFirstScheme + 2.
  const uint32_t scheme = row.colorful == kColourfulScheme ? kColourful : kFirstScheme + static_cast<uint32_t>(row.colorful);
  if (auto* button = dynamic_cast<CColorButton*>(Find(scheme))) button->SetCheck(1);
  // The stored colour fills the main R/G/B fields and the main wheel.
  ShowColour(kRed, kWheel, static_cast<uint32_t>(row.color_value));
}

void MouseLightPage::ShowControls(const LightControls& controls) {
  for (const ControlGroup& group : kGroups) SetShown(group.first, group.last, controls.*group.part);
  // Keeps the flags last applied, so shown_ matches what is visible.
  shown_ = controls;
}

void MouseLightPage::SetShown(uint32_t first, uint32_t last, bool shown) {
  // Ids with no control are skipped.
  for (uint32_t id = first; id <= last; ++id)
    if (MControl* control = Find(id)) control->SetVisible(shown ? 1 : 0);
}

// The red, green and blue fields from `id_red` on, and their wheel.
void MouseLightPage::ShowColour(uint32_t id_red, uint32_t wheel, uint32_t colour) {
  // Each field gets one byte of the colour, in the order red, green, blue.
  const uint32_t parts[] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
  for (uint32_t i = 0; i < 3; ++i)
    if (auto* field = dynamic_cast<MEdit*>(Find(id_red + i))) field->SetEditText(IntToWide(parts[i]).c_str());
  // The wheel is set to the same colour, so the fields and the wheel agree.
  if (auto* palette = dynamic_cast<CirclePalette*>(Find(wheel))) palette->SetSelectColor(colour);
}

void MouseLightPage::ShowAreas(const std::array<uint32_t, kLightMode5AreaCount>& areas) {
  // Area i goes to the button kFirstArea + i, in array order.
  for (size_t i = 0; i < areas.size(); ++i)
    if (auto* button = dynamic_cast<CColorButton*>(Find(kFirstArea + static_cast<uint32_t>(i))))
      button->SetColor(areas[i]);
}

void MouseLightPage::ShowMusic() {
  DeviceSession& session = host_.Session();
  MusicLayerRecord layer;
  // The layer is read from the store for the current profile; the call's result is not checked.
  LoadMusicSettings(session.Store(), session.CurrentProfile(), layer);
  if (auto* slider = dynamic_cast<MSlider*>(Find(kSensitivity))) slider->SetProgress(SensitivityPosition(layer));
  if (auto* list = dynamic_cast<MComboBox*>(Find(kMusicScheme))) {
    // Items are added only the first time, so later reloads only change the selection.
    if (list->GetCount() == 0)
      for (const MusicChoice& choice : kMusicChoices) list->AddItem(host_.Text(choice.text).c_str(), choice.scheme);
    // A foremode that matches no item selects the first item.
    if (list->SelectData(layer.foremode) < 0) list->SetCurSel(0);
  }
}

void MouseLightPage::ShowLive(const LedColours& leds) {
  // The frame is kept even when the picture control cannot be found.
  live_ = leds;
  auto* picture = dynamic_cast<MouseLight*>(Find(kMousePicture));
  if (!picture) return;
  // LED rectangles are laid out once, on the first frame that reaches an empty picture. Each is a
  // kLedSize square around its centre; on 300 x 400, led 0 gets (138, 68, 162, 92).
  if (picture->GetItemCount() == 0) {
    const CRect r = picture->GetRect();
    for (int led = 0; led < static_cast<int>(leds.size()); ++led) {
      const CPoint c = LedCentre(led, r.Width(), r.Height());
      picture->AddItem(led, CRect(c.x - kLedSize / 2, c.y - kLedSize / 2, c.x + kLedSize / 2, c.y + kLedSize / 2));
    }
  }
  // Every frame recolours all of its LEDs, and the picture is then redrawn.
  for (int led = 0; led < static_cast<int>(leds.size()); ++led) picture->SetLightColor(led, leds[led]);
  picture->UpdateControl(1, 0);
}

// ---- Editing -------------------------------------------------------------------------------

void MouseLightPage::Send(const std::function<OperationResult()>& operation) {
  // The result of the waited-for task replaces last_.
  last_ = host_.PostWithWait(kApplyLightTask, operation);
}

void MouseLightPage::Edit(LightField field, int32_t value) {
  // The lambda captures field and value by reference and runs inside Send.
  Send([&] { return EditLight(host_.Session(), field, value); });
}

int32_t MouseLightPage::ColourOfFields(uint32_t first_id) const {
  std::wstring parts[3];
  for (uint32_t i = 0; i < 3; ++i)
    if (auto* field = dynamic_cast<MEdit*>(Find(first_id + i))) parts[i] = field->GetEditText();
  return ColourFromFields(parts[0], parts[1], parts[2]);
}

void MouseLightPage::ModeClicked(const Notification& n) {
  auto* list = dynamic_cast<DListBox*>(Find(kModeList));
  // The clicked row comes in wParam. A missing list, or a row whose data is 0 or less, sends
  // nothing.
  const int32_t mode = list ? static_cast<int32_t>(list->GetItemData(static_cast<int>(n.wParam))) : 0;
  if (mode <= 0) return;
  Send([&] {
    OperationResult result = SelectLightMode(host_.Session(), mode);
    // When the mode is not found, current_mode_ and the shown controls stay as they were.
    if (result.status == OperationStatus::kNotFound) return result;
    // The controls of the new mode show while its task runs.
    current_mode_ = mode;
    // The new mode's row and flags are read back from the session after the selection is stored.
    for (const LightModeSetting& setting : ReadLightModes(host_.Session()).modes)
      if (setting.item.mode == mode) ShowMode(setting.row, setting.controls);
    return result;
  });
}

// The slider's new position comes in wParam.
void MouseLightPage::BrightnessMoved(const Notification& n) { Edit(LightField::kBrightness, static_cast<int32_t>(n.wParam)); }

void MouseLightPage::SpeedMoved(const Notification& n) { Edit(LightField::kSpeed, static_cast<int32_t>(n.wParam)); }

// A click selects the radio button it lands on: the first one is direction 0.
void MouseLightPage::DirectionClicked(const Notification& n) { Edit(LightField::kDirection, n.id == kDirectionFirst ? 0 : 1); }

// SchemeOfButton turns the pressed button's id into the scheme value to store.
void MouseLightPage::SchemePressed(const Notification& n) { Edit(LightField::kScheme, SchemeOfButton(static_cast<int>(n.id))); }

void MouseLightPage::WheelPicked(const Notification& n) {
  // The wheel colour comes in the low 24 bits of lParam. It is written into the fields first, so
  // ColourEdited reads it back from them.
  ShowColour(kRed, kWheel, static_cast<uint32_t>(n.lParam) & 0xFFFFFF);
  ColourEdited(n);
}

// The fields keep only the low byte of each number: they show what was stored.
void MouseLightPage::ColourEdited(const Notification&) {
  // The edit is read back from the three fields, so the wheel and the stored value follow what the
  // fields hold.
  const int32_t colour = ColourOfFields(kRed);
  ShowColour(kRed, kWheel, static_cast<uint32_t>(colour));
  Edit(LightField::kColour, colour);
}

void MouseLightPage::AreaPressed(const Notification& n) {
  // The area index is the button's offset from kFirstArea.
  selected_area_ = static_cast<int>(n.id - kFirstArea);
  // The preset picker returns no colour when nothing is chosen, and then nothing is stored.
  if (const std::optional<uint32_t> colour = host_.PickPresetColour()) StoreArea(*colour);
}

void MouseLightPage::AreaWheelPicked(const Notification& n) {
  // The area wheel reports its colour in the low 24 bits of lParam, and that colour is stored
  // directly.
  ShowColour(kAreaRed, kAreaWheel, static_cast<uint32_t>(n.lParam) & 0xFFFFFF);
  StoreArea(static_cast<uint32_t>(n.lParam) & 0xFFFFFF);
}

void MouseLightPage::AreaColourEdited(const Notification&) {
  // The area colour is built from the three area fields, like the main colour.
  const auto colour = static_cast<uint32_t>(ColourOfFields(kAreaRed));
  ShowColour(kAreaRed, kAreaWheel, colour);
  StoreArea(colour);
}

void MouseLightPage::StoreArea(uint32_t colour) {
  // This edit is not posted through Send; the session is called directly and its result is kept.
  last_ = SetLightAreaColour(host_.Session(), selected_area_, colour);
  // The area button is recoloured only on kStoredOnly; any other status leaves its old colour.
  if (last_.status != OperationStatus::kStoredOnly) return;
  if (auto* button = dynamic_cast<CColorButton*>(Find(kFirstArea + static_cast<uint32_t>(selected_area_))))
    button->SetColor(colour);
}

void MouseLightPage::MusicSchemeChosen(const Notification& n) {
  // The row indexes kMusicChoices, which ShowMusic added in the same order; a row past the end is
  // ignored.
  if (n.wParam >= kMusicChoices.size()) return;
  last_ = SetMusicScheme(host_.Session(), kMusicChoices[n.wParam].scheme);
}

void MouseLightPage::SensitivityMoved(const Notification& n) {
  // The slider position is passed straight to the session, not through Send.
  last_ = SetMusicSensitivity(host_.Session(), static_cast<int32_t>(n.wParam));
}

}  // namespace corvid::ui
