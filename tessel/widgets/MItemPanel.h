#pragma once
// What the mouse picture's call-outs (MouseCtrl) and the button list (MouseKeyCtrl) share:
// items with a hit area each, a hover and a selected index, and the mouse rules
//   move     the item under the point becomes the hover item (repaint with redraw on change);
//   press    inside: selection := hover, notify code 1 (hover, 0);
//   release  inside while there is a selection: selection := hover, notify code 2 (hover, 0).
// A press on empty space selects nothing and reports index -1 (0xFFFFFFFF as the UINT
// wParam). The parent must ignore -1 rather than make item 0 current.
//
// A derived control keeps its items under m_itemLock and answers HitTest under it; the lock
// is never held while a notification goes out or a repaint is requested.

#include <mutex>

#include "tessel/controls/MPanel.h"

namespace Tessel {

class MItemPanel : public MPanel {
 public:
  MItemPanel(MObject* parent, UINT id, CRect rect, int visible = 1);

  // Selection; a change repaints with redraw. Any index outside the items counts as -1.
  void SetSelectItem(int index);
  int GetSelectItem() const { return m_select; }
  int GetHoverItem() const { return m_hover; }
  virtual int GetItemCount() const = 0;
  void SetScaleValue(float scale);
  float GetScaleValue() const { return m_scale; }

  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 protected:
  // The item whose hit area holds the point (relative to the control), -1 for none.
  virtual int HitTest(CPoint local) const = 0;
  // Called after the items were emptied: hover and selection are -1 again.
  void ForgetIndexes() { m_hover = m_select = -1; }
  bool IsLit(int index) const { return index == m_hover || index == m_select; }

  mutable std::mutex m_itemLock;
  int m_hover = -1;
  int m_select = -1;
  float m_scale = 1.0f;
};

}  // namespace Tessel
