#pragma once
// A container control. This holds its factory operations and child lookup; scrolling and
// layout come with the panel's own controls.

#include "tessel/framework/ControlFactory.h"
#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MPanel : public MControlFont {
 public:
  MPanel(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC&, CRect) override {}

  // Virtual operations added after MControlFont's, in order.
  virtual MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
  virtual MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                  const wchar_t* title, int a, int b);
  virtual MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
  virtual int OnControlKeyUp(UINT, UINT, UINT) { return 0; }

  int IsInitialised() const { return m_initialised; }

 protected:
  int m_initialised = 0;
};

}  // namespace Tessel
