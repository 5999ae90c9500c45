/*
 * Keeps light zones under its own m_itemLock and fills each zone's ellipse with its colour when
 * drawn. Adding and clearing repaint, while SetLightColor only stores, so a run of colour changes
 * ends in one repaint by the caller.
 */
#include "tessel/widgets/MouseLight.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MouseLight, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MouseLight", ControlFactory::kPanelFactory)};

}  // namespace

MouseLight::MouseLight(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

int MouseLight::AddItem(int areaId, CRect ellipse) {
  int index;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    // New zones start black (COLORREF 0) until SetLightColor is called.
    m_zones.push_back({areaId, 0, ellipse});
    index = static_cast<int>(m_zones.size()) - 1;
  }
  UpdateControl(1);
  return index;
}

void MouseLight::SetLightColor(int index, COLORREF colour) {
  std::lock_guard<std::mutex> g(m_itemLock);
  if (index >= 0 && index < static_cast<int>(m_zones.size())) m_zones[index].colour = colour;
}

COLORREF MouseLight::GetLightColor(int index, COLORREF) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_zones.size()) ? m_zones[index].colour : 0;
}

int MouseLight::DeleteAllItems() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_zones.clear();
  }
  UpdateControl(1);
  return 1;
}

int MouseLight::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_zones.size());
}

void MouseLight::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    std::lock_guard<std::mutex> g(m_itemLock);
    // Zones draw in insertion order, so later ones paint over earlier ones.
    for (const Zone& zone : m_zones) {
      CRect r = zone.ellipse;
      r.OffsetRect(slice.left, slice.top);
      const Color colour = Color::FromCOLORREF(zone.colour);
      // Each zone is filled with its own colour and an outline width of 0, so it draws as one
      // solid ellipse.
      MRender::DrawEllipse(cache, r, colour, 0, true, colour);
    }
  });
}

}  // namespace Tessel
