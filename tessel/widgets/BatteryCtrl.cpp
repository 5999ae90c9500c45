/*
 * Shows a battery gauge whose level and charging flag come through SetBatteryInfo, possibly from
 * another thread. The level, the flag and the derived title are kept under m_stateLock.
 * DrawControl copies all three under the lock and then paints the outline, fill, icon and title
 * into the cache. The skin images are set by their setters and read during drawing without the
 * lock.
 */
#include "tessel/widgets/BatteryCtrl.h"

#include <algorithm>
#include <string>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<BatteryCtrl, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
        L"BatteryCtrl", ControlFactory::kDialogFactory)};

std::unique_ptr<Image> LoadSkin(const wchar_t* file) {
  // A null or empty name yields no image without trying to load anything.
  return file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
}

}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_fontSize = kFontSize;
  m_halign = DT_CENTER;
  ShowLevel();
}

// Level 42 gives "42%", while level 0 or charging gives an empty title, so no text is drawn over
// the outline.
void BatteryCtrl::ShowLevel() { m_title = !m_charging && m_level ? std::to_wstring(m_level) + L"%" : CString(); }

CString BatteryCtrl::GetControlTitle() {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_title;
}

int BatteryCtrl::GetLevel() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_level;
}

int BatteryCtrl::IsCharging() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_charging;
}

int BatteryCtrl::SetImage(const wchar_t* file, int) {
  m_outline = LoadSkin(file);
  UpdateControl(1);
  return m_outline ? 1 : 0;
}

int BatteryCtrl::SetBatteryIcon(const wchar_t* fill, const wchar_t* charging) {
  m_fill = LoadSkin(fill);
  m_chargingIcon = LoadSkin(charging);
  UpdateControl(1);
  return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
  level = std::clamp(level, 0, 100);
  charging = charging ? 1 : 0;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    // An unchanged pair returns before the repaint, so repeated identical reports from the worker
    // trigger no redraw.
    if (level == m_level && charging == m_charging) return;
    m_level = level, m_charging = charging;
    ShowLevel();
  }
  UpdateControl(1);
}

int BatteryCtrl::FillWidth(int level, int charging) const {
  // The fill is cut in proportion to the level and truncated: a 60-pixel fill at level 33 gives 60
  // * 33 / 100 = 19 pixels. While charging no fill is drawn.
  return !m_fill || charging ? 0 : m_fill->GetWidth() * level / 100;
}

int BatteryCtrl::GetFillWidth() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return FillWidth(m_level, m_charging);
}

void BatteryCtrl::DrawControl(HDC& dc, CRect) {
  int level, charging;
  CString title;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    // The copies are taken once so the whole frame shows one consistent state even if the worker
    // changes it during drawing.
    level = m_level, charging = m_charging, title = m_title;
  }
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    if (m_outline) MRender::DrawImage(cache, m_outline.get(), slice.left, slice.top);
    if (const int w = FillWidth(level, charging); w > 0)
      MRender::DrawImage(cache, m_fill.get(),
                         CRect(slice.left, slice.top, slice.left + w, slice.top + m_fill->GetHeight()), 0, 0, w,
                         m_fill->GetHeight());
    const int outlineWidth = m_outline ? m_outline->GetWidth() : 0;
    if (charging && m_chargingIcon) {
      const int y = slice.top + (slice.Height() - m_chargingIcon->GetHeight()) / 2;
      // The icon sits kIconGap pixels right of the outline, centred vertically in the slice.
      MRender::DrawImage(cache, m_chargingIcon.get(), slice.left + outlineWidth + kIconGap, y);
    }
    if (!title.empty()) {
      const int outlineHeight = m_outline ? m_outline->GetHeight() : slice.Height();
      // Without an outline, the title is centred over the whole slice instead.
      const CRect over(slice.left, slice.top, slice.left + (outlineWidth ? outlineWidth : slice.Width()),
                       slice.top + outlineHeight);
      MRender::DrawString(cache, over, title.c_str(), GetTitleFont(), m_textColor, DT_CENTER, DT_VCENTER);
    }
  });
}

}  // namespace Tessel
