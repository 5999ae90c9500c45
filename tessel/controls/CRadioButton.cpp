#include "tessel/controls/CRadioButton.h"

#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CRadioButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CRadioButton", ControlFactory::kBothFactories)};

}  // namespace

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

int CRadioButton::SetCheck(int check) {
  const int before = m_checked;
  MButtonBase::SetCheck(check);
  if (m_checked && !before) ResetGroupCheck();
  return m_checked;
}

// An already checked radio button stays checked (and the click is still reported).
void CRadioButton::Toggle() { SetCheck(1); }

}  // namespace Tessel
