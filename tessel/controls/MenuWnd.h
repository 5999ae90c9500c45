#pragma once
// A popup menu window: MenuItem rows 35 pixels high under a padding of 6, 300 pixels wide
// or as wide as its widest text needs, shown modally.
//
//   auto* menu = new MenuWnd(owner);              // deletes itself when its window is gone
//   menu->Create(owner->GetSafeHwnd(), screenPoint, kMenuMessage);
//   menu->AddMenu(L"Open", kIdOpen, L"", 0, 0);
//   menu->AddSeparator(0, L"");
//   menu->AddMenu(L"Exit", kIdExit, L"", 0, 0);
//   const UINT chosen = menu->ShowModal(SW_SHOWNORMAL);  // the item id, 0 when cancelled
//
// Every item notification is also posted to the owner window as (notifyMsg, the
// notification's wParam, the item id). A click closes the menu with the item's id as the
// result; a press outside, Escape or another window taking activation closes it with 0.
// Up and Down move the hover over the enabled items, Enter or Space chooses.

#include <memory>

#include "tessel/controls/MPopupWnd.h"

namespace Tessel {

class MenuItem;

class MenuWnd : public MPopupWnd {
 public:
  static constexpr int kItemHeight = 35, kDefaultWidth = 300, kTextIndent = 5, kPadding = 6;
  static constexpr UINT kSeparatorLineId = 0xFFFFFFFFu;  // a control with id -1 draws a line

  explicit MenuWnd(MObject* parent = nullptr);
  ~MenuWnd() override;

  const wchar_t* GetWindowClassName() const override { return L"MenuWnd"; }
  const wchar_t* GetClassNameW() const override { return L"MenuWnd"; }

  // The window at `pt` (screen), hidden until shown; 1 on success, 0 when it cannot be made.
  int Create(HWND owner, CPoint pt, UINT notifyMsg, const CString& backImage, int backValue, int width,
             enumBackMode mode);
  int Create(HWND owner, CPoint pt, UINT notifyMsg, UINT backId, int backValue, int width, enumBackMode mode);
  int Create(HWND owner, CPoint pt, UINT notifyMsg);

  // Adds an item (the two ints are unused) and lays the menu out again; always -1.
  int AddMenu(const CString& text, UINT id, const CString& icon, int, int);
  int AddMenu(const CString& text, UINT id, int, int, int);
  int AddSeparator(UINT id, const CString& name);

  // Changes the first item with this title; 0 when there is none.
  int SetItemTitle(const CString& title, const CString& newTitle);
  int SetItemVisible(const CString& title, int visible);
  int SetItemEnable(const CString& title, int enable);
  int SetItemCheck(const CString& title, int check);
  MenuItem* FindItem(const CString& title);
  MenuItem* GetItem(UINT id);

  // Places the items and sizes the window to them.
  void SetMenuPoint();
  int GetMenuWidth() const { return m_width; }
  void SetTextIndent(int indent) { m_textIndent = indent; }
  void SetPadding(int top, int bottom) { m_topPadding = top, m_bottomPadding = bottom; }
  void SetHoverColor(Color colour) { m_hoverColour = colour; }
  void SetHoverImage(const CString& file);
  void SetCheckImage(const CString& file);
  void SetFrameWidth(int width) { m_frameWidth = width; }
  void SetMenuFont(const CString& name, int size, int style);
  // The text width the widening rule measures.
  int MeasureText(const CString& text);

  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PostNcDestroy() override;
  // Off: the object stays when its window goes (for a menu that is not made with new).
  void SetAutoDelete(int autoDelete) { m_autoDelete = autoDelete; }

 private:
  int CreateAt(HWND owner, CPoint pt, UINT notifyMsg, int width);
  int AddItem(const CString& text, UINT id, const CString& icon, bool separator);
  // Moves the keyboard's hover by `step` over the enabled items.
  void MoveHover(int step);
  void KeepOnScreen();

  HWND m_owner = nullptr;
  UINT m_notifyMsg = 0;
  int m_width = kDefaultWidth;
  int m_textIndent = kTextIndent;
  int m_topPadding = kPadding, m_bottomPadding = kPadding;
  int m_frameWidth = 0;
  Color m_hoverColour = 0xFFC95100;
  CString m_fontName = L"Open Sans Semibold";
  int m_fontSize = 18;
  int m_fontStyle = FontStyleRegular;
  std::unique_ptr<Image> m_hoverImage, m_checkImage;
  int m_autoDelete = 1;
};

}  // namespace Tessel
