/*
 * Shows a picture inset by a fixed border, with an optional frame image drawn over it, painted
 * from a two-state cache. A press shifts the picture one pixel, sends code 1, and a release inside
 * the control sends code 2.
 */
#include "tessel/controls/CPhotoFrame.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CPhotoFrame, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"CPhotoFrame", ControlFactory::kBothFactories)};

}  // namespace

CPhotoFrame::CPhotoFrame(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPicture(parent, id, rect, visible, enabled) {
  m_style.mode = SHOW_MODE_STRETCH;
}

// Replacing the frame frees the previous one. Passing null clears it, so the picture shows
// unframed and 0 is returned.
int CPhotoFrame::TakeFrame(std::unique_ptr<Image> frame) {
  m_frame = std::move(frame);
  UpdateControl(1);
  return m_frame ? 1 : 0;
}

int CPhotoFrame::SetPhotoFrame(const wchar_t* file) {
  // A null or empty file name clears the frame without touching the disk.
  return TakeFrame(file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr);
}

int CPhotoFrame::SetPhotoFrame(UINT resourceId, CString type) {
  return TakeFrame(MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance()));
}

void CPhotoFrame::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 2, m_pressed, [&](HDC& cache, const CRect& slice, int pressed) {
    CRect photo = slice;
    photo.DeflateRect(kBorder, kBorder);
    // pressed is 0 or 1. For a 100x80 slice the photo is 92x72 at (4,4), or at (5,5) while
    // pressed.
    photo.OffsetRect(pressed, pressed);
    if (m_picture) m_style.Draw(cache, m_picture.get(), 0, 0, m_frameWidth, m_frameHeight, photo, m_halign, m_valign);
    if (m_frame)
      MRender::DrawImageFrame(cache, m_frame.get(), slice, 0, 0, m_frame->GetWidth(), m_frame->GetHeight(), kBorder);
  });
}

int CPhotoFrame::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_pressed = 1;
  UpdateControl(0);
  SendMessageW(1, 0, 0);
  return 1;
}

int CPhotoFrame::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_pressed) return 0;
  m_pressed = 0;
  UpdateControl(0);
  // The release is consumed whenever a press was tracked, but code 2 is sent only if the pointer
  // is still over the control.
  if (m_rect.PtInRect(pt)) SendMessageW(2, 0, 0);
  return 1;
}

}  // namespace Tessel
