/*
 * Keeps the device list, the connected count and the current index under m_itemLock, since the
 * device worker changes them from its own thread. RowOrderLocked derives the shown rows from the
 * states each time it is called and must run with the lock held. Hit-testing, drawing and the
 * press each rebuild the rows under that lock. The mouse handlers read and write the hover row
 * without the lock.
 */
#include "tessel/widgets/CDeviceCtrl.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CDeviceCtrl, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
        L"CDeviceCtrl", ControlFactory::kBothFactories)};

constexpr Color kInactiveText = 0xFF808080;
constexpr int kConnectedFrame = 0, kInactiveFrame = 3;

}  // namespace

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_halign = DT_CENTER;
}

void CDeviceCtrl::AddDevice(CString name, int first, int second, int type, bool inactive) {
  std::lock_guard<std::mutex> g(m_itemLock);
  // The flag sets the starting state: inactive shows a grey row, hidden shows none.
  m_devices.push_back({std::move(name), first, second, type, inactive ? kInactive : kHidden, inactive});
}

void CDeviceCtrl::SetDeviceState(int type, int state) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (size_t i = 0; i < m_devices.size(); ++i) {
      if (m_devices[i].type != type) continue;
      m_devices[i].state = state;
      // Only the first device of the type changes. A state of 0 leaves m_current as it was, so it
      // can still point at that device.
      if (state) m_current = static_cast<int>(i);
      break;
    }
    // Recounted from scratch. Every positive state counts, inactive included, so one connected and
    // two inactive devices give 3.
    m_connected = static_cast<int>(
        std::count_if(m_devices.begin(), m_devices.end(), [](const Device& d) { return d.state > 0; }));
  }
  UpdateControl(1);
}

void CDeviceCtrl::ResetAllState() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (Device& d : m_devices) d.state = kHidden;
    m_connected = 0;
  }
  UpdateControl(1);
}

int CDeviceCtrl::GetCurDeviceType() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  const bool anyShown = std::any_of(m_devices.begin(), m_devices.end(), [](const Device& d) { return d.state > 0; });
  // Any positive state counts as shown, inactive included.
  if (!anyShown || m_current < 0 || m_current >= static_cast<int>(m_devices.size())) return 0;
  return m_devices[m_current].type;
}

int CDeviceCtrl::GetConnectCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return m_connected;
}

void CDeviceCtrl::SetSelectItem(int) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_current = 0;
  }
  UpdateControl(1);
}

void CDeviceCtrl::ClearList() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_devices.clear();
    m_connected = 0;
    // Indices into the cleared list would be stale, so both go back to -1.
    m_current = m_hoverRow = -1;
  }
  UpdateControl(1);
}

int CDeviceCtrl::GetCurrentIndex() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return m_current;
}

int CDeviceCtrl::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_devices.size());
}

std::vector<int> CDeviceCtrl::RowOrderLocked() const {
  std::vector<int> rows;
  // Two passes, connected first and then inactive, each in list order: states {2, 1, 0, 1} give
  // rows {1, 3, 0}.
  for (int state : {kConnected, kInactive})
    for (size_t i = 0; i < m_devices.size(); ++i)
      if (m_devices[i].state == state) rows.push_back(static_cast<int>(i));
  return rows;
}

std::vector<int> CDeviceCtrl::GetRowOrder() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return RowOrderLocked();
}

int CDeviceCtrl::RowAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt)) return -1;
  const int y = pt.y - m_rect.top;
  const int row = y / kRowPitch;
  // The 5-pixel gap below each 38-pixel row hits nothing: y = 40 is row 0 at offset 40, past 38.
  if (y - row * kRowPitch >= kRowHeight) return -1;
  std::lock_guard<std::mutex> g(m_itemLock);
  // The row count is taken under the lock because the worker may change states at any time.
  return row < static_cast<int>(RowOrderLocked().size()) ? row : -1;
}

void CDeviceCtrl::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const Font font = GetTitleFont();
    std::lock_guard<std::mutex> g(m_itemLock);
    // The lock is held through the whole paint so the row order and device data match.
    const std::vector<int> rows = RowOrderLocked();
    for (size_t r = 0; r < rows.size(); ++r) {
      const Device& d = m_devices[rows[r]];
      const int top = slice.top + static_cast<int>(r) * kRowPitch;
      const CRect row(slice.left, top, slice.right, top + kRowHeight);
      const bool connected = d.state == kConnected;
      DrawSkinFrame(cache, row, connected ? kConnectedFrame : kInactiveFrame, 0);
      MRender::DrawString(cache, row, d.name.c_str(), font, connected ? m_textColor : kInactiveText, DT_CENTER,
                          DT_VCENTER);
    }
  });
}

int CDeviceCtrl::OnControlMouseMove(UINT, CPoint pt) {
  const int row = RowAt(pt);
  // The cursor is changed only when the hovered row changes, not on every move.
  if (row != m_hoverRow) Win::SetCursor(row >= 0 ? IDC_HAND : IDC_ARROW);
  m_hoverRow = row;
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CDeviceCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  // The hover row may be stale: the list can change between the move and the press.
  const int row = RowAt(pt);
  m_hoverRow = row;
  if (row < 0) return 1;
  {
    // The worker may change the list meanwhile: look the row up again under the lock.
    std::lock_guard<std::mutex> g(m_itemLock);
    const std::vector<int> rows = RowOrderLocked();
    if (row >= static_cast<int>(rows.size())) return 1;
    m_current = rows[row];
  }
  // Reports the row as shown on screen, not the device index.
  SendMessageW(1, static_cast<UINT>(row), 0);
  UpdateControl(1);
  return 1;
}

}  // namespace Tessel
