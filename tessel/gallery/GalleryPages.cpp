// The gallery's pages of controls: buttons, range controls and panels, pictures and texts.

#include <string>

#include "tessel/controls/CColorButton.h"
#include "tessel/controls/CGifPicture.h"
#include "tessel/controls/CHelpButton.h"
#include "tessel/controls/CIconButton.h"
#include "tessel/controls/CImageButton.h"
#include "tessel/controls/CPhotoFrame.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/CSliderPicture.h"
#include "tessel/controls/CSwitchButton.h"
#include "tessel/controls/CTextButton.h"
#include "tessel/controls/CTimerButton.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MLevelCtrl.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MProgress.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MSpinButton.h"
#include "tessel/controls/MText.h"
#include "tessel/gallery/GalleryDialog.h"

namespace Gallery {
namespace {

// Shared colours: the accent goes to headings, the other two to body text and captions.
constexpr uint32_t kAccent = 0xFF10A8FD, kTextColour = 0xFFE6E6E6, kCaptionColour = 0xFFB4B4B4;

// The created control is cast unchecked to T, so className must name a control of type T; controls
// are created visible, and enabled unless enabled is 0.
template <class T>
T* Add(MPanel& page, const wchar_t* className, UINT id, CRect rect, const wchar_t* title = nullptr, int enabled = 1) {
  return static_cast<T*>(page.CreateControl(className, id, rect, title, 1, enabled));
}

void Heading(MPanel& page, int x, int y, const wchar_t* text) {
  // Every heading is 480 pixels wide and 30 tall, in the accent colour at font width 15.
  AddText(page, NextId(), CRect(x, y, x + 480, y + 30), text, kAccent, 15);
}

}  // namespace

void GalleryDialog::BuildButtons(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(100, 80, 620, 690));
  Heading(page, 120, 88, L"Push, image and text buttons");
  auto* apply = Add<MButton>(page, L"MButton", 200, CRect(120, 130, 230, 164), L"Apply");
  auto* off = Add<MButton>(page, L"MButton", 201, CRect(250, 130, 360, 164), L"Disabled", 0);
  // Both buttons get the same skin and font width; the second was created with enabled 0, so it
  // shows the disabled state.
  for (MButton* b : {apply, off}) b->SetImage(L"btn_apply.png", 4), b->SetFontWidth(14);
  static const wchar_t* const kTools[][2] = {
      {L"imgbtn_import.png", L"Import"}, {L"imgbtn_export.png", L"Export"}, {L"imgbtn_add.png", L"Add"}};
  for (int i = 0; i < 3; ++i) {
    // Each tool button is 20 pixels square with a 20-pixel gap: for i = 2 the rectangle runs from
    // x 460 to 480; the second column of kTools is its title.
    auto* tool = Add<CImageButton>(page, L"CImageButton", 202 + i, CRect(380 + 40 * i, 137, 400 + 40 * i, 157), kTools[i][1]);
    tool->SetImage(kTools[i][0], 4);
    tool->SetAlrBladderMode(AIRBLADDER_MODE_RIGHT);
  }
  Add<CTextButton>(page, L"CTextButton", 205, CRect(120, 180, 360, 210), L"A text button")->SetFontWidth(16);

  Heading(page, 120, 230, L"Check boxes and radio groups");
  // Both check boxes share the skin, text colour and font width set in the loop below.
  auto* check = Add<CCheckButton>(page, L"CCheckButton", 206, CRect(120, 270, 360, 300), L"Enhance pointer precision");
  auto* locked = Add<CCheckButton>(page, L"CCheckButton", 207, CRect(120, 305, 360, 335), L"Checked and disabled");
  for (CCheckButton* c : {check, locked}) c->SetImage(L"btn_checkbox.png", 8), c->SetTextColor(kTextColour), c->SetFontWidth(15);
  // It is checked before being disabled, so it shows as checked and disabled at once.
  locked->SetCheck(1);
  locked->SetEnabled(0);
  static const wchar_t* const kRates[] = {L"125Hz", L"250Hz", L"500Hz"};
  for (int i = 0; i < 3; ++i) {
    // Rows are 30 pixels tall and 6 apart: the third radio (i = 2) spans y 422 to 452.
    auto* radio = Add<CRadioButton>(page, L"CRadioButton", 210 + i, CRect(120, 350 + 36 * i, 320, 380 + 36 * i), kRates[i]);
    radio->SetImage(L"btn_radiobox.png", 8);
    // All three share one group name on this page, so checking one unchecks the others.
    radio->SetGroupName(L"REPORT_RATE");
    radio->SetTextColor(kTextColour);
    radio->SetFontWidth(15);
  }
  // GetControl returns the base type; id 210 is known to be the first CRadioButton created above,
  // so the cast holds, and 125Hz starts selected.
  static_cast<CRadioButton*>(page.GetControl(210))->SetCheck(1);
  // The same group name inside another container is another group.
  auto* inner = static_cast<MPanel*>(page.CreateControl(L"MTabLayout", 215, CRect(340, 340, 600, 460), nullptr, 1, 1));
  // The inner panel's children use the same coordinates as the page (the backdrop repeats the
  // panel's own rectangle), not coordinates relative to the panel.
  AddBackdrop(*inner, NextId(), CRect(340, 340, 600, 460));
  for (int i = 0; i < 2; ++i) {
    auto* radio = Add<CRadioButton>(*inner, L"CRadioButton", 216 + i, CRect(360, 360 + 40 * i, 580, 390 + 40 * i),
                                    i ? L"Inner group, two" : L"Inner group, one");
    radio->SetImage(L"btn_radiobox.png", 8);
    // Neither inner radio is checked here, so the inner group starts with no selection.
    radio->SetGroupName(L"REPORT_RATE");
    radio->SetTextColor(kTextColour);
    radio->SetFontWidth(15);
  }

  Heading(page, 120, 480, L"Switch, icon, timer and help buttons, spinner");
  auto* sw = Add<CSwitchButton>(page, L"CSwitchButton", 230, CRect(120, 520, 150, 550));
  // The two images give the switch its two directions; the switch is 30 pixels square.
  sw->SetImage(L"btn_direction_right.png", L"btn_direction_left.png", 8);
  for (int i = 0; i < 2; ++i) {
    // Icon buttons are 120 pixels wide and 130 apart: the second spans x 300 to 420.
    auto* icon = Add<CIconButton>(page, L"CIconButton", 231 + i, CRect(170 + 130 * i, 518, 290 + 130 * i, 552),
                                  i ? L"Calculator" : L"Computer");
    icon->SetImage(L"btn_apply.png", 4);
    icon->SetIconImage(i ? L"icon/icon_cal.png" : L"icon/icon_pc.png", 1);
    icon->SetGroupName(L"TOOLS");
    icon->SetFontWidth(13);
  }
  // Unlike its neighbours, this button uses the dialog's named id instead of a literal one.
  auto* timer = Add<CTimerButton>(page, L"CTimerButton", kIdTimerButton, CRect(120, 570, 260, 604), L"Countdown");
  timer->SetImage(L"btn_apply.png", 4);
  timer->SetFontWidth(13);
  // The help mark is only 12 pixels square and takes its tip from its title.
  auto* help = Add<CHelpButton>(page, L"CHelpButton", 234, CRect(280, 580, 292, 592),
                                L"A help mark shows its text in the balloon tip.");
  help->SetImage(L"img_palette_thumb.png", 1);
  auto* spin = Add<MSpinButton>(page, L"MSpinButton", 235, CRect(320, 574, 380, 600));
  // The spinner covers 1 to 64 and starts in the middle at 32.
  spin->SetRange(1, 64);
  spin->SetValue(32);
  spin->SetTextColor(kTextColour);

  AddBackdrop(page, NextId(), CRect(660, 80, 1140, 400));
  Heading(page, 680, 88, L"Colour swatches (one group)");
  // Seven colours for seven swatches; the loop bound below must match this table's size.
  static const COLORREF kColours[] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
  for (int i = 0; i < 7; ++i) {
    // Swatches are 40 pixels square and 50 apart: the last (i = 6) spans x 980 to 1020.
    auto* swatch = Add<CColorButton>(page, L"CColorButton", 220 + i, CRect(680 + 50 * i, 140, 720 + 50 * i, 180));
    swatch->SetColor(kColours[i]);
    swatch->SetGroupName(L"MOUSELIGHT_BTN_8MODE");
    // Every swatch shares this group name, so selecting one deselects the rest.
    swatch->SetVisibleBorder(true);
  }
  // Id 227 joins the same group, but it is drawn from a skin image and has no colour set.
  auto* colourful = Add<CColorButton>(page, L"CColorButton", 227, CRect(680, 200, 710, 230));
  colourful->SetImage(L"btn_colorful.png", 4);
  colourful->SetGroupName(L"MOUSELIGHT_BTN_8MODE");
  AddText(page, NextId(), CRect(720, 200, 1120, 230), L"\u2190 a swatch drawn from its skin image", kCaptionColour, 13);
}

void GalleryDialog::BuildRanges(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(100, 80, 620, 560));
  Heading(page, 120, 88, L"Sliders");
  // The named id kIdBrightness is used instead of a literal; the range is 0 to 100 with the thumb
  // at 20.
  auto* brightness = Add<MSlider>(page, L"MSlider", kIdBrightness, CRect(120, 130, 536, 180));
  brightness->SetMaxProgress(100);
  brightness->SetProgress(20);
  brightness->SetTitle(L"Brightness ");
  // No range is set for speed, so it keeps the slider's defaults and only its position changes.
  auto* speed = Add<MSlider>(page, L"MSlider", 301, CRect(120, 200, 336, 250));
  speed->SetProgress(3);
  speed->SetTitle(L"Speed ");
  // Minimum and maximum are both 5, which leaves a range with no width.
  auto* fixed = Add<MSlider>(page, L"MSlider", 302, CRect(120, 270, 336, 320));
  fixed->SetMinProgress(5);
  fixed->SetMaxProgress(5);
  fixed->SetTitle(L"An empty range: ");
  // All three sliders share one track and thumb skin, text colour and font width.
  for (MSlider* s : {brightness, speed, fixed}) {
    s->SetImage(L"img_slider_back.png", 1);
    s->SetThumbImage(L"img_thumb.png");
    s->SetTextColor(kTextColour);
    s->SetFontWidth(14);
  }
  Heading(page, 120, 340, L"Progress and level");
  auto* progress = Add<MProgress>(page, L"MProgress", kIdProgress, CRect(120, 380, 536, 410));
  progress->SetTitle(L"Working ");
  progress->EnableShowText(1);
  progress->SetTextColor(kTextColour);
  progress->SetFontWidth(13);
  progress->SetRun(1, 0);
  auto* level = Add<MLevelCtrl>(page, L"MLevelCtrl", 311, CRect(120, 440, 536, 480));
  // The level spans 1 to 8 and shows 3.
  level->SetRangeValue(1, 8);
  level->SetLevelValue(3);
  level->EnableShowText(1);
  level->SetTitle(L"Level ");
  level->SetTextColor(kTextColour);
  level->SetFontWidth(13);

  AddBackdrop(page, NextId(), CRect(660, 80, 1140, 560));
  Heading(page, 680, 88, L"A panel taller than its place: wheel or drag the bar");
  // The panel is 400 pixels tall (y 130 to 530), far less than its rows need.
  auto* list = static_cast<MPanel*>(page.CreateControl(L"MTabLayout", 320, CRect(680, 130, 1120, 530), nullptr, 1, 1));
  for (int i = 0; i < 24; ++i) {
    // Row i starts at y 134 + 30i, so the last row (i = 23) spans 824 to 852, well below the
    // panel's bottom; that overflow is what the wheel and bar scroll.
    auto* line = Add<MText>(*list, L"MText", NextId(), CRect(690, 134 + 30 * i, 1100, 162 + 30 * i),
                            (L"Row " + std::to_wstring(i + 1) + L" of the scrolled content").c_str());
    // Odd rows use the caption colour and even rows the text colour, which makes the rows easy to
    // tell apart while scrolling.
    line->SetTextColor(i % 2 ? kCaptionColour : kTextColour);
    line->SetFontWidth(14);
  }
  // The panel's own rectangle is set again only after all 24 rows exist, so the call sees the full
  // content.
  list->SetRect(list->GetRect());
}

void GalleryDialog::BuildPictures(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(100, 80, 1140, 330));
  Heading(page, 120, 88, L"MPicture: natural, tiled, stretched, nine-grid, margins, custom");
  // The loop index doubles as the enumShowMode value, so the modes must be numbered 0 to 5; each
  // picture is 150 wide with 18 between, the last spanning x 960 to 1110.
  for (int mode = 0; mode < 6; ++mode) {
    const CRect r(120 + 168 * mode, 130, 270 + 168 * mode, 290);
    auto* picture = Add<MPicture>(page, L"MPicture", 400 + mode, r);
    picture->SetImage(L"icon/tab_macro.png", 4);
    // The frame-mid mode takes four margins instead of a single value, so it has its own setter.
    if (mode == SHOW_MODE_FRAME_MID) picture->SetShowModeMID(12, 12, 12, 12);
    else picture->SetShowMode(static_cast<enumShowMode>(mode), 16);
    // The same custom rectangle and alignment are set on all six pictures, whatever their mode.
    picture->SetCustomRect(CRect(60, 0, 120, 60));
    picture->SetAlignment(DT_CENTER, DT_VCENTER);
    // Each caption sits 6 pixels below its picture and is 20 tall.
    AddText(page, NextId(), CRect(r.left, r.bottom + 6, r.right, r.bottom + 26),
            (L"mode " + std::to_wstring(mode)).c_str(), kCaptionColour, 12);
  }

  AddBackdrop(page, NextId(), CRect(100, 350, 500, 690));
  Heading(page, 120, 358, L"Animated GIFs, framed and sliding pictures");
  auto* spinner = Add<CGifPicture>(page, L"CGifPicture", 410, CRect(120, 400, 220, 500));
  spinner->SetImage(L"loading.gif", 1);
  // This GIF runs from the start.
  spinner->SetRunState(1, 0);
  auto* hover = Add<CGifPicture>(page, L"CGifPicture", 411, CRect(240, 400, 340, 500));
  hover->SetImage(L"loading.gif", 1);
  // The second GIF is given no run state; it animates only while the mouse is over it.
  hover->SetMouseMoveActive(true);
  AddText(page, NextId(), CRect(240, 500, 480, 520), L"\u2191 runs while the mouse is over it", kCaptionColour, 12);
  auto* photo = Add<CPhotoFrame>(page, L"CPhotoFrame", 430, CRect(120, 540, 240, 660));
  photo->SetImage(L"logo/bg_logo1.png", 1);
  // The photo gets its own image plus a separate frame image drawn around it.
  photo->SetPhotoFrame(L"img_tip_bk.png");
  // The sliding picture uses the dialog's named id and shows its logo stretched.
  auto* slide = Add<CSliderPicture>(page, L"CSliderPicture", kIdSlidingPicture, CRect(260, 560, 460, 610));
  slide->SetImage(L"logo/logo.png", 1);
  slide->SetShowMode(SHOW_MODE_STRETCH, 0);

  AddBackdrop(page, NextId(), CRect(540, 350, 1140, 690));
  Heading(page, 560, 358, L"MText");
  // The text is built as a std::wstring so that c_str can pass it on as a plain pointer.
  const std::wstring longLine =
      L"A single line far too long for its place ends in an ellipsis instead of running over the panel's edge "
      L"and on into whatever lies beside it";
  // Placed in a single 30-pixel line, the long text cannot fit and ends in an ellipsis.
  AddText(page, NextId(), CRect(560, 400, 1120, 430), longLine.c_str(), 0xFFFFFFFF, 16);
  // AddText returns a general control; the cast to MText is needed for the multi-line setters
  // below.
  auto* wrapped = static_cast<MText*>(AddText(
      page, NextId(), CRect(560, 440, 1120, 560),
      L"Several lines: the text breaks between words and stays inside its rectangle. Chinese works the same way: "
      L"\u9f20\u6807\u8bbe\u7f6e\u4f1a\u4fdd\u5b58\u5728\u6bcf\u4e2a\u914d\u7f6e\u6587\u4ef6\u4e2d\u3002",
      kTextColour, 15));
  // Multiple lines with top alignment let the text wrap downward from the rectangle's top edge.
  wrapped->EnableMultiLine(1);
  wrapped->SetVAlignment(DT_TOP);
  auto* backed = static_cast<MText*>(AddText(page, NextId(), CRect(560, 580, 1120, 620), L"Text on its own fill colour",
                                             0xFFFFFFFF, 16, DT_CENTER));
  // The fill colour is drawn behind the centred text.
  backed->EnableTextBack(1, 0xFF2A5F8A);
}

}  // namespace Gallery
