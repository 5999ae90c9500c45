/*
 * Implements a progress bar whose value, maximum, running flag and tick count are atomics, because
 * OnControlTimer changes them on the animation timer's thread while the setters run elsewhere. The
 * setters clamp the value to [0, maximum] and ask for a redraw. Drawing goes through the control's
 * cache and uses the first of three choices that applies: the background and foreground images,
 * the skin strip, or two plain colour bars. Centred text can be drawn on top.
 */
#include "tessel/controls/MProgress.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MProgress, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MProgress", ControlFactory::kBothFactories)};

// The width in pixels of the left and right edges that DrawImageFrameMID keeps unstretched when it
// draws the background and foreground images.
constexpr int kSideMargin = 12;

std::unique_ptr<Image> FromSkin(const wchar_t* file) {
  // A null or empty name yields no image, and nothing is loaded from the skin folder.
  return file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
}

}  // namespace

MProgress::MProgress(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_imageCount = 2;
  m_halign = DT_CENTER;
  SetRunTimer(1);
}

int MProgress::SetBackGroundImage(const wchar_t* file) {
  m_back = FromSkin(file);
  UpdateControl(1);
  return m_back ? 1 : 0;
}

int MProgress::SetBackGroundImage(UINT resourceId, CString type) {
  m_back = MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance());
  UpdateControl(1);
  return m_back ? 1 : 0;
}

int MProgress::SetForeGroundImage(const wchar_t* file) {
  m_fore = FromSkin(file);
  UpdateControl(1);
  return m_fore ? 1 : 0;
}

int MProgress::SetForeGroundImage(UINT resourceId, CString type) {
  m_fore = MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance());
  UpdateControl(1);
  return m_fore ? 1 : 0;
}

int MProgress::SetProgress(int value) {
  if (!m_enabled) return m_value;
  // A negative maximum clamps to [0, 0], so the value becomes 0.
  value = std::clamp(value, 0, std::max(0, m_max.load()));
  if (value != m_value) {
    m_value = value;
    UpdateControl(1);
  }
  return m_value;
}

void MProgress::SetMaxProgress(int maximum) {
  m_max = maximum;
  m_value = std::clamp(m_value.load(), 0, std::max(0, maximum));
  UpdateControl(1);
}

void MProgress::EnableShowText(int show) {
  m_showText = show;
  UpdateControl(1);
}

void MProgress::SetRun(int run, int value) {
  // SetRun also restarts the tick count, so the first step after it comes on the third timer tick.
  m_value = std::clamp(value, 0, std::max(0, m_max.load()));
  m_ticks = 0;
  m_running = run ? 1 : 0;
  UpdateControl(1);
}

int MProgress::OnControlTimer() {
  // On the animation timer's thread.
  if (!m_running || ++m_ticks % 3) return 0;
  const int next = m_value + 1;
  // Reaching the maximum wraps to 0: with maximum 100, value 99 goes to 0 rather than 100, so a
  // running bar cycles.
  m_value = next >= m_max ? 0 : next;
  UpdateControl(1);
  return 1;
}

CString MProgress::GetDisplayText() const {
  return m_title + std::to_wstring(m_value) + (m_max == 100 ? L"%" : L"");
}

int MProgress::FillWidth(int width) const {
  const int maximum = m_max;
  // Computed in 64 bits so width times value cannot overflow; e.g. width 200, value 30 and maximum
  // 100 give a 60-pixel fill. A maximum of 0 or less gives no fill.
  return maximum > 0 ? static_cast<int>(static_cast<long long>(width) * m_value / maximum) : 0;
}

void MProgress::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& area, int) {
    const int fill = FillWidth(area.Width());
    const CRect filled(area.left, area.top, area.left + fill, area.bottom);
    if (m_back || m_fore) {
      // The background spans the whole area and the foreground only the filled part; each is
      // stretched into its rectangle with fixed side edges.
      for (auto [image, where] : {std::pair{m_back.get(), area}, std::pair{m_fore.get(), filled}})
        if (image)
          MRender::DrawImageFrameMID(cache, image, where, 0, 0, image->GetWidth(), image->GetHeight(), kSideMargin, 0,
                                     kSideMargin, 0);
    } else if (m_image) {
      DrawSkinFrame(cache, area, 0, 2);
      // Frame 0 of the two-frame skin strip is the track and frame 1 is the fill; an empty fill
      // skips frame 1.
      if (fill > 0) DrawSkinFrame(cache, filled, 1, 2);
    } else {
      MRender::DrawColor(cache, CRect(area.left, area.bottom - 3, area.right, area.bottom - 2), 0x64050505);
      MRender::DrawColor(cache, CRect(area.left, area.bottom - 3, area.left + fill, area.bottom), 0xFFFFE100);
    }
    if (m_showText)
      MRender::DrawString(cache, area, GetDisplayText().c_str(), GetTitleFont(), m_textColor, DT_CENTER, DT_VCENTER);
  });
}

}  // namespace Tessel
