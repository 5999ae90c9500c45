/*
 * A popup that hosts the combo box list. The constructor keeps the items, colour and font.
 * SetListLook must run before Open, because InitUI, run while the window is created, applies the
 * look and builds the list, and that is where the items are handed over. OnMessage closes the
 * popup on a choice and forwards it to the combo box. OnDestroy tells the combo box once that the
 * popup has gone.
 */
#include "tessel/controls/CComboBoxWnd.h"

namespace Tessel {
namespace {

constexpr DWORD kFill = 0x050505, kBorder = 0x515151;
constexpr COLORREF kColourKey = 0xF1F1F1;

}  // namespace

CComboBoxWnd::CComboBoxWnd(MObject* combo, std::vector<ComboItem> items, Color textColour, Font font)
    : m_items(std::move(items)), m_textColour(textColour), m_font(std::move(font)) {
  // The combo box becomes the parent object, the receiver of both the forwarded choice and the
  // close notice.
  m_parentObject = combo;
  SetColorKey(kColourKey);
}

void CComboBoxWnd::SetListLook(const CString& backImage, UINT backId, const CString& backType, UINT scrollV,
                               UINT scrollH) {
  m_backImage = backImage;
  m_backId = backId;
  m_backType = backType;
  m_scrollV = scrollV;
  m_scrollH = scrollH;
}

HWND CComboBoxWnd::Open(HWND owner, CRect screen) {
  return Create(owner, L"ComboWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                screen);
}

CComboBoxList* CComboBoxWnd::GetList() { return static_cast<CComboBoxList*>(GetControl(kListId)); }

void CComboBoxWnd::InitUI(CRect client) {
  m_pm.SetBackColor(kFill, kBorder);
  // A skin file takes precedence over a resource id; with neither, only the fill and border
  // colours apply.
  if (!m_backImage.empty()) LoadBKImage(m_backImage);
  else if (m_backId) LoadBKImage(m_backId, m_backType);
  SetScrollResID(m_scrollV, m_scrollH);
  CRect inner = client;
  inner.DeflateRect(kInsetX, kInsetY);
  auto* list = static_cast<CComboBoxList*>(CreateControl(L"CComboBoxList", kListId, inner));
  // If the factory creates no list, the items stay in the window and the list gets no colour, font
  // or rows.
  if (!list) return;
  list->SetTextColor(m_textColour);
  list->SetFont(m_font.family.c_str(), m_font.size, m_font.style);
  // The items are moved out, so m_items is empty from here on.
  list->SetItems(std::move(m_items));
}

void CComboBoxWnd::UISize(CRect client) {
  CRect inner = client;
  inner.DeflateRect(kInsetX, kInsetY);
  if (CComboBoxList* list = GetList()) list->SetRect(inner);
}

LONG CComboBoxWnd::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  // Only the list's choice code is acted on; all other messages return 0.
  if (id != kListId || code != CComboBoxList::kChoiceCode) return 0;
  CloseWindow();
  // Last: the combo box's parent may remove the combo box, which orphans this popup.
  SendMessageToParent(kListId, code, wParam, lParam);
  return 0;
}

int CComboBoxWnd::OnDestroy() {
  MObject* combo = m_parentObject;
  // Cleared first, so anything the notice triggers, or a second OnDestroy, finds no combo box to
  // tell.
  m_parentObject = nullptr;
  if (combo) combo->OnBaseMessage(kListId, kClosedCode, 0, 0);
  return 0;
}

}  // namespace Tessel
