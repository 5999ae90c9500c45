/*
 * Connects one native window to the controls drawn inside it. It owns two lists of top-level
 * MControl objects (areas and controls), tracks hover, focus, capture and press state, and routes
 * mouse, key, timer and paint messages to the controls. Per-control window timers live in
 * m_timers. An RKTimer animation tick is handed to the window's thread, and repaint requests from
 * other threads wait in m_pending until OnPaint drains them. Controls removed while a message is
 * being handled are kept in m_graveyard until m_dispatchDepth falls back to zero. Init must run on
 * the window's thread before use, and DestroyData undoes it.
 */
#include "tessel/framework/PaintManager.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "tessel/window/WindowSystem.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/MAirBladder.h"
#include "tessel/framework/MControl.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/ToolTipWnd.h"
#include "tessel/render/MRender.h"
#include "tessel/render/MShadow.h"

namespace Tessel {
namespace {

using RLock = std::lock_guard<std::recursive_mutex>;

// Counts nested message handling so that controls removed by a handler outlive it.
struct DispatchScope {
  explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
  ~DispatchScope() { --depth_; }
  // A reference, so the counter raised and lowered is the owner's own (m_dispatchDepth in this
  // file), which Dispose and FlushGraveyard read.
  int& depth_;
};

// The WM_LBUTTONDOWN..WM_MBUTTONDBLCLK range covers the down, up and double-click messages of the
// left, right and middle buttons; the wheel message lies outside it and is tested on its own.
bool IsMouseMessage(UINT msg) {
  return msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) || msg == WM_MOUSEWHEEL;
}

// A cache entry for an image cut into `count` frames side by side; none when it did not load.
std::unique_ptr<ImgResInfo> FramedImage(std::unique_ptr<Image> image, int count) {
  if (!image) return nullptr;
  auto info = std::make_unique<ImgResInfo>();
  // A count below 1 would divide by zero; such a request means one frame.
  info->nFrameCount = std::max(count, 1);
  // Integer division drops any remainder: a 301-pixel-wide image in 3 frames gives 100-pixel
  // frames, and its last column is never part of a frame.
  info->nFrameWidth = image->GetWidth() / info->nFrameCount;
  info->nFrameHeight = image->GetHeight();
  info->pImage = std::move(image);
  return info;
}

}  // namespace

PaintManager::PaintManager() = default;

// DestroyData returns at once when m_init is 0 (no Init, or WM_NCDESTROY already ran it), while
// every RKTimer timer is killed either way.
PaintManager::~PaintManager() {
  DestroyData();
  RKTimer::KillTimer();
}

// An invalid window leaves the manager untouched, with m_init still 0, so later ApplyUpdate and
// DestroyData calls do nothing.
void PaintManager::Init(HWND hwnd, MWindow* owner) {
  if (!hwnd || !Win::IsWindow(hwnd)) return;
  if (hwnd != m_hWnd) m_hWnd = hwnd;
  m_owner = owner;
  // The thread that calls Init becomes the UI thread; OnControlUpdate and OnMTimer compare against
  // it to decide whether to work directly or to hand work over.
  m_uiThread = std::this_thread::get_id();
  Fonts::RegisterProgramFonts();
  static const struct {
    const wchar_t* file;
    const wchar_t* family;
  } kFonts[] = {{L"OpenSans-Regular.ttf", L"Open Sans"},
                {L"OpenSans-Light.ttf", L"Open Sans Light"},
                {L"OpenSans-Semibold.ttf", L"Open Sans Semibold"},
                {L"OpenSans-ExtraBold.ttf", L"Open Sans Extrabold"}};
  // A font file that fails to register makes AddTempFont return nullptr, which is ignored, so a
  // missing file only leaves that family out of m_fonts.
  for (const auto& f : kFonts) AddTempFont(f.family, Manager::GetFontFile(f.file).c_str());
  AddGDITempFont(106);
  m_scrollV = 102, m_scrollH = 101;
  // Gates ApplyUpdate's invalidation and DestroyData; set last, once the fonts are in place.
  m_init = 1;
}

// Before Init the stored id is the default one, so every thread counts as the UI thread and
// updates are applied directly.
bool PaintManager::OnUiThread() const {
  return m_uiThread == std::thread::id() || std::this_thread::get_id() == m_uiThread;
}

// ---- Control lists -------------------------------------------------------------------------

MControl* PaintManager::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                      const wchar_t* title, int a, int b) {
  // A factory failure returns nullptr and appends nothing; kind 0 goes to the area list and any
  // other kind to the control list.
  std::unique_ptr<MControl> control =
      ControlFactory::Create(ControlFactory::kDialogFactory, parent, className, id, rect, title, a, b);
  if (!control) return nullptr;
  return AppendControl(kind, std::move(control));
}

MControl* PaintManager::CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                   const wchar_t* title, int a, int b) {
  return CreateControl(0, parent, className, id, rect, title, a, b);
}

MControl* PaintManager::CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                      const wchar_t* title, int a, int b) {
  return CreateControl(1, parent, className, id, rect, title, a, b);
}

// Ownership passes to the list; the returned pointer stays valid until RemoveControl or a Clear
// call disposes of the control (later, if that happens during message handling).
MControl* PaintManager::AppendControl(UINT kind, std::unique_ptr<MControl> control) {
  if (!control) return nullptr;
  MControl* raw = control.get();
  raw->SetManager(this);
  if (kind == 0) {
    RLock g(m_areaLock);
    m_areas.push_back(std::move(control));
  } else {
    RLock g(m_controlLock);
    m_controls.push_back(std::move(control));
  }
  return raw;
}

// Controls are searched before areas, and within each list a top-level match comes before a search
// inside that control, so the first hit wins when ids repeat. The two locks are taken one after
// the other, never together.
MControl* PaintManager::GetControl(UINT id) {
  {
    RLock g(m_controlLock);
    for (auto& c : m_controls) {
      if (c->GetControlID() == id) return c.get();
      if (MControl* inner = c->GetControl(id)) return inner;
    }
  }
  RLock g(m_areaLock);
  for (auto& c : m_areas) {
    if (c->GetControlID() == id) return c.get();
    if (MControl* inner = c->GetControl(id)) return inner;
  }
  return nullptr;
}

// Returns a copy of the pointers so callers can walk it with no lock held; ForEachTopLevel and the
// focus search rely on this.
std::vector<MControl*> PaintManager::GetControls() {
  RLock g(m_controlLock);
  std::vector<MControl*> out;
  for (auto& c : m_controls) out.push_back(c.get());
  return out;
}

std::vector<MControl*> PaintManager::GetAreas() {
  RLock g(m_areaLock);
  std::vector<MControl*> out;
  for (auto& c : m_areas) out.push_back(c.get());
  return out;
}

// Children are forgotten before the control itself, so removing a container also clears hover,
// focus, caret ownership, window timers and animation membership for everything inside it. m_focus
// is cleared without calling SetControlFocus.
void PaintManager::ForgetControl(MControl* control) {
  if (!control) return;
  for (MControl* child : control->GetControls()) ForgetControl(child);
  for (MControl* child : control->GetAreas()) ForgetControl(child);
  if (m_hover == control) m_hover = nullptr;
  if (m_focus == control) m_focus = nullptr;
  if (m_caretOwner == control) m_caretOwner = nullptr;
  KillTimer(control);
  DeleteFSTimer(control);
  // Pending updates for the control are dropped so DrainPendingUpdates never calls a control that
  // has been released.
  std::lock_guard<std::mutex> g(m_pendingLock);
  m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                 [&](const PendingUpdate& p) { return p.control == control; }),
                  m_pending.end());
}

// During dispatch the control moves to m_graveyard; at depth 0 it is destroyed when the parameter
// goes out of scope.
void PaintManager::Dispose(std::unique_ptr<MControl> control) {
  if (!control) return;
  if (m_dispatchDepth > 0) m_graveyard.push_back(std::move(control));
  // Otherwise the unique_ptr destroys it here.
}

void PaintManager::FlushGraveyard() {
  if (m_dispatchDepth > 0) return;
  while (!m_graveyard.empty()) {
    // Moving the list out first means controls disposed while this batch is destroyed land in the
    // now-empty member and are caught by the next pass of the loop.
    auto dead = std::move(m_graveyard);
    dead.clear();
  }
}

// Only top-level controls are found here. ForgetControl runs before the lookup, so even a pointer
// in neither list loses its hover, focus, caret, timer and pending-update references; the return
// is 1 only when a list owned it.
int PaintManager::RemoveControl(MControl* control) {
  if (!control) return 0;
  ForgetControl(control);
  std::unique_ptr<MControl> owned;
  {
    RLock g(m_areaLock);
    auto it = std::find_if(m_areas.begin(), m_areas.end(), [&](auto& c) { return c.get() == control; });
    if (it != m_areas.end()) owned = std::move(*it), m_areas.erase(it);
  }
  if (!owned) {
    RLock g(m_controlLock);
    auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](auto& c) { return c.get() == control; });
    if (it != m_controls.end()) owned = std::move(*it), m_controls.erase(it);
  }
  if (!owned) return 0;
  // The rect is read before Dispose, which may destroy the control at once.
  const CRect rect = owned->GetRect();
  Dispose(std::move(owned));
  InvalidateRect(rect, 0);
  return 1;
}

// Takes the whole list out under its lock, then lets go of every control outside it.
void PaintManager::ClearList(std::recursive_mutex& lock, std::vector<std::unique_ptr<MControl>>& list) {
  std::vector<std::unique_ptr<MControl>> taken;
  {
    RLock g(lock);
    taken.swap(list);
  }
  // Every taken control is forgotten before any is disposed, so none of them is still hover,
  // focus, caret owner or on a timer list while another is being destroyed.
  for (auto& c : taken) ForgetControl(c.get());
  for (auto& c : taken) Dispose(std::move(c));
}

void PaintManager::ClearAreaControls() { ClearList(m_areaLock, m_areas); }

void PaintManager::ClearControls() { ClearList(m_controlLock, m_controls); }

// Areas are cleared before controls.
void PaintManager::ClearAllControls() {
  ClearAreaControls();
  ClearControls();
}

template <class F>
void PaintManager::ForEachTopLevel(bool areasToo, F&& f) {
  // Copies: no list lock is held while a control runs (a handler may add or remove controls,
  // and those it removes stay alive until the message is handled).
  if (areasToo)
    for (MControl* c : GetAreas())
      if (f(c)) return;
  // A callback returning true stops the walk. Areas are visited only when asked: drawing and
  // update merging pass true, while every message-routing call passes false, so areas get no
  // input.
  for (MControl* c : GetControls())
    if (f(c)) return;
}

// Only the control list is checked, not the areas, matching which controls can become hover.
bool PaintManager::IsTopLevel(MControl* control) {
  RLock g(m_controlLock);
  return std::any_of(m_controls.begin(), m_controls.end(), [&](auto& c) { return c.get() == control; });
}

// ---- Focus ---------------------------------------------------------------------------------

void PaintManager::SetFocusControl(MControl* control) {
  // m_focus changes before either callback runs, so a handler that reads the focus sees the new
  // one; the old control loses focus before the new one gains it.
  if (control == m_focus) return;
  MControl* old = m_focus;
  m_focus = control;
  if (old) old->SetControlFocus(0);
  if (control) control->SetControlFocus(1);
}

// The search starts after the focused control and wraps to the front. With [A, B, C], focus on B
// and C disabled, the result is A. If B is the only tab stop, B itself comes back, and
// PreTranslateMessage treats that as no move.
MControl* PaintManager::GetNextFocusableControl() {
  auto list = GetControls();
  auto eligible = [](MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); };
  auto start = std::find(list.begin(), list.end(), m_focus);
  if (start != list.end())
    for (auto it = start + 1; it != list.end(); ++it)
      if (eligible(*it)) return *it;
  for (MControl* c : list)
    if (eligible(c)) return c;
  return nullptr;
}

// Same search over the reversed list, so Shift+Tab walks backwards and wraps from the first
// control to the last.
MControl* PaintManager::GetPrevFocusableControl() {
  auto list = GetControls();
  std::reverse(list.begin(), list.end());
  auto eligible = [](MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); };
  auto start = std::find(list.begin(), list.end(), m_focus);
  if (start != list.end())
    for (auto it = start + 1; it != list.end(); ++it)
      if (eligible(*it)) return *it;
  for (MControl* c : list)
    if (eligible(c)) return c;
  return nullptr;
}

void PaintManager::SetCapture() {
  if (!m_hWnd) return;
  Win::SetCapture(m_hWnd);
  m_captured = 1;
}

// Only a capture this manager took is released.
void PaintManager::ReleaseCapture() {
  if (m_captured) Win::ReleaseCapture();
  m_captured = 0;
}

// ---- Window accessors ----------------------------------------------------------------------

void PaintManager::GetClientRect(CRect& rect) const {
  RECT r{};
  Win::GetClientRect(m_hWnd, &r);
  rect = r;
}

void PaintManager::GetWindowRect(CRect& rect) const {
  RECT r{};
  Win::GetWindowRect(m_hWnd, &r);
  rect = r;
}

void PaintManager::GetClientSize(int& cx, int& cy) const {
  CRect r;
  GetClientRect(r);
  cx = r.Width(), cy = r.Height();
}

HWND PaintManager::GetToolTipWnd() const { return m_tooltip ? m_tooltip->GetSafeHwnd() : nullptr; }

MDialog* PaintManager::GetMDialog() const { return dynamic_cast<MDialog*>(m_owner); }

void PaintManager::Invalidate() { Win::InvalidateRect(m_hWnd, nullptr, false); }

// A layered window is presented whole by OnPaint, so the whole client is invalidated with erase
// and the rect is not used.
void PaintManager::InvalidateRect(CRect rect, int erase) {
  if (m_layered) Win::InvalidateRect(m_hWnd, nullptr, true);
  else Win::InvalidateRect(m_hWnd, &rect, erase != 0);
}

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Win::IsWindow(m_hWnd) ? Win::SendMessageW(m_hWnd, msg, wParam, lParam) : 0;
}

int PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd && Win::PostMessageW(m_hWnd, msg, wParam, lParam) ? 1 : 0;
}

// ---- Repaint requests ----------------------------------------------------------------------

LONG PaintManager::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  // On the UI thread the update is applied at once; from any other thread it is queued for
  // OnPaint.
  if (!control) return 0;
  if (!OnUiThread()) {
    // Walking the lists here would take the area and control locks after the animation
    // timer's locks; the window's thread does it instead.
    // One entry per control: an animation that requests faster than the window paints
    // widens the control's entry instead of growing the list without bound.
    bool added = false;
    {
      std::lock_guard<std::mutex> g(m_pendingLock);
      auto same = std::find_if(m_pending.begin(), m_pending.end(),
                               [&](const PendingUpdate& p) { return p.control == control; });
      if (same == m_pending.end()) {
        m_pending.push_back({rect, redraw, control});
        added = true;
      } else {
        same->rect.UnionRect(same->rect, rect);
        same->redraw |= redraw;
      }
    }
    // Only the first entry for a control invalidates. Later merges ride on that paint, because
    // DrainPendingUpdates runs at the top of OnPaint before Win::BeginPaint, and ApplyUpdate then
    // invalidates the widened rect.
    if (added && m_hWnd) Win::InvalidateRect(m_hWnd, &rect, false);
    return 0;
  }
  ApplyUpdate(rect, redraw, control);
  return 0;
}

// Top-level controls after the updated one are drawn over it, so each visible one overlapping the
// rect is marked too and its rect joined. With the control at (0,0,100,100) and a later one at
// (50,50,150,150), the area becomes (0,0,150,150). Overlap is tested against the original rect,
// not the growing area. A nested control never matches, so only its own rect is invalidated.
void PaintManager::ApplyUpdate(CRect rect, int redraw, MControl* control) {
  if (redraw) control->SetUpdate(0, m_fillColor);
  if (!m_init) return;
  CRect area = rect;
  bool after = false;
  ForEachTopLevel(true, [&](MControl* c) {
    if (after && c->IsVisible() && c->GetRect().Intersects(rect)) {
      c->SetUpdate(0, m_fillColor);
      area.UnionRect(area, c->GetRect());
    }
    if (c == control) after = true;
    return false;
  });
  InvalidateRect(area, 0);
}

// The list is swapped out under the mutex and applied with it released, since ApplyUpdate calls
// controls and takes the list locks. Requests queued meanwhile wait for the next paint.
void PaintManager::DrainPendingUpdates() {
  std::vector<PendingUpdate> pending;
  {
    std::lock_guard<std::mutex> g(m_pendingLock);
    pending.swap(m_pending);
  }
  for (const auto& p : pending) ApplyUpdate(p.rect, p.redraw, p.control);
}

// ---- Tooltips and balloons -----------------------------------------------------------------

void PaintManager::SetTooltip(const wchar_t* text, CRect rect) {
  if (!m_hWnd) return;
  if (!m_tooltip) {
    m_tooltip = std::make_unique<ToolTipWnd>();
    m_tooltip->Create(m_hWnd);
  }
  if (!text || !*text) {
    m_tooltip->Activate(false);
    return;
  }
  CRect screen = rect;
  if (m_owner) m_owner->ClientToScreen(screen);
  m_tooltip->SetText(text);
  m_tooltip->Activate(true, screen);
}

void PaintManager::HideTooltip(bool pointerLeft) {
  if (m_tooltip) m_tooltip->Activate(false);
  // The owner shows its text again when the pointer next enters it; a press only answers
  // the tip, which stays away while the pointer stays.
  if (pointerLeft) m_tooltipOwner = 0;
}

// Unlike HideTooltip, this also empties the text and always forgets the owner.
void PaintManager::ClearTooltip() {
  if (m_tooltip) {
    m_tooltip->SetText(L"");
    m_tooltip->Activate(false);
  }
  m_tooltipOwner = 0;
}

CString PaintManager::GetTooltipText() const { return m_tooltip ? m_tooltip->GetText() : CString(); }

int PaintManager::IsTooltipShown() const { return m_tooltip && m_tooltip->IsActive() ? 1 : 0; }

// The balloon is created on first use and tied to this window and manager; ShowAirBladder returns
// 0 until it exists.
int PaintManager::SetAirBladderMsg(const wchar_t* text, POINT screenPoint, AIRBLADDER_TYPE type,
                                   AIRBLADDER_MODE mode) {
  if (!m_hWnd) return 0;
  if (!m_airBladder) {
    m_airBladder = std::make_unique<MAirBladder>();
    m_airBladder->CreateBalloon(m_hWnd, this);
  }
  return m_airBladder->SetAirBladderMsg(text, screenPoint, type, mode);
}

int PaintManager::ShowAirBladder(int show, int owner) {
  return m_airBladder ? m_airBladder->ShowAirBladder(show, owner) : 0;
}

// ---- Control timers ------------------------------------------------------------------------

UINT PaintManager::NextTimerId() {
  // The slot counter runs 17, 18, ... 239, 0, 1, ...; slots still held by another entry are
  // passed over so that two timers never share an id.
  for (UINT tries = 0; tries < kControlTimerSlots; ++tries) {
    // Entries stopped by KillTimer(control, key) stay in m_timers and keep their id, so their
    // slots are passed over as well. When every slot is held, 0 is returned, and SetTimer treats
    // that as failure.
    m_timerCounter = (m_timerCounter + 1) % kControlTimerSlots;
    const UINT id = kControlTimerBase + m_timerCounter;
    const bool taken = std::any_of(m_timers.begin(), m_timers.end(), [&](const ControlTimer& t) { return t.id == id; });
    if (!taken) return id;
  }
  return 0;
}

// A timer is identified by window, control and key. A running one is left alone and returns 0,
// with its interval unchanged. A stopped one restarts under its old id with the new interval.
int PaintManager::SetTimer(MControl* control, UINT key, UINT ms) {
  if (!control) return 0;
  std::lock_guard<std::recursive_mutex> g(m_timerLock);
  for (auto& t : m_timers) {
    if (t.hwnd == m_hWnd && t.control == control && t.key == key) {
      if (!t.killed) return 0;
      if (!Win::SetTimer(m_hWnd, t.id, ms, nullptr)) return 0;
      t.killed = 0;
      return 1;
    }
  }
  // No live entry exists for this key: a fresh id is taken and the entry is added only after the
  // system timer starts.
  const UINT id = NextTimerId();
  if (!id) return 0;
  if (!Win::SetTimer(m_hWnd, id, ms, nullptr)) return 0;
  m_timers.push_back({m_hWnd, control, key, id, 0});
  return 1;
}

// Stops only the first matching entry and keeps it, flagged killed, so its id stays reserved for a
// later SetTimer with the same key.
int PaintManager::KillTimer(MControl* control, UINT key) {
  std::lock_guard<std::recursive_mutex> g(m_timerLock);
  for (auto& t : m_timers) {
    if (t.control == control && t.key == key) {
      Win::KillTimer(t.hwnd, t.id);
      t.killed = 1;
      return 1;
    }
  }
  return 0;
}

// Erases every entry of the control and frees their ids; ForgetControl uses this one.
int PaintManager::KillTimer(MControl* control) {
  std::lock_guard<std::recursive_mutex> g(m_timerLock);
  int found = 0;
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->control == control) {
      Win::KillTimer(it->hwnd, it->id);
      it = m_timers.erase(it);
      found = 1;
    } else {
      ++it;
    }
  }
  return found;
}

void PaintManager::ClearTimers() {
  std::lock_guard<std::recursive_mutex> g(m_timerLock);
  for (auto& t : m_timers) Win::KillTimer(t.hwnd, t.id);
  m_timers.clear();
}

// The id is returned even for a stopped entry; 0 means there is no entry.
UINT PaintManager::GetTimerID(MControl* control, UINT key) {
  std::lock_guard<std::recursive_mutex> g(m_timerLock);
  for (auto& t : m_timers)
    if (t.control == control && t.key == key) return t.id;
  return 0;
}

void PaintManager::OnTimerMessage(UINT id) {
  // SetMessage starts the hold timer; when it fires, fading begins at 50 ms a tick. Alpha falls by
  // 10 each tick, from 255 to 15 after 24 ticks, which is about 1.2 seconds, and is then zeroed.
  if (id == kMessageHoldTimer) {
    Win::KillTimer(m_hWnd, kMessageHoldTimer);
    Win::SetTimer(m_hWnd, kMessageFadeTimer, 50, nullptr);
    return;
  }
  if (id == kMessageFadeTimer) {
    m_msgAlpha -= 10;
    if (m_msgAlpha < 20) {
      m_msgAlpha = 0, m_msgProgress = 0;
      Win::KillTimer(m_hWnd, kMessageFadeTimer);
    }
    InvalidateRect(m_msgRect, 0);
    return;
  }
  if (id == kProgressTimer) {
    // Steps 2 toward the target without passing it. From 40 toward 45 it shows 42, 44, 45. When
    // the target is below the progress, the max keeps the progress where it is.
    m_msgProgress = std::min(m_msgProgress + 2, std::max(m_msgTarget, m_msgProgress));
    if (m_msgProgress >= m_msgTarget) Win::KillTimer(m_hWnd, kProgressTimer);
    InvalidateRect(m_msgRect, 0);
    // A finished bar starts the fade.
    if (m_msgProgress >= 100) Win::SetTimer(m_hWnd, kMessageFadeTimer, 50, nullptr);
    return;
  }
  if (id == kCaretTimer) {
    m_caretPhase = !m_caretPhase;
    InvalidateRect(m_caretRect, 0);
    return;
  }
  // The controls are collected under the lock and called without it, because OnTimer may set or
  // kill timers.
  std::vector<MControl*> due;
  {
    std::lock_guard<std::recursive_mutex> g(m_timerLock);
    for (auto& t : m_timers)
      if (t.hwnd == m_hWnd && t.id == id && !t.killed) due.push_back(t.control);
  }
  for (MControl* c : due) {
    // A handler may kill or remove a later entry: check it is still live before calling.
    bool live = false;
    {
      std::lock_guard<std::recursive_mutex> g(m_timerLock);
      live = std::any_of(m_timers.begin(), m_timers.end(),
                         [&](const ControlTimer& t) { return t.control == c && t.id == id && !t.killed; });
    }
    if (live) c->OnTimer();
  }
}

// ---- Multimedia timer ----------------------------------------------------------------------

UINT PaintManager::SetMTimer(UINT ms) {
  // The new timer id replaces m_mtimerId; OnMTimer ignores ticks from any other id.
  m_mtimerId = RKTimer::SetTimer(ms, CString(), 0);
  // With nothing to animate the timer is held, so an idle window's process sleeps.
  std::lock_guard<std::mutex> g(m_mtimerLock);
  RKTimer::HoldTimer(m_mtimerId, m_mtimerControls.empty());
  return m_mtimerId;
}

void PaintManager::KillMTimer(UINT id) {
  RKTimer::KillTimer(id);
  if (id == m_mtimerId) m_mtimerId = 0;
}

void PaintManager::KillMTimer() {
  RKTimer::KillTimer();
  m_mtimerId = 0;
}

// A control already on the list is not added twice; the first control added releases the held
// timer.
void PaintManager::AddMTimer(MControl* control) {
  if (!control) return;
  std::lock_guard<std::mutex> g(m_mtimerLock);
  if (std::find(m_mtimerControls.begin(), m_mtimerControls.end(), control) == m_mtimerControls.end())
    m_mtimerControls.push_back(control);
  if (m_mtimerControls.size() == 1) RKTimer::HoldTimer(m_mtimerId, false);
}

bool PaintManager::HasMTimer(const MControl* control) {
  std::lock_guard<std::mutex> g(m_mtimerLock);
  return std::find(m_mtimerControls.begin(), m_mtimerControls.end(), control) != m_mtimerControls.end();
}

// Returns 0 when the control was not on the list; removing the last one holds the timer again.
int PaintManager::DeleteFSTimer(MControl* control) {
  std::lock_guard<std::mutex> g(m_mtimerLock);
  auto it = std::find(m_mtimerControls.begin(), m_mtimerControls.end(), control);
  if (it == m_mtimerControls.end()) return 0;
  m_mtimerControls.erase(it);
  if (m_mtimerControls.empty()) RKTimer::HoldTimer(m_mtimerId, true);
  return 1;
}

void PaintManager::OnMTimer(UINT id) {
  // Ticks from an older or zero timer id are dropped.
  if (id != m_mtimerId || !id) return;
  if (OnUiThread()) {
    RunAnimationTick();
    return;
  }
  // The timer thread only hands the tick to the window's thread, at most one at a time: the
  // controls are the window thread's, and a slow window skips ticks instead of piling them up.
  // With no control on the animation list there is nothing to tick: an idle window is not
  // woken a hundred times a second.
  {
    std::lock_guard<std::mutex> g(m_mtimerLock);
    if (m_mtimerControls.empty()) return;
  }
  // exchange returns the old flag, so while one tick is posted and not yet run, further ticks are
  // skipped.
  if (m_tickQueued.exchange(true)) return;
  // The posted call checks this weak reference, so a call that arrives after the manager is gone
  // does nothing.
  std::weak_ptr<int> alive = m_alive;
  const bool posted = Win::PostCall(m_hWnd, [this, alive] {
    if (!alive.lock()) return;
    // The flag is cleared before the tick runs, so a tick arriving during a slow run can queue the
    // next one.
    m_tickQueued = false;
    RunAnimationTick();
  });
  // A failed post clears the flag; otherwise no tick would ever be posted again.
  if (!posted) m_tickQueued = false;
}

// Works on a copy of the animation list, so OnTimer may add or remove controls.
void PaintManager::RunAnimationTick() {
  std::vector<MControl*> controls;
  {
    std::lock_guard<std::mutex> g(m_mtimerLock);
    controls = m_mtimerControls;
  }
  {
    // Controls removed by an OnTimer are parked in the graveyard until the loop ends and
    // FlushGraveyard runs.
    DispatchScope scope(m_dispatchDepth);
    for (MControl* c : controls) {
      // An earlier control's timer may have taken a later one off the list.
      {
        std::lock_guard<std::mutex> g(m_mtimerLock);
        if (std::find(m_mtimerControls.begin(), m_mtimerControls.end(), c) == m_mtimerControls.end()) continue;
      }
      // A control that returns nonzero from OnTimer marks the next paint as an animation paint,
      // which OnPaint then paces.
      if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible() && c->OnTimer()) m_animationPaint = true;
    }
  }
  FlushGraveyard();
}

// ---- Messages ------------------------------------------------------------------------------

UINT PaintManager::ModifierCode() {
  // The high bit of GetKeyState means the key is down. Alt wins over Shift, and Ctrl is ORed on,
  // so Shift+Ctrl gives a code that is neither 0 nor VK_SHIFT, and Tab then moves no focus.
  UINT code = 0;
  if (Win::GetKeyState(VK_MENU) & 0x8000) code = VK_MENU;
  else if (Win::GetKeyState(VK_SHIFT) & 0x8000) code = VK_SHIFT;
  if (Win::GetKeyState(VK_CONTROL) & 0x8000) code |= VK_CONTROL;
  return code;
}

// Only messages for this window are looked at. A return of 1 means the message was used and must
// not be dispatched.
LRESULT PaintManager::PreTranslateMessage(MSG* msg) {
  if (!msg || msg->hwnd != m_hWnd) return 0;
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_TAB) {
    const UINT modifier = ModifierCode();
    MControl* next = nullptr;
    if (modifier == 0) next = GetNextFocusableControl();
    else if (modifier == VK_SHIFT) next = GetPrevFocusableControl();
    // No tab stop (or only the focused one): the focus stays and the key goes on.
    if (!next || next == m_focus) return 0;
    SetFocusControl(next);
    return 1;
  }
  // The tooltip sees mouse messages here so it can time its showing and hiding.
  if (IsMouseMessage(msg->message) && m_tooltip) m_tooltip->Relay(*msg);
  return 0;
}

// Top-level controls see the message first, and the first nonzero answer stops both the walk and
// the default handling below. The graveyard is flushed only after the scope has lowered the depth.
LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  {
    DispatchScope scope(m_dispatchDepth);
    bool consumed = false;
    // The assignment inside the lambda records whether the last control asked consumed the
    // message.
    ForEachTopLevel(false, [&](MControl* c) { return consumed = c->OnWindowMessage(msg, wParam, lParam) != 0; });
    if (!consumed) {
      switch (msg) {
        case WM_PAINT:
          OnPaint();
          result = 1;
          break;
        case WM_GETMINMAXINFO: {
          // A size of zero or less leaves the system's limit in place; a maximum sets both the
          // tracking and the maximized size.
          auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
          if (info) {
            if (m_minSize.cx > 0) info->ptMinTrackSize.x = m_minSize.cx;
            if (m_minSize.cy > 0) info->ptMinTrackSize.y = m_minSize.cy;
            if (m_maxSize.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = m_maxSize.cx;
            if (m_maxSize.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = m_maxSize.cy;
          }
          result = 1;
          break;
        }
        // Answered as handled, with nothing done here.
        case WM_CREATE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_CHAR:
        case WM_MOUSEHOVER:
          result = 1;
          break;
        case WM_NCDESTROY:
          DestroyData();
          result = 1;
          break;
        case WM_NCACTIVATE:
          if (!wParam) OnDeactivate();
          Invalidate();
          break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          RouteKey(static_cast<UINT>(wParam));
          result = 1;
          break;
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
          // From a child window (an edit window a control opened): back to that child, whose
          // object is the control's, as msg + OCM_BASE.
          if (lParam && Win::IsWindow(reinterpret_cast<HWND>(lParam)))
            result = Win::SendMessageW(reinterpret_cast<HWND>(lParam), msg + OCM_BASE, wParam, lParam);
          break;
        case WM_TIMER:
          OnTimerMessage(static_cast<UINT>(wParam));
          break;
        case WM_MOUSELEAVE:
          OnMouseLeave();
          result = 1;
          break;
        default:
          if (IsMouseMessage(msg)) {
            RouteMouse(msg, wParam, lParam);
            result = 1;
          }
          break;
      }
    }
  }
  FlushGraveyard();
  return result;
}

void PaintManager::RouteKey(UINT vk) {
  const UINT modifier = ModifierCode();
  if (m_hover && m_hover->OnKeyDown(vk, 1, modifier)) return;
  ForEachTopLevel(false, [&](MControl* c) { return c->OnKeyDown(vk, 1, modifier) != 0; });
}

void PaintManager::RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  // For button messages the low word of wParam holds the key and button flags, and lParam holds
  // client coordinates.
  const UINT flags = static_cast<UINT>(wParam & 0xFFFF);
  CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  auto hoverTakes = [&](MControl* c) {
    return c && c->IsVisible() && c->GetRresponse() && c->PtInRect(pt) && c->OnCheckMouseResponse(flags, pt);
  };
  switch (msg) {
    case WM_MOUSEMOVE:
      OnMouseMove(flags, pt);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, pt, false);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, pt);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(flags, pt, true);
      // Set after OnLButtonDown, which clears m_dblClk at its start.
      m_dblClk = 1;
      break;
    case WM_RBUTTONDOWN:
      if (hoverTakes(m_hover)) m_hover->OnRButtonDown(flags, pt);
      break;
    case WM_RBUTTONUP:
      // The point is not checked, so a button released outside the hover control still reaches it.
      if (m_hover && m_hover->IsVisible() && m_hover->GetRresponse()) m_hover->OnRButtonUp(flags, pt);
      break;
    case WM_RBUTTONDBLCLK:
      if (hoverTakes(m_hover)) m_hover->OnRButtonDblClk(flags, pt);
      break;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates.
      Win::ScreenToClient(m_hWnd, &pt);
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // A zero delta also counts as down, but it yields no step.
      const UINT down = delta <= 0 ? 1 : 0;
      // One scroll call per whole notch: a delta of -240 gives two steps down, while a delta of 60
      // gives none, because the division drops partial notches.
      for (int step = std::abs(delta / WHEEL_DELTA); step > 0; --step) {
        if (m_hover && m_hover->OnScroll(1, down, pt)) continue;
        ForEachTopLevel(false, [&](MControl* c) { return c->OnScroll(1, down, pt) != 0; });
      }
      break;
    }
    default:
      break;
  }
}

void PaintManager::OnMouseMove(UINT flags, CPoint pt) {
  // Leave and hover notices are requested once per entry of the pointer; m_tracking is cleared on
  // leave and on deactivation, so the next move asks again.
  if (!m_tracking) m_tracking = Win::TrackMouseEvent(TME_LEAVE | TME_HOVER, m_hWnd, m_hoverTime) ? 1 : 0;
  MControl* hover = m_hover;
  // While the button is held the pressed control follows the pointer, also outside itself
  // (a dragged thumb keeps moving to the end of its track).
  if (hover && m_tracking && (m_pressed || (hover->PtInRect(pt) && hover->OnCheckMouseResponse(flags, pt)))) {
    hover->OnMouseMove(flags, pt);
    return;
  }
  HideTooltip(true);
  // A press without a tracked hover control leaves hover unchanged until the button is released.
  if (m_pressed) return;
  if (!m_tracking) {
    m_hover = nullptr;
    return;
  }
  MControl* found = nullptr;
  // Every top-level control gets the move so each can update its own look. The last one that
  // contains the point and responds wins, which is the one drawn on top, since later controls are
  // drawn over earlier ones.
  ForEachTopLevel(false, [&](MControl* c) {
    c->OnMouseMove(flags, pt);
    if (c->PtInRect(pt) && c->GetRresponse()) found = c;
    return false;
  });
  // A handler may have removed the control it found.
  m_hover = found && IsTopLevel(found) ? found : nullptr;
}

// A double click is a press too (pressed flag, focus, capture); the control decides what its
// second press means.
void PaintManager::OnLButtonDown(UINT flags, CPoint pt, bool doubleClick) {
  // A press answers the tooltip; left up it would cover whatever the press opens.
  HideTooltip(false);
  // Cleared so that only the WM_LBUTTONDBLCLK branch in RouteMouse leaves the flag set.
  m_dblClk = 0;
  // Pressing anywhere but the focused control drops the focus first, even when the press lands on
  // nothing.
  if (m_focus && m_focus != m_hover) SetFocusControl(nullptr);
  MControl* c = m_hover;
  if (c && c->IsVisible() && c->GetRresponse() && c->PtInRect(pt) && c->OnCheckMouseResponse(flags, pt)) {
    // A drag is armed only for an enabled control that allows it, starting from the press point.
    if (c->IsDragDrop() && c->IsEnabled()) m_dragArmed = 1, m_dragLast = pt;
    m_pressed = 1;
    SetFocusControl(c);
    const int handled = doubleClick ? c->OnLButtonDblClk(flags, pt) : c->OnLButtonDown(flags, pt);
    // The first press takes capture and returns whatever the control answered. With capture
    // already held, an unhandled press falls through to window dragging.
    if (!m_captured) {
      Win::SetCapture(m_hWnd);
      m_captured = 1;
      return;
    }
    if (handled) return;
  }
  // Capture is released and a caption press is sent with screen coordinates, so the system moves
  // the window as if its title bar had been dragged.
  if (m_wndDrag) {
    Win::ReleaseCapture();
    m_captured = 0;
    POINT screen = pt;
    Win::ClientToScreen(m_hWnd, &screen);
    Win::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(screen.x, screen.y));
  }
}

void PaintManager::OnLButtonUp(UINT flags, CPoint pt) {
  if (m_captured) {
    Win::ReleaseCapture();
    m_captured = 0;
  }
  // Press and drag state are cleared before the control's handler runs, so the handler sees the
  // press as over.
  m_pressed = 0;
  m_dragArmed = 0;
  MControl* c = m_hover;
  if (c && c->IsVisible() && c->GetRresponse()) {
    const CRect before = c->GetRect();
    c->OnLButtonUp(flags, pt);
    // The rect from before the call is used because the handler may move the control; a release
    // outside it drops hover so the next move searches again.
    if (!before.PtInRect(pt) && m_hover == c) m_hover = nullptr;
  }
}

void PaintManager::OnMouseLeave() {
  HideTooltip(true);
  m_tracking = 0;
  // While a button is held, hover is kept so the pressed control keeps receiving moves through
  // capture.
  if (!m_pressed && m_hover) {
    MControl* c = m_hover;
    m_hover = nullptr;
    c->OnMouseMove(0, CPoint(-1, -1));
  }
}

void PaintManager::OnDeactivate() {
  if (m_airBladder) m_airBladder->OnFocusLost();
  m_tracking = 0;
  if (m_captured) Win::ReleaseCapture();
  m_captured = 0;
  m_dblClk = 0;
  MControl* c = m_hover;
  m_hover = nullptr;
  // A press cut short by deactivation gets a button-up at (-1,-1), so the control is not left in
  // its pressed state.
  if (m_pressed) {
    m_pressed = 0;
    if (c) c->OnLButtonUp(0, CPoint(-1, -1));
  } else if (c) {
    c->OnMouseMove(0, CPoint(-1, -1));
  }
}

void PaintManager::OnDestroyMessage(HWND) { DestroyData(); }

void PaintManager::DestroyData() {
  // m_init is 0 after the first call, so WM_NCDESTROY followed by the destructor runs the body
  // once.
  if (!m_init) return;
  // Timers first: nothing may call a control while it is being deleted.
  KillMTimer();
  ClearTimers();
  if (m_hWnd) {
    for (UINT id : {kMessageHoldTimer, kMessageFadeTimer, kProgressTimer, kCaretTimer}) Win::KillTimer(m_hWnd, id);
  }
  {
    std::lock_guard<std::mutex> g(m_mtimerLock);
    m_mtimerControls.clear();
  }
  {
    std::lock_guard<std::mutex> g(m_pendingLock);
    m_pending.clear();
  }
  // Raw pointers are cleared before the controls they point to are disposed.
  m_hover = m_focus = m_caretOwner = nullptr;
  ClearAllControls();
  m_tooltip.reset();
  m_airBladder.reset();
  m_shadow.reset();
  m_bkImage.reset();
  MRender::DeleteDC(m_backBuffer);
  m_backBuffer = nullptr;
  ClearImgResInfo();
  ClearTempFont();
  m_init = 0;
  // Inside OnWindowMessage (WM_NCDESTROY) the depth is still positive, so this returns and the
  // outer FlushGraveyard destroys the parked controls.
  FlushGraveyard();
}

// ---- Rendering -----------------------------------------------------------------------------

int PaintManager::LoadBKImage(const CString& file) {
  // The old image is replaced even when loading fails; the size then becomes 0 by 0 and the return
  // is 0.
  m_bkImage = MRender::LoadImageFromFile(Manager::SkinPath(file));
  m_bkWidth = m_bkImage ? m_bkImage->GetWidth() : 0;
  m_bkHeight = m_bkImage ? m_bkImage->GetHeight() : 0;
  Invalidate();
  return m_bkImage ? 1 : 0;
}

int PaintManager::LoadBKImage(UINT id, const CString& type) {
  m_bkImage = MRender::LoadImageFromIDResource(id, type, Manager::GetInstance());
  m_bkWidth = m_bkImage ? m_bkImage->GetWidth() : 0;
  m_bkHeight = m_bkImage ? m_bkImage->GetHeight() : 0;
  Invalidate();
  return m_bkImage ? 1 : 0;
}

void PaintManager::SetBackMode(enumBackMode mode, int value) {
  m_backMode = mode;
  m_backValue = value;
}

void PaintManager::SetBackColor(DWORD fill, DWORD border) {
  m_fillColor = fill;
  m_borderColor = border;
}

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* file, int count) {
  if (!file || !*file) return nullptr;
  RLock g(m_imageLock);
  // On a hit the cached entry is returned, and the count argument is ignored for it.
  auto it = m_fileImages.find(file);
  if (it != m_fileImages.end() && it->second->pImage) return it->second.get();
  auto info = FramedImage(MRender::LoadImageFromFile(Manager::SkinPath(file)), count);
  // A failed load is not cached, so the next request tries the file again.
  if (!info) return nullptr;
  info->strFile = file;
  ImgResInfo* raw = info.get();
  m_fileImages[file] = std::move(info);
  return raw;
}

ImgResInfo* PaintManager::AddImgResInfo(UINT id, const CString& type, int count, int fromProgram) {
  RLock g(m_imageLock);
  // Program and library images live in separate maps, so the same id from the two modules does not
  // collide.
  auto& map = fromProgram ? m_programImages : m_libraryImages;
  auto it = map.find(id);
  if (it != map.end() && it->second->pImage) return it->second.get();
  auto info = FramedImage(
      MRender::LoadImageFromIDResource(id, type, fromProgram ? Manager::GetInstance() : MRender::LibraryInstance()), count);
  if (!info) return nullptr;
  info->uResID = id;
  ImgResInfo* raw = info.get();
  map[id] = std::move(info);
  return raw;
}

void PaintManager::ClearImgResInfo() {
  RLock g(m_imageLock);
  m_fileImages.clear();
  m_programImages.clear();
  m_libraryImages.clear();
}

int PaintManager::GetImageCacheSize() {
  RLock g(m_imageLock);
  return static_cast<int>(m_fileImages.size() + m_programImages.size() + m_libraryImages.size());
}

FontFamily* PaintManager::AddTempFont(const wchar_t* family, const wchar_t* file) {
  if (!family || !file) return nullptr;
  CString name, description;
  if (!Fonts::RegisterFile(file, &name, &description)) return nullptr;
  std::lock_guard<std::mutex> g(m_fontLock);
  // A new registration under an existing family name replaces the earlier entry.
  auto& slot = m_fonts[family];
  slot = std::make_unique<FontFamily>(name, description);
  return slot.get();
}

FontFamily* PaintManager::AddTempFont(const wchar_t* family, UINT id) {
  std::vector<uint8_t> bytes;
  if (!family || !Manager::FindResource(id, L"ttf", false, &bytes)) return nullptr;
  return nullptr;  // in-memory typefaces are not offered by the text layer; see AddGDITempFont
}

// The name looked up comes from Manager::GetFontName(), not from the argument; a family that
// exists but is not yet cached is added with its name as both name and description.
FontFamily* PaintManager::FindTempFont(const wchar_t*) {
  const CString name = Manager::GetFontName();
  std::lock_guard<std::mutex> g(m_fontLock);
  auto it = m_fonts.find(name);
  if (it != m_fonts.end()) return it->second.get();
  if (!Fonts::FamilyExists(name)) return nullptr;
  auto& slot = m_fonts[name];
  slot = std::make_unique<FontFamily>(name, name);
  return slot.get();
}

void PaintManager::AddGDITempFont(UINT id) {
  // The built-in typeface is the program folder's Semibold file, registered for the process.
  if (id == 106) Fonts::RegisterFile(Manager::GetFontFile(L"OpenSans-Semibold.ttf"));
}

void PaintManager::ClearTempFont() {
  std::lock_guard<std::mutex> g(m_fontLock);
  m_fonts.clear();
}

void PaintManager::SetMessage(const CString& text, CRect rect, MsgLevel level) {
  Win::KillTimer(m_hWnd, kMessageHoldTimer);
  Win::KillTimer(m_hWnd, kMessageFadeTimer);
  // A new message is fully opaque, shown for 3 seconds through the hold timer and then faded by
  // OnTimerMessage. Zeroing progress and target selects the plain text layout in DrawMessage.
  m_msgAlpha = 255;
  m_msgText = text;
  m_msgLevel = level;
  m_msgRect = rect;
  m_msgProgress = 0;
  m_msgTarget = 0;
  InvalidateRect(rect, 0);
  Win::SetTimer(m_hWnd, kMessageHoldTimer, 3000, nullptr);
}

void PaintManager::SetProgress(int percent, const CString& text, CRect rect) {
  if (percent == m_msgTarget) return;
  // A new run starting near zero stops any fade left over from the last message.
  if (percent < 5) Win::KillTimer(m_hWnd, kMessageFadeTimer);
  m_msgAlpha = 255;
  m_msgText = text;
  m_msgTarget = percent;
  if (rect.IsRectEmpty()) {
    CRect client;
    GetClientRect(client);
    // The default is a band along the bottom of the client: with a client 400 pixels tall it spans
    // y 340 to 398.
    rect = CRect(client.left, client.bottom - 60, client.right, client.bottom - 2);
  }
  m_msgRect = rect;
  // Small gaps and any decrease jump at once. From 20 to 23 the bar shows 23 now, and 50 to 10
  // also jumps, since the difference is negative. From 20 to 50 the progress timer moves it 2 per
  // 10 ms tick.
  if (m_msgTarget - m_msgProgress < 6) {
    m_msgProgress = m_msgTarget;
    InvalidateRect(m_msgRect, 0);
    if (m_msgProgress > 99) Win::SetTimer(m_hWnd, kMessageFadeTimer, 50, nullptr);
  } else {
    Win::SetTimer(m_hWnd, kProgressTimer, 10, nullptr);
  }
}

void PaintManager::ShowCaret(int show) {
  if (show) {
    // Blinks at the system caret rate and starts in the visible phase, so the caret appears at
    // once.
    Win::SetTimer(m_hWnd, kCaretTimer, Win::GetCaretBlinkTime(), nullptr);
    m_caretVisible = 1;
    m_caretPhase = 1;
  } else {
    Win::KillTimer(m_hWnd, kCaretTimer);
    m_caretVisible = 0;
  }
  InvalidateRect(m_caretRect, 0);
}

void PaintManager::SetCaretPos(MControl* owner, int x, int y) {
  const CRect old = m_caretRect;
  m_caretOwner = owner;
  // Moves the caret and keeps its size; both the old and the new spot are repainted.
  m_caretRect = CRect(x, y, x + old.Width(), y + old.Height());
  InvalidateRect(old, 0);
  InvalidateRect(m_caretRect, 0);
}

void PaintManager::CreateCaret(int width, int height) {
  // Keeps the top-left corner and sets the size.
  m_caretRect = CRect(m_caretRect.left, m_caretRect.top, m_caretRect.left + width, m_caretRect.top + height);
}

void PaintManager::DrawCaret(HDC dc, const CRect& clip) {
  // Without a focused owner, or while the window lacks keyboard focus, the caret is hidden and its
  // blink stops; it stays off until ShowCaret is called again.
  if (!m_caretOwner || !m_caretOwner->IsFocused() || Win::GetFocus() != m_hWnd) {
    if (m_caretVisible) Win::KillTimer(m_hWnd, kCaretTimer);
    m_caretVisible = 0;
    return;
  }
  if (!m_caretVisible || !m_caretPhase) return;
  CRect r;
  if (!r.IntersectRect(m_caretRect, clip)) return;
  const DWORD colour = m_caretOwner->GetCaretColor().GetValue();
  // Keeps the owner's RGB and replaces its alpha with a fixed value.
  MRender::DrawColor(dc, r, (colour & 0x00FFFFFF) | 0xFE000000);
}

int PaintManager::CreateShadow(int size, bool show) {
  if (!m_shadow) m_shadow = std::make_unique<MShadow>();
  m_shadow->Create(m_hWnd);
  // The shadow is created again on every call. The return is 1 only when both calls succeed, and
  // SetShow is skipped when SetSize fails.
  return m_shadow->SetSize(size) && m_shadow->SetShow(show ? 1 : 0);
}

// These setters return 0 until CreateShadow has made a shadow.
int PaintManager::SetSize(int size) { return m_shadow ? m_shadow->SetSize(size) : 0; }
int PaintManager::SetSharpness(int sharpness) { return m_shadow ? m_shadow->SetSharpness(sharpness) : 0; }
int PaintManager::SetDarkness(int darkness) { return m_shadow ? m_shadow->SetDarkness(darkness) : 0; }
int PaintManager::SetPosition(int x, int y) { return m_shadow ? m_shadow->SetPosition(x, y) : 0; }
int PaintManager::SetShadowColor(DWORD colour) { return m_shadow ? m_shadow->SetColor(colour) : 0; }
int PaintManager::SetShadowImage(const CString& file, CRect corner) { return m_shadow ? m_shadow->SetImage(file, corner) : 0; }
int PaintManager::SetShadowShow(int show) { return m_shadow ? m_shadow->SetShow(show) : 0; }
// Shows the shadow when disable is 0 and hides it otherwise.
int PaintManager::DisableShadow(int disable) { return m_shadow ? m_shadow->SetShow(!disable) : 0; }

void PaintManager::DrawBackground(HDC dc) {
  CRect client;
  GetClientRect(client);
  if (m_bkImage) {
    // With an image, only the normal and frame modes draw, and the colour fill below is skipped in
    // every mode.
    if (m_backMode == BACK_MODE_NORMAL) MRender::DrawImage(dc, m_bkImage.get(), 0, 0);
    else if (m_backMode == BACK_MODE_FRAME)
      MRender::DrawImageFrame(dc, m_bkImage.get(), client, 0, 0, m_bkWidth, m_bkHeight, m_backValue);
    return;
  }
  // The border colour fills the whole client and the fill colour the client inset by one pixel,
  // leaving a one-pixel border.
  MRender::DrawColor(dc, client, Color::FromCOLORREF(m_borderColor, 0xFE).GetValue());
  CRect inner = client;
  inner.DeflateRect(1, 1);
  MRender::DrawColor(dc, inner, Color::FromCOLORREF(m_fillColor, 0xFE).GetValue());
}

CRect PaintManager::WithStaleControls(CRect clip) {
  // Growing the area may reach further stale controls: repeat until it stops growing.
  for (bool grew = true; grew;) {
    grew = false;
    // A visible control that needs its background and overlaps the clip widens it to its whole
    // rect. With a clip of (0,0,50,50) and such a control at (40,40,120,80), the clip becomes
    // (0,0,120,80), and the next pass may reach controls touching the new part. Invisible or
    // non-overlapping controls are skipped with their children.
    std::function<void(MControl*)> visit = [&](MControl* c) {
      if (!c->IsVisible() || !c->GetRect().Intersects(clip)) return;
      if (c->NeedsBackground()) {
        CRect both;
        both.UnionRect(clip, c->GetRect());
        if (both != clip) clip = both, grew = true;
      }
      for (MControl* child : c->GetAreas()) visit(child);
      for (MControl* child : c->GetControls()) visit(child);
    };
    ForEachTopLevel(true, [&](MControl* c) {
      visit(c);
      return false;
    });
  }
  return clip;
}

void PaintManager::DrawControl(HDC& dc, CRect clip) {
  DrawBackground(dc);
  // Background first, then areas, then controls, each in list order, so later ones cover earlier
  // ones.
  ForEachTopLevel(true, [&](MControl* c) {
    c->Draw(dc, clip);
    return false;
  });
}

void PaintManager::DrawMessage(HDC dc) {
  if (m_msgAlpha <= 10 || m_msgText.empty()) return;
  // The alpha goes in the top byte of each ARGB colour, so box, frame and text fade together.
  const uint32_t a = static_cast<uint32_t>(m_msgAlpha) << 24;
  MRender::DrawColor(dc, m_msgRect, a | 0xE6E6E6);
  CRect inner = m_msgRect;
  inner.DeflateRect(2, 2);
  MRender::DrawColor(dc, inner, a | 0xFEFEFE);
  const Font font{Manager::GetFontName(), 12, 0};
  const CRect& r = m_msgRect;
  // A plain message uses a fixed 190 by 50 box at the top-left of the rect; a progress message
  // uses the full width with a bar below.
  if (m_msgProgress == 0 && m_msgTarget == 0) {
    MRender::DrawString(dc, CRect(r.left + 5, r.top + 5, r.left + 195, r.top + 55), m_msgText.c_str(), font,
                        a | 0x050505, 0, 4);
    return;
  }
  MRender::DrawString(dc, CRect(r.left + 5, r.top + 5, r.right - 5, r.top + 35), m_msgText.c_str(), font,
                      a | 0x050505, 1, 4);
  MRender::DrawLine(dc, r.left + 10, r.bottom - 15, r.right - 20, r.bottom - 15, 0xC8C8C8C8, 1, false);
  // The bar is proportional to the track: with a rect 420 wide and progress 50, it is 50 × 400 /
  // 100 = 200 pixels.
  const int width = m_msgProgress * (r.Width() - 20) / 100;
  MRender::DrawColor(dc, CRect(r.left + 10, r.bottom - 16, r.left + 10 + width, r.bottom - 13), 0xFEFFE100);
}

LRESULT PaintManager::OnPaint() {
  if (!m_hWnd || Win::IsIconic(m_hWnd)) return 0;
  // Drained before Win::BeginPaint, so the rects ApplyUpdate invalidates join this paint's update
  // area.
  DrainPendingUpdates();
  const CRect update = Win::BeginPaint(m_hWnd);
  if (update.IsRectEmpty()) return 0;
  CRect client;
  GetClientRect(client);
  if (client.IsRectEmpty()) return 0;
  cairo_surface_t* target = m_backBuffer ? cairo_get_target(m_backBuffer) : nullptr;
  // The back buffer is made again when it is missing or the client size has changed.
  if (!target || cairo_image_surface_get_width(target) != client.Width() ||
      cairo_image_surface_get_height(target) != client.Height()) {
    MRender::DeleteDC(m_backBuffer);
    m_backBuffer = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
    target = cairo_get_target(m_backBuffer);
  }
  HDC dc = m_backBuffer;
  // A control that captures its background this time gets all of it drawn fresh first;
  // outside the update it would otherwise capture its own previous frame.
  CRect clip = m_layered ? client : WithStaleControls(update);
  clip.IntersectRect(clip, client);
  cairo_save(dc);
  cairo_rectangle(dc, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(dc);
  // Every paint starts from a cleared buffer, as if it were new: the background is drawn
  // nearly opaque, and the last frame must not show through it.
  cairo_save(dc);
  cairo_set_operator(dc, CAIRO_OPERATOR_CLEAR);
  cairo_paint(dc);
  cairo_restore(dc);
  DrawControl(dc, clip);
  DrawCaret(dc, clip);
  cairo_restore(dc);
  cairo_surface_flush(target);
  auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  // The stride is in bytes, and ARGB32 pixels take four bytes each, so dividing gives pixels per
  // row.
  const int stride = cairo_image_surface_get_stride(target) / 4;
  if (m_layered) {
    // Pixels written without alpha but with colour are meant to be opaque.
    for (int y = std::max(0, clip.top); y < std::min(clip.bottom, client.Height()); ++y)
      for (int x = std::max(0, clip.left); x < std::min(clip.right, client.Width()); ++x) {
        uint32_t& p = pixels[static_cast<size_t>(y) * stride + x];
        if ((p >> 24) == 0 && (p & 0xFFFFFF)) p |= 0xFF000000u;
      }
    // Tells cairo its pixels were written directly, before DrawMessage draws on them.
    cairo_surface_mark_dirty(target);
  }
  // Drawn after the alpha fix-up, so the message keeps its own fading alpha.
  DrawMessage(dc);
  cairo_surface_flush(target);
  // A layered window gets the layered style and is presented whole; any other window is presented
  // only within the clip.
  if (m_layered) {
    Win::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, Win::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    Win::PresentBuffer(m_hWnd, pixels, stride, client.Width(), client.Height(), client, true);
  } else {
    Win::PresentBuffer(m_hWnd, pixels, stride, client.Width(), client.Height(), clip, false);
  }
  Win::EndPaint(m_hWnd);
  // Counts every paint that reaches the present step.
  ++m_paintCount;
  // Caps animations near 60 paints a second on a real screen. Only a paint an animation
  // asked for waits: one that answers input (a hover, a list opening) is shown at once.
  const bool animated = std::exchange(m_animationPaint, false);
  if (animated && std::string_view(Win::GetBackend()->Name()) != "headless")
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  return 0;
}

}  // namespace Tessel
