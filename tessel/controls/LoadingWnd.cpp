/*
 * Runs the loading popup: CreateDlg loads the default images from the skin folder, creates the
 * window and starts the animation timer. Ticks advance the bar's frame and mouse messages track
 * the close button's frame, each change invalidating the window; WM_PAINT then composes everything
 * in an offscreen ARGB bitmap and presents it.
 */
#include "tessel/controls/LoadingWnd.h"

#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

std::unique_ptr<Image> FromSkin(const CString& file) { return MRender::LoadImageFromFile(Manager::SkinPath(file)); }

}  // namespace

LoadingWnd::LoadingWnd() = default;

LoadingWnd::~LoadingWnd() {
  // Only a created window is destroyed; CreateDlg may have failed or never been called.
  if (m_hWnd) DestroyWindow();
}

HWND LoadingWnd::CreateDlg(HWND owner, CRect rect) {
  LoadGifImage(L"loading\\loading.gif");
  LoadAnimateImage(L"logo\\logo_loading.png");
  m_close = FromSkin(L"img_sys_close.png");
  HWND hwnd = Create(owner, L"Loading Window", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     WS_EX_TOOLWINDOW, rect);
  if (hwnd) SetTimer(kAnimationTimer, 18);
  return hwnd;
}

int LoadingWnd::LoadBKImage(const CString& file) {
  m_back = FromSkin(file);
  InvalidateRect(nullptr, 0);
  return m_back ? 1 : 0;
}

int LoadingWnd::LoadAnimateImage(const CString& file) {
  m_logo = FromSkin(file);
  InvalidateRect(nullptr, 0);
  return m_logo ? 1 : 0;
}

int LoadingWnd::LoadGifImage(const CString& file) {
  m_gif = FromSkin(file);
  // A new strip restarts at frame 0, as it may have fewer frames than the old one.
  m_frame = m_ticks = 0;
  InvalidateRect(nullptr, 0);
  return m_gif ? 1 : 0;
}

void LoadingWnd::SetBackMode(enumBackMode mode, int value) {
  m_backMode = mode;
  m_backValue = value;
  InvalidateRect(nullptr, 0);
}

CRect LoadingWnd::GetCloseRect() const {
  const CRect client = GetClientRect();
  // Without the close image a 24-pixel square is assumed; e.g. a 400-wide client gives
  // (361,10)-(385,34).
  const int size = m_close ? m_close->GetHeight() : 24;
  return CRect(client.right - 39, 10, client.right - 39 + size, 10 + size);
}

LRESULT LoadingWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      // The bar moves one frame every second tick.
      if (wParam == kAnimationTimer && m_gif && m_gif->GetFrameCount() > 1 && ++m_ticks % 2 == 0) {
        m_frame = (m_frame + 1) % m_gif->GetFrameCount();
        InvalidateRect(nullptr, 0);
      }
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      const bool over = GetCloseRect().PtInRect(pt);
      // 0 off the button, 2 on a press over it, 1 on a release over it; a move over it keeps a
      // shown press, otherwise shows hover.
      const int state = !over ? 0 : msg == WM_LBUTTONDOWN ? 2 : msg == WM_LBUTTONUP ? 1 : (m_closeState == 2 ? 2 : 1);
      // Read before m_closeState changes below, since the release itself turns a press into 1.
      const bool click = msg == WM_LBUTTONUP && over && m_closeState == 2;
      if (state != m_closeState) m_closeState = state, InvalidateRect(nullptr, 0);
      // Posted, so the close runs after this message has been handled.
      if (click) PostMessageW(WM_CLOSE);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(kAnimationTimer);
      break;
    default:
      break;
  }
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void LoadingWnd::Paint() {
  Win::BeginPaint(m_hWnd);
  const CRect client = GetClientRect();
  if (client.IsRectEmpty()) return;
  HDC dc = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  if (m_back && m_backMode == BACK_MODE_FRAME)
    MRender::DrawImageFrame(dc, m_back.get(), client, 0, 0, m_back->GetWidth(), m_back->GetHeight(), m_backValue);
  else if (m_back && m_backMode == BACK_MODE_NORMAL)
    MRender::DrawImage(dc, m_back.get(), 0, 0);
  else
    MRender::DrawColor(dc, client, 0xF0FFFFFF);
  // The bar is drawn at its fixed size, centred: a 400x300 client puts it at (84,121).
  const int gifX = (client.Width() - kGifWidth) / 2, gifY = (client.Height() - kGifHeight) / 2;
  if (m_logo) {
    const int x = (client.Width() - m_logo->GetWidth()) / 2, y = gifY - m_logo->GetHeight() - 8;
    MRender::DrawImage(dc, m_logo.get(), x, y);
  }
  if (m_gif) {
    m_gif->SelectActiveFrame(m_frame);
    MRender::DrawImage(dc, m_gif.get(), CRect(gifX, gifY, gifX + kGifWidth, gifY + kGifHeight), 0, 0,
                       m_gif->GetWidth(), m_gif->GetHeight());
  }
  if (m_close) {
    const int size = m_close->GetHeight();
    const CRect r = GetCloseRect();
    // The close strip holds square frames side by side, so state s starts at x = s times the
    // height.
    MRender::DrawImage(dc, m_close.get(), r, m_closeState * size, 0, size, size);
  }
  cairo_surface_t* s = cairo_get_target(dc);
  // Flushed so the pixel data is complete before it is read; the byte stride over 4 is pixels per
  // row.
  cairo_surface_flush(s);
  Win::PresentBuffer(m_hWnd, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_stride(s) / 4, client.Width(), client.Height(), client, true);
  Win::EndPaint(m_hWnd);
  MRender::DeleteDC(dc);
}

}  // namespace Tessel
