#pragma once
// A picture: the first frame of an image, drawn in one of six ways. The image is read from
// the skin folder (or the program's resources) and belongs to the picture.

#include <memory>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

enum enumShowMode {
  SHOW_MODE_NORMAL = 0,  // natural size, placed by the alignment
  SHOW_MODE_TILE = 1,
  SHOW_MODE_STRETCH = 2,
  SHOW_MODE_FRAME = 3,      // nine-grid with one corner size
  SHOW_MODE_FRAME_MID = 4,  // nine-grid with four margins
  SHOW_MODE_CUSTOM = 5      // a source rectangle stretched over the control
};

class MPicture : public MControlFont {
 public:
  MPicture(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Replaces the image; 1 on success, 0 on failure (the picture then has no image).
  int SetImage(const wchar_t* file, int frameCount) override;
  int SetImage(UINT resourceId, CString type, int frameCount) override;
  // 0 when nothing changes (the same mode and, for mode 3, the same corner).
  int SetShowMode(enumShowMode mode, int corner);
  int SetShowModeMID(int left, int top, int right, int bottom);
  void SetCustomRect(CRect rect);
  enumShowMode GetShowMode() const { return m_mode; }
  int HasImage() const { return m_picture != nullptr; }

  void DrawControl(HDC& dc, CRect clip) override;

 private:
  int TakeImage(std::unique_ptr<Image> image, int frameCount, const CString& path);
  void DrawPicture(HDC dc, const CRect& area);

  std::unique_ptr<Image> m_picture;
  enumShowMode m_mode = SHOW_MODE_NORMAL;
  int m_corner = 4;
  int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
  CRect m_custom;
};

}  // namespace Tessel
