/*
 * Builds the gallery's main window, the modal child dialog and the popup list, plus the helpers
 * the page builders share. InitUI creates the tab bar and one page per control group, each filled
 * by its Build function. OnMessage prints every control notification and routes it. Opening the
 * child or the popup is posted as a private message, so it runs in OnWindowMessage after the click
 * has returned. Other ids go to the edit page's handler. OnWindowMessage also reports the first
 * paint and, when asked to, writes a screenshot and closes. OnTimer closes the window once the
 * exit delay has passed.
 */
#include "tessel/gallery/GalleryDialog.h"

#include <cairo.h>

#include <chrono>
#include <cstdarg>
#include <memory>
#include <thread>

#include "tessel/controls/CArea.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CImageButton.h"
#include "tessel/controls/CSliderPicture.h"
#include "tessel/controls/CTimerButton.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MTabLayout.h"
#include "tessel/controls/MText.h"
#include "tessel/framework/Manager.h"

namespace Gallery {
namespace {

// The id of the one-shot exit timer. OnTimer ignores every other timer id.
constexpr UINT kExitTimer = 0x7E01;
// Private messages above WM_APP stay clear of system message numbers. OnMessage posts them, and
// OnWindowMessage handles them before anything else.
constexpr UINT kOpenChildMessage = WM_APP + 1;
constexpr UINT kOpenPopupMessage = WM_APP + 2;
constexpr uint32_t kCaptionColour = 0xFFB4B4B4;
constexpr uint32_t kHeadingColour = 0xFFFFFFFF;
constexpr uint32_t kAccent = 0xFF10A8FD;
// The period in milliseconds given to SetMTimer for the page animations.
constexpr UINT kAnimationMs = 10;
// The counter starts at 1000, above every fixed ControlId (the highest is 830), so ids from NextId
// do not collide with them.
UINT g_nextId = 1000;

// A row of pictures, each one frame of a skin strip, with a caption under each.
void AddStripRow(MPanel& page, const wchar_t* file, int frames, int firstFrame, int count, CRect first, int step,
                 const wchar_t* const* captions) {
  // Picture i sits i * step px to the right and shows source column firstFrame + i of the strip,
  // each column as wide as the picture. For the 100x34 btn_apply row, frame 2 shows x 200 to 300
  // of the image.
  for (int i = 0; i < count; ++i) {
    CRect r = first;
    r.OffsetRect(i * step, 0);
    auto* frame = static_cast<MPicture*>(page.CreateControl(L"MPicture", NextId(), r, nullptr, 1, 1));
    frame->SetImage(file, 1);
    const int w = r.Width(), h = r.Height();
    frame->SetShowMode(SHOW_MODE_CUSTOM, 0);
    frame->SetCustomRect(CRect((firstFrame + i) * w, 0, (firstFrame + i + 1) * w, h));
    // A caption is at least as wide as its picture and grows to step - 8. That gives 112 px for
    // btn_apply (step 120, width 100) and 52 px for the 20-px check boxes (step 60).
    const int captionWidth = std::max(step - 8, w);
    AddText(page, NextId(), CRect(r.left, r.bottom + 4, r.left + captionWidth, r.bottom + 24), captions[i],
            kCaptionColour, 12);
  }
  (void)frames;
}

}  // namespace

// Post-increment, so the first call returns 1000 and each later call returns one more.
UINT NextId() { return g_nextId++; }

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The caller's format needs no trailing newline, because one is appended below.
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

MControlFont* AddText(MPanel& page, UINT id, CRect rect, const wchar_t* text, uint32_t colour, int size,
                      UINT halign) {
  // Labels are created as areas rather than controls. Callers that cast the result back to MText
  // rely on this.
  auto* label = static_cast<MText*>(page.CreateArea(L"MText", id, rect, text, 1, 1));
  label->SetTextColor(colour);
  label->SetFontWidth(size);
  label->SetAlignment(halign, DT_VCENTER);
  return label;
}

void AddBackdrop(MPanel& page, UINT id, CRect rect) {
  // CreateArea may return null, in which case no backdrop is styled.
  if (auto* area = static_cast<CArea*>(page.CreateArea(L"CArea", id, rect, nullptr, 1, 1))) {
    area->SetTransparent(55, 75, 0x000000);
    area->SetFrame(1, Color(0xFF4A4A4A), 0);
  }
}

// ---- The main dialog ---------------------------------------------------------------------

MPanel* GalleryDialog::AddPage(UINT id, const wchar_t* name, const wchar_t* icon) {
  // Every page gets the same rectangle, just right of the 60-px tab bar that spans x 1 to 61.
  auto* page = static_cast<MPanel*>(CreateControl(L"MTabLayout", id, CRect(62, 60, 1199, 719)));
  page->AddMTimer();
  if (auto* tabs = static_cast<MTabCtrl*>(GetControl(kIdTabs)))
    tabs->InsertItem(id - kIdPageOverview, name, icon, page, 4, 0);
  return page;
}

void GalleryDialog::InitUI(CRect client) {
  LoadBKImage(L"main_bkg.png");
  EnableWndDrag(1);

  auto* title = static_cast<MText*>(CreateArea(L"MText", kIdTitle, CRect(70, 12, 400, 48), L"Tessel gallery"));
  title->SetTextColor(kHeadingColour);
  title->SetFontWidth(20);
  auto* close = static_cast<CImageButton*>(
      CreateControl(L"CImageButton", kIdClose, CRect(client.right - 40, 10, client.right - 10, 40), L"Close"));
  close->SetImage(L"main_sysbtn_close.png", 4);
  close->SetTooltip(L"Close the gallery");

  // The tab bar is created with an empty rectangle, configured, and then placed by SetRect.
  auto* tabs = static_cast<MTabCtrl*>(CreateControl(L"MTabCtrl", kIdTabs, CRect()));
  tabs->SetTabType(TAB_TYPE_VERTICAL);
  tabs->SetTabCtrlWidth(60);
  tabs->SetTabCtrlHeight(60);
  tabs->SetTextColor(0xFFADADAD);
  // The bar runs from y 60 to 10 px above the client's bottom edge.
  tabs->SetRect(CRect(1, 60, 61, client.bottom - 10));

  BuildOverview(*AddPage(kIdPageOverview, L"Overview", L"icon\\tab_home.png"));
  BuildButtons(*AddPage(kIdPageButtons, L"Buttons", L"icon\\tab_customkey.png"));
  BuildRanges(*AddPage(kIdPageRanges, L"Sliders, bars and panels", L"icon\\tab_mousedpi.png"));
  BuildPictures(*AddPage(kIdPagePictures, L"Pictures and texts", L"icon\\tab_light.png"));
  BuildEditAndLists(*AddPage(kIdPageEditAndLists, L"Edit fields and lists", L"icon\\tab_macro.png"));
  BuildPopups(*AddPage(kIdPagePopups, L"Combo boxes and menus", L"icon\\tab_config.png"));
  BuildDevice(*AddPage(kIdPageDevice, L"Device widgets", L"icon\\tab_mousekey.png"));
  BuildMacro(*AddPage(kIdPageMacro, L"Event list, key grid and keyboard", L"icon\\tab_macro.png"));
  tabs->SetSelectItem(0);
  // The page option is used directly as a tab index. It is 0 unless set.
  tabs->SetSelectItem(m_options.page);
  SetMTimer(kAnimationMs);

  // With exitAfterMs at 0, no exit timer is set and the gallery stays open.
  if (m_options.exitAfterMs) SetTimer(kExitTimer, m_options.exitAfterMs);
}

void GalleryDialog::BuildOverview(MPanel& page) {
  static const wchar_t* const kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
  static const wchar_t* const kChecks[] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  AddBackdrop(page, NextId(), CRect(100, 100, 640, 470));
  AddText(page, NextId(), CRect(120, 108, 620, 140), L"btn_apply.png \u2014 four frames", kAccent, 15);
  // btn_apply frames are 100x34. Four pictures at a 120 px pitch take the four state captions.
  AddStripRow(page, L"btn_apply.png", 4, 0, 4, CRect(120, 148, 220, 182), 120, kStates);
  AddText(page, NextId(), CRect(120, 222, 620, 254), L"btn_checkbox.png \u2014 eight frames (4-7 checked)", kAccent, 15);
  // Eight 20x20 check-box frames at a 60 px pitch span x 120 to 560, inside the backdrop's 100 to
  // 640.
  AddStripRow(page, L"btn_checkbox.png", 8, 0, 8, CRect(120, 262, 140, 282), 60, kChecks);
  AddText(page, NextId(), CRect(120, 318, 620, 350), L"icon/tab_home.png \u2014 four frames", kAccent, 15);
  AddStripRow(page, L"icon/tab_home.png", 4, 0, 4, CRect(120, 356, 180, 416), 120, kStates);

  AddBackdrop(page, NextId(), CRect(680, 100, 1140, 470));
  AddText(page, NextId(), CRect(700, 108, 1120, 140), L"Live controls", kAccent, 15);
  auto* open = static_cast<MButton*>(
      page.CreateControl(L"MButton", kIdOpenChild, CRect(720, 160, 820, 194), L"Open dialog", 1, 1));
  open->SetImage(L"btn_apply.png", 4);
  open->SetFontWidth(13);
  open->SetTooltip(L"Opens a modal child dialog");
  auto* list = static_cast<MButton*>(
      page.CreateControl(L"MButton", kIdOpenPopup, CRect(840, 160, 940, 194), L"Open list", 1, 1));
  list->SetImage(L"btn_apply.png", 4);
  list->SetFontWidth(13);
  auto* check = static_cast<CCheckButton*>(
      page.CreateControl(L"CCheckButton", kIdCheck, CRect(720, 228, 1100, 252), L"A check box", 1, 1));
  check->SetImage(L"btn_checkbox.png", 8);
  check->SetFontWidth(14);
  auto* disabled = static_cast<MButton*>(
      page.CreateControl(L"MButton", kIdDisabled, CRect(720, 290, 820, 324), L"Disabled", 1, 0));
  disabled->SetImage(L"btn_apply.png", 4);
  disabled->SetFontWidth(13);
  // Reports every key the window routes to it (code 14 with the modifier code in lParam).
  auto* keys = static_cast<MText*>(
      page.CreateControl(L"MText", kIdKeys, CRect(840, 290, 1120, 324), L"Keys are reported here.", 1, 1));
  keys->SetTextColor(kCaptionColour);
  keys->SetFontWidth(13);
  keys->SetRresponse(1);
  keys->SetKeyNotify(1);
  auto* status = static_cast<MText*>(AddText(page, kIdStatus, CRect(720, 350, 1120, 450), L"Click a control.",
                                             kCaptionColour, 13));
  // The status box is 100 px tall, multi-line and top-aligned, so longer status texts wrap
  // downwards.
  status->EnableMultiLine(1);
  status->SetVAlignment(DT_TOP);

  AddText(page, NextId(), CRect(100, 660, 1140, 690),
          L"Skinned with the build's theme1 images; text set in the program's Open Sans.", kCaptionColour, 12);
}

LONG GalleryDialog::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  // Every notification is printed before it is routed, including those the switch ignores.
  Say("notify %u %u %u %ld", id, code, wParam, static_cast<long>(lParam));
  // F9 stands for a slow handler: whatever is typed meanwhile is read as one burst.
  if (code == 14 && wParam == VK_F1 + 8) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The popup page sees every notification first, whatever its id.
  OnPopupPageNotify(id, code);
  switch (id) {
    case kIdClose:
      // Only code 2 closes the window.
      if (code == 2) DoClose();
      break;
    case kIdOpenChild:
      // After this click has been handled: the modal loop must not run inside the button.
      if (code == 2) PostMessageW(kOpenChildMessage);
      break;
    case kIdOpenPopup:
      if (code == 2) PostMessageW(kOpenPopupMessage);
      break;
    case kIdCheck:
      if (auto* check = static_cast<CCheckButton*>(GetControl(kIdCheck)))
        Status(check->GetCheck() ? L"The check box is checked." : L"The check box is clear.");
      break;
    case kIdTimerButton:
      if (code == 1)
        if (auto* timer = static_cast<CTimerButton*>(GetControl(kIdTimerButton)); !timer->IsRunning()) timer->SetRun(1);
      break;
    case kIdTabs:
      // wParam carries the selected tab index. kIdPagePictures - kIdPageOverview is 3, so choosing
      // the Pictures tab starts the sliding picture from the left.
      if (code == 2 && wParam == kIdPagePictures - kIdPageOverview)
        if (auto* slide = static_cast<CSliderPicture*>(GetControl(kIdSlidingPicture))) slide->SetRun(1, SLIDER_MODE_LEFT);
      break;
    default:
      // Ids not matched here go to the edit page's handler, which checks for its own ids.
      OnEditPageMessage(id, code, wParam, lParam);
      break;
  }
  return 0;
}

LRESULT GalleryDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kOpenChildMessage) {
    OpenChild();
    return 1;
  }
  if (msg == kOpenPopupMessage) {
    OpenPopup();
    return 1;
  }
  // The popup page gets the message before the dialog does. A true result means it used the
  // message.
  if (OnPopupPageMessage(msg, wParam, lParam)) return 1;
  // The base handles the message first, so a WM_PAINT has already been drawn when the paint count
  // is checked below.
  const LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
  // m_painted latches, so only the first frame the paint manager actually drew is reported.
  if (msg == WM_PAINT && GetPaintManager().GetPaintCount() > 0 && !m_painted) {
    m_painted = 1;
    const CRect client = GetClientRect();
    Say("painted %dx%d", client.Width(), client.Height());
    if (!m_options.screenshot.empty()) {
      // The window closes whether or not the PNG was written. The result stays in
      // m_screenshotWritten for ScreenshotWritten.
      m_screenshotWritten = WriteScreenshot() ? 1 : 0;
      DoClose();
    }
  }
  if (msg == WM_DESTROY) Say("closed");
  return result;
}

void GalleryDialog::OnTimer(UINT id) {
  if (id != kExitTimer) return;
  // The timer is killed before closing, so the close runs only once.
  KillTimer(kExitTimer);
  DoClose();
}

void GalleryDialog::OpenChild() {
  // The child lives on the stack. ShowModal blocks until it closes, so it is destroyed as soon as
  // this function returns.
  ChildDialog child;
  // If the child cannot be created, nothing is printed and the status stays unchanged.
  if (!child.Create(GetSafeHwnd(), L"Gallery child", WS_POPUP, 0, CRect(0, 0, 420, 220))) return;
  child.CenterWindow(this);
  const UINT result = child.ShowModal(SW_SHOW);
  Say("child-result %u", result);
  Status(L"The child dialog closed with result " + std::to_wstring(result) + L".");
}

void GalleryDialog::OpenPopup() {
  // Assigning a new popup destroys the previous one, if any.
  m_popup = std::make_unique<PopupList>();
  CRect below(840, 196, 1040, 286);
  // The rectangle lies 2 px below the Open list button at (840,160)-(940,194) and is 200x90. It is
  // converted to screen coordinates because a popup window is placed in screen space.
  ClientToScreen(below);
  if (!m_popup->Create(GetSafeHwnd(), L"Gallery popup", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, below)) return;
  Say("popup-shown");
}

void PopupList::InitUI(CRect client) {
  GetPaintManager().SetBackColor(0x050505, 0x515151);
  int y = 8;
  for (const wchar_t* row : {L"First row", L"Second row"}) {
    // Rows are 30 px tall from y 8, so they span 8 to 38 and 38 to 68. Both use id 1.
    auto* text = static_cast<MText*>(CreateArea(L"MText", 1, CRect(12, y, client.right - 12, y + 30), row));
    text->SetTextColor(kHeadingColour);
    text->SetFontWidth(14);
    y += 30;
  }
}

int PopupList::OnNcActivate(int active) {
  // m_closing makes sure the popup closes only once, even if another deactivation arrives while it
  // is closing.
  if (!active && !m_closing) {
    m_closing = 1;
    Say("popup-closed");
    DoClose();
  }
  return 0;
}

void GalleryDialog::Status(const std::wstring& text) {
  // If the status label does not exist, nothing happens.
  if (auto* status = static_cast<MText*>(GetControl(kIdStatus))) status->SetTitle(text.c_str());
}

bool GalleryDialog::WriteScreenshot() {
  HDC back = GetPaintManager().GetPaintDC();
  // With no back buffer, this returns false without printing a line.
  if (!back) return false;
  cairo_surface_t* surface = cairo_get_target(back);
  // Pending drawing is flushed to the surface before it is written to the PNG file.
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_write_to_png(surface, m_options.screenshot.c_str()) == CAIRO_STATUS_SUCCESS;
  Say(ok ? "screenshot %s" : "screenshot-failed %s", m_options.screenshot.c_str());
  return ok;
}

// ---- The child dialog --------------------------------------------------------------------

void ChildDialog::InitUI(CRect client) {
  GetPaintManager().SetBackColor(0x373737, 0xFDA810);
  // The u suffixes and matching element types give both tuples the same type, which the braced
  // initializer list needs.
  for (auto [id, rect, text, colour, size] :
       {std::tuple{1u, CRect(24, 24, client.right - 24, 60), L"A modal child dialog", kHeadingColour, 18},
        std::tuple{2u, CRect(24, 66, client.right - 24, 130), L"Its owner is disabled until OK closes it with DoOK.",
                   kCaptionColour, 13}}) {
    auto* label = static_cast<MText*>(CreateArea(L"MText", id, rect, text));
    label->SetTextColor(colour);
    label->SetFontWidth(size);
    label->EnableMultiLine(1);
  }
  // The OK button is 100x34, placed 24 px in from the right edge and 20 px up from the bottom.
  auto* ok = static_cast<MButton*>(CreateControl(
      L"MButton", kIdChildOk, CRect(client.right - 124, client.bottom - 54, client.right - 24, client.bottom - 20),
      L"OK"));
  ok->SetImage(L"btn_apply.png", 4);
  ok->SetFontWidth(13);
}

LONG ChildDialog::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  Say("notify %u %u %u %ld", id, code, wParam, static_cast<long>(lParam));
  // DoOK ends the modal loop, and OpenChild then reports ShowModal's result.
  if (id == kIdChildOk && code == 2) DoOK();
  return 0;
}

}  // namespace Gallery
