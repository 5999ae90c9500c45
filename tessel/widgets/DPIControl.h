#pragma once
// One DPI level: a tile with the level's title, its value in the value area, a hidden check
// box (id 30) and a colour swatch (id 31). Levels with the same group name in the same
// container form a group of which one is checked (shown selected).
//
// Notifications (wParam 0): a press in the value area code 1, a release there code 2, both
// with lParam 3; the check box's codes with lParam 1 and the swatch's codes with lParam 2,
// each followed by the child's own notification passed on with the child's id.

#include "tessel/controls/MPanel.h"

namespace Tessel {

class CCheckButton;
class CColorButton;

// The value editor a page may lay over the value area; the control only reads and writes
// its text while it is open.
class CDPIEditWnd {
 public:
  virtual ~CDPIEditWnd() = default;
  virtual bool IsOpen() const = 0;
  virtual CString GetText() const = 0;
  virtual void SetText(const CString& text) = 0;
};

class DPIControl : public MPanel {
 public:
  static constexpr UINT kCheckBoxId = 30, kSwatchId = 31;

  DPIControl(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"DPIControl"; }

  void SetDPIValue(int value);
  // With the editor open, its text (leading digits) becomes the value first.
  int GetDPIValue();
  // COLORREF 0x00BBGGRR, shown by the swatch.
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_colour; }
  // Checking unchecks the other levels of the group in the same container. Always 1.
  int SetCheckState(int state);
  int GetCheckState() const { return m_checkState; }
  // The hidden check box (only while it is enabled).
  int SetCheck(int check);
  int GetCheck() const;
  void SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }
  const CString& GetGroupName() const { return m_groupName; }
  // Unchecks the other levels of the group; the number unchecked.
  int ResetGroupCheck();

  void SetEditWindow(CDPIEditWnd* editor) { m_editor = editor; }
  void SetEditText(const wchar_t* text);
  // The value area's text rectangle, in window coordinates.
  CRect GetTextRect() const;
  void SetTextRect(CRect rect) { m_textRect = rect; }
  CString GetTitleEx() { return GetControlTitle(); }
  HFONT GetDefaultFont() { return GetGDIFont(); }
  CCheckButton* GetCheckBox() const { return m_checkBox; }
  CColorButton* GetSwatch() const { return m_swatch; }

  void InitControl(PaintManager* manager) override;
  void SetControlRect(CRect rect) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 private:
  bool InValueArea(CPoint pt) const;
  void PlaceChildren();

  int m_value = 500;
  COLORREF m_colour = 0x0000FF;
  int m_checkState = 0;
  CString m_groupName = L"DPIControl";
  CRect m_textRect;  // empty: the default value rectangle
  CDPIEditWnd* m_editor = nullptr;
  CCheckButton* m_checkBox = nullptr;
  CColorButton* m_swatch = nullptr;
};

}  // namespace Tessel
