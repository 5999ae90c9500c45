#pragma once
// One entry of a popup menu (MenuWnd): a title under the menu's font, an optional icon strip,
// a hover fill (or the menu's hover image) while the mouse is over it, a check mark when a
// checkable item is checked; or a separator line.
//
// A click (release inside after a press) on a normal item sends code 2 (0, 0), which closes
// the menu. A checkable item reports code 7 (old check, 1) on the press and toggles on the
// release; the menu stays open.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class MenuWnd;

class MenuItem : public MButtonBase {
 public:
  static constexpr UINT kClickCode = 2, kCheckCode = 7;

  MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"MenuItem"; }
  // Only a checkable item takes a check, and only while enabled.
  int SetCheck(int check) override;
  // Checks (or clears) the item whatever its state; checking clears the rest of its group.
  void SetControlCheck(int check);
  void SetCheckable(int checkable);
  int IsCheckable() const { return m_checkable; }
  void SetSeparator(int separator);
  int IsSeparator() const { return m_separator; }
  int IsPopup() const { return m_popupMenu != nullptr; }
  MenuWnd* GetPopupMenu() const { return m_popupMenu; }
  void SetPopupMenu(MenuWnd* menu) { m_popupMenu = menu; }
  // Shows the submenu beside this item, inactive; 0 without one.
  int ShowPopupMenu();
  MenuWnd* GetParentMenu() const;
  void SetValue(long value) { m_value = value; }
  long GetValue() const { return m_value; }
  void SetFrameWidth(int width) { m_frameWidth = width; }

  // What the menu hands every item at layout.
  void SetTextIndent(int indent);
  void SetHoverLook(Color colour, Image* image);
  void SetCheckImage(Image* image);

  // The keyboard's hover, shown like the mouse's.
  void SetHover(int hover) { ShowState(hover, 0); }
  // What Enter on the hovered item does: the press and the click together.
  void Activate();

  int GetStateCount() const override { return 8; }
  int OnCheckMouseResponse(UINT, CPoint) override { return !m_separator; }

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnPress(UINT flags, CPoint pt) override;
  void OnClick(UINT flags, CPoint pt) override;

 private:
  int m_checkable = 0;
  int m_separator = 0;
  MenuWnd* m_popupMenu = nullptr;
  long m_value = 0;
  int m_textIndent = 5;
  Color m_hoverColour = 0xFFC95100;
  Image* m_hoverImage = nullptr;  // borrowed from the menu
  Image* m_checkImage = nullptr;  // borrowed from the menu
};

}  // namespace Tessel
