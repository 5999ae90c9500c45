#pragma once
// An edit field: a skinned box showing its text that lays the toolkit's edit window over its
// text rectangle while the text is edited (opened by a click: press 1, shown 30, click 2). Every change becomes the title at once (code 26);
// the end of an edit reports code 29 only when the text differs from what it was when the
// editor opened. An optional icon area inside the field reports its own press (9) and
// release (31) instead of opening the editor.

#include <memory>

#include "tessel/controls/MControlFont.h"
#include "tessel/framework/EditWindow.h"

namespace Tessel {

class MEdit : public MControlFont {
 public:
  MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);
  ~MEdit() override;

  static constexpr int kDefaultLimit = 120;
  static constexpr wchar_t kDefaultPasswordChar = 0xA1F1;
  static constexpr DWORD kDefaultEditBack = 0x222527;
  static constexpr Color kDefaultTextColour = 0xFE050505;

  // The live text of the open editor, else the stored one.
  CString GetEditText() const;
  void SetEditText(const wchar_t* text);
  void SetLimitText(int limit) { m_limit = limit > 0 ? limit : 0; }
  int GetLimitText() const { return m_limit; }
  void EnablePassWord(int on);
  void SetPassWordChar(wchar_t ch);
  void EnableMultiLine(int on) { m_multiLine = on; }
  void EnableReadOnly(int on) { m_readOnly = on; }
  void EnableNumber(int on) { m_numberOnly = on; }
  // With character messages off, typing changes nothing (keys still move the caret).
  void EnableCharMessage(int on) { m_charMessages = on; }
  // COLORREF; -1 leaves the editor on its own dark background.
  void SetEditBKColor(DWORD colour) { m_editBack = colour; }
  DWORD GetEditBKColor() const { return m_editBack; }
  Color GetEditTextColor() const { return m_textColor; }
  int SetIconImage(const wchar_t* file, int count);
  // The icon area inside the field (window coordinates); empty: the icon's own square at
  // the right edge when an icon is set.
  void SetIconRect(CRect rect) { m_iconRect = rect; }
  void SetTextRect(CRect rect);
  CRect GetTextRect() const;
  void SetEditFont() { m_editFont.reset(); }
  void SetEditFont(const wchar_t* name, int size, int weight, int italic, int underline);
  HFONT GetDefaultFont();
  void SetTipInfo(const CString& tip) { SetTooltip(tip.c_str()); }
  int IsEditFocused() const { return m_editor && m_editor->IsOpen(); }

  // Opens the editor (not for a read-only or disabled field); ends it.
  void ShowEdit();
  void HideEdit();

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;
  int SetControlFocus(int focus) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;

 private:
  CRect IconArea() const;
  void OnEditChanged(const std::wstring& text);
  void OnEditEnded(const std::wstring& text);
  int State() const;

  int m_limit = kDefaultLimit;
  int m_password = 0;
  wchar_t m_passwordChar = kDefaultPasswordChar;
  int m_multiLine = 0;
  int m_readOnly = 0;
  int m_numberOnly = 0;
  int m_charMessages = 1;
  DWORD m_editBack = kDefaultEditBack;
  std::unique_ptr<Image> m_icon;
  int m_iconCount = 1;
  CRect m_iconRect;
  CRect m_textRect;
  std::unique_ptr<Font> m_editFont;
  int m_hover = 0;
  int m_pressedIcon = 0;
  int m_pressedField = 0;
  std::wstring m_textAtOpen;
  std::unique_ptr<EditWindow> m_editor;
};

}  // namespace Tessel
