/*
 * Holds a picture's show mode with its corner, margins and custom source rectangle. Draw switches
 * on the mode and passes the frame to the matching MRender image call.
 */
#include "tessel/render/PictureStyle.h"

#include <algorithm>

#include "tessel/render/MRender.h"

namespace Tessel {

bool PictureStyle::SetMode(enumShowMode newMode, int newCorner) {
  // Only mode 3 uses the corner, so for any other mode a repeat of the mode reports no change and
  // keeps the old corner even if a new one is passed.
  if (newMode == mode && (newMode != SHOW_MODE_FRAME || newCorner == corner)) return false;
  mode = newMode;
  corner = newCorner;
  return true;
}

void PictureStyle::SetMargins(int l, int t, int r, int b) {
  // The margins are read only in mode 4, so setting them switches to that mode.
  mode = SHOW_MODE_FRAME_MID;
  left = l, top = t, right = r, bottom = b;
}

void PictureStyle::Draw(HDC dc, Image* image, int sx, int sy, int fw, int fh, const CRect& area, UINT halign,
                        UINT valign) const {
  if (!image || fw <= 0 || fh <= 0) return;
  switch (mode) {
    case SHOW_MODE_NORMAL: {
      // The offset is half the spare width: an area 100 wide with a 40-wide frame gives x = 30,
      // and a frame wider than the area gives a negative offset.
      const int x = halign == DT_LEFT ? 0 : halign == DT_RIGHT ? area.Width() - fw : (area.Width() - fw) / 2;
      const int y = valign == DT_TOP ? 0 : valign == DT_BOTTOM ? area.Height() - fh : (area.Height() - fh) / 2;
      MRender::DrawImage(dc, image, CRect(area.left + x, area.top + y, area.left + x + fw, area.top + y + fh), sx, sy,
                         fw, fh);
      break;
    }
    case SHOW_MODE_TILE:
      for (int y = area.top; y < area.bottom; y += fh)
        for (int x = area.left; x < area.right; x += fw) {
          // The last column and row are cut to what is left of the area, and only that top-left
          // part of the frame is drawn.
          const int w = std::min(fw, static_cast<int>(area.right - x));
          const int h = std::min(fh, static_cast<int>(area.bottom - y));
          MRender::DrawImage(dc, image, CRect(x, y, x + w, y + h), sx, sy, w, h);
        }
      break;
    case SHOW_MODE_STRETCH:
      MRender::DrawImage(dc, image, area, sx, sy, fw, fh);
      break;
    case SHOW_MODE_FRAME:
      MRender::DrawImageFrame(dc, image, area, sx, sy, fw, fh, corner);
      break;
    case SHOW_MODE_FRAME_MID:
      MRender::DrawImageFrameMID(dc, image, area, sx, sy, fw, fh, left, top, right, bottom);
      break;
    case SHOW_MODE_CUSTOM:
      MRender::DrawImage(dc, image, area, custom.left, custom.top, custom.Width(), custom.Height());
      break;
  }
}

}  // namespace Tessel
