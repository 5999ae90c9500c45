/*
 * Stores the shadow's parameters. Each range-checked setter answers 0 for a value out of range and
 * leaves the stored value as it was. Colour and image are accepted as given, and the show flag is
 * folded to 0 or 1.
 */
#include "tessel/render/MShadow.h"

namespace Tessel {

int MShadow::SetSize(int size) {
  if (size < -35 || size > 35) return 0;
  m_size = size;
  return 1;
}

int MShadow::SetSharpness(int sharpness) {
  if (sharpness < 0 || sharpness > 35) return 0;
  m_sharpness = sharpness;
  return 1;
}

int MShadow::SetDarkness(int darkness) {
  if (darkness < 0 || darkness > 255) return 0;
  m_darkness = darkness;
  return 1;
}

int MShadow::SetPosition(int x, int y) {
  // Both coordinates must be in range before either is stored, so (40, 0) changes neither.
  if (x < -35 || x > 35 || y < -35 || y > 35) return 0;
  m_x = x, m_y = y;
  return 1;
}

int MShadow::SetColor(DWORD colour) {
  m_colour = colour;
  return 1;
}

int MShadow::SetImage(const CString& file, CRect corner) {
  m_image = file, m_corner = corner;
  return 1;
}

int MShadow::SetShow(int show) {
  m_shown = show ? 1 : 0;
  return 1;
}

}  // namespace Tessel
