#pragma once
// A picture inside a frame image: the picture is laid out by its show mode inside the
// frame's border and the frame drawn over it; it sinks a pixel while pressed.

#include "tessel/controls/MPicture.h"

namespace Tessel {

class CPhotoFrame : public MPicture {
 public:
  static constexpr int kBorder = 4;

  CPhotoFrame(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // 1 when the frame image was read, else 0 (the picture then shows without a frame).
  int SetPhotoFrame(const wchar_t* file);
  int SetPhotoFrame(UINT resourceId, CString type);
  int IsPressed() const { return m_pressed; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  int TakeFrame(std::unique_ptr<Image> frame);

  std::unique_ptr<Image> m_frame;
  int m_pressed = 0;
};

}  // namespace Tessel
