/*
 * Shows one word-wrapped text in a borderless top-most popup near the pointer. Create makes the
 * popup without giving it activation. Activate measures the text with the tip font, sizes and
 * places the window, shows it without activating it and asks for a repaint. The WM_PAINT handler
 * draws a grey frame, a white fill and the text into an off-screen ARGB bitmap and presents it.
 * The text must be set before Activate, because an empty text hides the tip instead of showing it.
 */
#include "tessel/framework/ToolTipWnd.h"

#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

constexpr int kTipFontSize = 12;

// Activate and the paint handler each build the font through this function, so the measured size
// and the drawn text use the same face and size.
Font TipFont() { return Font{Manager::GetFontName(), kTipFontSize, 0}; }

}  // namespace

// WS_VISIBLE is not passed, so the window stays hidden until Activate gives it its real size and
// shows it.
HWND ToolTipWnd::Create(HWND owner) {
  // A tip never takes activation, not even when clicked.
  return MWindow::Create(owner, L"tooltips_class32", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                         CRect(0, 0, 10, 10));
}

void ToolTipWnd::Activate(bool on, CRect anchor) {
  // Activate(true) with no text behaves like Activate(false) and hides the tip.
  m_active = on && !m_text.empty();
  if (!m_active) {
    Win::ShowWindow(m_hWnd, SW_HIDE);
    return;
  }
  // The text wraps at kMaxWidth - 8 = 248 px. The window adds 10 px of width and 6 px of height,
  // which the paint handler takes back as a 5 by 3 inset. A 100x15 text gives a 110x21 window.
  const CSize text = MRender::GetTextBounds(TipFont(), DT_WORDBREAK, kMaxWidth - 8, m_text.c_str());
  const int w = std::min(kMaxWidth, text.cx + 10), h = text.cy + 6;
  POINT cursor;
  Win::GetCursorPos(&cursor);
  // This applies only when an anchor is given and the pointer lies outside it. For an anchor of
  // (100,50)-(200,80) the point becomes (100,60), so the next line puts the tip at (112,80), on
  // the anchor's bottom edge.
  if (!anchor.IsRectEmpty() && !anchor.PtInRect(cursor)) cursor = {anchor.left, anchor.bottom - 20};
  Win::SetWindowPos(m_hWnd, nullptr, cursor.x + 12, cursor.y + 20, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // SW_SHOWNA shows the tip without taking focus from the window under it.
  Win::ShowWindow(m_hWnd, SW_SHOWNA);
  // Without this, a tip that is already visible at the same size would keep showing its old text.
  Win::InvalidateRect(m_hWnd, nullptr, false);
}

LRESULT ToolTipWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return MWindow::OnWindowMessage(msg, wParam, lParam);
  const CRect update = Win::BeginPaint(m_hWnd);
  const CRect client = GetClientRect();
  // Nothing is drawn when the window has no size or nothing needs repainting.
  if (client.IsRectEmpty() || update.IsRectEmpty()) return 0;
  // The whole client area is redrawn, whatever the update rectangle covers.
  HDC dc = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  MRender::DrawColor(dc, client, 0xFF808080);
  CRect inner = client;
  inner.DeflateRect(1, 1);
  // The white fill is inset by 1 px, so the grey fill underneath shows as a one-pixel border.
  MRender::DrawColor(dc, inner, 0xFFFFFFFF);
  CRect text = client;
  text.DeflateRect(5, 3);
  const Font font = TipFont();
  MRender::DrawTextW(dc, text, m_text.c_str(), 0x000000, &font, DT_WORDBREAK);
  // The surface is flushed before its raw pixels are read. The byte stride is divided by 4 to
  // count 32-bit pixels.
  cairo_surface_t* s = cairo_get_target(dc);
  cairo_surface_flush(s);
  Win::PresentBuffer(m_hWnd, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_stride(s) / 4, client.Width(), client.Height(), client, false);
  MRender::DeleteDC(dc);
  return 0;
}

}  // namespace Tessel
