/*
 * Registers the page class and hit-tests a page through its children only.
 */
#include "tessel/controls/MTabLayout.h"

#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MTabLayout, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MTabLayout", ControlFactory::kBothFactories)};

}  // namespace

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible, 1) {
  SetRunTimer(1);
}

int MTabLayout::OnCheckMouseResponse(UINT, CPoint pt) {
  CPoint content = pt;
  OnMousePointChange(content);
  for (MControl* c : GetControls())
    if (c->PtInRect(IsScrollBar(c) ? pt : content)) return 1;
  return 0;
}

}  // namespace Tessel
