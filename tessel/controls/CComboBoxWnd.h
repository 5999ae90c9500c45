#pragma once
// The popup window a combo box opens below its field: a layered tool window ("ComboWnd")
// holding one CComboBoxList (id 88) inset 3 pixels left and right and 6 top and bottom.
// A row chosen in the list goes to the combo box (its parent object) as code 2 (row, 19)
// and closes the popup; its destruction tells the combo box with code 22.

#include <vector>

#include "tessel/controls/CComboBoxList.h"
#include "tessel/controls/MPopupWnd.h"

namespace Tessel {

class CComboBoxWnd : public MPopupWnd {
 public:
  static constexpr UINT kListId = 88;
  static constexpr UINT kClosedCode = 22;
  static constexpr int kInsetX = 3, kInsetY = 6;

  // `combo` hears the choice and the close (it may be null). The rows are drawn in the
  // field's text colour and font.
  CComboBoxWnd(MObject* combo, std::vector<ComboItem> items, Color textColour, Font font);

  const wchar_t* GetWindowClassName() const override { return L"ComboWnd"; }
  const wchar_t* GetClassNameW() const override { return L"CComboBoxWnd"; }
  // Creates and shows the window over `screen`, active.
  HWND Open(HWND owner, CRect screen);
  // The list's look, taken from the combo box before Open.
  void SetListLook(const CString& backImage, UINT backId, const CString& backType, UINT scrollV, UINT scrollH);
  CComboBoxList* GetList();

  void InitUI(CRect client) override;
  void UISize(CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  int OnDestroy() override;

 private:
  std::vector<ComboItem> m_items;
  Color m_textColour;
  Font m_font;
  CString m_backImage;
  UINT m_backId = 0;
  CString m_backType;
  UINT m_scrollV = 0, m_scrollH = 0;
};

}  // namespace Tessel
