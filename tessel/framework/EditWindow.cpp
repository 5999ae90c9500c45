/*
 * Runs a popup single-line editor over an EditModel, drawn with Pango on a Cairo surface. Open
 * places the window over the owner's field and loads the model. Key, character and mouse messages
 * go to the model, and AfterEdit then scrolls the caret into view, repaints and reports changed
 * text. Each drawing and hit test builds a fresh layout of the shown text, with positions kept in
 * wchar_t units and converted to UTF-8 byte offsets for Pango. End hides the window and calls the
 * end handler last.
 */
#include "tessel/framework/EditWindow.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "tessel/base/Utf8.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

bool KeyDown(int vk) { return (Win::GetKeyState(vk) & 0x8000) != 0; }

void SetSource(cairo_t* cr, Color c) {
  const uint32_t v = c.GetValue();
  // Color is read as ARGB: alpha in the top byte, then red, green and blue, each scaled to 0–1.
  cairo_set_source_rgba(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0,
                        (v >> 24) / 255.0);
}

}  // namespace

EditWindow::~EditWindow() {
  // Going away is no end of the edit anybody hears about.
  m_onChange = nullptr;
  m_onEnd = nullptr;
  m_open = false;
  if (m_context) g_object_unref(m_context);
}

bool EditWindow::Open(HWND owner, CRect rect, const std::wstring& text, const EditWindowStyle& style) {
  // The end handler of the previous edit runs here, before this one is set up.
  if (m_open) End(EditEnd::kFocusLost);
  CRect screen = rect;
  if (owner) {
    POINT origin{0, 0};
    Win::ClientToScreen(owner, &origin);
    screen.OffsetRect(origin.x, origin.y);
  }
  if (!m_hWnd || !Win::IsWindow(m_hWnd)) {
    // A tool window: the window system gives it the keyboard while it is shown and takes the
    // keyboard back to the owner (with WM_NCACTIVATE 0) on a press outside it.
    if (!Create(owner, L"Edit Window", WS_POPUP, WS_EX_TOOLWINDOW, screen)) return false;
  } else {
    MoveWindow(screen, 0);
  }
  m_style = style;
  m_model.SetLimit(style.limit);
  m_model.SetDigitsOnly(style.digitsOnly);
  // The model is loaded after the window has its size, so KeepCaretVisible measures the new client
  // width.
  m_model.SetText(text);
  m_scroll = 0;
  m_selecting = false;
  KeepCaretVisible();
  m_open = true;
  Win::ShowWindow(m_hWnd, SW_SHOW);
  Win::InvalidateRect(m_hWnd, nullptr, false);
  return true;
}

void EditWindow::End(EditEnd how) {
  if (!m_open) return;
  // This is cleared first so that any End reached from inside, such as the WM_NCACTIVATE that
  // hiding sends, returns at once.
  m_open = false;
  if (m_selecting) Win::ReleaseCapture();
  m_selecting = false;
  const std::wstring text = m_model.GetText();
  // Hiding hands the keyboard back to the owner; the WM_NCACTIVATE that brings finds the
  // edit over already.
  Win::ShowWindow(m_hWnd, SW_HIDE);
  // Last: the handler may destroy this editor.
  EndHandler handler = m_onEnd;
  if (handler) handler(text, how);
}

void EditWindow::SetText(const std::wstring& text) {
  m_model.SetText(text);
  KeepCaretVisible();
  Win::InvalidateRect(m_hWnd, nullptr, false);
}

PangoLayout* EditWindow::MakeLayout() {
  if (!m_context) m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = pango_layout_new(m_context);
  PangoFontDescription* desc = Fonts::Describe(m_style.font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  const std::string utf8 = ToUtf8(Shown());
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  return layout;
}

std::wstring EditWindow::Shown() const {
  if (!m_style.passwordChar) return m_model.GetText();
  // Shows one mask character per wchar_t of the text, so caret indices stay valid in the masked
  // string.
  return std::wstring(m_model.GetText().size(), m_style.passwordChar);
}

int EditWindow::TextX(PangoLayout* layout, size_t index) const {
  const std::wstring shown = Shown();
  // Pango works in UTF-8 bytes, so the wchar_t prefix up to index is encoded to find the offset;
  // for "né", index 2 is byte 3. The position comes in Pango units and is turned into pixels.
  const int byte = static_cast<int>(ToUtf8(std::wstring_view(shown).substr(0, index)).size());
  PangoRectangle pos;
  pango_layout_index_to_pos(layout, byte, &pos);
  return PANGO_PIXELS(pos.x);
}

int EditWindow::GetCaretX() {
  PangoLayout* layout = MakeLayout();
  const int x = kPadding + TextX(layout, m_model.GetCaret()) - m_scroll;
  g_object_unref(layout);
  return x;
}

size_t EditWindow::IndexAt(int clientX) {
  PangoLayout* layout = MakeLayout();
  int byte = 0, trailing = 0;
  // Turns the client x into layout units, undoing padding and scroll; a y of 0 keeps the hit on
  // the single line.
  pango_layout_xy_to_index(layout, (clientX - kPadding + m_scroll) * PANGO_SCALE, 0, &byte, &trailing);
  g_object_unref(layout);
  const std::string utf8 = ToUtf8(Shown());
  byte = std::clamp(byte, 0, static_cast<int>(utf8.size()));
  // The byte offset is clamped and decoded back to a wchar_t count, and trailing, set when the hit
  // falls on a character's right half, moves the position past that character.
  return FromUtf8(std::string_view(utf8).substr(0, static_cast<size_t>(byte))).size() +
         static_cast<size_t>(trailing);
}

void EditWindow::KeepCaretVisible() {
  const int width = std::max(1, GetClientRect().Width() - 2 * kPadding);
  PangoLayout* layout = MakeLayout();
  const int caret = TextX(layout, m_model.GetCaret());
  int textWidth = 0;
  pango_layout_get_pixel_size(layout, &textWidth, nullptr);
  g_object_unref(layout);
  // Scrolls so the caret sits within the last visible pixel: width 100, caret 150 and scroll 0
  // give 150 > 99, so scroll becomes 51 and the caret shows at 99. A caret left of the view
  // scrolls back to it.
  if (caret - m_scroll > width - 1) m_scroll = caret - width + 1;
  if (caret < m_scroll) m_scroll = caret;
  // Text that shrank does not stay scrolled past its end.
  m_scroll = std::clamp(m_scroll, 0, std::max(0, textWidth - width + 1));
}

void EditWindow::AfterEdit(bool changed) {
  KeepCaretVisible();
  Win::InvalidateRect(m_hWnd, nullptr, false);
  if (!changed) return;
  // Last: the handler may end the edit or destroy this editor.
  ChangeHandler handler = m_onChange;
  if (handler) handler(m_model.GetText());
}

void EditWindow::Paint() {
  const CRect update = Win::BeginPaint(m_hWnd);
  const CRect client = GetClientRect();
  if (client.IsRectEmpty() || update.IsRectEmpty()) return;
  HDC dc = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
  Color background = m_style.background;
  // A fully transparent style background is replaced by a fixed opaque colour, and the fill is
  // always forced opaque.
  if (background.GetA() == 0) background = 0xFF222527;
  MRender::DrawColor(dc, client, background.GetValue() | 0xFF000000u);

  PangoLayout* layout = MakeLayout();
  int textHeight = 0;
  pango_layout_get_pixel_size(layout, nullptr, &textHeight);
  const int top = (client.Height() - textHeight) / 2;
  const int origin = kPadding - m_scroll;
  cairo_save(dc);
  // Clips to the text area plus one pixel on each side, so a caret at either padding edge still
  // shows.
  cairo_rectangle(dc, kPadding - 1, 0, client.Width() - 2 * kPadding + 2, client.Height());
  cairo_clip(dc);
  if (m_model.HasSelection()) {
    const int from = origin + TextX(layout, m_model.SelectionStart());
    const int to = origin + TextX(layout, m_model.SelectionEnd());
    MRender::DrawColor(dc, CRect(from, top, to, top + textHeight), m_style.selection.GetValue());
  }
  SetSource(dc, m_style.textColour);
  cairo_move_to(dc, origin, top);
  pango_cairo_show_layout(dc, layout);
  const int caret = origin + TextX(layout, m_model.GetCaret());
  MRender::DrawColor(dc, CRect(caret, top, caret + 1, top + textHeight), m_style.textColour.GetValue());
  cairo_restore(dc);
  g_object_unref(layout);

  cairo_surface_t* s = cairo_get_target(dc);
  cairo_surface_flush(s);
  Win::PresentBuffer(m_hWnd, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_stride(s) / 4, client.Width(), client.Height(), client, false);
  MRender::DeleteDC(dc);
}

LRESULT EditWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_NCACTIVATE:
      // Escape takes the keyboard from a popup too (before any key message is queued, so the
      // live key state tells); it is the one way out that drops the text.
      if (!wParam && m_open)
        End((Win::GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? EditEnd::kCancelled : EditEnd::kFocusLost);
      return 1;
    case WM_KEYDOWN: {
      if (!m_open) return 0;
      SystemClipboard clipboard;
      // Shift and Control are read from the live key state. Enter ends the edit; any other handled
      // key goes through AfterEdit, which reports only when the text changed.
      const auto result = m_model.OnKey(static_cast<UINT>(wParam), KeyDown(VK_SHIFT), KeyDown(VK_CONTROL), clipboard);
      if (result == EditModel::KeyResult::kEnter) End(EditEnd::kEnter);
      else if (result != EditModel::KeyResult::kIgnored) AfterEdit(result == EditModel::KeyResult::kTextChanged);
      return 0;
    }
    case WM_CHAR:
      if (m_open && m_style.typing && m_model.Type(static_cast<wchar_t>(wParam))) AfterEdit(true);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!m_open) return 0;
      const int x = GET_X_LPARAM(lParam);
      // Shift-click extends the selection, and capture keeps drag moves arriving from outside the
      // window.
      m_model.MoveCaret(IndexAt(x), (wParam & MK_SHIFT) != 0);
      m_selecting = true;
      Win::SetCapture(m_hWnd);
      AfterEdit(false);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_open && m_selecting) {
        m_model.MoveCaret(IndexAt(GET_X_LPARAM(lParam)), true);
        AfterEdit(false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_selecting) Win::ReleaseCapture();
      m_selecting = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (m_open) {
        m_model.SelectAll();
        AfterEdit(false);
      }
      return 0;
    case WM_SETCURSOR:
      Win::SetCursor(Win::LoadCursorW(IDC_IBEAM));
      return 1;
    default:
      return MWindow::OnWindowMessage(msg, wParam, lParam);
  }
}

}  // namespace Tessel
