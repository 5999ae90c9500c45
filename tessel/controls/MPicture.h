#pragma once
// A picture: the first frame of an image, drawn in one of six ways. The image is read from
// the skin folder (or the program's resources) and belongs to the picture.

#include <memory>

#include "tessel/controls/MControlFont.h"
#include "tessel/render/PictureStyle.h"

namespace Tessel {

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
  enumShowMode GetShowMode() const { return m_style.mode; }
  int HasImage() const { return m_picture != nullptr; }

  void DrawControl(HDC& dc, CRect clip) override;

 protected:
  int TakeImage(std::unique_ptr<Image> image, int frameCount, const CString& path);

  std::unique_ptr<Image> m_picture;
  PictureStyle m_style;
};

}  // namespace Tessel
