/*
 * Holds one owned image for a picture control and paints it in the style's current mode. Both
 * SetImage overloads load an image, from the skin path or a resource, and pass it to TakeImage.
 * TakeImage takes ownership, records the frame size from the frame count and asks for a redraw. In
 * normal mode the image is drawn straight to the target; in every other mode it goes through the
 * control's cache, and PictureStyle decides the layout.
 */
#include "tessel/controls/MPicture.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

// Registers MPicture with the control factory under the name "MPicture" during static
// initialization, for both factories.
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
  // A frame count of 0 or below counts as 1, so the width division below never divides by zero;
  // e.g. a 300-pixel-wide image with 3 frames gives frames 100 pixels wide.
  m_imageCount = std::max(frameCount, 1);
  // m_image gets the same pointer without owning it, and it becomes null when the picture is
  // cleared.
  m_image = m_picture.get();
  m_frameWidth = m_picture ? m_picture->GetWidth() / m_imageCount : 0;
  m_frameHeight = m_picture ? m_picture->GetHeight() : 0;
  m_imagePath = m_picture ? path : CString();
  UpdateControl(1);
  return m_picture ? 1 : 0;
}

int MPicture::SetImage(const wchar_t* file, int frameCount) {
  // A null or empty name clears the picture: TakeImage gets null, resets the sizes and path and
  // returns 0.
  if (!file || !*file) return TakeImage(nullptr, frameCount, L"");
  return TakeImage(MRender::LoadImageFromFile(Manager::SkinPath(file)), frameCount, file);
}

int MPicture::SetImage(UINT resourceId, CString type, int frameCount) {
  return TakeImage(MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance()), frameCount, L"");
}

int MPicture::SetShowMode(enumShowMode mode, int corner) {
  if (!m_style.SetMode(mode, corner)) return 0;
  UpdateControl(1);
  return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  m_style.SetMargins(left, top, right, bottom);
  UpdateControl(1);
  return 1;
}

void MPicture::SetCustomRect(CRect rect) {
  m_style.custom = rect;
  if (m_style.mode == SHOW_MODE_CUSTOM) UpdateControl(1);
}

void MPicture::DrawControl(HDC& dc, CRect) {
  if (!m_picture) return;  // only the background shows
  if (m_style.mode == SHOW_MODE_NORMAL) {
    // At its natural size the image is its own cache: painting it is a copy either way, and
    // a cached copy would double its memory (a window-sized background is 3.4 MB).
    cairo_save(dc);
    cairo_rectangle(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
    cairo_clip(dc);
    m_style.Draw(dc, m_picture.get(), 0, 0, m_frameWidth, m_frameHeight, m_rect, m_halign, m_valign);
    cairo_restore(dc);
    return;
  }
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    m_style.Draw(cache, m_picture.get(), 0, 0, m_frameWidth, m_frameHeight, slice, m_halign, m_valign);
  });
}

}  // namespace Tessel
