/*
 * Registers the text class, stores its display options and repaints the cached rendering when an
 * option changes. Drawing fills the optional background, then draws the title with the format from
 * GetFormat.
 */
#include "tessel/controls/MText.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MText, ControlFactory::kTitle, ControlFactory::kNoEnabled>(
        L"MText", ControlFactory::kBothFactories)};

}  // namespace

MText::MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible)
    : MControlFont(parent, id, rect, visible, 0) {
  m_title = title ? title : L"";
}

void MText::EnableMultiLine(int multiLine) {
  // Compared as booleans, so switching from 1 to 2 changes nothing and skips the repaint.
  if (!!multiLine == !!m_multiLine) return;
  m_multiLine = multiLine ? 1 : 0;
  UpdateControl(1);
}

void MText::EnableTextBack(int enable, Color colour) {
  m_textBack = enable ? 1 : 0;
  m_backColour = colour;
  UpdateControl(1);
}

void MText::SetTextColor(Color colour) {
  if (colour == m_textColor) return;
  MControlFont::SetTextColor(colour);
  UpdateControl(1);
}

UINT MText::GetFormat() const {
  // The alignment flags combine with the line flags. One line gets DT_SINGLELINE with an ellipsis;
  // several lines get word breaks with DT_EDITCONTROL.
  const UINT lines = m_multiLine ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE | DT_WORD_ELLIPSIS;
  return m_halign | m_valign | lines;
}

LONG MText::OnMessage(UINT id, UINT code, UINT, LONG) {
  if (id == 1 && code == 8) UpdateControl(1);  // its scroll bar moved the text
  return 0;
}

void MText::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    // The fill covers the whole slice before the title is drawn over it.
    if (m_textBack) MRender::DrawColor(cache, slice, m_backColour.GetValue());
    CRect area = slice;
    MRender::DrawTextW(cache, area, m_title.c_str(), m_textColor.ToCOLORREF(), GetGDIFont(), GetFormat());
  });
}

}  // namespace Tessel
