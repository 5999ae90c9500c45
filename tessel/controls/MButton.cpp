/*
 * Draws the push button's states for MButtonBase's render cache and keeps an optional icon strip
 * that subclasses draw through DrawIcon; the registration lets the control factory create it by
 * name.
 */
#include "tessel/controls/MButton.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"MButton", ControlFactory::kBothFactories)};

constexpr Color kDisabledText = 0xFF808080;

}  // namespace

MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButtonBase(parent, id, rect, title, visible, enabled) {}

int MButton::SetIconImage(const wchar_t* file, int count) {
  // A null or empty file clears the icon.
  m_icon = file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
  m_iconCount = std::max(count, 1);
  // Equal frames side by side: a 120-wide strip with count 4 gives 30-pixel frames; a count below
  // 1 counts as 1.
  m_iconWidth = m_icon ? m_icon->GetWidth() / m_iconCount : 0;
  m_iconHeight = m_icon ? m_icon->GetHeight() : 0;
  UpdateControl(1);
  return m_icon ? 1 : 0;
}

void MButton::SetTextRect(CRect rect) {
  m_textRect = rect;
  UpdateControl(1);
}

void MButton::DrawIcon(HDC cache, int x, int y, int state) {
  if (!m_icon || m_iconWidth <= 0) return;
  // Checked states 4 to 7 reuse frames 0 to 3, clamped to the strip: with two frames, pressed and
  // disabled both show frame 1.
  const int frame = std::min(state % 4, m_iconCount - 1);
  MRender::DrawImage(cache, m_icon.get(), CRect(x, y, x + m_iconWidth, y + m_iconHeight), frame * m_iconWidth, 0,
                     m_iconWidth, m_iconHeight);
}

void MButton::DrawState(HDC& cache, const CRect& slice, int state) {
  if (state < m_imageCount) DrawSkinFrame(cache, slice, state, m_frameCorner);
  const CString text = DisplayText();
  if (text.empty()) return;
  CRect area = slice;
  if (!m_textRect.IsRectEmpty()) {
    area = m_textRect;
    // The text rectangle is relative to the control, so it is moved into this state's slice.
    area.OffsetRect(slice.left, slice.top);
  }
  if (state == 2) area.OffsetRect(1, 1);
  MRender::DrawString(cache, area, text.c_str(), GetTitleFont(), state == 3 ? kDisabledText : m_textColor,
                      DT_CENTER, DT_VCENTER);
}

}  // namespace Tessel
