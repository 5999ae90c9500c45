/*
 * Implements a horizontal slider whose value maps linearly onto the track width minus the thumb
 * width. Every value change goes through SetValue, which places the thumb again and redraws. The
 * mouse and key handlers report a change with code 8 and the end of a move with code 2. m_state
 * picks the thumb frame within the four-state cache. m_pressed records a press so that only a
 * release following one is handled.
 */
#include "tessel/controls/MSlider.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MSlider, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MSlider", ControlFactory::kBothFactories)};

// The height of the strip along the row's bottom edge where the value text is drawn.
constexpr int kValueStripHeight = 20;

}  // namespace

MSlider::MSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_textColor = 0xFE050505;
  m_halign = DT_CENTER;
  // Places the thumb for the default 16-by-27 size before any image is set.
  PlaceThumb();
}

// The frame count passed in is ignored: the track image is always loaded as one frame.
int MSlider::SetImage(const wchar_t* file, int) { return MControlFont::SetImage(file, 1); }

int MSlider::SetThumbImage(const wchar_t* file) {
  if (!m_manager) return 0;
  ImgResInfo* info = m_manager->AddImgResInfo(file, 4);
  if (!info) return 0;
  m_thumbImage = info->pImage.get();
  m_thumbFrameWidth = info->nFrameWidth;
  m_thumbFrameHeight = info->nFrameHeight;
  // Only a zero size takes the frame's size; the default 16 by 27, or a size set earlier, stays.
  if (!m_thumbWidth) m_thumbWidth = m_thumbFrameWidth;
  if (!m_thumbHeight) m_thumbHeight = m_thumbFrameHeight;
  PlaceThumb();
  UpdateControl(1);
  return 1;
}

void MSlider::SetThumbSize(int width, int height) {
  m_thumbWidth = width ? width : m_thumbFrameWidth;
  m_thumbHeight = height ? height : m_thumbFrameHeight;
  PlaceThumb();
  UpdateControl(1);
}

void MSlider::SetValue(int value) {
  m_value = value;
  PlaceThumb();
  UpdateControl(1);
}

int MSlider::SetProgress(int value) {
  // A negative value is refused and the current value returned, even when the minimum is negative.
  if (value < 0) return m_value;
  // The value is clamped to the maximum first and then to the minimum, so a minimum above the
  // maximum wins.
  value = std::max(std::min(value, m_max), m_min);
  if (value != m_value) SetValue(value);
  return m_value;
}

void MSlider::SetMaxProgress(int maximum) {
  m_max = maximum;
  SetValue(std::max(std::min(m_value, m_max), m_min));
}

void MSlider::SetMinProgress(int minimum) {
  m_min = minimum;
  SetValue(std::max(std::min(m_value, m_max), m_min));
}

void MSlider::SetShowText(int show) {
  m_showText = show;
  UpdateControl(1);
}

void MSlider::PlaceThumb() {
  const int travel = m_rect.Width() - m_thumbWidth;
  const int range = m_max - m_min;
  // An empty range (minimum = maximum) keeps the thumb at the left.
  const int offset = range > 0 && travel > 0
                         ? std::clamp(static_cast<int>(static_cast<long long>(travel) * (m_value - m_min) / range), 0,
                                      travel)
                         : 0;
  // The offset is the value's share of the travel; e.g. width 200, thumb 16, range 0..10 and value
  // 5 give 184 * 5 / 10 = 92 pixels.
  m_thumb = CRect(m_rect.left + offset, m_rect.top, m_rect.left + offset + m_thumbWidth, m_rect.top + m_thumbHeight);
}

int MSlider::MoveThumbPos(CPoint pt) {
  const int travel = m_rect.Width() - m_thumbWidth;
  const int range = m_max - m_min;
  int value = m_min;
  if (range > 0 && travel > 0)
    value = m_min + static_cast<int>(static_cast<long long>(pt.x - m_rect.left) * (range + 1) / travel);
  // std::max keeps the clamp bounds ordered when the minimum exceeds the maximum.
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value != m_value) {
    SetValue(value);
    SendMessageW(8, static_cast<UINT>(value), 0);
  }
  return m_value;
}

void MSlider::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  PlaceThumb();
}

void MSlider::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Disabling drops hover, drag and press, so a later release is not handled.
  if (!enabled) m_state = 0, m_pressed = 0;
}

int MSlider::SetControlFocus(int focus) {
  // The focus is kept here because the key handler acts only with it.
  m_focused = focus;
  return MControlFont::SetControlFocus(focus);
}

void MSlider::SetState(int state) {
  if (state == m_state) return;
  m_state = state;
  UpdateControl(0);  // every state is in the cache
}

int MSlider::OnControlMouseMove(UINT, CPoint pt) {
  if (m_state == 2) {
    MoveThumbPos(pt);
    return 1;
  }
  // Outside a drag, the hover state follows the thumb only while the control is enabled.
  if (m_enabled) SetState(m_thumb.PtInRect(pt) ? 1 : 0);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int MSlider::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_pressed = 1;
  if (m_thumb.PtInRect(pt)) {
    SetState(2);
    MoveThumbPos(pt);
  } else {
    // A press on the track first jumps the value to the point; the drag starts only if the moved
    // thumb is now under the pointer.
    MoveThumbPos(pt);
    if (m_thumb.PtInRect(pt)) SetState(2);
  }
  return 1;
}

int MSlider::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_pressed) return 0;
  m_pressed = 0;
  SetState(m_thumb.PtInRect(pt) ? 1 : 0);
  // Code 2 reports the end of the move on every release that follows a press, dragged or not.
  SendMessageW(2, 0, 0);
  return 1;
}

int MSlider::OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) {
  // The base class sees the key first; if it handles the key, this handler does nothing.
  if (MControlFont::OnControlKeyDown(vk, repeat, modifier)) return 1;
  // Keys act only with the focus, while enabled and without modifiers; e.g. Shift+Right returns 0.
  if (!m_focused || !m_enabled || modifier) return 0;
  int value = m_value;
  switch (vk) {
    case VK_LEFT:
    case VK_DOWN: value = m_value - 1; break;
    case VK_RIGHT:
    case VK_UP: value = m_value + 1; break;
    case VK_HOME: value = m_min; break;
    case VK_END: value = m_max; break;
    default: return 0;
  }
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value != m_value) {
    // A key step is a whole move: the change, then the end of it, as a drag reports them.
    SetValue(value);
    SendMessageW(8, static_cast<UINT>(value), 0);
    SendMessageW(2, 0, 0);
  }
  return 1;
}

CString MSlider::GetDisplayText() const {
  return m_title + std::to_wstring(m_value) + (m_max == 100 ? L"%" : L"");
}

void MSlider::DrawControl(HDC& dc, CRect) {
  const int offset = m_thumb.left - m_rect.left;
  // The track image holds two rows, so each row is half its height.
  const int rowHeight = m_frameHeight / 2;
  // The fill and the thumb are drawn only when there is a thumb image and the range is not empty.
  const bool filled = m_thumbImage && m_min < m_max;
  DrawFromCache(
      dc, 4, m_state,
      [&](HDC& cache, const CRect& row, int state) {
        const int x = row.left, y = row.top;
        if (m_image && rowHeight > 0) {
          // The bottom row, the empty track, spans the row inset by 3 pixels on each side; the top
          // row is drawn over it from the left to 10 pixels past the thumb's offset.
          MRender::DrawImage(cache, m_image, CRect(x + 3, y + 5, x + row.Width() - 3, y + 5 + rowHeight), 0,
                             rowHeight, m_frameWidth, rowHeight);
          if (filled)
            MRender::DrawImage(cache, m_image, CRect(x + 3, y + 2, x + 3 + offset + 10, y + 2 + rowHeight), 0, 0,
                               m_frameWidth, rowHeight);
        }
        if (filled)
          MRender::DrawImage(cache, m_thumbImage, CRect(x + offset, y - 1, x + offset + m_thumbWidth, y - 1 + m_thumbHeight),
                             state * m_thumbFrameWidth, 0, m_thumbFrameWidth, m_thumbFrameHeight);
        // The text is centred in the bottom 20 pixels of each cached row.
        if (m_showText)
          MRender::DrawString(cache, CRect(x, row.bottom - kValueStripHeight, row.right, row.bottom), GetDisplayText().c_str(),
                              GetTitleFont(), m_textColor, DT_CENTER, DT_VCENTER);
      },
      true);
}

}  // namespace Tessel
