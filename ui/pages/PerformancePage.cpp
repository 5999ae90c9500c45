/*
 * The performance page's controller. A static control table lays out the report-rate radios, the
 * desktop pointer sliders and check boxes, six DPI level tiles and the DPI slider, and a handler
 * table sends their clicks and slider moves to handlers. Each handler calls a core or pointer
 * operation and then mirrors the outcome on the controls and in the page's own state:
 * checked_rate_, levels_, selected_level_, dpi_position_, precision_ and page_scroll_.
 * ReloadPerformancePage refills that state from the session when the worker asks for it, and Built
 * shows the start caption and the desktop's pointer values. Handlers that reach the device return
 * early while the host is Busy.
 */
#include <algorithm>

#include "core/DesktopOperations.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MText.h"
#include "tessel/widgets/DPIControl.h"
#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr const wchar_t* kRadioSkin = L"btn_radiobox.png";
constexpr const wchar_t* kCheckSkin = L"btn_checkbox.png";
constexpr const wchar_t* kRateGroup = L"IDC_MOUSEDPI_STC_REPORTRATE";

// The DPI levels: three per row, 180 px apart; the first row from b - 220, the second from
// b - 160.
constexpr Place Level(int column, int row) {
  // Each tile is 160 px wide with 20 px between tiles, and rows are 60 px apart. For example,
  // Level(1, 1) gives left 600, top b - 160, right 760, bottom b - 100.
  return P(At(420 + 180 * column), B(-220 + 60 * row), At(580 + 180 * column), B(-160 + 60 * row));
}

// The slider ranges set what the handlers clamp to. The pointer speed slider (0 to 19) holds the
// speed minus one, the scroll lines slider runs from 0 to 11, the double-click slider from 200 to
// 900 ms, and the DPI slider from 0 to 99. Box 536 starts checked, which matches page_scroll_
// starting true.
const ControlRow kPerformanceRows[] = {
    {.id = 523, .cls = L"CArea", .place = P(At(60), At(60), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 524, .cls = L"MText", .place = P(80, 120, 280, 150), .text = 802, .colour = kWhite},
    {.id = 525, .cls = L"CRadioButton", .place = P(80, 150, 280, 186), .skin = kRadioSkin, .frames = 8,
     .literal = L"125Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 526, .cls = L"CRadioButton", .place = P(80, 186, 280, 222), .skin = kRadioSkin, .frames = 8,
     .literal = L"250Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 527, .cls = L"CRadioButton", .place = P(80, 222, 280, 258), .skin = kRadioSkin, .frames = 8,
     .literal = L"500Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 528, .cls = L"CRadioButton", .place = P(80, 258, 280, 294), .skin = kRadioSkin, .frames = 8,
     .literal = L"1000Hz", .colour = kWhite, .group = kRateGroup},
    {.id = 529, .cls = L"MText", .place = P(At(80), B(-400), At(280), B(-370)), .text = 807, .colour = kWhite},
    {.id = 530, .cls = L"MSlider", .place = P(At(80), B(-370), At(280), B(-340)), .low = 0, .high = 19},
    {.id = 531, .cls = L"MText", .place = P(At(280), B(-370), At(310), B(-340)), .colour = kWhite},
    {.id = 532, .cls = L"CCheckButton", .place = P(At(80), B(-335), At(334), B(-305)), .skin = kCheckSkin,
     .frames = 8, .text = 808, .colour = kWhite},
    {.id = 533, .cls = L"MText", .place = P(At(80), B(-280), At(280), B(-250)), .text = 809, .colour = kWhite},
    {.id = 534, .cls = L"MSlider", .place = P(At(80), B(-250), At(280), B(-220)), .low = 0, .high = 11, .value = 3},
    {.id = 535, .cls = L"MText", .place = P(At(280), B(-250), At(310), B(-220)), .literal = L"3", .colour = kWhite},
    {.id = 536, .cls = L"CCheckButton", .place = P(At(80), B(-215), At(280), B(-185)), .skin = kCheckSkin,
     .frames = 8, .text = 810, .colour = kWhite, .checked = true},
    {.id = 537, .cls = L"MText", .place = P(At(80), B(-160), At(280), B(-130)), .text = 811, .colour = kWhite},
    {.id = 538, .cls = L"MSlider", .place = P(At(80), B(-130), At(280), B(-100)), .low = 200, .high = 900,
     .value = 550},
    {.id = 539, .cls = L"MText", .place = P(At(280), B(-130), At(315), B(-100)), .literal = L"550",
     .colour = kWhite},
    {.id = 540, .cls = L"MText", .text = 89, .colour = kWhite},
    {.id = 541, .cls = L"MSlider", .low = 1, .high = 64, .value = 32},
    {.id = 542, .cls = L"CArea", .place = P(At(350), B(-270), W(-1), B(-1)), .area = AreaLook::kPanel},
    // The caption shows "<text 806>   <dpi>"; its first text is set when the page loads.
    {.id = 543, .cls = L"MText", .place = P(At(380), B(-260), At(580), B(-230)), .colour = kWhite},
    {.id = 544, .cls = L"DPIControl", .place = Level(0, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 545, .cls = L"DPIControl", .place = Level(1, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 546, .cls = L"DPIControl", .place = Level(2, 0), .skin = L"img_edit.png", .frames = 4},
    {.id = 547, .cls = L"DPIControl", .place = Level(0, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 548, .cls = L"DPIControl", .place = Level(1, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 549, .cls = L"DPIControl", .place = Level(2, 1), .skin = L"img_edit.png", .frames = 4},
    {.id = 550, .cls = L"DPIControl", .skin = L"img_edit.png", .frames = 4},
    {.id = 552, .cls = L"MText", .place = P(At(420), B(-80), At(460), B(-50)), .literal = L"100", .colour = kWhite},
    {.id = 551, .cls = L"MSlider", .place = P(At(460), B(-80), At(880), B(-50)), .low = 0, .high = 99, .value = 5},
    // The scale's end has an id of its own: the caption's id is for the caption alone.
    {.id = PerformancePage::kDpiScaleEnd, .cls = L"MText", .place = P(At(880), B(-80), At(940), B(-50)),
     .literal = L"10000", .colour = kWhite},
};

using Page = PerformancePage;
// Dispatch runs the first row whose id and code both match. The DPI slider has two rows told apart
// by code: moves store the value, and the click sends the selection. The four rate radios share
// one handler, as do the six tiles; each handler works out its index from the id.
const HandlerRow<Page> kPerformanceHandlers[] = {
    {Page::kFirstRate, kCodeClick, &Page::RateClicked},
    {Page::kFirstRate + 1, kCodeClick, &Page::RateClicked},
    {Page::kFirstRate + 2, kCodeClick, &Page::RateClicked},
    {Page::kFirstRate + 3, kCodeClick, &Page::RateClicked},
    {Page::kPointerSpeed, Page::kCodeSliderMoved, &Page::PointerSpeedMoved},
    {Page::kPrecision, kCodeClick, &Page::PrecisionClicked},
    {Page::kScrollLines, Page::kCodeSliderMoved, &Page::ScrollLinesMoved},
    {Page::kPageScroll, kCodeClick, &Page::PageScrollClicked},
    {Page::kDoubleClick, Page::kCodeSliderMoved, &Page::DoubleClickMoved},
    {Page::kFirstLevel, kCodeClick, &Page::LevelClicked},
    {Page::kFirstLevel + 1, kCodeClick, &Page::LevelClicked},
    {Page::kFirstLevel + 2, kCodeClick, &Page::LevelClicked},
    {Page::kFirstLevel + 3, kCodeClick, &Page::LevelClicked},
    {Page::kFirstLevel + 4, kCodeClick, &Page::LevelClicked},
    {Page::kFirstLevel + 5, kCodeClick, &Page::LevelClicked},
    {Page::kDpiSlider, Page::kCodeSliderMoved, &Page::DpiSliderMoved},
    {Page::kDpiSlider, kCodeClick, &Page::DpiSliderReleased},
};

constexpr int kCaptionText = 806;
// The caption shows this value until a reload or a click shows a real level.
constexpr int kDpiShownAtStart = 1200;
constexpr int kRates = 4;
constexpr int kDpiPositions = 100;
// This equals the scroll lines slider's high end.
constexpr int kScrollLinesShown = 11;  // the slider's end
// The lines the slider shows once page scrolling is turned off.
constexpr int kPageScrollOffLines = 3;

// The slider position arrives in wParam. It is cast to signed so the clamps below can work on it.
int SliderValue(const Notification& n) { return static_cast<int32_t>(n.wParam); }

}  // namespace

std::span<const ControlRow> PerformancePage::Rows() const { return kPerformanceRows; }

// A notification that matches no row returns false and is left to the toolkit.
bool PerformancePage::Handle(const Notification& n) { return Dispatch<Page>(*this, kPerformanceHandlers, n); }

void PerformancePage::Reload(PageReload reload) {
  // Every other kind of reload is ignored by this page.
  if (reload == PageReload::kPerformancePage) ReloadPerformancePage();
}

// ---- What the page shows -------------------------------------------------------------------

// "<text 806>   <dpi>", three blanks on every path.
void PerformancePage::ShowCaption(int32_t dpi) {
  // For dpi 1200 this gives text 806 followed by "   1200". The text is kept in caption_, so
  // Caption() reports it even when the control was not built.
  caption_ = host_.Text(kCaptionText) + L"   " + std::to_wstring(dpi);
  if (auto* caption = dynamic_cast<Tessel::MText*>(Find(kDpiCaption))) caption->SetTitle(caption_.c_str());
}

// Checks the radio of rate index `index` (0 to 3); none for nothing.
void PerformancePage::CheckRate(std::optional<int> index) {
  // The model is set first, so it holds even when no radio was built. The loop sets all four
  // radios, which clears the old check; nullopt unchecks every one.
  checked_rate_ = index;
  for (int i = 0; i < kRates; ++i)
    if (auto* radio = dynamic_cast<Tessel::CRadioButton*>(Find(kFirstRate + static_cast<uint32_t>(i))))
      radio->SetControlCheck(index == i ? 1 : 0);
}

// Shows level `level`'s value and colour on its tile.
void PerformancePage::ShowLevel([[maybe_unused]] int level) {
  // The tile is found by the id kFirstLevel + level, and its value and colour come from levels_.
  if (auto* tile = dynamic_cast<Tessel::DPIControl*>(Find(kFirstLevel + static_cast<uint32_t>(level)))) {
    const DpiLevelSetting& setting = levels_[static_cast<size_t>(level)];
    tile->SetDPIValue(setting.dpi);
    tile->SetColor(setting.colour);
  }
}

void PerformancePage::SetSlider(uint32_t id, uint32_t text_id, int value, const std::wstring& text) {
  // Either control may be missing; each one is set on its own.
  if (auto* slider = dynamic_cast<Tessel::MSlider*>(Find(id))) slider->SetProgress(value);
  if (auto* label = dynamic_cast<Tessel::MText*>(Find(text_id))) label->SetTitle(text.c_str());
}

// The state of a check box after its click: the control's own, or the page's note of it
// turned over when the control is not there.
bool PerformancePage::Checked(uint32_t id, bool& model) {
  // When the box is missing, a note of true becomes false and the click still takes effect.
  if (auto* box = dynamic_cast<Tessel::CCheckButton*>(Find(id))) model = box->GetCheck() != 0;
  else model = !model;
  return model;
}

void PerformancePage::ReloadPerformancePage() {
  DeviceSession& session = host_.Session();
  // For example, a stored 2 checks radio 527 (500Hz).
  const std::optional<int32_t> rate = StoredReportRate(session);
  // A stored code 0 to 3 checks its own radio; any other value checks none.
  CheckRate(rate && *rate >= 0 && *rate < kRates ? std::optional<int>(*rate) : std::nullopt);

  levels_ = ReadDpiLevels(session);
  // Every tile is refreshed before the selected one is looked for.
  for (int level = 0; level < static_cast<int>(levels_.size()); ++level) ShowLevel(level);
  const auto chosen = std::find_if(levels_.begin(), levels_.end(), [](const DpiLevelSetting& l) { return l.selected; });
  // On this early return the caption, the DPI slider and selected_level_ keep what they showed
  // before.
  if (chosen == levels_.end()) return;  // a stored index outside the levels selects no tile
  const int level = static_cast<int>(chosen - levels_.begin());
  if (auto* tile = dynamic_cast<Tessel::DPIControl*>(Find(kFirstLevel + static_cast<uint32_t>(level))))
    tile->SetCheckState(1);
  ShowCaption(chosen->dpi);
  // When the dpi has no slider position, the slider and selected_level_ are left as they were,
  // although the caption already shows the new dpi.
  if (const std::optional<int> position = SliderPositionOfDpi(chosen->dpi)) {
    dpi_position_ = *position;
    if (auto* slider = dynamic_cast<Tessel::MSlider*>(Find(kDpiSlider))) slider->SetProgress(*position);
    selected_level_ = level;
  }
}

void PerformancePage::Built() {
  // The caption is empty only if no reload has shown one yet, so a reload that ran before the
  // build keeps its caption.
  if (caption_.empty()) ShowCaption(kDpiShownAtStart);
  ShowPointerSettings();
}

void PerformancePage::ShowPointerSettings() {
  if (!pointer_) return;
  const PointerValues values = pointer_->Read();
  // The slider holds the speed minus one while the label shows the speed itself: speed 10 gives
  // position 9 and label "10".
  SetSlider(kPointerSpeed, kPointerSpeedText, values.motion.speed - 1, std::to_wstring(values.motion.speed));
  precision_ = values.motion.enhanced_precision;
  page_scroll_ = values.page_scroll;
  if (auto* box = dynamic_cast<Tessel::CCheckButton*>(Find(kPrecision))) box->SetCheck(precision_ ? 1 : 0);
  if (auto* box = dynamic_cast<Tessel::CCheckButton*>(Find(kPageScroll))) box->SetCheck(page_scroll_ ? 1 : 0);
  // With page scrolling on, the slider shows 0 lines instead of the desktop's wheel_lines.
  const int lines = page_scroll_ ? 0 : values.wheel_lines;
  SetSlider(kScrollLines, kScrollLinesText, lines, std::to_wstring(lines));
  SetSlider(kDoubleClick, kDoubleClickText, values.double_click_ms, std::to_wstring(values.double_click_ms));
}

// ---- The report rate -----------------------------------------------------------------------

void PerformancePage::RateClicked(const Notification& n) {
  // The earlier check is saved before anything else, so both the busy path and a refused store can
  // put it back.
  const std::optional<int> before = checked_rate_;
  if (host_.Busy()) {
    CheckRate(before);  // the click took the radio's check; the stored rate is still the one shown
    return;
  }
  // For example, id 527 gives code 2.
  const int code = static_cast<int>(n.id - kFirstRate);
  const OperationResult result = SetReportRate(host_.Session(), code);
  // Any other status counts as stored, so the clicked radio stays checked.
  const bool stored = result.status != OperationStatus::kNotStored && result.status != OperationStatus::kInvalid;
  CheckRate(stored ? std::optional<int>(code) : before);
}

// ---- The desktop's pointer settings --------------------------------------------------------

void PerformancePage::PointerSpeedMoved(const Notification& n) {
  // The position is clamped to the speed range less one, then one is added back; a position of 9
  // gives speed 10 when 10 is in range.
  const int speed = std::clamp(SliderValue(n), kPointerSpeedMin - 1, kPointerSpeedMax - 1) + 1;
  SetSlider(kPointerSpeed, kPointerSpeedText, speed - 1, std::to_wstring(speed));
  if (pointer_) SetPointerSpeed(*pointer_, speed);
}

void PerformancePage::PrecisionClicked(const Notification&) {
  const bool on = Checked(kPrecision, precision_);
  if (pointer_) SetPointerPrecision(*pointer_, on);
}

void PerformancePage::ScrollLinesMoved(const Notification& n) {
  const int lines = std::clamp(SliderValue(n), 0, kScrollLinesShown);
  SetSlider(kScrollLines, kScrollLinesText, lines, std::to_wstring(lines));
  page_scroll_ = false;  // lines per notch end one screen per notch
  if (auto* box = dynamic_cast<Tessel::CCheckButton*>(Find(kPageScroll))) box->SetCheck(0);
  if (pointer_) SetScrollLines(*pointer_, lines);
}

void PerformancePage::PageScrollClicked(const Notification&) {
  const bool on = Checked(kPageScroll, page_scroll_);
  // This moves only the shown slider; SetPageScroll receives the on state itself.
  const int lines = on ? 0 : kPageScrollOffLines;
  SetSlider(kScrollLines, kScrollLinesText, lines, std::to_wstring(lines));
  if (pointer_) SetPageScroll(*pointer_, on);
}

void PerformancePage::DoubleClickMoved(const Notification& n) {
  // The clamped value is shown, so the slider snaps back into range.
  const int ms = std::clamp(SliderValue(n), kDoubleClickMinMs, kDoubleClickMaxMs);
  SetSlider(kDoubleClick, kDoubleClickText, ms, std::to_wstring(ms));
  if (pointer_) SetDoubleClickTime(*pointer_, ms);
}

// ---- The DPI levels ------------------------------------------------------------------------

void PerformancePage::LevelClicked(const Notification& n) {
  // While busy the click changes nothing, not even the selection.
  if (host_.Busy()) return;
  // For example, id 546 gives level 2.
  const int level = static_cast<int>(n.id - kFirstLevel);
  // levels_ is read again when it does not hold every shown level, such as before the first
  // reload, so the index below refers to fresh data.
  if (levels_.size() != static_cast<size_t>(kShownDpiLevels)) levels_ = ReadDpiLevels(host_.Session());
  selected_level_ = level;
  DpiLevelSetting& setting = levels_[static_cast<size_t>(level)];
  std::optional<int> colour;
  // Only a click on the swatch part (lParam 2) opens the colour dialog; any other part just
  // selects the level.
  if (n.lParam == kSwatchPart) colour = host_.ChooseDpiColour();  // closed: the level keeps its colour
  const OperationResult result =
      colour ? SetDpiColour(host_.Session(), level, *colour) : SelectDpiLevel(host_.Session(), level);
  if (colour && result.status != OperationStatus::kNotStored && result.status != OperationStatus::kInvalid) {
    // The chosen preset index is turned into its colour only after the store was accepted.
    setting.colour = kDpiPresetColours[static_cast<size_t>(*colour)];
    ShowLevel(level);
  }
  // Only the clicked level is marked selected, whatever the operation's result was.
  for (DpiLevelSetting& each : levels_) each.selected = &each == &setting;
  if (auto* tile = dynamic_cast<Tessel::DPIControl*>(Find(n.id))) tile->SetCheckState(1);
  // The slider moves only when the dpi maps to a position; the caption below is always updated.
  if (const std::optional<int> position = SliderPositionOfDpi(setting.dpi)) {
    dpi_position_ = *position;
    if (auto* slider = dynamic_cast<Tessel::MSlider*>(Find(kDpiSlider))) slider->SetProgress(*position);
  }
  ShowCaption(setting.dpi);
}

void PerformancePage::DpiSliderMoved(const Notification& n) {
  if (host_.Busy()) return;
  // For example, a position of 150 is clamped to 99.
  dpi_position_ = std::clamp(SliderValue(n), 0, kDpiPositions - 1);
  const int32_t dpi = DpiAtSliderPosition(dpi_position_);
  ShowCaption(dpi);
  // Without a selected level, moving the slider only changes the caption.
  if (!selected_level_) return;
  if (levels_.size() != static_cast<size_t>(kShownDpiLevels)) levels_ = ReadDpiLevels(host_.Session());
  const OperationResult result = StoreDpiValue(host_.Session(), *selected_level_, dpi);
  // Only kStoredOnly updates the level's value and tile; any other status leaves levels_ as it
  // was.
  if (result.status != OperationStatus::kStoredOnly) return;
  levels_[static_cast<size_t>(*selected_level_)].dpi = dpi;
  ShowLevel(*selected_level_);
}

// The mouse receives the level when the slider is let go.
void PerformancePage::DpiSliderReleased(const Notification&) {
  if (host_.Busy() || !selected_level_) return;
  // The result is ignored; the page state is already set by the moves.
  SelectDpiLevel(host_.Session(), *selected_level_);
}

}  // namespace corvid::ui
