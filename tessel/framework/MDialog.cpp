/*
 * Turns window messages into calls on per-message virtual handlers, then offers each message to
 * the PaintManager m_pm and last to MWindow's default handling; nearly every control, tooltip,
 * timer and background call is forwarded to m_pm. Closing runs as a chain of posted messages: a
 * Do* call posts WM_USER_CLOSE_REQUEST carrying a button id, OnUserCloseWindow reposts it as
 * WM_CLOSE with the same id, and MWindow::ShowModal returns that id. The alpha and colour key set
 * through SetAlpha and SetColorKey take effect in SetupBackTranslucent, which OnSize runs on each
 * resize that is not a minimize.
 */
#include "tessel/framework/MDialog.h"

#include "tessel/framework/MControl.h"

namespace Tessel {

MDialog::MDialog() = default;

MDialog::~MDialog() {
  // Destroy the window while this object is whole, so its data is released the usual way.
  if (m_hWnd && Win::IsWindow(m_hWnd)) Win::DestroyWindow(m_hWnd);
  // Runs after DestroyWindow, whose WM_NCDESTROY has by then gone through OnDestroyMessage and so
  // through m_pm.OnDestroyMessage.
  m_pm.DestroyData();
}

LONG MDialog::OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  return OnMessage(id, code, wParam, lParam);
}

LONG MDialog::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  return m_pm.OnControlUpdate(rect, redraw, control);
}

// Handler return values are discarded except in the three cases that return early; every other
// message, handled or not, goes on to m_pm and then to MWindow.
LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_CREATE:
      OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_SIZE:
      // The low and high words of lParam are the new client width and height; OnSize ignores them
      // and reads the client rectangle itself.
      OnSize(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_NCACTIVATE:
      OnNcActivate(static_cast<int>(wParam));
      break;
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(flags, pt);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, pt);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, pt);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(flags, pt);
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(flags, pt);
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(flags, pt);
      break;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(flags, pt);
      break;
    case WM_MOUSEHOVER:
      OnMouseHover(flags, static_cast<LONG>(lParam));
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave(flags, static_cast<LONG>(lParam));
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased and stops here, so neither m_pm nor the previous
      // procedure erases it.
      return 1;
    case WM_USER_CLOSE_REQUEST:
      return OnUserCloseWindow(static_cast<UINT>(wParam), static_cast<LONG>(lParam));
    case WM_SYSCOMMAND:
      // The low four bits of wParam are masked off before comparing with SC_CLOSE; a close command
      // ends here with OnCloseRequest's result, any other system command continues below.
      if ((wParam & 0xFFF0) == SC_CLOSE) return OnCloseRequest();
      break;
    default:
      break;
  }
  // A nonzero answer from the paint manager ends handling; zero lets the message reach the
  // window's previous procedure.
  if (const LRESULT r = m_pm.OnWindowMessage(msg, wParam, lParam)) return r;
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

LRESULT MDialog::PreTranslateMessage(MSG* msg) { return m_pm.PreTranslateMessage(msg); }

int MDialog::OnInitDialog() {
  // The paint manager is bound to the window before InitUI runs, because controls created there
  // through CreateArea and CreateControl go through m_pm.
  m_pm.Init(m_hWnd, this);
  m_client = GetClientRect();
  InitUI(m_client);
  return 1;
}

void MDialog::OnDestroyMessage(HWND hwnd) {
  m_pm.OnDestroyMessage(hwnd);
  // Called last, after the paint manager has seen the destroyed handle.
  PostNcDestroy();
}

POINT MDialog::GetAirBladderPoint(MControl* control, UINT type) {
  if (!control) return POINT{0, 0};
  const CRect r = control->GetRect();
  // The point sits on the control's bottom edge: type 0 at the left, 1 in the middle, anything
  // else at the right. For a rect (10, 20, 110, 40) and type 1 that is (60, 40) before conversion
  // to screen coordinates.
  CPoint pt(type == 0 ? r.left : type == 1 ? r.left + r.Width() / 2 : r.right, r.bottom);
  ClientToScreen(pt);
  return pt;
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() { ShowWindow(Win::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE); }

LONG MDialog::OnMessage(UINT, UINT, UINT, LONG) { return 0; }

LONG MDialog::OnUserCloseWindow(UINT wParam, LONG lParam) {
  PostMessageW(WM_CLOSE, wParam, lParam);
  return 1;
}

LONG MDialog::OnCloseRequest() {
  DoCancel();
  return 1;
}

int MDialog::OnCreate(CREATESTRUCTW*) {
  // Clears and sets fixed style bits and writes the result back directly; OnWindowMessage ignores
  // the returned 1.
  const DWORD style = (GetStyle() & 0xFF3BFFFFu) | 0x06000008u;
  Win::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  return 1;
}

void MDialog::OnSize(UINT type, int, int) {
  if (type != SIZE_MINIMIZED) SetupBackTranslucent();
  m_client = GetClientRect();
  // Layout is skipped while the client area is one pixel or less in either direction.
  if (m_client.Width() > 1 && m_client.Height() > 1) UISize(m_client);
  InvalidateRect(&m_client, 0);
}

MControl* MDialog::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                              int enabled) {
  return m_pm.CreateArea(this, className, id, rect, title, visible, enabled);
}

MControl* MDialog::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int visible,
                                 int enabled) {
  return m_pm.CreateControl(this, className, id, rect, title, visible, enabled);
}

MControl* MDialog::GetControl(UINT id) { return m_pm.GetControl(id); }
std::vector<MControl*> MDialog::GetControls() { return m_pm.GetControls(); }
void MDialog::SetFocusControl(MControl* control) { m_pm.SetFocusControl(control); }
int MDialog::LoadBKImage(const CString& file) { return m_pm.LoadBKImage(file); }
int MDialog::LoadBKImage(UINT id, const CString& type) { return m_pm.LoadBKImage(id, type); }
void MDialog::SetBackMode(enumBackMode mode, int value) { m_pm.SetBackMode(mode, value); }
void MDialog::SetScrollResID(UINT vertical, UINT horizontal) { m_pm.SetScrollResID(vertical, horizontal); }
void MDialog::SetMessage(const CString& text, CRect rect, MsgLevel level) { m_pm.SetMessage(text, rect, level); }
void MDialog::SetProgress(int percent, const CString& text, CRect rect) { m_pm.SetProgress(percent, text, rect); }
void MDialog::SetLayeredWindow(int layered) { m_pm.SetLayeredWindow(layered); }
void MDialog::EnableWndDrag(int enable) { m_pm.EnableWndDrag(enable); }
void MDialog::SetTooltip(const CString& text, CRect rect) { m_pm.SetTooltip(text.c_str(), rect); }
void MDialog::ClearTooltip() { m_pm.ClearTooltip(); }
void MDialog::SetTooltipCtrlID(int id) { m_pm.SetTooltipCtrlID(id); }
int MDialog::GetTooltipCtrlID() { return m_pm.GetTooltipCtrlID(); }

int MDialog::SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type) {
  // A zero coordinate on either axis is refused, which includes the {0, 0} that GetAirBladderPoint
  // returns for a null control.
  if (pt.x == 0 || pt.y == 0) return 0;
  return m_pm.SetAirBladderMsg(text, pt, type, AIRBLADDER_MODE_AUTO);
}

UINT MDialog::SetMTimer(UINT ms) { return m_pm.SetMTimer(ms); }
void MDialog::KillMTimer(UINT id) { m_pm.KillMTimer(id); }
// The button id travels as wParam: DoOK posts IDOK, OnUserCloseWindow reposts it with WM_CLOSE,
// and ShowModal returns IDOK.
int MDialog::DoOK() { return PostMessageW(WM_USER_CLOSE_REQUEST, IDOK, 0); }
int MDialog::DoCancel() { return PostMessageW(WM_USER_CLOSE_REQUEST, IDCANCEL, 0); }
int MDialog::DoClose() { return PostMessageW(WM_USER_CLOSE_REQUEST, IDCANCEL, 0); }
int MDialog::DoYes() { return PostMessageW(WM_USER_CLOSE_REQUEST, IDYES, 0); }
int MDialog::DoNo() { return PostMessageW(WM_USER_CLOSE_REQUEST, IDNO, 0); }

void MDialog::SetupBackTranslucent() {
  // Alpha wins over the colour key: with alpha 200 the window gets constant alpha 200 and the key
  // is ignored; the key is used only at alpha 255 with a key other than 0xFFFFFF, and with both at
  // their defaults nothing changes.
  if (m_alpha != 255) {
    ModifyExStyle(0, WS_EX_LAYERED);
    Win::SetLayeredWindowAttributes(m_hWnd, 0, m_alpha, LWA_ALPHA);
  } else if (m_colorKey != 0xFFFFFF) {
    ModifyExStyle(0, WS_EX_LAYERED);
    Win::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 255, LWA_COLORKEY);
  }
}

}  // namespace Tessel
