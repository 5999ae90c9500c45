#pragma once
// How a picture control lays its image over its rectangle: the six show modes and their
// settings, shared by MPicture, CPhotoFrame and CSliderPicture.

#include "tessel/base/Types.h"
#include "tessel/render/Image.h"

namespace Tessel {

enum enumShowMode {
  SHOW_MODE_NORMAL = 0,  // natural size, placed by the alignment
  SHOW_MODE_TILE = 1,
  SHOW_MODE_STRETCH = 2,
  SHOW_MODE_FRAME = 3,      // nine-grid with one corner size
  SHOW_MODE_FRAME_MID = 4,  // nine-grid with four margins
  SHOW_MODE_CUSTOM = 5      // a source rectangle stretched over the area
};

struct PictureStyle {
  enumShowMode mode = SHOW_MODE_NORMAL;
  int corner = 4;
  int left = 0, top = 0, right = 0, bottom = 0;
  CRect custom;

  // false when nothing changes (the same mode and, for mode 3, the same corner).
  bool SetMode(enumShowMode newMode, int newCorner);
  void SetMargins(int l, int t, int r, int b);
  // Draws the frame (sx, sy, fw, fh) of `image` over `area`; mode 0 places it by the
  // alignment (horizontal 0 left, 2 right, else centred; vertical 0 top, 8 bottom, else
  // centred).
  void Draw(HDC dc, Image* image, int sx, int sy, int fw, int fh, const CRect& area, UINT halign, UINT valign) const;
};

}  // namespace Tessel
