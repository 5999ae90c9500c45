/*
 * Keeps a scroll bar's range, position, page and step and maps them to a thumb rectangle along one
 * axis. Each setter stores its values and then calls SetRange or SetRangeEx. These are virtual and
 * empty here, as is MoveRange, through which the mouse handlers move the thumb. PlaceThumb and
 * MoveThumb do the actual geometry in both directions. A page of 0 with m_autoPage set means
 * PlaceThumb derives the page from the track length the next time it runs.
 */
#include "tessel/controls/MScroll.h"

#include <algorithm>

#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

// Each piece of the bar is drawn in three slices along it: two fixed caps and a stretched
// middle.
constexpr int kCap = 6;
// The preferred minimum thumb length in pixels; on a track shorter than 150 pixels it becomes the
// track length minus 50.
constexpr int kThumbMinimum = 100;

}  // namespace

MScroll::MScroll(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

int MScroll::SetScrollInfo(int range, int position, int page, int step) {
  m_range = range;
  m_position = position;
  // An explicit page turns the automatic page off; page 0 with the automatic page on clears the
  // page so PlaceThumb derives it again.
  if (page) m_page = page, m_autoPage = 0;
  else if (m_autoPage) m_page = 0;
  if (step) m_step = step;
  SetRange();
  return 1;
}

int MScroll::SetScrollMaxRange(int range) {
  m_range = range;
  if (m_autoPage) m_page = 0;
  SetRange();
  return 1;
}

int MScroll::SetScrollSize(int page, int step) {
  m_page = page;
  m_autoPage = page ? 0 : 1;
  if (step) m_step = step;
  SetRange();
  return 1;
}

int MScroll::SetScrollCurrentPos(int position) {
  m_position = position;
  SetRange();
  return 1;
}

int MScroll::SetScrollCurrentPosEx(int position) {
  m_position = position;
  SetRangeEx();
  return 1;
}

int MScroll::SetScrollFinalPos() {
  // Only the position changes here; no SetRange call follows, so the thumb stays where it is until
  // the next placement.
  m_position = m_range;
  return 1;
}

int MScroll::ScrollRow(int rows) {
  const int before = m_position;
  // Each row is worth m_step units of range; e.g. 3 rows at step 10 from position 995 in range
  // 1000 clamp to 1000.
  m_position = std::clamp(m_position + rows * m_step, 0, std::max(m_range, 0));
  SetRange();
  return m_position != before ? 1 : 0;
}

void MScroll::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  // A new size changes the track length, so an automatic page is cleared and derived again.
  if (m_autoPage) m_page = 0;
  SetRange();
}

void MScroll::SetThumb(bool vertical, int start, int length) {
  m_thumb = vertical ? CRect(m_rect.left, start, m_rect.right, start + length)
                     : CRect(start, m_rect.top, start + length, m_rect.bottom);
}

void MScroll::PlaceThumb(bool vertical, bool ex) {
  const int track = TrackStart(vertical), length = TrackLength(vertical);
  if (length <= 0) {
    m_thumb = m_rect;
    return;
  }
  if (m_page == 0) {
    // The automatic page is the track length, unless the range is more than ten times the track,
    // in which case it is a tenth of the range; e.g. track 200 with range 1000 gives page 200, and
    // with range 5000 gives page 500.
    m_page = static_cast<long long>(length) * 10 < m_range ? m_range / 10 : length;
    m_autoPage = 1;
  }
  if (!IsUsable()) {
    // Nothing to scroll (an empty range or one the page covers): the thumb fills the track.
    m_position = 0;
    SetThumb(vertical, track, length);
    return;
  }
  // The thumb length is the page's share of the track: page 200, range 1000 and track 200 give 40.
  // That is then raised to min(100, 150) = 100.
  int thumb = static_cast<int>(static_cast<long long>(m_page) * length / m_range);
  if (thumb < kThumbMinimum) thumb = std::min(kThumbMinimum, length - 50);
  thumb = std::clamp(thumb, 1, length);
  // In ex mode the position counts against range minus track length; otherwise the whole range
  // maps onto the free part of the track.
  const int span = ex ? m_range - length : m_range;
  const int free = length - thumb;
  m_position = std::clamp(m_position, 0, m_range);
  int start = span > 0 ? track + static_cast<int>(static_cast<long long>(m_position) * free / span) : track;
  start = std::clamp(start, track, track + length);
  // A thumb that would run past the track's end is pulled back to the end, and the position is
  // recomputed from where the thumb now sits.
  if (start + thumb > track + length) {
    start = track + free;
    m_position = free > 0 && span > 0 ? static_cast<int>(static_cast<long long>(start - track) * span / free) : 0;
  }
  SetThumb(vertical, start, thumb);
}

int MScroll::MoveThumb(bool vertical, int delta) {
  if (!IsUsable()) return 0;
  const int track = TrackStart(vertical), length = TrackLength(vertical);
  const int thumb = ThumbLength(vertical), start = ThumbStart(vertical);
  const int free = length - thumb;
  const int moved = std::clamp(start + delta, track, track + std::max(free, 0)) - start;
  if (!moved) return 0;
  SetThumb(vertical, start + moved, thumb);
  // This is the inverse of PlaceThumb's non-ex mapping: a thumb moved `free` pixels past the track
  // start gives the whole range.
  m_position = free > 0 ? static_cast<int>(static_cast<long long>(start + moved - track) * m_range / free) : 0;
  // m_changing stays 1 while the redraw and the code-8 notification run, so IsChangeing returns 1
  // to any code called during them.
  m_changing = 1;
  UpdateControl(1);
  SendMessageW(8, static_cast<UINT>(m_position), 0);
  m_changing = 0;
  return moved;
}

void MScroll::SetState(int state) {
  if (state == m_state) return;
  m_state = state;
  UpdateControl(0);
}

int MScroll::OnControlMouseMove(UINT, CPoint pt) {
  const bool vertical = IsVertical();
  if (m_state == 2) {
    const int moved = MoveRange(vertical ? pt.y - m_anchor.y : pt.x - m_anchor.x);
    (vertical ? m_anchor.y : m_anchor.x) += moved;
    return 1;
  }
  if (!m_enabled || !IsUsable()) return m_rect.PtInRect(pt) ? 1 : 0;
  SetState(m_thumb.PtInRect(pt) ? 1 : 0);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int MScroll::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !IsUsable() || !m_rect.PtInRect(pt)) return 0;
  if (m_thumb.PtInRect(pt)) {
    m_anchor = pt;
    SetState(2);
    return 1;
  }
  // A press on the track moves the thumb one page towards the point.
  const bool vertical = IsVertical();
  // A page in pixels is the page's share of the track; e.g. track 200, page 200 and range 1000
  // give 40 pixels. IsUsable above guarantees the range is not 0.
  const int page = static_cast<int>(static_cast<long long>(TrackLength(vertical)) * m_page / m_range);
  MoveRange((vertical ? pt.y : pt.x) < ThumbStart(vertical) ? -page : page);
  return 1;
}

int MScroll::OnControlLButtonUp(UINT, CPoint pt) {
  if (m_state != 2) return 0;
  SetState(m_thumb.PtInRect(pt) ? 1 : 0);
  return 1;
}

Image* MScroll::BarImage() {
  if (!m_manager) return nullptr;
  const bool vertical = IsVertical();
  const UINT builtIn = vertical ? m_manager->GetScrollVID() : m_manager->GetScrollHID();
  // A built-in resource id from the manager takes precedence; otherwise an image named by
  // direction is loaded as three frames.
  ImgResInfo* info = builtIn ? m_manager->AddImgResInfo(builtIn, L"PNG", 3, 0)
                             : m_manager->AddImgResInfo(vertical ? L"img_scroll_v.png" : L"img_scroll_h.png", 3);
  return info ? info->pImage.get() : nullptr;
}

void MScroll::DrawControl(HDC& dc, CRect) {
  Image* image = BarImage();
  if (!image) return;
  // Three frames: track, hovered thumb, thumb; side by side for a vertical bar, stacked for
  // a horizontal one.
  const bool vertical = IsVertical();
  const int fw = vertical ? image->GetWidth() / 3 : image->GetWidth();
  const int fh = vertical ? image->GetHeight() : image->GetHeight() / 3;
  auto piece = [&](const CRect& dst, int frame) {
    const int sx = vertical ? frame * fw : 0, sy = vertical ? 0 : frame * fh;
    if (vertical) MRender::DrawImageFrameMID(dc, image, dst, sx, sy, fw, fh, 0, kCap, 0, kCap);
    else MRender::DrawImageFrameMID(dc, image, dst, sx, sy, fw, fh, kCap, 0, kCap, 0);
  };
  piece(m_rect, 0);
  // The thumb uses frame 1 while it is hovered or dragged, and frame 2 otherwise.
  piece(m_thumb, m_state ? 1 : 2);
}

}  // namespace Tessel
