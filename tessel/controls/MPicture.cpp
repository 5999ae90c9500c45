#include "tessel/controls/MPicture.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MPicture, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MPicture", ControlFactory::kBothFactories)};

}  // namespace

MPicture::MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_imageCount = 1;
}

int MPicture::TakeImage(std::unique_ptr<Image> image, int frameCount, const CString& path) {
  m_picture = std::move(image);
  m_imageCount = std::max(frameCount, 1);
  m_image = m_picture.get();
  m_frameWidth = m_picture ? m_picture->GetWidth() / m_imageCount : 0;
  m_frameHeight = m_picture ? m_picture->GetHeight() : 0;
  m_imagePath = m_picture ? path : CString();
  UpdateControl(1);
  return m_picture ? 1 : 0;
}

int MPicture::SetImage(const wchar_t* file, int frameCount) {
  if (!file || !*file) return TakeImage(nullptr, frameCount, L"");
  return TakeImage(MRender::LoadImageFromFile(Manager::SkinPath(file)), frameCount, file);
}

int MPicture::SetImage(UINT resourceId, CString type, int frameCount) {
  return TakeImage(MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance()), frameCount, L"");
}

int MPicture::SetShowMode(enumShowMode mode, int corner) {
  if (mode == m_mode && (mode != SHOW_MODE_FRAME || corner == m_corner)) return 0;
  m_mode = mode;
  m_corner = corner;
  UpdateControl(1);
  return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  m_mode = SHOW_MODE_FRAME_MID;
  m_marginLeft = left, m_marginTop = top, m_marginRight = right, m_marginBottom = bottom;
  UpdateControl(1);
  return 1;
}

void MPicture::SetCustomRect(CRect rect) {
  m_custom = rect;
  if (m_mode == SHOW_MODE_CUSTOM) UpdateControl(1);
}

void MPicture::DrawControl(HDC& dc, CRect) {
  if (!m_picture) return;  // only the background shows
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) { DrawPicture(cache, slice); });
}

void MPicture::DrawPicture(HDC dc, const CRect& area) {
  Image* image = m_picture.get();
  const int fw = m_frameWidth, fh = m_frameHeight;
  if (fw <= 0 || fh <= 0) return;
  switch (m_mode) {
    case SHOW_MODE_NORMAL: {
      const int x = m_halign == DT_LEFT ? 0 : m_halign == DT_RIGHT ? area.Width() - fw : (area.Width() - fw) / 2;
      const int y = m_valign == DT_TOP ? 0 : m_valign == DT_BOTTOM ? area.Height() - fh : (area.Height() - fh) / 2;
      MRender::DrawImage(dc, image, CRect(area.left + x, area.top + y, area.left + x + fw, area.top + y + fh), 0, 0,
                         fw, fh);
      break;
    }
    case SHOW_MODE_TILE:
      for (int y = area.top; y < area.bottom; y += fh)
        for (int x = area.left; x < area.right; x += fw) {
          const int w = std::min(fw, static_cast<int>(area.right - x)), h = std::min(fh, static_cast<int>(area.bottom - y));
          MRender::DrawImage(dc, image, CRect(x, y, x + w, y + h), 0, 0, w, h);
        }
      break;
    case SHOW_MODE_STRETCH:
      MRender::DrawImage(dc, image, area, 0, 0, fw, fh);
      break;
    case SHOW_MODE_FRAME:
      MRender::DrawImageFrame(dc, image, area, 0, 0, fw, fh, m_corner);
      break;
    case SHOW_MODE_FRAME_MID:
      MRender::DrawImageFrameMID(dc, image, area, 0, 0, fw, fh, m_marginLeft, m_marginTop, m_marginRight,
                                 m_marginBottom);
      break;
    case SHOW_MODE_CUSTOM:
      MRender::DrawImage(dc, image, area, m_custom.left, m_custom.top, m_custom.Width(), m_custom.Height());
      break;
  }
}

}  // namespace Tessel
