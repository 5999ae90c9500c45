#pragma once
// The drawing helpers every control shares: image loading, nine-grids, transitions, fills,
// gradients, rounded shapes, lines, text layout and measurement, and memory surfaces.

#include <memory>

#include "tessel/base/ManagerBase.h"
#include "tessel/base/Types.h"
#include "tessel/render/Fonts.h"
#include "tessel/render/Image.h"

namespace Tessel {

class MRender {
 public:
  static std::unique_ptr<Image> LoadImageFromFile(const CString& path);
  // A resource of the program (instance = ManagerBase::m_hInstance or any non-library instance)
  // or of the library (LibraryInstance()); null when missing or undecodable.
  static std::unique_ptr<Image> LoadImageFromIDResource(UINT id, const CString& type, HINSTANCE instance);
  static HINSTANCE LibraryInstance();
  // The icon of a file, for the tray and windows: an .ico file's largest image, or the file
  // itself when it is an image the toolkit decodes. Program files here carry no icon: null.
  static std::unique_ptr<Image> LoadIconFromFile(const CString& path);

  // Draws the source rectangle stretched over the destination rectangle.
  static void DrawImage(HDC dc, Image* image, const CRect& dst, int sx, int sy, int sw, int sh);
  static void DrawImage(HDC dc, Image* image, int x, int y);
  static void DrawImageFrame(HDC dc, Image* image, const CRect& dst, int sx, int sy, int sw, int sh, int corner);
  static void DrawImageFrameMID(HDC dc, Image* image, const CRect& dst, int sx, int sy, int sw, int sh, int left,
                                int top, int right, int bottom);

  // Row-by-row (column-by-column) blend of src over dst from fromPercent to toPercent
  // transparency; returns the last alpha used.
  static int DrawVerticalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int fromPercent,
                                    int toPercent);
  static int DrawHorizontalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int fromPercent,
                                      int toPercent);
  // The same blend of one colour, without a layer to hold it.
  static int DrawColorTransition(HDC& dst, const CRect& rect, DWORD argb, int fromPercent, int toPercent,
                                 bool vertical);
  static void DrawRightBottomTransition(HDC& dst, HDC& src, CRect rect, int size, DWORD colour);

  static CPoint GetOriginPoint(int areaW, int areaH, int w, int h, UINT halign, UINT valign);
  static CPoint GetOriginPoint(CRect area, int w, int h, UINT halign, UINT valign);

  static CSize GetTextBounds(const Font& font, UINT format, const wchar_t* text);
  static CSize GetTextBounds(const Font& font, UINT format, int width, const wchar_t* text);
  static CSize GetTextBounds(const Font& font, const wchar_t* text);

  // Text in a rectangle with DT_* alignment; single line with word ellipsis (DT_SINGLELINE)
  // or word-wrapped (DT_WORDBREAK). `colour` is a COLORREF drawn opaque.
  static void DrawTextW(HDC dc, CRect& rect, const wchar_t* text, DWORD colour, HFONT font, UINT format);
  // Single-line text in an ARGB colour, aligned near (0), centre (1) or far (2) and top (0),
  // centre (4) or bottom (8).
  static void DrawString(HDC dc, const CRect& rect, const wchar_t* text, const Font& font, Color colour,
                         UINT halign, UINT valign);

  static void DrawColor(HDC dc, const RECT& rect, DWORD argb);
  static void FillSolidRect(HDC& dc, const RECT* rect, DWORD colour);
  static void FillSolidRect(HDC& dc, int x, int y, int cx, int cy, DWORD colour);
  static void DrawGradient(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps);
  static void DrawRoundRectange(HDC dc, float x, float y, float w, float h, float divisor, Color border,
                                float penWidth, bool fill, Color fillColour);
  static void DrawEllipse(HDC dc, const CRect& rect, Color border, float penWidth, bool fill, Color fillColour);
  static void DrawLine(HDC dc, int x1, int y1, int x2, int y2, Color colour, float width, bool dashed);
  static void DrawRectangle(HDC& dc, const CRect& rect, int, int, int);

  // Memory surfaces: a context on a new premultiplied ARGB image surface (cleared), freed
  // with DeleteDC.
  static HDC CreateARGB32Bitmap(int cx, int cy);
  static void DeleteDC(HDC dc);
  // Copies (replaces) pixels; AlphaBlend composes with a constant alpha.
  static void BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy);
  static void AlphaBlend(HDC dst, const CRect& dstRect, HDC src, const CRect& srcRect, int alpha);
  static void CheckAlphaColor(DWORD& colour);
  static int SaveBitmapToFile(HDC dc, const CString& path);
};

}  // namespace Tessel
