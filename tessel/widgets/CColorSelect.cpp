/*
 * Keeps a list of colours drawn as square swatches, each as tall as the control, plus the selected
 * index. SwatchAt maps a point back to a swatch using the same spacing that DrawControl draws
 * with.
 */
#include "tessel/widgets/CColorSelect.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CColorSelect, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"CColorSelect", ControlFactory::kBothFactories)};

constexpr UINT kColourPicked = 27;

}  // namespace

CColorSelect::CColorSelect(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, visible) {}

void CColorSelect::SetColors(std::vector<COLORREF> colours) {
  m_colours = std::move(colours);
  // The old index could point past the new list, so the selection is cleared.
  m_select = -1;
  UpdateControl(1);
}

COLORREF CColorSelect::GetSelectColor() const { return m_select >= 0 ? m_colours[m_select] : 0; }

int CColorSelect::SwatchAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt)) return -1;
  const int size = m_rect.Height(), x = pt.x - m_rect.left;
  const int index = x / (size + kGap);
  // With height 20, x = 30 gives index 1 at offset 6, which is a swatch. x = 22 gives index 0 at
  // offset 22, which is in the gap, so -1.
  return index < static_cast<int>(m_colours.size()) && x - index * (size + kGap) < size ? index : -1;
}

void CColorSelect::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const int size = slice.Height();
    for (size_t i = 0; i < m_colours.size(); ++i) {
      const int x = slice.left + static_cast<int>(i) * (size + kGap);
      const CRect swatch(x, slice.top, x + size, slice.top + size);
      MRender::DrawColor(cache, swatch, Color::FromCOLORREF(m_colours[i]).GetValue());
      if (static_cast<int>(i) == m_select)
        MRender::DrawRoundRectange(cache, x + 1.0f, slice.top + 1.0f, size - 2.0f, size - 2.0f, 1000,
                                   Manager::GetSelectColor(), 2, false, 0);
    }
  });
}

int CColorSelect::OnControlLButtonDown(UINT, CPoint pt) {
  const int index = SwatchAt(pt);
  // A press in a gap or past the last swatch is still consumed when it falls inside the control.
  if (index < 0) return m_rect.PtInRect(pt) ? 1 : 0;
  m_select = index;
  UpdateControl(1);
  SendMessageW(kColourPicked, static_cast<UINT>(index), static_cast<LONG>(m_colours[index]));
  return 1;
}

}  // namespace Tessel
