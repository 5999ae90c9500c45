#pragma once
// The optional drop shadow of a dialog. The program never shows one; this keeps its
// parameters with their ranges so the setters answer as callers expect.

#include "tessel/base/Types.h"

namespace Tessel {

class MShadow {
 public:
  void Create(HWND owner) { m_owner = owner; }
  // Each setter answers 0 for a value out of range and keeps the old one.
  int SetSize(int size);            // -35..35
  int SetSharpness(int sharpness);  // 0..35
  int SetDarkness(int darkness);    // 0..255
  int SetPosition(int x, int y);    // -35..35 each
  int SetColor(DWORD colour);
  int SetImage(const CString& file, CRect corner);
  int SetShow(int show);

  int GetSize() const { return m_size; }
  int GetSharpness() const { return m_sharpness; }
  int GetDarkness() const { return m_darkness; }
  int IsShown() const { return m_shown; }

 private:
  HWND m_owner = nullptr;
  int m_size = 0, m_sharpness = 5, m_darkness = 150, m_x = 5, m_y = 5;
  DWORD m_colour = 0;
  CString m_image;
  CRect m_corner;
  int m_shown = 0;
};

}  // namespace Tessel
