/*
 * Shows a topmost popup that never takes activation, holding word-wrapped text placed next to a
 * screen point. CreateBalloon must run first: it loads the skin images and creates the window.
 * SetAirBladderMsg stores the message, sizes and places the window through AutoFit, shows it, and
 * arms a five-second hide timer unless the type is STAY. OnWindowMessage hides the window when
 * that timer fires, and paints the background and text into an ARGB surface that is then
 * presented.
 */
#include "tessel/framework/MAirBladder.h"

#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

constexpr int kPadding = 10, kArrow = 8, kFontSize = 13;

}  // namespace

MAirBladder::MAirBladder() = default;
MAirBladder::~MAirBladder() = default;

HWND MAirBladder::CreateBalloon(HWND owner, PaintManager*) {
  m_back = MRender::LoadImageFromFile(Manager::SkinPath(L"img_tip_bk.png"));
  m_arrowLeft = MRender::LoadImageFromFile(Manager::SkinPath(L"img_tip_arrow_left.png"));
  m_arrowRight = MRender::LoadImageFromFile(Manager::SkinPath(L"img_tip_arrow_right.png"));
  m_arrowTop = MRender::LoadImageFromFile(Manager::SkinPath(L"img_tip_arrow_top.png"));
  return Create(owner, L"AirBladder Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x80,
                WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CRect(0, 0, 10, 10));
}

int MAirBladder::SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode) {
  if (!text) return 0;
  // An identical repeat returns before the timer is touched, so repeating a message does not
  // restart its five-second countdown.
  if (m_hasMessage && m_text == text && m_point.x == pt.x && m_point.y == pt.y && m_type == type && m_mode == mode)
    return 1;
  m_text = text, m_point = pt, m_type = type, m_mode = mode, m_hasMessage = true;
  AutoFit();
  Win::ShowWindow(m_hWnd, SW_SHOWNA);
  Win::InvalidateRect(m_hWnd, nullptr, false);
  if (type != AIRBLADDER_TYPE_STAY) Win::SetTimer(m_hWnd, kHideTimer, 5000, nullptr);
  else Win::KillTimer(m_hWnd, kHideTimer);
  return 1;
}

int MAirBladder::ShowAirBladder(int show, int owner) {
  // Owner 0 is never refused. Example: owner 5 shows the balloon, then owner 7 asks to hide it; 0
  // is returned and it stays. A show request from owner 7 would instead take over ownership.
  if (!show && owner && m_owner && owner != m_owner) return 0;
  if (owner) m_owner = owner;
  Win::ShowWindow(m_hWnd, show ? SW_SHOWNA : SW_HIDE);
  if (!show) Win::KillTimer(m_hWnd, kHideTimer);
  return 1;
}

void MAirBladder::OnFocusLost() {
  if (m_mode != AIRBLADDER_MODE_KEEP) Win::ShowWindow(m_hWnd, SW_HIDE);
}

bool MAirBladder::IsShown() const { return Win::IsWindowVisible(m_hWnd); }

void MAirBladder::AutoFit() {
  const Font font{Manager::GetFontName(), kFontSize, 0};
  const CSize text = MRender::GetTextBounds(font, DT_WORDBREAK, 300, m_text.c_str());
  // Example: text measured at 200x32 gives w = 200+20+8 = 228 and h = 52. LEFT then places it at
  // (pt.x-228, pt.y-26), ending at the point and centred on it vertically. RIGHT and KEEP start at
  // the point.
  const int w = text.cx + 2 * kPadding + kArrow, h = text.cy + 2 * kPadding;
  int x = m_point.x, y = m_point.y;
  switch (m_mode) {
    case AIRBLADDER_MODE_LEFT:
      x -= w, y -= h / 2;
      break;
    case AIRBLADDER_MODE_RIGHT:
    case AIRBLADDER_MODE_KEEP:
      y -= h / 2;
      break;
    default:
      x -= w / 2;  // below the point, arrow on top
      break;
  }
  Win::SetWindowPos(m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MAirBladder::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam == kHideTimer) {
    Win::KillTimer(m_hWnd, kHideTimer);
    Win::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
  }
  if (msg != WM_PAINT) return MWindow::OnWindowMessage(msg, wParam, lParam);
  Win::BeginPaint(m_hWnd);
  const CRect client = GetClientRect();
  if (client.IsRectEmpty()) return 0;
  HDC dc = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  if (m_back) MRender::DrawImageFrame(dc, m_back.get(), client, 0, 0, m_back->GetWidth(), m_back->GetHeight(), 6);
  else MRender::DrawRoundRectange(dc, 0.5f, 0.5f, client.Width() - 1.0f, client.Height() - 1.0f, 8, 0xFF575757, 1, true, 0xF0373737);
  CRect text = client;
  // This is the same padding AutoFit added to the size, so the wrapped text fits inside the
  // window.
  text.DeflateRect(kPadding, kPadding);
  const Font font{Manager::GetFontName(), kFontSize, 0};
  MRender::DrawTextW(dc, text, m_text.c_str(), 0xE6E6E6, &font, DT_WORDBREAK);
  cairo_surface_t* s = cairo_get_target(dc);
  cairo_surface_flush(s);
  Win::PresentBuffer(m_hWnd, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_stride(s) / 4, client.Width(), client.Height(), client, true);
  MRender::DeleteDC(dc);
  return 0;
}

}  // namespace Tessel
