/*
 * Implements a keyboard picture control whose keys live in m_keys, each owned there and guarded by
 * m_itemLock, with its own check state, colour, name and tip lines. Painting copies a render cache
 * holding the window background and the stretched picture, then draws the keys over it: as filled
 * tiles, or as outlines cut from a cached alpha mask and coloured according to the mode. Light
 * frames advance on the shared timer, which runs only while frames exist in mode 102. Mouse
 * handlers track hover and selection, check keys by dragging a rectangle, and notify the owner on
 * release.
 */
#include "tessel/widgets/KeyboardCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/MDialog.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"
#include "tessel/widgets/CKeyboardTips.h"

namespace Tessel {
namespace {

// Constructing this static entry hands the class and its name to ControlFactory when the module is
// initialised.
const ControlFactory::Registration kRow{
    ControlFactory::Entry<KeyboardCtrl, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"KeyboardCtrl", ControlFactory::kBothFactories)};

constexpr DWORD kTileFill = 0xFF007ACC, kDragColour = 0xFF4CFF29;
constexpr Color kOutline = 0xFF10A8FD, kText = 0xFFF5F5F5, kShadow = 0xFF505050;
constexpr float kDivisor = 12, kPen = 2;
// Mouse steps of 20 px or less are absorbed during a drag, a selection under 6 px in either
// direction checks nothing, and an icon shown under a name sits 20 px above the tile's bottom.
constexpr int kDragSlack = 20, kMinSelection = 6, kIconLift = 20;
// Notification codes sent through SendMessageW for left release, right release and the end of a
// frame-select drag.
constexpr UINT kLeftRelease = 2, kRightRelease = 5, kFrameSelected = 24;

// The alpha defaults to full strength; the light and music modes pass a lower one.
Color Opaque(COLORREF c, uint8_t alpha = 0xFF) { return Color::FromCOLORREF(c, alpha); }

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

// The tips window and the mask surface are owned here, so both are released with the control.
KeyboardCtrl::~KeyboardCtrl() {
  if (m_tips) m_tips->DestroyWindow();
  if (m_mask) cairo_surface_destroy(m_mask);
}

void KeyboardCtrl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // FollowAnimation does nothing without a manager, so the timer can only be registered once the
  // base class has set one.
  FollowAnimation();
  SetControlRect(m_rect);
}

// The shared animation timer runs for the picture only while it has light frames to play: an
// idle window's process then sleeps instead of waking for every tick.
void KeyboardCtrl::FollowAnimation() {
  // InitControl calls this again once a manager exists.
  if (!m_manager) return;
  bool plays = false;
  {
    // The frame count is written under this lock by SetLightModeData and ClearItem.
    std::lock_guard<std::mutex> g(m_itemLock);
    plays = m_mode == kLightFrames && m_frameCount > 0;
  }
  if (plays) m_manager->AddMTimer(this);
  else m_manager->DeleteFSTimer(this);
}

void KeyboardCtrl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // The picture is centred horizontally only when both the control and the image size are known.
  // Example: a width of 800 and an image width of 700 give an offset of 50; an image 100 px wider
  // than the control gives -50. The default offsets of 6 are replaced here.
  if (!rect.IsRectEmpty() && m_imageWidth && m_imageHeight) {
    m_scale = 1.0;
    m_offsetY = 0;
    m_offsetX = (rect.Width() - m_imageWidth) / 2;
  }
  // A repaint with redraw rebuilds the cache, which holds the picture at its new offset.
  UpdateControl(1);
}

// ---- Keys --------------------------------------------------------------------------------

int KeyboardCtrl::AddKeyItem(const wchar_t* name, const wchar_t* text, DWORD keyValue, CRect rect, CString iconFile) {
  // The key is built and its icon loaded before the lock is taken, so file loading never holds
  // m_itemLock.
  auto key = std::make_unique<KEY_INFO>();
  key->keyValue = keyValue;
  key->name = name ? name : L"";
  key->text = text ? text : L"";
  key->rect = rect;
  // An empty icon file leaves the key without an icon; the icon size is kept so DrawKeyTile can
  // centre it.
  if (!iconFile.empty()) key->icon = MRender::LoadImageFromFile(Manager::SkinPath(iconFile));
  if (key->icon) key->iconWidth = key->icon->GetWidth(), key->iconHeight = key->icon->GetHeight();
  std::lock_guard<std::mutex> g(m_itemLock);
  // The stored index equals the key's position, and that position is also the return value.
  key->index = static_cast<int>(m_keys.size());
  m_keys.push_back(std::move(key));
  return static_cast<int>(m_keys.size()) - 1;
}

void KeyboardCtrl::ClearItem() {
  std::lock_guard<std::mutex> g(m_itemLock);
  m_keys.clear();
  // An impossible key count makes the next OutlineMask rebuild even when a mask for zero keys is
  // cached.
  m_maskKeys = static_cast<size_t>(-1);
  m_hover = m_select = -1;
  // A frame count of 0 makes OnControlTimer do nothing and GetLightAlpha return 255 until new
  // light data is set.
  m_frameCount = m_frame = 0;
}

// The pointers stay owned by m_keys and become invalid after ClearItem.
std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  std::vector<KEY_INFO*> out;
  for (const auto& k : m_keys) out.push_back(k.get());
  return out;
}

int KeyboardCtrl::GetKeyCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_keys.size());
}

// The caller must hold m_itemLock; among keys sharing a value, the first one added wins.
KEY_INFO* KeyboardCtrl::FindLocked(DWORD key) const {
  for (const auto& k : m_keys)
    if (k->keyValue == key) return k.get();
  return nullptr;
}

void KeyboardCtrl::SetKeyboardImage(CString file) {
  // An empty file removes the picture; a redraw repaint is needed because the picture lives in the
  // cache.
  m_image = file.empty() ? nullptr : MRender::LoadImageFromFile(Manager::SkinPath(file));
  UpdateControl(1);
}

// The image is stretched to this size when drawn; unlike SetControlRect, this does not repaint.
void KeyboardCtrl::SetWidthAndHeight(int w, int h) {
  m_imageWidth = w, m_imageHeight = h;
  if (!m_rect.IsRectEmpty()) {
    m_offsetX = (m_rect.Width() - w) / 2;
    m_offsetY = 0;
    m_scale = 1.0;
  }
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  m_mode = mode;
  // A mode change may start or stop the animation timer.
  FollowAnimation();
  UpdateControl(1);
}

void KeyboardCtrl::SetKeyCheck(DWORD key, int checked) {
  std::lock_guard<std::mutex> g(m_itemLock);
  if (KEY_INFO* k = FindLocked(key)) k->checked = checked;
}

int KeyboardCtrl::GetCheckItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(std::count_if(m_keys.begin(), m_keys.end(), [](const auto& k) { return k->checked != 0; }));
}

void KeyboardCtrl::ResetAllItemCheck() { ResetAllItemCheck(0); }

void KeyboardCtrl::ResetAllItemCheck(int checked) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (auto& k : m_keys) k->checked = checked;
    // Clearing the checks also drops the selection; a plain repaint suffices because keys are
    // drawn over the cached copy.
    m_select = -1;
  }
  UpdateControl(0);
}

void KeyboardCtrl::SetKeyColor(DWORD key, COLORREF colour) {
  std::lock_guard<std::mutex> g(m_itemLock);
  if (KEY_INFO* k = FindLocked(key)) k->colour = colour;
}

COLORREF KeyboardCtrl::GetKeyColor(DWORD key) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  const KEY_INFO* k = FindLocked(key);
  return k ? k->colour : 0;
}

void KeyboardCtrl::ResetAllItemsColor(COLORREF colour) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (auto& k : m_keys) k->colour = colour;
  }
  UpdateControl(0);
}

void KeyboardCtrl::SetAllSelectColor(COLORREF colour) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (size_t i = 0; i < m_keys.size(); ++i)
      if (m_keys[i]->checked || static_cast<int>(i) == m_select) m_keys[i]->colour = colour;
  }
  UpdateControl(0);
}

// A nonzero white argument applies the fixed value to every key; otherwise the given colour is
// applied.
void KeyboardCtrl::SetLightModeColor(int white, COLORREF colour) { ResetAllItemsColor(white ? 0x00FFFFFF : colour); }

void KeyboardCtrl::SetMusicBrightness(int brightness) {
  // Repeating the current brightness leaves the key colours alone; any change resets every key to
  // kToggleColour.
  if (brightness == m_brightness) return;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (auto& k : m_keys) k->colour = kToggleColour;
    m_brightness = brightness;
  }
  UpdateControl(0);
}

void KeyboardCtrl::SetKeyDesc(DWORD key, CString text) {
  std::lock_guard<std::mutex> g(m_itemLock);
  // The name is drawn on tiles, while the text titles the tip, so both change together.
  if (KEY_INFO* k = FindLocked(key)) k->name = k->text = std::move(text);
}

void KeyboardCtrl::SetTipKey(DWORD key, CString line1, CString line2) {
  std::lock_guard<std::mutex> g(m_itemLock);
  if (KEY_INFO* k = FindLocked(key)) k->tip1 = std::move(line1), k->tip2 = std::move(line2);
}

void KeyboardCtrl::ResetTipKey() {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (auto& k : m_keys) k->tip1.clear(), k->tip2.clear();
}

// ---- Light animation ---------------------------------------------------------------------

void KeyboardCtrl::SetLightModeData(const unsigned char* bytes, int count) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    // A null pointer or a count of zero or less clears the light data.
    if (bytes && count > 0)
      m_light.assign(bytes, bytes + count);
    else
      m_light.clear();
    m_frame = m_tick = 0;
    // Frames are bytes divided by keys, so keys must be added first. Example: 900 bytes for 87
    // keys give 10 frames, and the 30 bytes of the partial frame are never read. With no keys
    // there are 0 frames.
    m_frameCount = m_keys.empty() ? 0 : static_cast<int>(m_light.size() / m_keys.size());
  }
  // The timer is started or stopped only after the lock is released.
  FollowAnimation();
  UpdateControl(0);
}

bool KeyboardCtrl::LoadLightFrames(KeyboardLightFrames& source, int lightMode) {
  const std::vector<unsigned char> frames = source.GetFrames(lightMode);
  SetLightModeData(frames.data(), static_cast<int>(frames.size()));
  return m_frameCount > 0;
}

int KeyboardCtrl::GetLightAlpha(int key) const {
  // No lock is taken here; DrawKeys calls this while already holding m_itemLock.
  if (m_frameCount <= 0 || key < 0) return 255;
  // Frame-major layout: in frame 2 with 87 keys, key 5 reads byte 2*87+5 = 179.
  const size_t at = static_cast<size_t>(m_frame) * m_keys.size() + key;
  return at < m_light.size() ? m_light[at] : 255;
}

void KeyboardCtrl::SetLightSpeed(int speed) {
  static constexpr int kTicks[] = {12, 9, 6, 3};
  // Speeds 0 to 3 advance a frame every 12, 9, 6 or 3 timer ticks; any other speed advances every
  // tick. The initial value of 0 also advances every tick, because the pre-increment is never
  // below 0.
  m_ticksPerFrame = speed >= 0 && speed < 4 ? kTicks[speed] : 1;
}

// Only a running light animation repaints by itself: then hover and selection changes wait
// for its next frame. In every other mode they repaint at once.
int KeyboardCtrl::OnControlTimer() {
  // m_animating is cleared on every tick and set again only while frames can advance, and
  // RepaintUnlessAnimating relies on it.
  m_animating = 0;
  if (!IsVisible() || !IsParentVisible() || m_mode != kLightFrames) return 0;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (m_frameCount <= 0) return 0;
    m_animating = 1;
    if (++m_tick < m_ticksPerFrame) return 0;
    m_tick = 0;
    // The frame wraps around: with 10 frames, frame 9 is followed by frame 0.
    m_frame = (m_frame + 1) % m_frameCount;
  }
  // Only the keys' outlines change: the area they cover is all that is painted again.
  UpdateControl(KeysArea(), 0, 0);
  return 1;
}

// ---- Drawing -----------------------------------------------------------------------------

CRect KeyboardCtrl::KeyWindowRect(const KEY_INFO& key) const {
  // Key rectangles are relative to the picture origin, which sits at the centring offsets inside
  // the control.
  CRect r = key.rect;
  r.OffsetRect(m_offsetX + m_rect.left, m_offsetY + m_rect.top);
  return r;
}

void KeyboardCtrl::DrawKeyTile(HDC dc, const KEY_INFO& key, const CRect& r, const Font& font) {
  MRender::DrawColor(dc, r, kTileFill);
  auto shadowed = [&](const CRect& area) {
    CRect shadow = area;
    // The name is drawn first one pixel down and to the right in the shadow colour, then in the
    // text colour on top.
    shadow.OffsetRect(1, 1);
    MRender::DrawString(dc, shadow, key.name.c_str(), font, kShadow, DT_CENTER, DT_VCENTER);
    MRender::DrawString(dc, area, key.name.c_str(), font, kText, DT_CENTER, DT_VCENTER);
  };
  // A name with an icon puts the name above the icon, an icon alone is centred, and a name alone
  // is centred in the whole tile.
  if (key.icon && !key.name.empty()) {
    shadowed(CRect(r.left, r.top, r.right, r.bottom - kIconLift));
    MRender::DrawImage(dc, key.icon.get(), r.left + (r.Width() - key.iconWidth) / 2, r.bottom - kIconLift);
  } else if (key.icon) {
    MRender::DrawImage(dc, key.icon.get(), r.left + (r.Width() - key.iconWidth) / 2,
                       r.top + (r.Height() - key.iconHeight) / 2);
  } else {
    shadowed(r);
  }
}

// The window pixels under the control and the keyboard picture change rarely: they are the
// control's render cache (redrawn on a repaint with redraw). The keys are drawn over a copy
// of it at every paint, so an animation frame or a hover change costs one copy and one
// outline per key.
void KeyboardCtrl::DrawControl(HDC& dc, CRect) {
  // The picture belongs only to modes 101 to 104, and only when an image is loaded.
  const bool picture = m_mode >= kOutlined && m_mode <= kMusic && m_image;
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    if (!picture) return;
    // The picture goes at the slice origin plus the centring offsets, stretched from its full size
    // to the set width and height.
    const int x = slice.left + m_offsetX, y = slice.top + m_offsetY;
    MRender::DrawImage(cache, m_image.get(), CRect(x, y, x + m_imageWidth, y + m_imageHeight), 0, 0,
                       m_image->GetWidth(), m_image->GetHeight());
  });
  // Tile mode draws keys without a picture, while a picture mode without an image stops at the
  // background.
  if (m_mode != kTiles && !picture) return;
  cairo_save(dc);
  // Clipping to the control keeps keys placed partly outside it from painting over neighbouring
  // controls.
  cairo_rectangle(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
  cairo_clip(dc);
  DrawKeys(dc, m_rect.left + m_offsetX, m_rect.top + m_offsetY);
  cairo_restore(dc);
  if (m_mode == kOutlined && m_dragging) {
    // The rectangle is normalised so that dragging up or to the left still draws it, and it is
    // drawn after the clip is restored.
    const CRect r(std::min(m_pressPoint.x, m_currentPoint.x), std::min(m_pressPoint.y, m_currentPoint.y),
                  std::max(m_pressPoint.x, m_currentPoint.x), std::max(m_pressPoint.y, m_currentPoint.y));
    MRender::DrawLine(dc, r.left, r.top, r.right, r.top, kDragColour, 2, true);
    MRender::DrawLine(dc, r.right, r.top, r.right, r.bottom, kDragColour, 2, true);
    MRender::DrawLine(dc, r.right, r.bottom, r.left, r.bottom, kDragColour, 2, true);
    MRender::DrawLine(dc, r.left, r.bottom, r.left, r.top, kDragColour, 2, true);
  }
}

void KeyboardCtrl::DrawKeys(HDC dc, int ox, int oy) {
  std::lock_guard<std::mutex> g(m_itemLock);
  if (m_mode == kTiles) {
    Font font = GetTitleFont();
    // The title font is scaled by m_scale, which every setter here keeps at 1, giving a size of
    // 10.
    font.size = static_cast<int>(10 * m_scale);
    for (const auto& k : m_keys) {
      CRect r = k->rect;
      r.OffsetRect(ox, oy);
      // Shrinking each tile by one pixel leaves a gap between adjacent keys.
      r.DeflateRect(1, 1);
      DrawKeyTile(dc, *k, r, font);
    }
    return;
  }
  // These offsets are the centring offsets, so the cached mask stays valid while the picture keeps
  // its place.
  cairo_surface_t* mask = OutlineMask(ox - m_rect.left, oy - m_rect.top);
  if (!mask) return;
  for (size_t i = 0; i < m_keys.size(); ++i) {
    const KEY_INFO& k = *m_keys[i];
    const int index = static_cast<int>(i);
    Color colour;
    if (m_mode == kOutlined) {
      // Outlined mode draws only checked, hovered or selected keys.
      if (!k.checked && index != m_hover && index != m_select) continue;
      colour = kOutline;
    } else if (m_mode == kLightFrames) {
      const int alpha = GetLightAlpha(index);
      if (!alpha) continue;  // a key that is dark in this frame
      colour = Opaque(0xFFFF00, static_cast<uint8_t>(alpha));
    } else {
      // Mode 103 uses full alpha; mode 104 uses the brightness clamped to 0..255, so 300 becomes
      // 255.
      colour = Opaque(k.colour, m_mode == kMusic ? static_cast<uint8_t>(std::clamp(m_brightness, 0, 255)) : 0xFF);
    }
    // The key's outline from the mask, in its colour: only the pixels around the key.
    cairo_save(dc);
    // The mask holds every key's outline, so each key is clipped to its rectangle widened by the
    // pen to paint only its own outline in its colour.
    cairo_rectangle(dc, k.rect.left + ox - kPen, k.rect.top + oy - kPen, k.rect.Width() + 2 * kPen,
                    k.rect.Height() + 2 * kPen);
    cairo_clip(dc);
    cairo_set_source_rgba(dc, colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0,
                          colour.GetA() / 255.0);
    // The mask is relative to the control, so it is placed at the control's origin.
    cairo_mask_surface(dc, mask, m_rect.left, m_rect.top);
    cairo_restore(dc);
  }
}

CRect KeyboardCtrl::KeysArea() const {
  CRect area;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    for (const auto& k : m_keys) area.UnionRect(area, KeyWindowRect(*k));
  }
  // Widening by the pen includes the outlines, which are drawn centred on the key edges.
  area.InflateRect(static_cast<int>(kPen), static_cast<int>(kPen));
  CRect inside;
  // When the keys miss the control entirely, the whole control is repainted.
  return inside.IntersectRect(area, m_rect) ? inside : m_rect;
}

cairo_surface_t* KeyboardCtrl::OutlineMask(int ox, int oy) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return nullptr;
  // The mask is rebuilt only when its origin, the control size or the key count change.
  if (m_mask && m_maskOrigin == CPoint(ox, oy) && m_maskSize == CSize(w, h) && m_maskKeys == m_keys.size())
    return m_mask;
  if (m_mask) cairo_surface_destroy(m_mask);
  // An alpha-only surface: outlines drawn in an opaque colour become full coverage, which DrawKeys
  // then tints per key.
  m_mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(m_mask);
  for (const auto& k : m_keys)
    MRender::DrawRoundRectange(cr, k->rect.left + ox, k->rect.top + oy, k->rect.Width(), k->rect.Height(), kDivisor,
                               0xFFFFFFFF, kPen, false, 0);
  cairo_destroy(cr);
  // Cairo drawing must be flushed before the surface is used as a mask source.
  cairo_surface_flush(m_mask);
  m_maskOrigin = CPoint(ox, oy), m_maskSize = CSize(w, h), m_maskKeys = m_keys.size();
  return m_mask;
}

// ---- Mouse -------------------------------------------------------------------------------

int KeyboardCtrl::KeyAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt)) return -1;
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_keys.size(); ++i)
    if (KeyWindowRect(*m_keys[i]).PtInRect(pt)) return static_cast<int>(i);
  return -1;
}

// While the animation runs, its next frame repaints and shows the change, so no repaint is issued
// here.
void KeyboardCtrl::RepaintUnlessAnimating() {
  if (!m_animating) UpdateControl(0);
}

void KeyboardCtrl::CalFrameSelect() {
  CRect selection(std::min(m_pressPoint.x, m_currentPoint.x), std::min(m_pressPoint.y, m_currentPoint.y),
                  std::max(m_pressPoint.x, m_currentPoint.x), std::max(m_pressPoint.y, m_currentPoint.y));
  // Example: a press at (100,100) and a pointer at (104,200) give a width of 4, so every key is
  // unchecked.
  if (selection.Width() < kMinSelection || selection.Height() < kMinSelection) selection = CRect();
  std::lock_guard<std::mutex> g(m_itemLock);
  // Every key's check is rewritten, so keys leaving the rectangle become unchecked during the
  // drag.
  for (auto& k : m_keys) k->checked = !selection.IsRectEmpty() && KeyWindowRect(*k).Intersects(selection) ? 1 : 0;
}

void KeyboardCtrl::EndDrag() {
  if (!m_dragging) return;
  m_dragging = false;
  UpdateControl(0);
}

int KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint pt) {
  if (!IsEnabled()) return 0;
  const bool inside = m_rect.PtInRect(pt);
  // Dragging needs frame select enabled, a button held, the pointer inside, and a press made
  // inside the control.
  if ((flags & (MK_LBUTTON | MK_RBUTTON)) && m_frameSelect && inside && m_pressArmed) {
    // m_currentPoint only follows steps of more than 20 px, so the first step must leave the press
    // point by more than that and the rectangle grows in jumps.
    if (std::abs(pt.x - m_currentPoint.x) <= kDragSlack && std::abs(pt.y - m_currentPoint.y) <= kDragSlack) return 1;
    m_currentPoint = pt;
    m_dragging = true;
    CalFrameSelect();
    UpdateControl(0);
    return 1;
  }
  int hover = -1;
  if (inside) {
    bool stays = false;
    {
      std::lock_guard<std::mutex> g(m_itemLock);
      // The current hover key is tested first to avoid scanning every key on each move.
      stays = m_hover >= 0 && m_hover < static_cast<int>(m_keys.size()) && KeyWindowRect(*m_keys[m_hover]).PtInRect(pt);
    }
    hover = stays ? m_hover : KeyAt(pt);
  }
  if (hover != m_hover) {
    m_hover = hover;
    if (m_tipsEnabled) {
      KEY_INFO* key = nullptr;
      {
        std::lock_guard<std::mutex> g(m_itemLock);
        if (hover >= 0) key = m_keys[hover].get();
      }
      // A new hovered key shows its tip; leaving every key hides it.
      SetTips(key, CRect(), key != nullptr);
    }
    RepaintUnlessAnimating();
  }
  return inside ? 1 : 0;
}

int KeyboardCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  // A left press ends any drag without sending notification 24.
  EndDrag();
  if (!m_rect.PtInRect(pt)) {
    m_pressArmed = false;
    return 0;
  }
  // Both points restart here, so a following drag is measured from this press.
  m_pressPoint = m_currentPoint = pt;
  m_pressArmed = true;
  const int before = m_select;
  m_hover = KeyAt(pt);
  // A press on a gap between keys selects -1.
  m_select = m_hover;
  if (m_select != before) RepaintUnlessAnimating();
  return 1;
}

int KeyboardCtrl::OnControlLButtonUp(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  EndDrag();
  m_pressArmed = false;
  if (!m_rect.PtInRect(pt)) return 0;
  DWORD value = 0;
  bool toggled = false;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    // The selection is checked against the current count, since ClearItem may have removed keys
    // after the press.
    if (m_select >= 0 && m_select < static_cast<int>(m_keys.size())) {
      KEY_INFO& key = *m_keys[m_select];
      if (m_mode == kKeyColours) {
        // Any nonzero colour toggles to 0, and 0 toggles to kToggleColour.
        key.colour = key.colour ? 0 : kToggleColour;
        toggled = true;
      }
      value = key.keyValue;
    } else {
      m_select = -1;
    }
  }
  if (toggled) UpdateControl(0);
  // A release that selects nothing keeps the previous current key.
  if (m_select >= 0) m_currentKey = static_cast<int>(value);
  // The key reported is the one selected at the press, not the one under the release point:
  // pressing key 3 and releasing over key 7 reports 3.
  SendMessageW(kLeftRelease, static_cast<UINT>(m_select), static_cast<LONG>(value));
  return 1;
}

int KeyboardCtrl::OnControlRButtonDown(UINT, CPoint pt) {
  // Right presses are handled only when frame select is enabled.
  if (!IsEnabled() || !m_frameSelect) return 0;
  if (!m_rect.PtInRect(pt)) {
    m_pressArmed = m_dragging = false;
    return 0;
  }
  m_pressPoint = m_currentPoint = pt;
  m_pressArmed = true;
  return 1;
}

int KeyboardCtrl::OnControlRButtonUp(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  // Ending a drag keeps the checks made by CalFrameSelect and leaves the selection unchanged.
  if (m_dragging) {
    m_dragging = m_pressArmed = false;
    SendMessageW(kFrameSelected, 0, 0);
    UpdateControl(0);
    return 1;
  }
  m_pressArmed = false;
  if (!m_rect.PtInRect(pt)) return 0;
  const int before = m_select;
  m_select = m_hover = KeyAt(pt);
  DWORD value = 0;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (m_select >= 0) value = m_keys[m_select]->keyValue;
  }
  // Unlike a left release, a right release over no key sets the current key to 0.
  m_currentKey = static_cast<int>(value);
  SendMessageW(kRightRelease, static_cast<UINT>(m_select), static_cast<LONG>(value));
  if (m_select != before) UpdateControl(0);
  return 1;
}

// ---- Tips --------------------------------------------------------------------------------

void KeyboardCtrl::SetTips(KEY_INFO* key, CRect, bool show) {
  if (!m_tipsEnabled) return;
  // The tips window is created on the first show and only when a paint window exists; the
  // rectangle argument is not used.
  if (!m_tips && show && m_manager && m_manager->GetPaintWnd()) {
    m_tips = std::make_unique<CKeyboardTips>();
    m_tips->CreateTips(m_manager->GetPaintWnd());
    m_tips->LoadBKImage(L"img_tip_bk.png");
  }
  if (!m_tips) return;
  if (!show || !key) {
    Win::ShowWindow(m_tips->GetSafeHwnd(), SW_HIDE);
    return;
  }
  const CRect r = KeyWindowRect(*key);
  // The tip is anchored at the top centre of the key, converted to screen coordinates when the
  // manager has an owner.
  CPoint anchor((r.left + r.right) / 2, r.top);
  if (MWindow* owner = m_manager->GetOwner()) owner->ClientToScreen(anchor);
  // Keys without tip lines show their text twice, under the fixed label in between.
  if (!key->tip1.empty() || !key->tip2.empty())
    m_tips->SetAirBladderMsg(key->text.c_str(), key->tip1.c_str(), key->tip2.c_str(), anchor);
  else
    m_tips->SetAirBladderMsg(key->text.c_str(), L"Keyboard", key->text.c_str(), anchor);
  Win::ShowWindow(m_tips->GetSafeHwnd(), SW_SHOW);
}

}  // namespace Tessel
