/*
 * Draws the button as its title alone, in one of four colours chosen by the button state.
 */
#include "tessel/controls/CTextButton.h"

#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CTextButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CTextButton", ControlFactory::kBothFactories)};

}  // namespace

CTextButton::CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButtonBase(parent, id, rect, title, visible, enabled) {}

void CTextButton::SetTextButtonColor(Color normal, Color hover, Color pressed, Color disabled) {
  // The order matches the state index: normal, hover, pressed, disabled.
  m_colours[0] = normal, m_colours[1] = hover, m_colours[2] = pressed, m_colours[3] = disabled;
  UpdateControl(1);
}

// Checked states 4 to 7 reuse the same four colours through state % 4.
void CTextButton::DrawState(HDC& cache, const CRect& slice, int state) { DrawTitle(cache, slice, GetStateColor(state)); }

}  // namespace Tessel
