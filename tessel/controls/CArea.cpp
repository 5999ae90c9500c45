/*
 * Paints a rectangle in one of three ways, chosen at draw time. If either transparency percentage
 * is non-zero, it draws a colour transition. Otherwise, if the frame is on, it draws a frame
 * colour with the fill one pixel inside it. Otherwise it draws a plain fill. The setters request a
 * repaint; SetDirection only stores its value.
 */
#include "tessel/controls/CArea.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CArea, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
        L"CArea", ControlFactory::kBothFactories)};

}  // namespace

CArea::CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled) {}

void CArea::SetTransparent(int fromPercent, int toPercent, COLORREF colour) {
  m_from = fromPercent, m_to = toPercent, m_colour = colour;
  UpdateControl(1);
}

void CArea::SetFrame(int on, Color frameColour, int) {
  m_frame = on, m_frameColour = frameColour;
  UpdateControl(1);
}

void CArea::DrawControl(HDC& dc, CRect) {
  const DWORD fill = Color::FromCOLORREF(m_colour, 0xFE).GetValue();
  // Either percentage being non-zero picks the transition. The defaults (80, 80) therefore land
  // here, so SetTransparent(0, 0, colour) is needed before a frame or solid fill shows.
  if (m_from || m_to) {
    MRender::DrawColorTransition(dc, m_rect, fill, m_from, m_to, m_vertical != 0);
    return;
  }
  if (m_frame) {
    MRender::DrawColor(dc, m_rect, m_frameColour.GetValue());
    CRect inner = m_rect;
    inner.DeflateRect(1, 1);
    MRender::DrawColor(dc, inner, fill);
    return;
  }
  MRender::DrawColor(dc, m_rect, fill);
}

}  // namespace Tessel
