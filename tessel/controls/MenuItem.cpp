/*
 * A menu entry built on the button base that can be plain, checkable or a separator. A checkable
 * item sends kCheckCode with its state before the toggle from OnPress, then toggles. A plain item
 * sends kClickCode. Drawing renders each state into a slice: a hover background, an icon frame, a
 * check mark in a right-hand column, and the title, grey when disabled.
 */
#include "tessel/controls/MenuItem.h"

#include "tessel/controls/MenuWnd.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MenuItem, ControlFactory::kTitle, ControlFactory::kEnabledOne>(
        L"MenuItem", ControlFactory::kBothFactories)};

constexpr Color kDisabledText = 0xFF808080;
constexpr DWORD kSeparatorColour = 0xFF3C3C3C;
constexpr int kCheckColumn = 30, kIconGap = 6;

}  // namespace

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButtonBase(parent, id, rect, title, visible, enabled) {
  m_halign = DT_LEFT;
  m_groupName = L"Menu Group";
  m_imageCount = 0;
}

int MenuItem::SetCheck(int check) {
  // A non-checkable or disabled item keeps its state and returns it unchanged.
  if (!m_checkable || !IsEnabled()) return m_checked;
  return MButtonBase::SetCheck(check);
}

void MenuItem::SetControlCheck(int check) {
  // Skips the checks in SetCheck, then calls ResetGroupCheck when the item ends up checked.
  MButtonBase::SetCheck(check);
  if (m_checked) ResetGroupCheck();
}

void MenuItem::SetCheckable(int checkable) {
  m_checkable = checkable ? 1 : 0;
  UpdateControl(1);
}

void MenuItem::SetSeparator(int separator) {
  m_separator = separator ? 1 : 0;
  UpdateControl(1);
}

MenuWnd* MenuItem::GetParentMenu() const { return dynamic_cast<MenuWnd*>(m_parent); }

int MenuItem::ShowPopupMenu() {
  MenuWnd* parentMenu = GetParentMenu();
  // Needs a created popup window and a parent that is a MenuWnd.
  if (!m_popupMenu || !m_popupMenu->GetSafeHwnd() || !parentMenu) return 0;
  CPoint corner(m_rect.right, m_rect.top);
  // The item's top-right corner is converted from the parent menu's client coordinates to screen
  // coordinates. The popup opens there without taking activation.
  parentMenu->ClientToScreen(corner);
  m_popupMenu->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_popupMenu->ShowWindow(SW_SHOWNA);
  return 1;
}

void MenuItem::SetTextIndent(int indent) {
  if (indent == m_textIndent) return;
  m_textIndent = indent;
  UpdateControl(1);
}

void MenuItem::SetHoverLook(Color colour, Image* image) {
  if (colour == m_hoverColour && image == m_hoverImage) return;
  m_hoverColour = colour;
  m_hoverImage = image;
  UpdateControl(1);
}

void MenuItem::SetCheckImage(Image* image) {
  if (image == m_checkImage) return;
  m_checkImage = image;
  UpdateControl(1);
}

void MenuItem::Activate() {
  if (!IsEnabled() || m_separator) return;
  // OnPress reports the state before the toggle, and only then does SetCheck flip it.
  if (m_checkable) {
    OnPress(0, CPoint());
    SetCheck(!m_checked);
    return;
  }
  OnClick(0, CPoint());
}

void MenuItem::OnPress(UINT, CPoint) {
  if (m_checkable) SendMessageW(kCheckCode, static_cast<UINT>(m_checked), 1);
}

void MenuItem::OnClick(UINT, CPoint) {
  if (m_checkable) {
    SetCheck(!m_checked);
    return;
  }
  SendMessageW(kClickCode, 0, 0);  // closes the menu: last
}

void MenuItem::DrawState(HDC& cache, const CRect& slice, int state) {
  if (m_separator) {
    MRender::DrawColor(cache, slice, kSeparatorColour);
    return;
  }
  // States come in groups of four. Looks 1 and 2 get the hover background and look 3 draws grey
  // text; states 4 and above also draw the check mark.
  const int look = state % 4;
  if (look == 1 || look == 2) {
    if (m_hoverImage)
      MRender::DrawImage(cache, m_hoverImage, slice, 0, 0, m_hoverImage->GetWidth(), m_hoverImage->GetHeight());
    else
      MRender::DrawColor(cache, slice, m_hoverColour.GetValue());
  }
  int textLeft = slice.left + m_textIndent;
  if (m_image && m_frameWidth > 0) {
    const int top = slice.top + (slice.Height() - m_frameHeight) / 2;
    // An icon with too few frames uses frame 0. With the default image count of 0, every look uses
    // frame 0.
    const int frame = m_imageCount > look ? look : 0;
    MRender::DrawImage(cache, m_image, CRect(textLeft, top, textLeft + m_frameWidth, top + m_frameHeight),
                       frame * m_frameWidth, 0, m_frameWidth, m_frameHeight);
    textLeft += m_frameWidth + kIconGap;
  }
  const Color colour = look == 3 ? kDisabledText : m_textColor;
  const CRect checkArea(slice.right - kCheckColumn, slice.top, slice.right, slice.bottom);
  if (state >= 4) {
    if (m_checkImage) {
      const int w = m_checkImage->GetWidth(), h = m_checkImage->GetHeight();
      const int x = checkArea.left + (kCheckColumn - w) / 2, y = slice.top + (slice.Height() - h) / 2;
      MRender::DrawImage(cache, m_checkImage, CRect(x, y, x + w, y + h), 0, 0, w, h);
    } else {
      CRect mark = checkArea;
      // Without a check image, a text check mark is centred in the column.
      MRender::DrawTextW(cache, mark, L"\u2713", colour.ToCOLORREF(), GetGDIFont(),
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (m_title.empty()) return;
  const Font font = GetTitleFont();
  // A checkable item's title stops at the check column. Other titles leave 4 pixels at the right.
  CRect text(textLeft, slice.top, m_checkable ? checkArea.left : slice.right - 4, slice.bottom);
  MRender::DrawTextW(cache, text, m_title.c_str(), colour.ToCOLORREF(), &font,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
}

}  // namespace Tessel
