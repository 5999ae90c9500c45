/*
 * Implements a key-assignment panel of fixed tiles: a top row of icon tiles from kFunctionTiles
 * followed by keyboard tiles from kKeyTiles. Each tile is a KeyFuncItem with a code and a
 * rectangle relative to the control. InitItemInfo builds the tiles. Hit testing, tooltips and
 * drawing all use those rectangles, offset by m_rect or by the cache slice. m_hover, m_pressed,
 * m_checked and m_tip index into m_items, and m_itemLock guards the vector wherever it is read or
 * changed.
 */
#include "tessel/widgets/KeyFuncControl.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<KeyFuncControl, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"KeyFuncControl", ControlFactory::kPanelFactory)};

constexpr DWORD kTileFill = 0xFF515151, kTileOutline = 0xFFB4B4B4;
constexpr int kIconSize = 20;

// An icon tile's code and skin-relative icon file; its position comes from its order in the table.
struct FunctionTile {
  int code;
  const wchar_t* icon;
};
// Left to right along the top row, 43 x 28 at a pitch of 48.
constexpr FunctionTile kFunctionTiles[] = {
    {249, L"icon//icon_pc.png"},          {242, L"icon//icon_cal.png"},          {240, L"icon//icon_email.png"},
    {232, L"icon//icon_multimedia.png"},  {238, L"icon//icon_playpause.png"},    {236, L"icon//icon_stop.png"},
    {237, L"icon//icon_pre.png"},         {239, L"icon//icon_next.png"},         {233, L"icon//icon_vol_down.png"},
    {234, L"icon//icon_vol_up.png"},      {235, L"icon//icon_vol_mute.png"},     {241, L"icon//icon_home.png"},
    {246, L"icon//icon_web_refresh.png"}, {245, L"icon//icon_web_stop.png"},     {243, L"icon//icon_web_backward.png"},
    {244, L"icon//icon_web_foreward.png"}, {248, L"icon//icon_favorites.png"},   {247, L"icon//icon_web_search.png"},
};

// A keyboard tile's label, code and rectangle in pixels relative to the control.
struct KeyTile {
  const wchar_t* text;
  int code, left, right, top, bottom;
};
// HID keyboard usages, row by row.
constexpr KeyTile kKeyTiles[] = {
    {L"Esc", 41, 0, 36, 38, 66}, {L"F1", 58, 78, 114, 38, 66}, {L"F2", 59, 117, 153, 38, 66},
    {L"F3", 60, 156, 192, 38, 66}, {L"F4", 61, 195, 231, 38, 66}, {L"F5", 62, 260, 296, 38, 66},
    {L"F6", 63, 299, 335, 38, 66}, {L"F7", 64, 338, 374, 38, 66}, {L"F8", 65, 377, 413, 38, 66},
    {L"F9", 66, 442, 478, 38, 66}, {L"F10", 67, 481, 517, 38, 66}, {L"F11", 68, 520, 556, 38, 66},
    {L"F12", 69, 559, 595, 38, 66}, {L"Print", 70, 616, 652, 38, 66}, {L"Scroll Lock", 71, 655, 691, 38, 66},
    {L"Pause", 72, 694, 730, 38, 66},
    {L"~", 53, 0, 36, 76, 104}, {L"1", 30, 39, 75, 76, 104}, {L"2", 31, 78, 114, 76, 104},
    {L"3", 32, 117, 153, 76, 104}, {L"4", 33, 156, 192, 76, 104}, {L"5", 34, 195, 231, 76, 104},
    {L"6", 35, 234, 270, 76, 104}, {L"7", 36, 273, 309, 76, 104}, {L"8", 37, 312, 348, 76, 104},
    {L"9", 38, 351, 387, 76, 104}, {L"0", 39, 390, 426, 76, 104}, {L"-", 45, 429, 465, 76, 104},
    {L"=", 46, 468, 504, 76, 104}, {L"Back", 42, 507, 595, 76, 104}, {L"Ins", 73, 616, 652, 76, 104},
    {L"Home", 74, 655, 691, 76, 104}, {L"PgUp", 75, 694, 730, 76, 104}, {L"NumLock", 83, 750, 786, 76, 104},
    {L"/", 84, 789, 825, 76, 104}, {L"*", 85, 828, 864, 76, 104}, {L"-", 86, 867, 903, 76, 104},
    {L"Tab", 43, 0, 75, 109, 137}, {L"Q", 20, 78, 114, 109, 137}, {L"W", 26, 117, 153, 109, 137},
    {L"E", 8, 156, 192, 109, 137}, {L"R", 21, 195, 231, 109, 137}, {L"T", 23, 234, 270, 109, 137},
    {L"Y", 28, 273, 309, 109, 137}, {L"U", 24, 312, 348, 109, 137}, {L"I", 12, 351, 387, 109, 137},
    {L"O", 18, 390, 426, 109, 137}, {L"P", 19, 429, 465, 109, 137}, {L"[", 47, 468, 503, 109, 137},
    {L"]", 48, 507, 542, 109, 137}, {L"\\", 49, 546, 595, 109, 137}, {L"Del", 76, 616, 652, 109, 137},
    {L"End", 77, 655, 691, 109, 137}, {L"PgDn", 78, 694, 730, 109, 137}, {L"7", 95, 750, 786, 109, 137},
    {L"8", 96, 789, 825, 109, 137}, {L"9", 97, 828, 864, 109, 137}, {L"+", 87, 867, 903, 109, 170},
    {L"Caps", 57, 0, 85, 142, 170}, {L"A", 4, 88, 124, 142, 170}, {L"S", 22, 127, 163, 142, 170},
    {L"D", 7, 166, 202, 142, 170}, {L"F", 9, 205, 241, 142, 170}, {L"G", 10, 244, 280, 142, 170},
    {L"H", 11, 283, 319, 142, 170}, {L"J", 13, 322, 358, 142, 170}, {L"K", 14, 361, 397, 142, 170},
    {L"L", 15, 400, 436, 142, 170}, {L";", 51, 439, 475, 142, 170}, {L"'", 52, 478, 514, 142, 170},
    {L"Enter", 40, 517, 595, 142, 170}, {L"4", 92, 750, 786, 142, 170}, {L"5", 93, 789, 825, 142, 170},
    {L"6", 94, 828, 864, 142, 170},
    {L"Shift", 225, 0, 101, 175, 203}, {L"Z", 29, 104, 140, 175, 203}, {L"X", 27, 143, 179, 175, 203},
    {L"C", 6, 182, 218, 175, 203}, {L"V", 25, 221, 257, 175, 203}, {L"B", 5, 260, 296, 175, 203},
    {L"N", 17, 299, 335, 175, 203}, {L"M", 16, 338, 374, 175, 203}, {L",<", 54, 377, 413, 175, 203},
    {L".>", 55, 416, 452, 175, 203}, {L"/?", 56, 455, 491, 175, 203}, {L"Shift", 229, 494, 595, 175, 203},
    {L"Up", 82, 655, 691, 175, 203}, {L"1", 89, 750, 786, 175, 203}, {L"2", 90, 789, 825, 175, 203},
    {L"3", 91, 828, 864, 175, 203}, {L"Enter", 88, 867, 903, 175, 236},
    {L"Ctrl", 224, 0, 50, 208, 236}, {L"Win", 227, 53, 103, 208, 236}, {L"Alt", 226, 106, 156, 208, 236},
    {L"Space", 44, 159, 383, 208, 236}, {L"Alt", 230, 386, 436, 208, 236}, {L"Win", 231, 439, 489, 208, 236},
    {L"App", 101, 492, 542, 208, 236}, {L"Ctrl", 228, 545, 595, 208, 236}, {L"Left", 80, 616, 652, 208, 236},
    {L"Down", 81, 655, 691, 208, 236}, {L"Right", 79, 694, 730, 208, 236}, {L"0", 98, 750, 786, 208, 236},
    {L".", 99, 789, 864, 208, 236},
};

// Strokes a 1-pixel outline inset by half a pixel so the line falls on whole pixels inside r.
void Outline(HDC dc, const CRect& r, DWORD colour) {
  MRender::DrawRoundRectange(dc, r.left + 0.5f, r.top + 0.5f, r.Width() - 1.0f, r.Height() - 1.0f, 1000, colour, 1,
                             false, 0);
}

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

void KeyFuncControl::InitItemInfo() {
  // ClearItems takes the lock itself, so it must run before the lock here is taken.
  ClearItems();
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    int position = 0;
    for (const FunctionTile& f : kFunctionTiles) {
      auto item = std::make_unique<KeyFuncItem>();
      item->code = f.code;
      // Icon tiles get no text here; SetItemDesc can add text for the tooltip.
      item->icon = MRender::LoadImageFromFile(Manager::SkinPath(f.icon));
      // Position p gives x = 48·p and a width of 43, so the fourth tile (p 3) spans 144 to 187.
      item->rect = CRect(48 * position, 0, 48 * position + 43, 28);
      m_items.push_back(std::move(item));
      ++position;
    }
    for (const KeyTile& k : kKeyTiles) {
      auto item = std::make_unique<KeyFuncItem>();
      item->text = k.text;
      item->code = k.code;
      item->rect = CRect(k.left, k.top, k.right, k.bottom);
      m_items.push_back(std::move(item));
    }
  }
  UpdateControl(1);
}

void KeyFuncControl::ClearItems() {
  std::lock_guard<std::mutex> g(m_itemLock);
  m_items.clear();
  // All indices are reset, since they would point into the old vector.
  m_hover = m_pressed = m_checked = m_tip = -1;
}

int KeyFuncControl::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_items.size());
}

// Returns the first index whose code matches, or -1 when none does.
int KeyFuncControl::FindItem(int code) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->code == code) return static_cast<int>(i);
  return -1;
}

CRect KeyFuncControl::GetItemRect(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index]->rect : CRect();
}

// Only the first tile with the code gets the text; other tiles are unchanged.
void KeyFuncControl::SetItemDesc(int code, CString text) {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (auto& item : m_items)
    if (item->code == code) {
      item->text = std::move(text);
      return;
    }
}

void KeyFuncControl::SetItemCheckByItemData(int code, int data2, int data3) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_checked = -1;
    // A code of 0 skips the search and only clears the mark. Otherwise, the first tile matching
    // all three values is painted in the select colour.
    for (size_t i = 0; code && i < m_items.size(); ++i) {
      const KeyFuncItem& item = *m_items[i];
      if (item.code == code && item.data2 == data2 && item.data3 == data3) {
        m_checked = static_cast<int>(i);
        break;
      }
    }
  }
  UpdateControl(1);
}

bool KeyFuncControl::GetCurItemData(int&, int& code, int& data2, int& data3, CString& text) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  // Copies the pressed tile's data; returns false when no tile is pressed, and the outputs are
  // then left untouched.
  if (m_pressed < 0 || m_pressed >= static_cast<int>(m_items.size())) return false;
  const KeyFuncItem& item = *m_items[m_pressed];
  code = item.code, data2 = item.data2, data3 = item.data3, text = item.text;
  return true;
}

int KeyFuncControl::TileAt(CPoint pt) const {
  // Converts the point to control-relative coordinates, then returns the first tile containing it,
  // or -1 in the gaps between tiles.
  const CPoint local(pt.x - m_rect.left, pt.y - m_rect.top);
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->rect.PtInRect(local)) return static_cast<int>(i);
  return -1;
}

void KeyFuncControl::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const Font font = GetTitleFont();
    const DWORD select = Manager::GetSelectColor();
    std::lock_guard<std::mutex> g(m_itemLock);
    for (size_t i = 0; i < m_items.size(); ++i) {
      const KeyFuncItem& item = *m_items[i];
      const int index = static_cast<int>(i);
      CRect r = item.rect;
      r.OffsetRect(slice.left, slice.top);
      // The checked tile is filled with the select colour; every other tile gets the fixed tile
      // fill.
      MRender::DrawColor(cache, r, index == m_checked ? select : kTileFill);
      Outline(cache, r, kTileOutline);
      const bool lit = index == m_hover || index == m_pressed;
      CRect content = r;
      // A hovered or pressed tile gets a second outline shifted one pixel down and right, and its
      // content moves with it.
      if (lit) {
        CRect shifted = r;
        shifted.OffsetRect(1, 1);
        Outline(cache, shifted, select);
        content.OffsetRect(1, 1);
      }
      if (item.icon) {
        // Centres the 20-pixel icon. In a 43 × 28 tile this gives left + 11 and top + 4.
        const int x = content.left + (content.Width() - kIconSize) / 2;
        const int y = content.top + (content.Height() - kIconSize) / 2;
        MRender::DrawImage(cache, item.icon.get(), CRect(x, y, x + kIconSize, y + kIconSize), 0, 0, kIconSize,
                           kIconSize);
      } else if (!item.text.empty()) {
        MRender::DrawString(cache, content, item.text.c_str(), font, m_textColor, DT_CENTER, DT_VCENTER);
      }
    }
  });
}

void KeyFuncControl::SetHover(int hover) {
  // Repaints only when the hovered tile actually changes.
  if (hover == m_hover) return;
  m_hover = hover;
  UpdateControl(1);
}

void KeyFuncControl::ShowTip(int tile) {
  // Shows a tooltip once for each tile entered. Tiles with codes up to kLastKeyCode, or with no
  // text, get none. The rectangle is moved into window coordinates before SetTooltip.
  if (tile < 0 || tile == m_tip) return;
  CString text;
  CRect rect;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    const KeyFuncItem& item = *m_items[tile];
    if (item.code <= kLastKeyCode || item.text.empty()) return;
    text = item.text;
    rect = item.rect;
  }
  rect.OffsetRect(m_rect.left, m_rect.top);
  m_tip = tile;
  SetTooltip(text, rect);
}

int KeyFuncControl::OnControlMouseMove(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  // When the pointer leaves the control, the arrow cursor is restored only if a tile was hovered,
  // any tooltip is cleared and the hover is reset.
  if (!m_rect.PtInRect(pt)) {
    if (m_hover >= 0) Win::SetCursor(IDC_ARROW);
    if (m_tip >= 0) ClearTooltip();
    m_tip = -1;
    SetHover(-1);
    return 0;
  }
  const int tile = TileAt(pt);
  // Entering a different tile clears the previous tooltip first, so ShowTip can show the new one.
  // The cursor becomes a hand over tiles and an arrow in the gaps.
  if (tile != m_hover) {
    if (m_tip >= 0) ClearTooltip();
    m_tip = -1;
    Win::SetCursor(tile >= 0 ? IDC_HAND : IDC_ARROW);
    SetHover(tile);
  }
  // Called on every move; ShowTip returns at once when the tile already has its tooltip.
  ShowTip(tile);
  return 1;
}

int KeyFuncControl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!IsEnabled() || !m_rect.PtInRect(pt)) return 0;
  m_hover = TileAt(pt);
  // m_pressed may be -1 for a press in a gap and is still sent as code 1 in wParam. It remains set
  // until the next press, and GetCurItemData reads it.
  m_pressed = m_hover;
  SendMessageW(1, static_cast<UINT>(m_pressed), 0);
  UpdateControl(1);
  return 1;
}

}  // namespace Tessel
