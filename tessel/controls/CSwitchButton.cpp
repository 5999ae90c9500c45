/*
 * An on/off switch drawn from two image strips, the on strip and the off strip. GetFrameIndex
 * folds the checked state into an eight-way index: the upper four values pick the on strip, and
 * the remainder picks the frame. A click flips the check and reports it.
 */
#include "tessel/controls/CSwitchButton.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CSwitchButton, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"CSwitchButton", ControlFactory::kBothFactories)};

}  // namespace

CSwitchButton::CSwitchButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MButtonBase(parent, id, rect, L"", visible, enabled) {
  SetTabStop(1);
}

CSwitchButton::Strip CSwitchButton::Load(const wchar_t* file, int count) {
  ImgResInfo* info = m_manager && file ? m_manager->AddImgResInfo(file, count) : nullptr;
  // With no manager, no file, or a failed load, the strip stays empty and DrawState draws nothing.
  return info ? Strip{info->pImage.get(), info->nFrameWidth, info->nFrameHeight} : Strip{};
}

int CSwitchButton::SetImage(const wchar_t* onFile, const wchar_t* offFile, int count) {
  m_count = std::max(count, 1);
  m_on = Load(onFile, m_count);
  m_off = Load(offFile, m_count);
  UpdateControl(1);
  return m_on.image && m_off.image ? 1 : 0;
}

int CSwitchButton::GetFrameIndex() const {
  // The states are 0 normal, 1 hover, 2 pressed, 3 disabled. Checked adds 4, so a checked, hovered
  // switch gives 5: on strip, frame 1.
  const int state = !IsEnabled() ? 3 : m_pressed ? 2 : m_hover ? 1 : 0;
  return m_checked ? state + 4 : state;
}

void CSwitchButton::DrawState(HDC& cache, const CRect& slice, int state) {
  const Strip& strip = state >= 4 ? m_on : m_off;
  if (!strip.image || strip.frameWidth <= 0) return;
  // The frame is clamped to the strip's frame count. With count 2, the disabled state 3 draws
  // frame 1.
  const int frame = std::min(state % 4, m_count - 1);
  MRender::DrawImage(cache, strip.image, slice, frame * strip.frameWidth, 0, strip.frameWidth, strip.frameHeight);
}

void CSwitchButton::OnClick(UINT, CPoint) {
  SetCheck(!m_checked);
  // lParam carries the new check, 1 for on and 0 for off.
  SendMessageW(2, 0, m_checked);
}

}  // namespace Tessel
