/*
 * Registers MListBox with both factories and turns on double clicks, so that a double click on a
 * row reports code 3 with the row index.
 */
#include "tessel/controls/MListBox.h"

#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MListBox, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MListBox", ControlFactory::kBothFactories)};

}  // namespace

MListBox::MListBox(MObject* parent, UINT id, CRect rect, int visible) : DListBox(parent, id, rect, visible) {
  SetDblClk(1);
}

int MListBox::OnControlLButtonDblClk(UINT, CPoint pt) {
  const int row = RowAt(pt);
  // Disabled lists and clicks that miss every row are left unhandled.
  if (!m_enabled || row < 0) return 0;
  SendMessageW(3, static_cast<UINT>(row), 0);
  return 1;
}

}  // namespace Tessel
