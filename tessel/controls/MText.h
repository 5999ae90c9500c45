#pragma once
// Static text: the title on the window's pixels or on a fill colour, on one line with an
// ellipsis where it does not fit, or word-wrapped over several lines. Texts are created
// disabled and never take the mouse.

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MText : public MControlFont {
 public:
  MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1);

  void EnableMultiLine(int multiLine);
  int IsMultiLine() const { return m_multiLine; }
  void EnableTextBack(int enable, Color colour);
  // Kept for callers; the text does not draw them.
  void SetMarkText(const CString& text) { m_markText = text; }
  void SetMarkText(const CString& text, Color colour) { m_markText = text, m_markColour = colour; }
  void EnableShadow(int enable) { m_shadow = enable; }
  void EnableVCenter(int enable) { m_vcenter = enable; }

  void SetTextColor(Color colour) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnCheckMouseResponse(UINT, CPoint) override { return m_enabled; }
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  // The DrawText format the text is drawn with.
  UINT GetFormat() const;

 private:
  int m_multiLine = 0;
  int m_textBack = 0;
  Color m_backColour = 0;
  CString m_markText;
  Color m_markColour = 0;
  int m_shadow = 0;
  int m_vcenter = 0;
};

}  // namespace Tessel
