#pragma once
// An item list: rows of icon and text in a scrolling panel, with hover and selection, and
// in-place renaming of the selected row through the edit window. Only the rows in view are
// drawn, so a list of many thousand items scrolls as fast as a short one.
//
// Indices outside their range change nothing and answer the failure value (0, -1, an empty
// text or rectangle). Any change to the rows while one is being renamed ends the rename
// without renaming anything, so a new name never lands on the wrong row.

#include <memory>
#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"
#include "tessel/framework/EditWindow.h"

namespace Tessel {

class MImageList;

class DListBox : public MPanel {
 public:
  DListBox(MObject* parent, UINT id, CRect rect, int visible = 1);
  ~DListBox() override;

  static constexpr int kDefaultItemHeight = 30;
  static constexpr int kIconColumn = 30;
  static constexpr Color kDefaultTextColour = 0xFFE6E6E6;
  static constexpr DWORD kEditBack = 0x080808;

  int AddString(const wchar_t* text, long data, int icon);
  int AddString(const wchar_t* text, int icon = 0) { return AddString(text, 0, icon); }
  // index -1 appends; returns the new count - 1, or -1 for an index outside -1..count-1.
  int InsertString(int index, const wchar_t* text, int icon, long data);
  int DeleteItem(int index);
  int DeleteAllItems();
  int GetItemCount() const;
  CString GetItemText(int index) const;
  long GetItemData(int index) const;
  int SetItemData(int index, long data);
  // The row in window coordinates of the unscrolled content; empty for a bad index.
  CRect GetItemRect(int index) const;
  int GetItemIcon(int index) const;
  int ModifyItemString(int index, const wchar_t* text);
  int FindString(const wchar_t* text) const;
  int FindItemData(long data) const;
  int SetCurSel(int index);
  int GetCurSel() const;
  long GetCurData() const;
  int SetCurData(long data);
  void SwapItem(int a, int b);
  int GetHoverIndex() const { return m_hover; }

  void SetItemHeight(int height);
  int GetItemHeight() const { return m_itemHeight; }
  int SetImage(const wchar_t* file, int count) override;
  int SetEditImage(const wchar_t* file, int count);
  void SetImageList(MImageList* list) { m_imageList = list; }
  MImageList* GetImageList() const { return m_imageList; }
  void EnableShowEdit(int enable) { m_showEdit = enable; }
  // Starts renaming the selected row (enabled lists with in-place editing on).
  void ShowEdit();
  int GetEditIndex() const { return m_editIndex; }
  // Ends a rename; `keep` takes the new text (and reports it) when it differs.
  void EndEdit(bool keep);
  EditWindow* GetEditWindow() const { return m_editor.get(); }

  void DrawControl(HDC& dc, CRect clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  void SetTextColor(Color colour) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlRButtonUp(UINT flags, CPoint pt) override;
  int OnControlScroll(int kind, UINT down, CPoint pt) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 protected:
  struct Item {
    CString text;
    int icon = 0;
    long data = 0;
  };
  // The row under a content point (as the mouse handlers receive it), -1 when none.
  int RowAt(CPoint contentPt) const;
  bool InsideList(CPoint contentPt) const;
  // The row's text rectangle on the window (scrolled).
  CRect RowTextOnWindow(int index) const;
  void UpdateRange();
  void OnRenamed(const std::wstring& text, EditEnd how);

  mutable std::recursive_mutex m_itemLock;
  std::vector<Item> m_items;
  int m_itemHeight = kDefaultItemHeight;
  int m_hover = -1;
  int m_selected = -1;
  int m_editIndex = -1;
  int m_showEdit = 0;
  std::unique_ptr<Image> m_icons;
  int m_iconCount = 1;
  std::unique_ptr<Image> m_editImage;
  int m_editImageCount = 4;
  MImageList* m_imageList = nullptr;
  std::unique_ptr<EditWindow> m_editor;
};

}  // namespace Tessel
