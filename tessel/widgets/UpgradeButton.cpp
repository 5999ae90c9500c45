/*
 * Provides two buttons that draw the base MButton state and then add to it. UpgradeButton adds a
 * red badge while its status is non-zero. DownloadButton adds an icon before the text, and shows a
 * percentage in place of the title while a download runs.
 */
#include "tessel/widgets/UpgradeButton.h"

#include <algorithm>
#include <string>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kUpgradeRow{
    ControlFactory::Entry<UpgradeButton, ControlFactory::kTitle, ControlFactory::kEnabledOne>(
        L"UpgradeButton", ControlFactory::kPanelFactory)};
const ControlFactory::Registration kDownloadRow{
    ControlFactory::Entry<DownloadButton, ControlFactory::kTitle, ControlFactory::kEnabledOne>(
        L"DownloadButton", ControlFactory::kPanelFactory)};

constexpr Color kBadge = 0xFFFF0000;

}  // namespace

UpgradeButton::UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void UpgradeButton::SetUpgradeStatus(int status) {
  // exchange stores the new status and returns the old one, so repeating a status repaints
  // nothing.
  if (m_status.exchange(status) == status) return;
  UpdateControl(1);
}

void UpgradeButton::DrawState(HDC& cache, const CRect& slice, int state) {
  MButton::DrawState(cache, slice, state);
  if (!m_status) return;
  const CRect badge(slice.right - kBadgeSize, slice.top, slice.right, slice.top + kBadgeSize);
  MRender::DrawEllipse(cache, badge, kBadge, 0, true, kBadge);
  Font font = GetTitleFont();
  font.size = kBadgeFont;
  // The badge text is always "1", whatever non-zero status is set.
  MRender::DrawString(cache, badge, L"1", font, m_textColor, DT_CENTER, DT_VCENTER);
}

DownloadButton::DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void DownloadButton::SetDownloadProcess(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == m_progress) return;
  m_progress = percent;
  UpdateControl(1);
}

CString DownloadButton::DisplayText() {
  // Only 1 to 99 show a percentage: 42 reads "42%", while 0 and 100 show the title.
  return m_progress > 0 && m_progress < 100 ? std::to_wstring(m_progress) + L"%" : GetControlTitle();
}

void DownloadButton::DrawState(HDC& cache, const CRect& slice, int state) {
  MButton::DrawState(cache, slice, state);
  // The icon ends where the text begins; with no text rectangle it sits at the slice's left edge,
  // centred vertically.
  DrawIcon(cache, slice.left + (m_textRect.IsRectEmpty() ? 0 : m_textRect.left - m_iconWidth),
           slice.top + (slice.Height() - m_iconHeight) / 2, state);
}

}  // namespace Tessel
