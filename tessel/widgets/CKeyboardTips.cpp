/*
 * Runs a popup that shows a stored title and two more lines. SetAirBladderMsg stores the text and
 * anchor, moves the window and invalidates it. WM_PAINT redraws the whole panel into an ARGB
 * buffer and presents it. Losing focus hides the popup, and message 1090 posts a close.
 */
#include "tessel/widgets/CKeyboardTips.h"

#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

constexpr DWORD kBorder = 0x505050, kFill = 0x141414, kTitle = 0xE6E6E6, kLine = 0xFFFFFF;
constexpr UINT kCloseRequest = 1090;

}  // namespace

CKeyboardTips::CKeyboardTips() = default;
CKeyboardTips::~CKeyboardTips() = default;

HWND CKeyboardTips::CreateTips(HWND owner) {
  return Create(owner, L"KeyboardTip Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x80, WS_EX_TOOLWINDOW,
                CRect(0, 0, kWidth, kHeight));
}

int CKeyboardTips::LoadBKImage(const CString& file) {
  m_back = MRender::LoadImageFromFile(Manager::SkinPath(file));
  return m_back ? 1 : 0;
}

int CKeyboardTips::SetAirBladderMsg(const wchar_t* title, const wchar_t* line2, const wchar_t* line3, POINT anchor) {
  // A null title is refused. A null second line is refused only when the title is unchanged, and
  // then nothing is stored.
  if (!title || (!line2 && m_title == title)) return 0;
  const CString second = line2 ? line2 : L"", third = line3 ? line3 : L"";
  // An identical message at the same anchor answers 1 without moving or repainting.
  if (m_hasMessage && m_title == title && m_line2 == second && m_line3 == third && m_anchor.x == anchor.x &&
      m_anchor.y == anchor.y)
    return 1;
  m_title = title, m_line2 = second, m_line3 = third, m_anchor = anchor, m_hasMessage = true;
  // The empty text is stored, but the window is neither moved nor invalidated.
  if (m_title.empty()) return 1;
  // The window is centred on the anchor with its bottom edge on it: anchor (500, 300) places it at
  // (405, 200).
  Win::SetWindowPos(m_hWnd, nullptr, anchor.x - kWidth / 2, anchor.y - kHeight, kWidth, kHeight,
                    SWP_NOZORDER | SWP_NOACTIVATE);
  Win::InvalidateRect(m_hWnd, nullptr, false);
  return 1;
}

bool CKeyboardTips::IsShown() const { return Win::IsWindowVisible(m_hWnd); }

LRESULT CKeyboardTips::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kCloseRequest) {
    PostMessageW(WM_CLOSE);
    return 0;
  }
  if (msg == WM_KILLFOCUS) {
    Win::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
  }
  if (msg != WM_PAINT) return MWindow::OnWindowMessage(msg, wParam, lParam);
  Win::BeginPaint(m_hWnd);
  Paint();
  return 0;
}

void CKeyboardTips::Paint() {
  const CRect client = GetClientRect();
  if (client.IsRectEmpty()) return;
  HDC dc = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  // The border colour fills the rounded shape. The fill then covers all but a one-pixel edge,
  // which is left as the border.
  MRender::DrawRoundRectange(dc, 0, 0, client.Width(), client.Height(), 1000, Color::FromCOLORREF(kBorder), 0, true,
                             Color::FromCOLORREF(kBorder));
  CRect inner = client;
  inner.DeflateRect(1, 1);
  MRender::DrawColor(dc, inner, Color::FromCOLORREF(kFill).GetValue());
  if (!m_title.empty()) {
    const Font small{Manager::GetFontName(), 14, 0}, large{Manager::GetFontName(), 18, 0};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    const int w = client.Width();
    // The text goes in fixed slots within the 190 x 100 panel, and the third line uses the size-18
    // font.
    CRect title(10, 10, w - 20, 23), line2(10, 39, w - 20, 59), line3(10, 67, w - 20, 87);
    MRender::DrawTextW(dc, title, m_title.c_str(), kTitle, &small, format);
    MRender::DrawTextW(dc, line2, m_line2.c_str(), kLine, &small, format);
    MRender::DrawTextW(dc, line3, m_line3.c_str(), kLine, &large, format);
  }
  cairo_surface_t* s = cairo_get_target(dc);
  // The surface is flushed before its pixels are read for presenting.
  cairo_surface_flush(s);
  Win::PresentBuffer(m_hWnd, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_stride(s) / 4, client.Width(), client.Height(), client, true);
  MRender::DeleteDC(dc);
}

}  // namespace Tessel
