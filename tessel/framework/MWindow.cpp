/*
 * Wraps one window of the window system and routes its messages to the object. Create registers
 * either a class of its own, dispatched by WndProc, or a superclass of an existing class,
 * dispatched by ControlProc, and passes the object as creation data. Route binds the handle to the
 * object on WM_NCCREATE, through the window's user data or its "Control" property, sends later
 * messages to the virtual OnWindowMessage, and on WM_NCDESTROY unbinds before calling
 * OnDestroyMessage. OnWindowMessage's default hands messages to m_oldWndProc, the superclass's
 * procedure or DefWindowProcW. ShowModal runs a nested message loop while the window lives.
 */
#include "tessel/framework/MWindow.h"

#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/Image.h"

namespace Tessel {

MWindow::MWindow() = default;

MWindow::~MWindow() {
  if (m_hWnd && Win::IsWindow(m_hWnd)) {
    // The derived parts are gone: let the window die without calling back into them.
    Win::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    Win::RemovePropW(m_hWnd, L"Control");
    Win::DestroyWindow(m_hWnd);
  }
  // Runs whether or not the window still existed, so the object leaves the manager's list in every
  // case.
  Manager::DeleteWnd(this);
}

void MWindow::ShowWindow(int cmdShow) { Win::ShowWindow(m_hWnd, cmdShow); }

LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Win::CallWindowProcW(m_oldWndProc, m_hWnd, msg, wParam, lParam);
}

LRESULT MWindow::PreTranslateMessage(MSG*) { return 0; }

HWND MWindow::Create(HWND parent) { return Create(parent, CRect(0, 0, 800, 600)); }

HWND MWindow::Create(HWND parent, CRect rect) { return Create(parent, L"ZIZezevo", 0x80B, 0, rect); }

HWND MWindow::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect) {
  return Create(parent, title, style, exStyle, rect, nullptr);
}

HWND MWindow::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect, HMENU menu) {
  // A live window is returned as it is, so a second Create makes no second window and ignores the
  // new arguments.
  if (m_hWnd && Win::IsWindow(m_hWnd)) return m_hWnd;
  m_hParent = parent;
  const int registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
  HWND hwnd = nullptr;
  if (registered)
    hwnd = Win::CreateWindowExW(exStyle, GetWindowClassName(), title, style, rect.left, rect.top, rect.Width(),
                                rect.Height(), parent, menu, this);
  // When creation succeeded, Route has already set m_hWnd by the time OnInitDialog runs.
  OnInitDialog();
  return hwnd;
}

int MWindow::RegisterWindowClass() {
  const wchar_t* name = GetWindowClassName();
  // Registration fails when the class already exists; looking it up afterwards accepts that case,
  // so every object of the class after the first still gets 1.
  if (Win::RegisterClassW(name, &MWindow::WndProc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS)) return 1;
  WNDPROC existing = nullptr;
  return Win::GetClassInfoW(name, &existing, nullptr) ? 1 : 0;
}

int MWindow::RegisterSuperClass() {
  WNDPROC base = nullptr;
  UINT style = 0;
  if (!Win::GetClassInfoW(GetSuperClassName(), &base, &style)) return 0;
  // Messages the object passes on go to the base class's own procedure, or to DefWindowProcW when
  // it has none; the base class's style is copied to the new class.
  m_oldWndProc = base ? base : &Win::DefWindowProcW;
  // Superclass windows are bound through the "Control" property rather than through user data.
  if (Win::RegisterClassW(GetWindowClassName(), &MWindow::ControlProc, style)) return 1;
  return Win::GetClassInfoW(GetWindowClassName(), nullptr, nullptr) ? 1 : 0;
}

void MWindow::SetIcon(UINT resourceId) {
  std::vector<uint8_t> bytes;
  if (!Manager::FindResource(resourceId, L"PNG", true, &bytes)) return;
  auto image = Image::FromMemory(bytes.data(), bytes.size());
  if (!image) return;
  cairo_surface_t* s = image->Surface();
  // Flushing makes pending drawing reach the pixel data before it is read.
  cairo_surface_flush(s);
  const int w = image->GetWidth(), h = image->GetHeight(), stride = cairo_image_surface_get_stride(s);
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    // Rows are stride bytes apart, which may be more than four bytes times the width.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // The icon property wants straight alpha.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0 || a == 255) {
        argb[static_cast<size_t>(y) * w + x] = p;
        continue;
      }
      // Cairo keeps colour premultiplied by alpha, so each channel is scaled by 255 / alpha:
      // 0x80402010 gives 64 × 255 / 128 = 127, then 63 and 31, stored as 0x807F3F1F; std::min
      // clamps channels larger than alpha. Alpha 0 and 255 were passed through above, which also
      // avoids dividing by zero.
      const uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
      argb[static_cast<size_t>(y) * w + x] = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
  }
  Win::SetWindowIcon(m_hWnd, w, h, argb.data());
}

void MWindow::SetIcon(const CString& pngFile) {
  auto image = Image::FromFile(pngFile);
  if (!image) return;
  constexpr UINT kTransientId = 0xFFFFFFF0u;
  cairo_surface_t* s = image->Surface();
  // Reuse the resource path so that both forms convert pixels the same way.
  std::vector<uint8_t> png;
  // The image is encoded to PNG bytes in memory; the lambda appends each chunk to png and reports
  // success.
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  // Stored under the fixed transient id so that the resource overload finds and decodes it again.
  Manager::AddResource(kTransientId, L"PNG", std::move(png), true);
  SetIcon(kTransientId);
}

DWORD MWindow::GetStyle() const { return static_cast<DWORD>(Win::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD MWindow::GetExStyle() const { return static_cast<DWORD>(Win::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

int MWindow::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  if (!Win::IsWindow(m_hWnd)) return 0;
  const DWORD old = GetStyle(), now = (old & ~remove) | add;
  // An unchanged style returns 0 without touching the window.
  if (old == now) return 0;
  Win::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
  // Only a nonzero swpFlags calls SetWindowPos, with flags that keep position, size, z-order and
  // activation, so the window system applies the new style in place.
  if (swpFlags) Win::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

int MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT swpFlags) {
  if (!Win::IsWindow(m_hWnd)) return 0;
  const DWORD old = GetExStyle(), now = (old & ~remove) | add;
  if (old == now) return 0;
  Win::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
  if (swpFlags) Win::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

CRect MWindow::GetClientRect() const {
  RECT r{};
  Win::GetClientRect(m_hWnd, &r);
  return r;
}

CRect MWindow::GetWindowRect() const {
  RECT r{};
  Win::GetWindowRect(m_hWnd, &r);
  return r;
}

int MWindow::SetWindowTextW(const wchar_t* text) { return Win::SetWindowTextW(m_hWnd, text) ? 1 : 0; }

int MWindow::GetWindowTextW(CString& text) const {
  if (!Win::IsWindow(m_hWnd)) return 0;
  text = Win::GetWindowTextW(m_hWnd);
  return static_cast<int>(text.size());
}

int MWindow::GetWindowTextLengthW() const {
  // -1 rather than 0 tells a missing window apart from an empty title.
  return Win::IsWindow(m_hWnd) ? Win::GetWindowTextLengthW(m_hWnd) : -1;
}

int MWindow::EnableWindow(int enable) { return Win::EnableWindow(m_hWnd, enable != 0) ? 1 : 0; }
int MWindow::IsWindowEnabled() const { return Win::IsWindowEnabled(m_hWnd) ? 1 : 0; }
int MWindow::IsWindowVisible() const { return Win::IsWindowVisible(m_hWnd) ? 1 : 0; }
int MWindow::IsIconic() const { return Win::IsIconic(m_hWnd) ? 1 : 0; }
int MWindow::InvalidateRect(const CRect* rect, int erase) { return Win::InvalidateRect(m_hWnd, rect, erase != 0) ? 1 : 0; }
HWND MWindow::SetCapture() { return Win::IsWindow(m_hWnd) ? Win::SetCapture(m_hWnd) : nullptr; }
int MWindow::ReleaseCapture() { return Win::IsWindow(m_hWnd) && Win::ReleaseCapture() ? 1 : 0; }
HWND MWindow::SetFocus() { return Win::IsWindow(m_hWnd) ? Win::SetFocus(m_hWnd) : nullptr; }
uintptr_t MWindow::SetTimer(UINT id, UINT ms, TIMERPROC proc) {
  // The control timers' ids are the toolkit's own.
  if (IsControlTimerId(id)) return 0;
  return Win::SetTimer(m_hWnd, id, ms, proc);
}
int MWindow::KillTimer(UINT id) { return Win::KillTimer(m_hWnd, id) ? 1 : 0; }
int MWindow::ClientToScreen(CPoint& pt) const { return Win::ClientToScreen(m_hWnd, &pt) ? 1 : 0; }

int MWindow::ClientToScreen(CRect& rect) const {
  CPoint a = rect.TopLeft(), b = rect.BottomRight();
  if (!ClientToScreen(a) || !ClientToScreen(b)) return 0;
  // The rectangle changes only when both corners convert; on failure it is left as it was.
  rect = CRect(a.x, a.y, b.x, b.y);
  return 1;
}

int MWindow::ScreenToClient(CPoint& pt) const { return Win::ScreenToClient(m_hWnd, &pt) ? 1 : 0; }

int MWindow::ScreenToClient(CRect& rect) const {
  CPoint a = rect.TopLeft(), b = rect.BottomRight();
  if (!ScreenToClient(a) || !ScreenToClient(b)) return 0;
  rect = CRect(a.x, a.y, b.x, b.y);
  return 1;
}

int MWindow::SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
  return Win::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags) ? 1 : 0;
}

int MWindow::MoveWindow(int x, int y, int cx, int cy, int repaint) {
  return Win::MoveWindow(m_hWnd, x, y, cx, cy, repaint != 0) ? 1 : 0;
}

int MWindow::MoveWindow(const CRect& r, int repaint) { return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }
int MWindow::DestroyWindow() { return Win::DestroyWindow(m_hWnd) ? 1 : 0; }

LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Win::SendMessageW(m_hWnd, msg, wParam, lParam);
}

int MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd && Win::PostMessageW(m_hWnd, msg, wParam, lParam) ? 1 : 0;
}

int MWindow::RunOnWindowThread(std::function<void()> call) {
  return Win::PostCall(m_hWnd, std::move(call)) ? 1 : 0;
}

UINT MWindow::ShowModal(int cmdShow) {
  const HWND hwnd = m_hWnd;  // the object may be gone when its window is
  if (!Win::IsWindow(hwnd)) return 0xFFFFFFFFu;
  const HWND owner = Win::GetParent(hwnd);
  Win::ShowWindow(hwnd, cmdShow);
  // The owner is disabled while the loop runs, so it takes no input until this window closes.
  if (owner) Win::EnableWindow(owner, false);
  UINT result = 0;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (Win::IsWindow(hwnd)) {
    // GetMessageW returns 0 for WM_QUIT; the loop stops and the quit is posted again after cleanup
    // so the outer loop ends as well.
    if (!Win::GetMessageW(&msg)) {
      if (msg.message == WM_QUIT) quit = true, quitCode = static_cast<int>(msg.wParam);
      break;
    }
    // Only a posted WM_CLOSE addressed to this window sets the result; the owner is re-enabled
    // before that message is dispatched, so it can take focus back before this window goes away. A
    // window destroyed without such a message leaves the result 0.
    if (msg.message == WM_CLOSE && msg.hwnd == hwnd) {
      result = static_cast<UINT>(msg.wParam);
      if (owner) Win::EnableWindow(owner, true), Win::SetFocus(owner);
    }
    // PreTranslateMessage sees only messages for this window itself; a nonzero answer consumes the
    // message.
    if (msg.hwnd == hwnd && PreTranslateMessage(&msg)) continue;
    Win::TranslateMessage(&msg);
    Win::DispatchMessageW(&msg);
  }
  // Reached on both ways out of the loop, so the owner is never left disabled.
  if (owner) Win::EnableWindow(owner, true), Win::SetFocus(owner);
  if (quit) Win::PostQuitMessage(quitCode);
  return result;
}

void MWindow::CenterWindow(MWindow* over) {
  if (!Win::IsWindow(m_hWnd)) return;
  // The given window wins when it exists; otherwise the parent, which may be null.
  HWND reference = over && Win::IsWindow(over->GetSafeHwnd()) ? over->GetSafeHwnd() : Win::GetParent(m_hWnd);
  const CRect self = GetWindowRect();
  const CRect work = Win::GetWorkArea();
  CRect around = work;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  // A child is centred in the reference's client area, whose origin is (0, 0) in the coordinates a
  // child's position uses; a top-level window uses the reference's window rectangle when it is
  // visible and not minimized, and the work area otherwise.
  if (child && reference) {
    around = CRect(0, 0, 0, 0);
    Win::GetClientRect(reference, &around);
  } else if (reference && Win::IsWindowVisible(reference) && !Win::IsIconic(reference)) {
    Win::GetWindowRect(reference, &around);
  }
  int x = around.left + (around.Width() - self.Width()) / 2;
  // For an 800 × 600 window with no reference and a work area of (0, 0, 1920, 1040): x = (1920 −
  // 800) / 2 = 560 and y = (1040 − 600) / 2 = 220.
  int y = around.top + (around.Height() - self.Height()) / 2;
  if (!child) {
    // Right and bottom are clamped before left and top, so a window larger than the work area ends
    // up aligned to its top-left corner.
    if (x + self.Width() > work.right) x = work.right - self.Width();
    if (y + self.Height() > work.bottom) y = work.bottom - self.Height();
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
  }
  Win::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MWindow::BringToTop() {
  if (!Win::IsWindow(m_hWnd)) return;
  Win::SetForegroundWindow(m_hWnd);
  Win::ShowWindow(m_hWnd, Win::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW);
}

LRESULT MWindow::Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool byProperty) {
  MWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<MWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self) {
      self->m_hWnd = hwnd;
      if (byProperty) Win::SetPropW(hwnd, L"Control", self);
      else Win::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = byProperty ? static_cast<MWindow*>(Win::GetPropW(hwnd, L"Control"))
                      : reinterpret_cast<MWindow*>(Win::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages before WM_NCCREATE, and any after unbinding, find no object and get default handling.
  if (!self) return Win::DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // WM_NCDESTROY never reaches OnWindowMessage: the previous procedure runs first, then the
    // binding is removed, m_hWnd cleared and OnDestroyMessage called, and nothing reads self after
    // that call.
    const LRESULT r = Win::CallWindowProcW(self->m_oldWndProc, hwnd, msg, wParam, lParam);
    if (byProperty) Win::RemovePropW(hwnd, L"Control");
    else Win::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    self->OnDestroyMessage(hwnd);
    return r;
  }
  return self->OnWindowMessage(msg, wParam, lParam);
}

LRESULT MWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Route(hwnd, msg, wParam, lParam, false);
}

LRESULT MWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Route(hwnd, msg, wParam, lParam, true);
}

}  // namespace Tessel
