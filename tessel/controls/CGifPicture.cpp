#include "tessel/controls/CGifPicture.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CGifPicture, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"CGifPicture", ControlFactory::kBothFactories)};

}  // namespace

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  SetRunTimer(1);
}

int CGifPicture::SetImage(const wchar_t* file, int) {
  ImgResInfo* info = m_manager ? m_manager->AddImgResInfo(file, 1) : nullptr;
  Image* image = info ? info->pImage.get() : nullptr;
  m_running = 0;
  m_frame = 0;
  m_ticks = 0;
  m_frameCount = image ? image->GetFrameCount() : 0;
  m_image = m_frameCount > 0 ? image : nullptr;
  m_frameWidth = m_image ? m_image->GetWidth() : 0;
  m_frameHeight = m_image ? m_image->GetHeight() : 0;
  m_imagePath = m_image ? file : L"";
  UpdateControl(1);
  return m_image ? 1 : 0;
}

int CGifPicture::SetRunState(int run, int frame) {
  if (!m_image || m_frameCount <= 1) return 0;
  m_frame = frame;
  m_ticks = 0;
  m_running = run ? 1 : 0;
  UpdateControl(1);
  return 1;
}

int CGifPicture::OnControlTimer() {
  // On the animation timer's thread: only counters change here, and the repaint request
  // is carried out by the window's thread.
  if (!m_running || m_frameCount <= 1) return 0;
  if (++m_ticks % kTicksPerFrame) return 0;
  const int next = m_frame + 1;
  m_frame = next >= m_frameCount || next < 0 ? 0 : next;
  UpdateControl(1);
  return 1;
}

int CGifPicture::OnControlMouseMove(UINT, CPoint pt) {
  const bool inside = m_rect.PtInRect(pt) != 0;
  if (m_mouseActive && m_enabled && !m_pressedInside && m_image && m_frameCount > 1 && inside != (m_running != 0))
    SetRunState(inside ? 1 : 0, 0);
  return inside ? 1 : 0;
}

void CGifPicture::DrawControl(HDC& dc, CRect) {
  if (!m_image) return;
  const int frame = m_frame;
  // The image is shared through the cache; its active frame is chosen right before drawing
  // (drawing happens on the window's thread only).
  if (m_frameCount > 1 && frame >= 0 && frame < m_frameCount) m_image->SelectActiveFrame(frame);
  MRender::DrawImage(dc, m_image, m_rect, 0, 0, m_image->GetWidth(), m_image->GetHeight());
}

}  // namespace Tessel
