/*
 * Keeps the field's text in the title and draws it over a skin frame chosen by State(), masked
 * when passwords are on, with an optional icon. A press and release on the text area opens an
 * EditWindow over GetTextRect(). Its change handler copies every change into the title, and its
 * end handler compares the final text with m_textAtOpen to decide whether code 29 is sent. Hiding
 * the field, disabling it or clicking the icon ends the editor.
 */
#include "tessel/controls/MEdit.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

// Registers the class name with both control factories so that either one can build it by name.
const ControlFactory::Registration kRow{
    ControlFactory::Entry<MEdit, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"MEdit", ControlFactory::kBothFactories)};

// Passed to DrawSkinFrame as the nine-grid corner size.
constexpr int kSkinCorner = 8;

}  // namespace

MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_title = title ? title : L"";
  m_textColor = kDefaultTextColour;
  m_tabStop = 1;
}

MEdit::~MEdit() = default;

CString MEdit::GetEditText() const {
  return m_editor && m_editor->IsOpen() ? CString(m_editor->GetText()) : m_title;
}

void MEdit::SetEditText(const wchar_t* text) {
  m_title = text ? text : L"";
  if (m_editor && m_editor->IsOpen()) {
    // m_textAtOpen follows the new text, so text set by code while editing is not reported as a
    // change when the editor ends.
    m_editor->SetText(m_title);
    m_textAtOpen = m_title;
  }
  UpdateControl(1);
}

void MEdit::EnablePassWord(int on) {
  m_password = on;
  UpdateControl(1);
}

void MEdit::SetPassWordChar(wchar_t ch) {
  m_passwordChar = ch;
  UpdateControl(1);
}

int MEdit::SetIconImage(const wchar_t* file, int count) {
  m_icon = file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
  // Kept at 1 or more, because DrawControl divides the icon width by this count.
  m_iconCount = std::max(count, 1);
  UpdateControl(1);
  return m_icon ? 1 : 0;
}

void MEdit::SetTextRect(CRect rect) {
  m_textRect = rect;
  UpdateControl(1);
}

CRect MEdit::GetTextRect() const {
  // An explicit rectangle wins. Otherwise the field is inset by 4 horizontally and 2 vertically,
  // and its right edge stops at the icon area.
  if (!m_textRect.IsRectEmpty()) return m_textRect;
  CRect r = m_rect;
  r.DeflateRect(4, 2);
  const CRect icon = IconArea();
  if (!icon.IsRectEmpty()) r.right = std::min(r.right, icon.left);
  return r;
}

CRect MEdit::IconArea() const {
  if (!m_iconRect.IsRectEmpty()) return m_iconRect;
  if (!m_icon) return CRect();
  // A square as tall as the field at its right edge: a 200 by 24 field at x 0 gives an icon area
  // from x 176 to 200.
  const int side = m_rect.Height();
  return CRect(m_rect.right - side, m_rect.top, m_rect.right, m_rect.bottom);
}

void MEdit::SetEditFont(const wchar_t* name, int size, int weight, int italic, int underline) {
  // Weights of 600 and above count as bold.
  int style = weight >= 600 ? FontStyleBold : FontStyleRegular;
  if (italic) style |= FontStyleItalic;
  if (underline) style |= FontStyleUnderline;
  m_editFont = std::make_unique<Font>(Font{name ? name : L"", size, style});
}

HFONT MEdit::GetDefaultFont() {
  if (m_editFont) return m_editFont.get();
  return GetGDIFont();
}

int MEdit::State() const {
  // The state doubles as the skin frame index: 3 disabled, 2 editing, 1 hovered, 0 normal.
  if (!m_enabled) return 3;
  if (IsEditFocused()) return 2;
  return m_hover ? 1 : 0;
}

// ---- Editing -------------------------------------------------------------------------------

void MEdit::ShowEdit() {
  if (m_readOnly || !m_enabled || !m_manager) return;
  HWND window = m_manager->GetPaintWnd();
  if (!window) return;
  // Created once and then reused. The handlers capture this, and the editor is owned by this
  // field.
  if (!m_editor) {
    m_editor = std::make_unique<EditWindow>();
    m_editor->SetChangeHandler([this](const std::wstring& text) { OnEditChanged(text); });
    m_editor->SetEndHandler([this](const std::wstring& text, EditEnd) { OnEditEnded(text); });
  }
  EditWindowStyle style;
  style.font = *GetDefaultFont();
  // Forcing the top byte on makes the editor's text colour opaque.
  style.textColour = m_textColor.GetValue() | 0xFF000000u;
  // -1 maps to a zero Color instead of being converted as a COLORREF.
  style.background = m_editBack == static_cast<DWORD>(-1) ? Color(0) : Color::FromCOLORREF(m_editBack);
  style.limit = static_cast<size_t>(m_limit);
  style.digitsOnly = m_numberOnly != 0;
  style.passwordChar = m_password ? m_passwordChar : 0;
  style.typing = m_charMessages != 0;
  // Taken before opening, as the baseline that OnEditEnded compares against.
  m_textAtOpen = m_title;
  // If the editor fails to open, the field stays unfocused and sends nothing.
  if (!m_editor->Open(window, GetTextRect(), m_title, style)) return;
  m_focused = 1;
  UpdateControl(0);
  SendMessageW(30);
}

void MEdit::HideEdit() {
  m_focused = 0;
  if (m_editor && m_editor->IsOpen()) m_editor->End(EditEnd::kFocusLost);
}

void MEdit::OnEditChanged(const std::wstring& text) {
  m_title = text;
  UpdateControl(1);
  SendMessageW(26);
}

// Every way out keeps the text: each change was already taken (and reported) as it was made.
void MEdit::OnEditEnded(const std::wstring& text) {
  m_focused = 0;
  const bool changed = text != m_textAtOpen;
  m_title = text;
  UpdateControl(1);
  // Last: the parent may remove this field.
  if (changed) SendMessageW(29);
}

// ---- Input ---------------------------------------------------------------------------------

int MEdit::OnControlMouseMove(UINT, CPoint pt) {
  const int hover = m_enabled && m_rect.PtInRect(pt) ? 1 : 0;
  // Repaints only when the hover state flips.
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(0);
  }
  return 1;
}

int MEdit::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  // A press in the icon area never opens the editor: it ends any open edit and reports 9, while a
  // press elsewhere reports 1.
  m_pressedIcon = IconArea().PtInRect(pt) ? 1 : 0;
  m_pressedField = !m_pressedIcon;
  if (m_pressedIcon) {
    HideEdit();
    SendMessageW(9);
  } else {
    SendMessageW(1);
  }
  return 1;
}

// The editor opens on the release: opened on the press it would take activation from the
// window in the middle of the press, which ends the press without its release.
int MEdit::OnControlLButtonUp(UINT, CPoint pt) {
  // Read before the reset. Only a press that started on the text area opens the editor, so
  // dragging from the icon onto the text opens nothing.
  const bool pressedField = m_pressedField;
  m_pressedIcon = m_pressedField = 0;
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  // A release over the icon reports 31 wherever the press began.
  if (IconArea().PtInRect(pt)) {
    HideEdit();
    SendMessageW(31);
  } else if (pressedField) {
    ShowEdit();
    SendMessageW(2);
  }
  return 1;
}

int MEdit::OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) {
  // Space with no modifier sends the same press and click codes as a mouse click but does not call
  // ShowEdit.
  if (vk == VK_SPACE && modifier == 0 && m_enabled && m_focused) {
    SendMessageW(1);
    SendMessageW(2);
    return 1;
  }
  return MControlFont::OnControlKeyDown(vk, repeat, modifier);
}

int MEdit::SetControlFocus(int focus) {
  // The field keeps its focused look while its editor holds the keyboard.
  if (!focus && !IsEditFocused()) m_focused = 0;
  if (focus) m_focused = 1;
  return MControlFont::SetControlFocus(focus);
}

void MEdit::SetControlVisible(int visible) {
  // The editor is ended first so that it does not stay over a hidden field.
  if (!visible) HideEdit();
  MControlFont::SetControlVisible(visible);
}

void MEdit::SetControlEnabled(int enabled) {
  // The editor is ended first so that it does not stay over a disabled field.
  if (!enabled) HideEdit();
  MControlFont::SetControlEnabled(enabled);
}

// ---- Drawing -------------------------------------------------------------------------------

void MEdit::DrawControl(HDC& dc, CRect) {
  const CRect text = GetTextRect();
  const CRect icon = IconArea();
  DrawFromCache(dc, 4, State(), [&](HDC& cache, const CRect& slice, int state) {
    DrawSkinFrame(cache, slice, state, kSkinCorner);
    // Field-relative rectangles moved into the slice.
    const int dx = slice.left - m_rect.left, dy = slice.top - m_rect.top;
    if (m_icon && !icon.IsRectEmpty()) {
      // Only the first frame of the icon strip is drawn, centred in the icon area; a 64-pixel
      // strip with count 4 gives an icon 16 pixels wide.
      const int w = m_icon->GetWidth() / m_iconCount, h = m_icon->GetHeight();
      const int x = icon.left + dx + (icon.Width() - w) / 2, y = icon.top + dy + (icon.Height() - h) / 2;
      MRender::DrawImage(cache, m_icon.get(), CRect(x, y, x + w, y + h), 0, 0, w, h);
    }
    // One mask character per title character, so the length still shows.
    const std::wstring shown = m_password ? std::wstring(m_title.size(), m_passwordChar) : std::wstring(m_title);
    CRect area = text;
    area.OffsetRect(dx, dy);
    // Disabled text is grey whatever the text colour is.
    const Color colour = state == 3 ? Color(0xFF808080) : m_textColor;
    MRender::DrawTextW(cache, area, shown.c_str(), colour.ToCOLORREF(), GetDefaultFont(),
                       DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  });
}

}  // namespace Tessel
