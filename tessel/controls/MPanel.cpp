#include "tessel/controls/MPanel.h"

namespace Tessel {

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

void MPanel::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  m_initialised = 1;
}

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b) {
  return CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MPanel::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                const wchar_t* title, int a, int b) {
  auto control = ControlFactory::Create(ControlFactory::kPanelFactory, parent ? parent : this, className, id, rect,
                                        title, a, b);
  if (!control) return nullptr;
  MObject* owner = control->GetParantObject();
  MControl* raw = AppendChild(kind, std::move(control));
  raw->SetParent(owner);  // the creator chose the notification target
  return raw;
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b) {
  return CreateControl(1, this, className, id, rect, title, a, b);
}

}  // namespace Tessel
