#pragma once
// The battery gauge: the outline at its natural size, the fill cut to the level, and either
// the charging icon beside the outline or the level as "N%" over it. Levels outside 0..100
// are held at the nearer end. The level may be set from any thread (the device worker
// reports it); the window's thread draws it.

#include <memory>
#include <mutex>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class BatteryCtrl : public MControlFont {
 public:
  static constexpr int kFontSize = 14, kIconGap = 5;

  BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"BatteryCtrl"; }

  // The outline, read from the skin folder; 0 when it cannot be read.
  int SetImage(const wchar_t* file, int count) override;
  // Always 1; an image that cannot be read is simply not drawn.
  int SetBatteryIcon(const wchar_t* fill, const wchar_t* charging);
  // A change of either repaints with redraw.
  void SetBatteryInfo(int level, int charging);
  int GetLevel() const;
  int IsCharging() const;
  CString GetControlTitle() override;
  // The width of the fill shown, in pixels.
  int GetFillWidth() const;

  void DrawControl(HDC& dc, CRect clip) override;

 private:
  // The title: "N%" when not charging and not empty, else nothing. Under m_stateLock.
  void ShowLevel();
  int FillWidth(int level, int charging) const;

  mutable std::mutex m_stateLock;  // level, charging flag and title
  int m_level = 100;
  int m_charging = 0;
  std::unique_ptr<Image> m_outline, m_fill, m_chargingIcon;
};

}  // namespace Tessel
