#pragma once
// A button that is only its title, coloured by its state.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class CTextButton : public MButtonBase {
 public:
  CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  void SetTextButtonColor(Color normal, Color hover, Color pressed, Color disabled);
  Color GetStateColor(int state) const { return m_colours[state % 4]; }

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;

 private:
  Color m_colours[4] = {0xFECCCCCC, 0xFEFEDB00, 0xFEA0A0A0, 0xFE808080};
};

}  // namespace Tessel
