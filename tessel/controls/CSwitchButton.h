#pragma once
// An on/off switch: the on or the off image (each a strip of the usual four states). A click
// flips it and reports the new state.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class CSwitchButton : public MButtonBase {
 public:
  CSwitchButton(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Both images through the window's image cache; 1 when both were read.
  int SetImage(const wchar_t* onFile, const wchar_t* offFile, int count);
  int GetStateCount() const override { return 8; }
  int GetFrameIndex() const override;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnPress(UINT, CPoint) override {}
  void OnClick(UINT flags, CPoint pt) override;

 private:
  struct Strip {
    Image* image = nullptr;
    int frameWidth = 0, frameHeight = 0;
  };
  Strip Load(const wchar_t* file, int count);

  Strip m_on, m_off;
  int m_count = 4;
};

}  // namespace Tessel
