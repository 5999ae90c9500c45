#pragma once
// The light zones over the mouse picture: each zone an ellipse (relative to the control)
// filled with its colour. Colours change without a repaint; the page repaints once it has
// set them all (UpdateControl).

#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

class MouseLight : public MPanel {
 public:
  MouseLight(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"MouseLight"; }

  // Appends a zone with colour 0; returns count - 1.
  int AddItem(int areaId, CRect ellipse);
  // COLORREF 0x00BBGGRR; a bad index changes nothing.
  void SetLightColor(int index, COLORREF colour);
  // 0 for a bad index (the second argument is not used).
  COLORREF GetLightColor(int index, COLORREF = 0) const;
  int DeleteAllItems();
  int GetItemCount() const;

  void DrawControl(HDC& dc, CRect clip) override;

 private:
  struct Zone {
    int areaId;
    COLORREF colour;
    CRect ellipse;
  };
  mutable std::mutex m_itemLock;
  std::vector<Zone> m_zones;
};

}  // namespace Tessel
