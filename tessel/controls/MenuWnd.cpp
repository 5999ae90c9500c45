/*
 * Builds and runs a popup menu of MenuItem controls stacked top to bottom. Create makes the hidden
 * window. Each AddMenu or AddSeparator creates an item and calls SetMenuPoint, which places every
 * control and hands each item the menu's indent, frame width, hover look and check image. It then
 * sizes the window to the stack and pulls it back inside the work area. Item notifications reach
 * OnMessage, which forwards them to the owner and closes on a click, while Up, Down, Enter and
 * Space are handled in OnWindowMessage before the popup base sees them.
 */
#include "tessel/controls/MenuWnd.h"

#include <algorithm>

#include "tessel/controls/MenuItem.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

constexpr int kItemMargin = 2, kSeparatorStep = 4, kWidenSlack = 4;

bool IsMenuItem(MControl* c) { return c->IsClass(L"MenuItem"); }

}  // namespace

MenuWnd::MenuWnd(MObject* parent) { m_parentObject = parent; }

MenuWnd::~MenuWnd() = default;

int MenuWnd::CreateAt(HWND owner, CPoint pt, UINT notifyMsg, int width) {
  m_owner = owner;
  m_notifyMsg = notifyMsg;
  // The width is at least 1, and the window starts as a square; the first SetMenuPoint gives it
  // its real height.
  m_width = std::max(width, 1);
  const CRect rect(pt.x, pt.y, pt.x + m_width, pt.y + m_width);
  return MWindow::Create(owner, L"Menu Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, rect)
             ? 1
             : 0;
}

int MenuWnd::Create(HWND owner, CPoint pt, UINT notifyMsg, const CString& backImage, int backValue, int width,
                    enumBackMode mode) {
  if (!CreateAt(owner, pt, notifyMsg, width)) return 0;
  LoadBKImage(backImage);
  SetBackMode(mode, backValue);
  return 1;
}

int MenuWnd::Create(HWND owner, CPoint pt, UINT notifyMsg, UINT backId, int backValue, int width,
                    enumBackMode mode) {
  if (!CreateAt(owner, pt, notifyMsg, width)) return 0;
  LoadBKImage(backId, L"PNG");
  SetBackMode(mode, backValue);
  return 1;
}

int MenuWnd::Create(HWND owner, CPoint pt, UINT notifyMsg) { return CreateAt(owner, pt, notifyMsg, kDefaultWidth); }

// ---- Items -------------------------------------------------------------------------------

int MenuWnd::MeasureText(const CString& text) {
  Font font{m_fontName, m_fontSize, m_fontStyle};
  if (FontFamily* family = m_pm.FindTempFont(m_fontName.c_str())) font.family = family->GetDescription();
  return MRender::GetTextBounds(font, DT_LEFT, text.c_str()).cx;
}

int MenuWnd::AddItem(const CString& text, UINT id, const CString& icon, bool separator) {
  if (!separator) {
    const int textWidth = MeasureText(text);
    // This widens the menu and never narrows it, so that the text plus indent plus 4 fits. With
    // width 300 and indent 5, text 295 wide gives 300 - 9 = 291 < 295, so the width becomes 304;
    // text 291 wide leaves 300.
    if (m_width - m_textIndent - kWidenSlack < textWidth) m_width = textWidth + m_textIndent + kWidenSlack;
  }
  auto* item = static_cast<MenuItem*>(CreateControl(L"MenuItem", id, CRect(), text.c_str(), 1, 1));
  if (item) {
    item->SetFont(m_fontName.c_str(), m_fontSize, m_fontStyle);
    // A separator is also disabled, so keyboard hover moves skip it.
    if (separator) item->SetSeparator(1), item->SetEnabled(0);
    if (!icon.empty()) item->SetImage(icon.c_str(), 4);
  }
  // Every add lays out the whole menu again and reports -1 whether or not the item was created.
  SetMenuPoint();
  return -1;
}

int MenuWnd::AddMenu(const CString& text, UINT id, const CString& icon, int, int) {
  return AddItem(text, id, icon, false);
}

int MenuWnd::AddMenu(const CString& text, UINT id, int, int, int) { return AddItem(text, id, L"", false); }

int MenuWnd::AddSeparator(UINT id, const CString&) { return AddItem(L"", id, L"", true); }

MenuItem* MenuWnd::FindItem(const CString& title) {
  for (MControl* c : GetControls())
    if (IsMenuItem(c) && static_cast<MenuItem*>(c)->GetTitle() == title) return static_cast<MenuItem*>(c);
  return nullptr;
}

MenuItem* MenuWnd::GetItem(UINT id) {
  MControl* c = GetControl(id);
  return c && IsMenuItem(c) ? static_cast<MenuItem*>(c) : nullptr;
}

int MenuWnd::SetItemTitle(const CString& title, const CString& newTitle) {
  MenuItem* item = FindItem(title);
  if (!item) return 0;
  item->SetTitle(newTitle.c_str());
  return 1;
}

int MenuWnd::SetItemVisible(const CString& title, int visible) {
  MenuItem* item = FindItem(title);
  if (!item) return 0;
  item->SetVisible(visible);
  SetMenuPoint();
  return 1;
}

int MenuWnd::SetItemEnable(const CString& title, int enable) {
  MenuItem* item = FindItem(title);
  if (!item) return 0;
  item->SetEnabled(enable);
  return 1;
}

int MenuWnd::SetItemCheck(const CString& title, int check) {
  MenuItem* item = FindItem(title);
  if (!item) return 0;
  // The item is made checkable first, since SetCheck refuses a non-checkable item; a disabled item
  // still stays unchecked.
  item->SetCheckable(1);
  item->SetCheck(check);
  return 1;
}

void MenuWnd::SetHoverImage(const CString& file) {
  // The menu owns the image; items only get its raw pointer, handed to them at the next
  // SetMenuPoint.
  m_hoverImage = file.empty() ? nullptr : MRender::LoadImageFromFile(Manager::SkinPath(file));
}

void MenuWnd::SetCheckImage(const CString& file) {
  m_checkImage = file.empty() ? nullptr : MRender::LoadImageFromFile(Manager::SkinPath(file));
}

void MenuWnd::SetMenuFont(const CString& name, int size, int style) {
  m_fontName = name, m_fontSize = size, m_fontStyle = style;
}

// ---- Layout ------------------------------------------------------------------------------

void MenuWnd::SetMenuPoint() {
  // A padding of 0 falls back to 2 pixels. With the default 6, an item spans 6–41, a separator
  // after it draws at 42 and moves y to 45, a second item spans 45–80, and the window is 80 + 6 =
  // 86 high.
  int y = m_topPadding ? m_topPadding : 2;
  for (MControl* c : GetControls()) {
    if (!c->IsVisible()) {
      c->SetRect(CRect());
      continue;
    }
    if (c->GetControlID() == kSeparatorLineId) {
      c->SetRect(CRect(m_textIndent + 4, y + 1, m_width - 9, y + 2));
      y += kSeparatorStep;
      continue;
    }
    // Other controls keep their rect and take no height.
    if (!IsMenuItem(c)) continue;
    auto* item = static_cast<MenuItem*>(c);
    if (item->IsSeparator()) {
      item->SetRect(CRect(m_textIndent + 1, y + 1, m_width - 1, y + 2));
      y += kSeparatorStep;
      continue;
    }
    item->SetRect(CRect(kItemMargin, y, m_width - kItemMargin, y + kItemHeight));
    item->SetTextIndent(m_textIndent);
    item->SetFrameWidth(m_frameWidth);
    item->SetHoverLook(m_hoverColour, m_hoverImage.get());
    item->SetCheckImage(m_checkImage.get());
    y += kItemHeight;
  }
  const int height = y + (m_bottomPadding ? m_bottomPadding : 2);
  const CRect now = GetWindowRect();
  SetWindowPos(nullptr, now.left, now.top, m_width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  KeepOnScreen();
  InvalidateRect(nullptr, 0);
}

void MenuWnd::KeepOnScreen() {
  // A menu opened near a screen edge (the tray's corner) opens inward instead of off it.
  const CRect work = Win::GetWorkArea();
  const CRect r = GetWindowRect();
  if (work.IsRectEmpty() || r.IsRectEmpty()) return;
  // Each edge is clamped into the work area. With a work area of 0–1920 and a 300-wide menu at x
  // 1850, x becomes min(1850, 1620) = 1620; a menu wider than the work area lands at its left edge
  // because the outer max wins.
  const int x = std::max(static_cast<int>(work.left), std::min(static_cast<int>(r.left), static_cast<int>(work.right - r.Width())));
  const int y = std::max(static_cast<int>(work.top), std::min(static_cast<int>(r.top), static_cast<int>(work.bottom - r.Height())));
  if (x != r.left || y != r.top) SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Choosing ----------------------------------------------------------------------------

LONG MenuWnd::OnMessage(UINT id, UINT code, UINT wParam, LONG) {
  // Every notification is forwarded, check toggles included; only the click code closes the menu,
  // with the item's id as the result.
  if (m_owner && m_notifyMsg) Win::PostMessageW(m_owner, m_notifyMsg, wParam, static_cast<LPARAM>(id));
  if (code == MenuItem::kClickCode) CloseWindow(id);
  return 0;
}

void MenuWnd::MoveHover(int step) {
  std::vector<MenuItem*> items;
  int current = -1;
  for (MControl* c : GetControls()) {
    // Only visible, enabled, non-separator items take part, and current is the index of the
    // hovered one among them.
    if (!IsMenuItem(c) || !c->IsVisible() || !c->IsEnabled()) continue;
    auto* item = static_cast<MenuItem*>(c);
    if (item->IsSeparator()) continue;
    if (item->IsHover()) current = static_cast<int>(items.size());
    items.push_back(item);
  }
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  // With no hover, Down goes to the first item and Up to the last. Otherwise the index wraps both
  // ways: from 0 with step -1 over 3 items, ((0 - 1) % 3 + 3) % 3 = 2.
  const int next = current < 0 ? (step > 0 ? 0 : n - 1) : ((current + step) % n + n) % n;
  for (int i = 0; i < n; ++i) items[i]->SetHover(i == next);
}

LRESULT MenuWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && !m_closing) {
    switch (wParam) {
      case VK_UP:
      case VK_DOWN:
        MoveHover(wParam == VK_DOWN ? 1 : -1);
        return 0;
      case VK_RETURN:
      case VK_SPACE:
        for (MControl* c : GetControls())
          if (IsMenuItem(c) && static_cast<MenuItem*>(c)->IsHover()) {
            static_cast<MenuItem*>(c)->Activate();  // may close the menu
            break;
          }
        return 0;
      default:
        break;
    }
  }
  // Every other message goes to the popup base, including Escape and any key while closing.
  return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

int MenuWnd::PostNcDestroy() {
  if (m_autoDelete) DeleteWhenIdle();
  return 0;
}

}  // namespace Tessel
