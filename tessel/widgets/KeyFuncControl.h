#pragma once
// The key picker: a fixed grid of keyboard keys and media/browser function tiles (made by
// InitItemInfo), one of which may be marked as the current assignment. Function tiles show
// their icon and, once given a text (SetItemDesc), that text as a tooltip. A press notifies
// code 1 (tile or -1, 0); the pressed tile is what GetCurItemData reports.

#include <memory>
#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

struct KeyFuncItem {
  CString text;
  int code = 0;
  int data2 = 0;
  int data3 = 0;
  std::unique_ptr<Image> icon;
  CRect rect;  // relative to the control
};

class KeyFuncControl : public MPanel {
 public:
  // Codes above this are function tiles.
  static constexpr int kLastKeyCode = 231;

  KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"KeyFuncControl"; }

  void InitItemInfo();
  void SetItemDesc(int code, CString text);
  // Code 0, or no tile with all three values, clears the mark.
  void SetItemCheckByItemData(int code, int data2, int data3);
  // False until a tile was pressed (and after a press outside every tile).
  bool GetCurItemData(int& first, int& code, int& data2, int& data3, CString& text) const;
  void ClearItems();
  int GetItemCount() const;
  // The tile with that code, -1 when none.
  int FindItem(int code) const;
  CRect GetItemRect(int index) const;
  int GetCheckedItem() const { return m_checked; }
  int GetHoverItem() const { return m_hover; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlScroll(int, UINT, CPoint pt) override { return m_rect.PtInRect(pt) ? 1 : 0; }

 private:
  int TileAt(CPoint pt) const;
  void ShowTip(int tile);
  void SetHover(int hover);

  mutable std::mutex m_itemLock;
  std::vector<std::unique_ptr<KeyFuncItem>> m_items;
  int m_hover = -1, m_pressed = -1, m_checked = -1, m_tip = -1;
};

}  // namespace Tessel
