#pragma once
// The value types every toolkit signature uses: rectangles and points in client coordinates,
// wide strings, ARGB colours, and the drawing context (a cairo context).

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tessel/base/WinTypes.h"

namespace Tessel {

using CString = std::wstring;
// A drawing target: every back buffer, render cache and animation cache is a cairo image
// surface with a context on it.
using HDC = cairo_t*;

struct CPoint : POINT {
  CPoint() = default;
  CPoint(int px, int py) { x = px, y = py; }
  CPoint(const POINT& p) { x = p.x, y = p.y; }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CSize : SIZE {
  CSize() = default;
  CSize(int w, int h) { cx = w, cy = h; }
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

struct CRect : RECT {
  CRect() = default;
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& r) : RECT(r) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return !left && !top && !right && !bottom; }
  bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void DeflateRect(int dx, int dy) { left += dx, right -= dx, top += dy, bottom -= dy; }
  void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
  // Both answer whether the result is non-empty, like their Win32 namesakes.
  bool IntersectRect(const RECT& a, const RECT& b) {
    *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) SetRectEmpty();
    return !IsRectEmpty();
  }
  bool UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) *this = rb;
    else if (rb.IsRectEmpty()) *this = ra;
    else
      *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
    return !IsRectEmpty();
  }
  bool Intersects(const RECT& other) const {
    CRect r;
    return r.IntersectRect(*this, other);
  }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

// A 32-bit ARGB drawing colour (0xAARRGGBB).
struct Color {
  uint32_t argb = 0xFF000000;
  constexpr Color() = default;
  constexpr Color(uint32_t value) : argb(value) {}
  constexpr Color(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
      : argb((uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b) {}
  constexpr uint32_t GetValue() const { return argb; }
  constexpr uint8_t GetA() const { return argb >> 24; }
  constexpr uint8_t GetR() const { return (argb >> 16) & 0xFF; }
  constexpr uint8_t GetG() const { return (argb >> 8) & 0xFF; }
  constexpr uint8_t GetB() const { return argb & 0xFF; }
  // The COLORREF (0x00BBGGRR) of the same colour, alpha dropped.
  constexpr COLORREF ToCOLORREF() const { return GetR() | (uint32_t{GetG()} << 8) | (uint32_t{GetB()} << 16); }
  static constexpr Color FromCOLORREF(COLORREF c, uint8_t alpha = 0xFF) {
    return Color(alpha, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  }
  bool operator==(const Color& o) const { return argb == o.argb; }
};

// Font style bits.
enum FontStyle : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4 };
enum TextRenderingHint : int {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5
};

// Text format bits (horizontal and vertical alignment, line handling).
inline constexpr UINT DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_TOP = 0x0, DT_VCENTER = 0x4,
                      DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOPREFIX = 0x800,
                      DT_EDITCONTROL = 0x2000, DT_END_ELLIPSIS = 0x8000, DT_WORD_ELLIPSIS = 0x40000;

}  // namespace Tessel
