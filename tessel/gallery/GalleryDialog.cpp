#include "tessel/gallery/GalleryDialog.h"

#include <cairo.h>

#include <chrono>
#include <cstdarg>
#include <thread>
#include <memory>

#include "tessel/controls/CArea.h"
#include "tessel/framework/Manager.h"
#include "tessel/gallery/StripButton.h"

namespace Gallery {
namespace {

constexpr UINT kExitTimer = 0x7E01;
constexpr UINT kOpenChildMessage = WM_APP + 1;
constexpr UINT kOpenPopupMessage = WM_APP + 2;
constexpr Color kCaptionColour = 0xFFB4B4B4;
constexpr Color kHeadingColour = 0xFFFFFFFF;
constexpr Color kAccent = 0xFF10A8FD;

template <class T, class... Args>
T* Add(MDialog& dialog, Args&&... args) {
  return static_cast<T*>(
      dialog.GetPaintManager().AppendControl(1, std::make_unique<T>(&dialog, std::forward<Args>(args)...)));
}

Label* AddLabel(MDialog& dialog, UINT id, CRect rect, const wchar_t* text, Color colour, int size,
                UINT halign = DT_LEFT) {
  auto* label = Add<Label>(dialog, id, rect, text);
  label->SetTextColor(colour);
  label->SetFontWidth(size);
  label->SetAlignment(halign, DT_VCENTER);
  return label;
}

void AddPanel(MDialog& dialog, UINT id, CRect rect) {
  if (auto* area = static_cast<CArea*>(dialog.CreateArea(L"CArea", id, rect))) {
    area->SetTransparent(55, 75, 0x000000);
    area->SetFrame(1, Color(0xFF4A4A4A), 0);
  }
}

}  // namespace

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void GalleryDialog::AddStripRow(const wchar_t* file, int frames, int firstFrame, int count, CRect first, int step,
                                const wchar_t* const* captions) {
  for (int i = 0; i < count; ++i) {
    CRect r = first;
    r.OffsetRect(i * step, 0);
    auto* strip = Add<StripButton>(*this, m_nextId++, r, L"");
    strip->SetImage(file, frames);
    strip->SetFixedFrame(firstFrame + i);
    const int captionWidth = std::max(step - 8, r.Width());
    AddLabel(*this, m_nextId++, CRect(r.left, r.bottom + 4, r.left + captionWidth, r.bottom + 24), captions[i],
             kCaptionColour, 12);
  }
}

void GalleryDialog::InitUI(CRect client) {
  LoadBKImage(L"main_bkg.png");
  EnableWndDrag(1);

  AddLabel(*this, kIdTitle, CRect(70, 12, 400, 48), L"Tessel gallery", kHeadingColour, 20);
  auto* close = Add<StripButton>(*this, kIdClose, CRect(client.right - 40, 10, client.right - 10, 40), L"");
  close->SetImage(L"main_sysbtn_close.png", 4);
  close->SetTooltip(L"Close the gallery");

  static const wchar_t* const kTabs[] = {L"icon/tab_home.png", L"icon/tab_light.png", L"icon/tab_macro.png"};
  for (int i = 0; i < 3; ++i) {
    auto* tab = Add<StripButton>(*this, kIdTabFirst + i, CRect(0, 90 + i * 70, 60, 150 + i * 70), L"");
    tab->SetImage(kTabs[i], 4);
  }

  static const wchar_t* const kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
  static const wchar_t* const kChecks[] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  AddPanel(*this, m_nextId++, CRect(100, 100, 640, 470));
  AddLabel(*this, m_nextId++, CRect(120, 108, 620, 140), L"btn_apply.png \u2014 four frames", kAccent, 15);
  AddStripRow(L"btn_apply.png", 4, 0, 4, CRect(120, 148, 220, 182), 120, kStates);
  AddLabel(*this, m_nextId++, CRect(120, 222, 620, 254), L"btn_checkbox.png \u2014 eight frames (4-7 checked)",
           kAccent, 15);
  AddStripRow(L"btn_checkbox.png", 8, 0, 8, CRect(120, 262, 140, 282), 60, kChecks);
  AddLabel(*this, m_nextId++, CRect(120, 318, 620, 350), L"icon/tab_home.png \u2014 four frames", kAccent, 15);
  AddStripRow(L"icon/tab_home.png", 4, 0, 4, CRect(120, 356, 180, 416), 120, kStates);

  AddPanel(*this, m_nextId++, CRect(680, 100, 1140, 470));
  AddLabel(*this, m_nextId++, CRect(700, 108, 1120, 140), L"Live controls", kAccent, 15);
  auto* open = Add<StripButton>(*this, kIdOpenChild, CRect(720, 160, 820, 194), L"Open dialog");
  open->SetImage(L"btn_apply.png", 4);
  open->SetFontWidth(13);
  open->SetTooltip(L"Opens a modal child dialog");
  auto* list = Add<StripButton>(*this, kIdOpenPopup, CRect(840, 160, 940, 194), L"Open list");
  list->SetImage(L"btn_apply.png", 4);
  list->SetFontWidth(13);
  auto* check = Add<StripButton>(*this, kIdCheck, CRect(720, 230, 740, 250), L"");
  check->SetImage(L"btn_checkbox.png", 8);
  check->SetCheckable(1);
  AddLabel(*this, m_nextId++, CRect(752, 226, 1100, 254), L"A check box strip", kHeadingColour, 14);
  auto* disabled = Add<StripButton>(*this, kIdDisabled, CRect(720, 290, 820, 324), L"Disabled");
  disabled->SetImage(L"btn_apply.png", 4);
  disabled->SetFontWidth(13);
  disabled->SetEnabled(0);
  // Reports every key the window gets, with its modifier code.
  auto* keys = AddLabel(*this, kIdKeys, CRect(840, 290, 1120, 324), L"Keys are reported here.", kCaptionColour, 13);
  keys->SetRresponse(1);
  keys->SetKeyNotify(1);
  auto* status = AddLabel(*this, kIdStatus, CRect(720, 350, 1120, 450), L"Click a control.", kCaptionColour, 13);
  status->SetAlignment(DT_LEFT | DT_WORDBREAK, DT_TOP);

  AddLabel(*this, m_nextId++, CRect(100, 660, 1140, 690),
           L"Skinned with the build's theme1 images; text set in the program's Open Sans.", kCaptionColour, 12);

  if (m_options.exitAfterMs) SetTimer(kExitTimer, m_options.exitAfterMs);
}

LONG GalleryDialog::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  Say("notify %u %u %u", id, code, wParam);
  if (code == 14) {
    Say("key %u %ld", wParam, static_cast<long>(lParam));
    // F9 stands for a slow handler: whatever is typed meanwhile is read as one burst.
    if (wParam == VK_F1 + 8) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  switch (id) {
    case kIdClose:
      DoClose();
      break;
    case kIdOpenChild:
      // After this click has been handled: the modal loop must not run inside the button.
      PostMessageW(kOpenChildMessage);
      break;
    case kIdOpenPopup:
      PostMessageW(kOpenPopupMessage);
      break;
    case kIdCheck:
      Status(wParam ? L"The check box is checked." : L"The check box is clear.");
      break;
    default:
      if (id >= kIdTabFirst && id < kIdTabFirst + 3) Status(L"Tab " + std::to_wstring(id - kIdTabFirst + 1) + L" clicked.");
      break;
  }
  (void)lParam;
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
  const LRESULT result = MDialog::OnWindowMessage(msg, wParam, lParam);
  if (msg == WM_PAINT && GetPaintManager().GetPaintCount() > 0 && !m_painted) {
    m_painted = 1;
    const CRect client = GetClientRect();
    Say("painted %dx%d", client.Width(), client.Height());
    if (!m_options.screenshot.empty()) {
      m_screenshotWritten = WriteScreenshot() ? 1 : 0;
      DoClose();
    }
  }
  if (msg == WM_DESTROY) Say("closed");
  return result;
}

void GalleryDialog::OnTimer(UINT id) {
  if (id != kExitTimer) return;
  KillTimer(kExitTimer);
  DoClose();
}

void GalleryDialog::OpenChild() {
  ChildDialog child;
  if (!child.Create(GetSafeHwnd(), L"Gallery child", WS_POPUP, 0, CRect(0, 0, 420, 220))) return;
  child.CenterWindow(this);
  const UINT result = child.ShowModal(SW_SHOW);
  Say("child-result %u", result);
  Status(L"The child dialog closed with result " + std::to_wstring(result) + L".");
}

void GalleryDialog::OpenPopup() {
  m_popup = std::make_unique<PopupList>();
  CRect below(840, 196, 1040, 286);
  ClientToScreen(below);
  if (!m_popup->Create(GetSafeHwnd(), L"Gallery popup", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, below)) return;
  Say("popup-shown");
}

void PopupList::InitUI(CRect client) {
  GetPaintManager().SetBackColor(0x050505, 0x515151);
  AddLabel(*this, 1, CRect(12, 8, client.right - 12, 38), L"First row", kHeadingColour, 14);
  AddLabel(*this, 2, CRect(12, 38, client.right - 12, 68), L"Second row", kHeadingColour, 14);
}

int PopupList::OnNcActivate(int active) {
  if (!active && !m_closing) {
    m_closing = 1;
    Say("popup-closed");
    DoClose();
  }
  return 0;
}

void GalleryDialog::Status(const std::wstring& text) {
  if (auto* status = static_cast<Label*>(GetControl(kIdStatus))) status->SetTitle(text.c_str());
}

bool GalleryDialog::WriteScreenshot() {
  HDC back = GetPaintManager().GetPaintDC();
  if (!back) return false;
  cairo_surface_t* surface = cairo_get_target(back);
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_write_to_png(surface, m_options.screenshot.c_str()) == CAIRO_STATUS_SUCCESS;
  Say(ok ? "screenshot %s" : "screenshot-failed %s", m_options.screenshot.c_str());
  return ok;
}

void ChildDialog::InitUI(CRect client) {
  GetPaintManager().SetBackColor(0x373737, 0xFDA810);
  AddLabel(*this, 1, CRect(24, 24, client.right - 24, 60), L"A modal child dialog", kHeadingColour, 18);
  AddLabel(*this, 2, CRect(24, 66, client.right - 24, 130),
           L"Its owner is disabled until OK closes it with DoOK.", kCaptionColour, 13)
      ->SetAlignment(DT_LEFT | DT_WORDBREAK, DT_TOP);
  auto* ok = Add<StripButton>(*this, kIdChildOk, CRect(client.right - 124, client.bottom - 54, client.right - 24,
                                                       client.bottom - 20),
                              L"OK");
  ok->SetImage(L"btn_apply.png", 4);
  ok->SetFontWidth(13);
}

LONG ChildDialog::OnMessage(UINT id, UINT code, UINT wParam, LONG) {
  Say("notify %u %u %u", id, code, wParam);
  if (id == kIdChildOk) DoOK();
  return 0;
}

}  // namespace Gallery
