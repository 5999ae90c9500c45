#pragma once
// The push button: its skin frame as a nine-grid over the control and its title centred on
// it (in the text rectangle when one is set), grey when disabled and a pixel lower and to
// the right while pressed. Reports 1 on a press and 2 on a click.

#include <memory>

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class MButton : public MButtonBase {
 public:
  MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  // An icon strip read from the skin folder (image buttons draw it); 0 when it cannot be read.
  int SetIconImage(const wchar_t* file, int count);
  CSize GetIconSize() const { return {m_iconWidth, m_iconHeight}; }
  // Where the title goes, relative to the control's top-left corner; empty: the whole control.
  void SetTextRect(CRect rect);
  CRect GetTextRect() const { return m_textRect; }

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  // The text the button shows (the title, unless a button shows more).
  virtual CString DisplayText() { return GetControlTitle(); }
  void DrawIcon(HDC cache, int x, int y, int state);

  std::unique_ptr<Image> m_icon;
  int m_iconWidth = 0, m_iconHeight = 0, m_iconCount = 1;
  CRect m_textRect;
};

}  // namespace Tessel
