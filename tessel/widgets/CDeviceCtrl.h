#pragma once
// The list of devices: rows 38 pixels high at a pitch of 43, first every connected device
// (skin frame 0, name in the text colour), then every catalogued device that is inactive
// (frame 3, grey name); hidden devices take no row. A press on a row makes its device the
// current one and notifies code 1 (row, 0). The device worker may change the list from its
// own thread; the rows, the counts and the current index are kept under the list's lock.

#include <mutex>
#include <vector>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class CDeviceCtrl : public MControlFont {
 public:
  static constexpr int kRowHeight = 38, kRowPitch = 43;
  enum State { kHidden = 0, kConnected = 1, kInactive = 2 };

  CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"CDeviceCtrl"; }

  // Appends a device, inactive (state 2) or hidden (0); no repaint.
  void AddDevice(CString name, int first, int second, int type, bool inactive);
  // The first device of that type takes the state; a shown state makes it current.
  void SetDeviceState(int type, int state);
  // Hides every device; the current index is remembered but no longer counts.
  void ResetAllState();
  // The current device's type; 0 without a current device or when none is shown.
  int GetCurDeviceType() const;
  int GetConnectCount() const;
  // Makes the first device current, whatever the argument.
  void SetSelectItem(int);
  void ClearList();
  int GetItemCount() const;
  int GetCurrentIndex() const;
  int GetHoverRow() const { return m_hoverRow; }
  // The rows drawn, top to bottom: the device index of each.
  std::vector<int> GetRowOrder() const;

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;

 private:
  struct Device {
    CString name;
    int first, second, type;
    int state;
    bool inactiveAtStart;
  };
  std::vector<int> RowOrderLocked() const;
  int RowAt(CPoint pt) const;

  mutable std::mutex m_itemLock;
  std::vector<Device> m_devices;
  int m_connected = 0;
  int m_hoverRow = -1;
  int m_current = -1;
};

}  // namespace Tessel
