/*
 * Implements the shared drawing helpers on cairo, each HDC being a cairo context. Images are
 * painted from Image surfaces through clipped and, when sizes differ, scaled sources. Text goes
 * through a Pango layout built for each call. Drawing on a caller's context is bracketed by
 * cairo_save/cairo_restore, so its clip, transform, operator and source come back unchanged.
 * Colours arrive as packed ARGB, or as COLORREFs converted through Color::FromCOLORREF.
 */
#include "tessel/render/MRender.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>

#include "tessel/base/Utf8.h"

namespace Tessel {
namespace {

// Unpacks 0xAARRGGBB into cairo's 0–1 channels, so 0x80FF0000 becomes red at alpha 128/255.
void SetColour(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

// Fills the current path when asked, then outlines it.
void FillAndStroke(cairo_t* cr, Color border, float penWidth, bool fill, Color fillColour) {
  if (fill) {
    SetColour(cr, fillColour.GetValue());
    // The preserve variant keeps the path, so the stroke below outlines the same shape.
    cairo_fill_preserve(cr);
  }
  SetColour(cr, border.GetValue());
  cairo_set_line_width(cr, penWidth);
  cairo_stroke(cr);
}

// The library's own images: the default scroll-bar strips, drawn rather than shipped.
cairo_surface_t* BuiltInScrollImage(UINT id) {
  // Id 101 is the horizontal strip; any other id gets the vertical one.
  const bool horizontal = id == 101;
  const int w = horizontal ? 22 : 12, h = horizontal ? 20 : 72;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Three frames: track, thumb (hover), thumb; side by side for the vertical bar, stacked
  // for the horizontal one.
  static const uint32_t kFrames[] = {0x40FFFFFF, 0xFF10A8FD, 0xFF8A8A8A};
  for (int f = 0; f < 3; ++f) {
    SetColour(cr, kFrames[f]);
    // For the 22×20 strip h/3 is 6, so bands start at y 1, 7 and 13, each 4 high; the 12×72 strip
    // gets three 4-wide full-height columns.
    if (horizontal) cairo_rectangle(cr, 0, f * (h / 3) + 1, w, h / 3 - 2);
    else cairo_rectangle(cr, f * (w / 3), 0, w / 3, h);
    cairo_fill(cr);
  }
  // Only the context is released; the surface's reference passes to the caller.
  cairo_destroy(cr);
  return s;
}

PangoLayout* MakeLayout(cairo_t* cr, const Font& font, const wchar_t* text) {
  // Measuring layouts, made without a context, share one Pango context per thread, built on first
  // use on the default cairo font map.
  static thread_local PangoContext* measuring = nullptr;
  PangoLayout* layout;
  if (cr) {
    layout = pango_cairo_create_layout(cr);
  } else {
    if (!measuring) measuring = pango_font_map_create_context(pango_cairo_font_map_get_default());
    layout = pango_layout_new(measuring);
  }
  PangoFontDescription* desc = Fonts::Describe(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // Underline is applied to the whole text as an attribute; the list is unref'd once the layout
  // holds it.
  if (font.style & FontStyleUnderline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  const std::string utf8 = ToUtf8(text ? text : L"");
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  return layout;
}

void ShowLayout(cairo_t* cr, PangoLayout* layout, const CRect& rect, UINT format, uint32_t argb) {
  // The low two bits carry DT_CENTER (1) or DT_RIGHT (2), and bits 4 and 8 the vertical flag;
  // DrawString's 0/1/2 and 0/4/8 values rely on this.
  const UINT h = format & 3;
  pango_layout_set_alignment(layout, h == DT_CENTER ? PANGO_ALIGN_CENTER : h == DT_RIGHT ? PANGO_ALIGN_RIGHT
                                                                                          : PANGO_ALIGN_LEFT);
  // The width makes alignment, wrapping and ellipsizing take effect; a negative rectangle width
  // counts as 0.
  pango_layout_set_width(layout, std::max(0, rect.Width()) * PANGO_SCALE);
  if (format & DT_WORDBREAK && !(format & DT_SINGLELINE)) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    // Single-paragraph mode keeps line breaks in the text from starting new lines.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (format & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  int lw = 0, lh = 0;
  pango_layout_get_pixel_size(layout, &lw, &lh);
  const UINT v = format & 0xC;
  // A 30-high rect with a 16-high layout puts the top at rect.top + 7 when centred, or rect.bottom
  // - 16 at the bottom.
  const int y = v == DT_VCENTER ? rect.top + (rect.Height() - lh) / 2 : v == DT_BOTTOM ? rect.bottom - lh : rect.top;
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  // Text spilling outside the rectangle is clipped away.
  cairo_clip(cr);
  SetColour(cr, argb);
  cairo_move_to(cr, rect.left, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// Paints dstRect a row (a column) at a time with what `source` sets, its alpha falling or
// rising from a to b percent transparency; returns the last alpha used.
template <typename SetSource>
int Transition(HDC& dst, const CRect& dstRect, int a, int b, bool vertical, const SetSource& source) {
  const int n = vertical ? dstRect.Height() : dstRect.Width();
  // An empty span or a null target draws nothing and returns 0.
  if (n <= 0 || !dst) return 0;
  // hi and lo are the opacities for the smaller and larger percentage. With a=0, b=100 over 5
  // pixels, hi is 255, lo 0 and step 51, so the rows get 255, 204, 153, 102, 51 and 51 is
  // returned; a > b climbs from lo instead.
  const int hi = 255 - 255 * std::min(a, b) / 100;
  const int lo = 255 * (100 - std::max(a, b)) / 100;
  const double step = static_cast<double>(hi - lo) / n;
  int alpha = 0;
  for (int i = 0; i < n; ++i) {
    alpha = static_cast<int>(a < b ? hi - i * step : lo + i * step) & 0xFF;
    cairo_save(dst);
    if (vertical) cairo_rectangle(dst, dstRect.left, dstRect.top + i, dstRect.Width(), 1);
    else cairo_rectangle(dst, dstRect.left + i, dstRect.top, 1, dstRect.Height());
    cairo_clip(dst);
    // The source is set for each row because cairo_restore drops it along with the clip.
    source();
    cairo_paint_with_alpha(dst, alpha / 255.0);
    cairo_restore(dst);
  }
  return alpha;
}

int Transition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int a, int b, bool vertical) {
  if (!src) return 0;
  cairo_surface_t* surface = cairo_get_target(src);
  return Transition(dst, dstRect, a, b, vertical, [&] {
    // Offsetting by both origins puts srcRect's top-left on dstRect's top-left, pixel for pixel,
    // unscaled.
    cairo_set_source_surface(dst, surface, dstRect.left - srcRect.left, dstRect.top - srcRect.top);
  });
}

}  // namespace

HINSTANCE MRender::LibraryInstance() {
  // Only the address matters: one value per process that resource loading compares against to tell
  // library requests from program ones.
  static int marker;
  return &marker;
}

std::unique_ptr<Image> MRender::LoadImageFromFile(const CString& path) { return Image::FromFile(path); }

std::unique_ptr<Image> MRender::LoadIconFromFile(const CString& path) { return Image::FromFile(path); }

std::unique_ptr<Image> MRender::LoadImageFromIDResource(UINT id, const CString& type, HINSTANCE instance) {
  const bool fromProgram = instance != LibraryInstance();
  std::vector<uint8_t> bytes;
  if (ManagerBase::FindResource(id, type, fromProgram, &bytes)) return Image::FromMemory(bytes.data(), bytes.size());
  // Library ids 101 and 102 fall back to the drawn scroll strips when no resource is found;
  // program ids have no fallback.
  if (!fromProgram && (id == 101 || id == 102)) return Image::FromSurface(BuiltInScrollImage(id));
  return nullptr;
}

void MRender::DrawImage(HDC dc, Image* image, const CRect& dst, int sx, int sy, int sw, int sh) {
  if (!dc || !image || sw <= 0 || sh <= 0 || dst.Width() <= 0 || dst.Height() <= 0) return;
  // Clamp the source to the image so stretched edges never sample outside it.
  CRect src;
  // A source rectangle with no overlap with the image draws nothing.
  if (!src.IntersectRect(CRect(sx, sy, sx + sw, sy + sh), CRect(0, 0, image->GetWidth(), image->GetHeight()))) return;
  cairo_surface_t* surface = image->Surface();
  cairo_save(dc);
  cairo_rectangle(dc, dst.left, dst.top, dst.Width(), dst.Height());
  cairo_clip(dc);
  // Equal sizes paint unscaled, shifted so the image's (sx, sy) lands on dst's top-left.
  if (dst.Width() == sw && dst.Height() == sh) {
    cairo_set_source_surface(dc, surface, dst.left - sx, dst.top - sy);
    cairo_paint(dc);
  } else {
    // Otherwise a sub-surface view of the source rectangle is scaled into dst; a 10×10 source into
    // 30×20 scales by 3 and 2.
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_translate(dc, dst.left, dst.top);
    cairo_scale(dc, static_cast<double>(dst.Width()) / sw, static_cast<double>(dst.Height()) / sh);
    cairo_set_source_surface(dc, sub, 0, 0);
    // PAD repeats edge pixels past the view's border, so filtering at stretched edges blends in no
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(dc), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(dc), CAIRO_FILTER_GOOD);
    cairo_paint(dc);
    cairo_surface_destroy(sub);
  }
  cairo_restore(dc);
}

void MRender::DrawImage(HDC dc, Image* image, int x, int y) {
  // Draws the whole image at its own size with its top-left at (x, y).
  if (!image) return;
  DrawImage(dc, image, CRect(x, y, x + image->GetWidth(), y + image->GetHeight()), 0, 0, image->GetWidth(),
            image->GetHeight());
}

void MRender::DrawImageFrame(HDC dc, Image* image, const CRect& dst, int sx, int sy, int sw, int sh, int c) {
  DrawImageFrameMID(dc, image, dst, sx, sy, sw, sh, c, c, c, c);
}

void MRender::DrawImageFrameMID(HDC dc, Image* image, const CRect& d, int sx, int sy, int sw, int sh, int l, int t,
                                int r, int b) {
  if (!dc || !image) return;
  l = std::max(l, 0), t = std::max(t, 0), r = std::max(r, 0), b = std::max(b, 0);
  // For a 30-wide source with l = r = 10 and a 100-wide destination, smw is 10 and dmw 80: corners
  // keep 10 pixels, top and bottom edges stretch 10 to 80, and the centre stretches both ways.
  // Pieces of zero or negative size are skipped by DrawImage.
  const int smw = sw - l - r, smh = sh - t - b;           // source middle
  const int dmw = d.Width() - l - r, dmh = d.Height() - t - b;  // destination middle
  // Order: top-left, left, bottom-left, top, top-right, right, bottom-right, bottom, centre.
  DrawImage(dc, image, CRect(d.left, d.top, d.left + l, d.top + t), sx, sy, l, t);
  DrawImage(dc, image, CRect(d.left, d.top + t, d.left + l, d.top + t + dmh), sx, sy + t, l, smh);
  DrawImage(dc, image, CRect(d.left, d.bottom - b, d.left + l, d.bottom), sx, sy + sh - b, l, b);
  DrawImage(dc, image, CRect(d.left + l, d.top, d.left + l + dmw, d.top + t), sx + l, sy, smw, t);
  DrawImage(dc, image, CRect(d.right - r, d.top, d.right, d.top + t), sx + sw - r, sy, r, t);
  DrawImage(dc, image, CRect(d.right - r, d.top + t, d.right, d.top + t + dmh), sx + sw - r, sy + t, r, smh);
  DrawImage(dc, image, CRect(d.right - r, d.bottom - b, d.right, d.bottom), sx + sw - r, sy + sh - b, r, b);
  DrawImage(dc, image, CRect(d.left + l, d.bottom - b, d.left + l + dmw, d.bottom), sx + l, sy + sh - b, smw, b);
  DrawImage(dc, image, CRect(d.left + l, d.top + t, d.left + l + dmw, d.top + t + dmh), sx + l, sy + t, smw, smh);
}

int MRender::DrawVerticalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int a, int b) {
  return Transition(dst, src, dstRect, srcRect, a, b, true);
}

int MRender::DrawHorizontalTransition(HDC& dst, HDC& src, const CRect& dstRect, const CRect& srcRect, int a, int b) {
  return Transition(dst, src, dstRect, srcRect, a, b, false);
}

int MRender::DrawColorTransition(HDC& dst, const CRect& rect, DWORD argb, int a, int b, bool vertical) {
  // One pixel of the colour, repeated: blended exactly as a layer filled with it would be.
  cairo_surface_t* pixel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(pixel);
  // A new image surface starts transparent, so an ARGB value with alpha byte 0 leaves the pixel
  // transparent, since DrawColor skips it.
  DrawColor(cr, CRect(0, 0, 1, 1), argb);
  cairo_destroy(cr);
  const int alpha = Transition(dst, rect, a, b, vertical, [&] {
    cairo_set_source_surface(dst, pixel, rect.left, rect.top);
    // REPEAT tiles the pixel over the whole rectangle, wherever the row clip falls.
    cairo_pattern_set_extend(cairo_get_source(dst), CAIRO_EXTEND_REPEAT);
  });
  cairo_surface_destroy(pixel);
  return alpha;
}

void MRender::DrawRightBottomTransition(HDC& dst, HDC& src, CRect rect, int size, DWORD) {
  if (!dst || !src || size <= 0) return;
  cairo_surface_t* source = cairo_get_target(src);
  // A corner square whose alpha falls off with the distance from the bottom-right corner.
  cairo_pattern_t* mask = cairo_pattern_create_radial(rect.right, rect.bottom, 0, rect.right, rect.bottom, size);
  // Stops run from opaque at the corner to transparent at radius size; parts of the square farther
  // out get nothing.
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_save(dst);
  cairo_rectangle(dst, rect.right - size, rect.bottom - size, size, size);
  cairo_clip(dst);
  // The source sits at the origin, so src and dst pixels share coordinates.
  cairo_set_source_surface(dst, source, 0, 0);
  cairo_mask(dst, mask);
  cairo_restore(dst);
  cairo_pattern_destroy(mask);
}

CPoint MRender::GetOriginPoint(int areaW, int areaH, int w, int h, UINT halign, UINT valign) {
  // halign 1 centres and 2 right-aligns, valign 4 centres and 8 bottom-aligns, anything else gives
  // 0; a 16-wide item in a 40-wide area gets x 12.
  const int x = halign == 1 ? (areaW - w) / 2 : halign == 2 ? areaW - w : 0;
  const int y = valign == 4 ? (areaH - h) / 2 : valign == 8 ? areaH - h : 0;
  return {x, y};
}

CPoint MRender::GetOriginPoint(CRect area, int w, int h, UINT halign, UINT valign) {
  CPoint p = GetOriginPoint(area.Width(), area.Height(), w, h, halign, valign);
  // This overload returns absolute coordinates, shifted 2 pixels down.
  return {area.left + p.x, area.top + p.y + 2};
}

CSize MRender::GetTextBounds(const Font& font, UINT format, int width, const wchar_t* text) {
  PangoLayout* layout = MakeLayout(nullptr, font, text);
  // Wrapping needs both a positive width and DT_WORDBREAK; otherwise lines break only at the
  // text's own line breaks.
  if (width > 0 && (format & DT_WORDBREAK)) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(pango_layout_get_context(layout), pango_layout_get_font_description(layout), nullptr);
  // Height is the font's ascent plus descent times the line count, not the layout's own extents.
  const double line = static_cast<double>(pango_font_metrics_get_ascent(metrics) +
                                          pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  const int lines = std::max(1, pango_layout_get_line_count(layout));
  g_object_unref(layout);
  const double height = line * lines;
  const int w = static_cast<int>(std::ceil(static_cast<double>(logical.width) / PANGO_SCALE));
  // A fractional line height rounds up generously, a whole one gets one pixel of air.
  const int h = static_cast<int>(height != std::floor(height) ? height + 4 : height + 1);
  // Two lines of 14.6 give 29.2, so h is 33; two of 15 give 30, so h is 31. Width is the logical
  // width rounded up.
  return {w, h};
}

CSize MRender::GetTextBounds(const Font& font, UINT format, const wchar_t* text) {
  return GetTextBounds(font, format, 0, text);
}

CSize MRender::GetTextBounds(const Font& font, const wchar_t* text) { return GetTextBounds(font, 0, 0, text); }

void MRender::DrawTextW(HDC dc, CRect& rect, const wchar_t* text, DWORD colour, HFONT font, UINT format) {
  if (!dc || !text) return;
  // A null font falls back to ManagerBase's font name and font width, style 0.
  const Font fallback{ManagerBase::GetFontName(), ManagerBase::GetFontWidth(), 0};
  PangoLayout* layout = MakeLayout(dc, font ? *font : fallback, text);
  ShowLayout(dc, layout, rect, format, Color::FromCOLORREF(colour).GetValue());
  g_object_unref(layout);
}

void MRender::DrawString(HDC dc, const CRect& rect, const wchar_t* text, const Font& font, Color colour, UINT halign,
                         UINT valign) {
  if (!dc || !text || !*text) return;
  PangoLayout* layout = MakeLayout(dc, font, text);
  // DT_SINGLELINE is forced, so DrawString never wraps; halign and valign are masked to their DT_
  // bits.
  ShowLayout(dc, layout, rect, (halign & 3) | (valign & 0xC) | DT_SINGLELINE, colour.GetValue());
  g_object_unref(layout);
}

void MRender::DrawColor(HDC dc, const RECT& rect, DWORD argb) {
  // A colour with alpha byte 0 is skipped outright; other alphas blend over what is there.
  if (!dc || (argb >> 24) == 0) return;
  cairo_save(dc);
  SetColour(dc, argb);
  cairo_rectangle(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(dc);
  cairo_restore(dc);
}

void MRender::FillSolidRect(HDC& dc, const RECT* rect, DWORD colour) {
  if (!rect) return;
  FillSolidRect(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void MRender::FillSolidRect(HDC& dc, int x, int y, int cx, int cy, DWORD colour) {
  if (!dc) return;
  cairo_save(dc);
  // SOURCE replaces the pixels, alpha included, instead of blending over them.
  cairo_set_operator(dc, CAIRO_OPERATOR_SOURCE);
  SetColour(dc, Color::FromCOLORREF(colour).GetValue());
  cairo_rectangle(dc, x, y, cx, cy);
  cairo_fill(dc);
  cairo_restore(dc);
}

void MRender::DrawGradient(HDC dc, const RECT& r, DWORD from, DWORD to, bool vertical, int) {
  // The two alpha bytes are averaged into one opacity over opaque stops; 0xFF… to 0x80… gives 191.
  const int alpha = ((from >> 24) + (to >> 24)) / 2;
  if (!dc || alpha == 0) return;
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, r.top, 0, r.bottom)
                                : cairo_pattern_create_linear(r.left, 0, r.right, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, ((from >> 16) & 0xFF) / 255.0, ((from >> 8) & 0xFF) / 255.0, (from & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, ((to >> 16) & 0xFF) / 255.0, ((to >> 8) & 0xFF) / 255.0, (to & 0xFF) / 255.0);
  cairo_save(dc);
  cairo_rectangle(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(dc);
  cairo_set_source(dc, p);
  cairo_paint_with_alpha(dc, alpha / 255.0);
  cairo_restore(dc);
  cairo_pattern_destroy(p);
}

void MRender::DrawRoundRectange(HDC dc, float x, float y, float w, float h, float divisor, Color border,
                                float penWidth, bool fill, Color fillColour) {
  if (!dc || w <= 0 || h <= 0 || divisor <= 0) return;
  // w 100, h 40, divisor 4 give radii 12.5 and 5, kept elliptical; w 200 gives 25 against 5, more
  // than 10 apart, so both become 5.
  double rx = w / divisor / 2, ry = h / divisor / 2;
  if (std::fabs(rx - ry) > 10) rx = ry = std::min(rx, ry);
  // No radius exceeds half its side, so opposite corners cannot overlap.
  rx = std::min<double>(rx, w / 2), ry = std::min<double>(ry, h / 2);
  auto corner = [&](double cx, double cy, double a0, double a1) {
    cairo_save(dc);
    cairo_translate(dc, cx, cy);
    // Scaling only while the arc is added keeps the later stroke unstretched; the 0.01 floor keeps
    // the matrix invertible when a radius is 0.
    cairo_scale(dc, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(dc, 0, 0, 1, a0, a1);
    cairo_restore(dc);
  };
  cairo_save(dc);
  cairo_new_path(dc);
  // Corners run clockwise from top-right; cairo_arc joins each to the previous one with a straight
  // edge.
  corner(x + w - rx, y + ry, -M_PI / 2, 0);
  corner(x + w - rx, y + h - ry, 0, M_PI / 2);
  corner(x + rx, y + h - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(dc);
  FillAndStroke(dc, border, penWidth, fill, fillColour);
  cairo_restore(dc);
}

void MRender::DrawEllipse(HDC dc, const CRect& rect, Color border, float penWidth, bool fill, Color fillColour) {
  if (!dc || rect.IsRectEmpty()) return;
  cairo_save(dc);
  cairo_new_path(dc);
  cairo_save(dc);
  cairo_translate(dc, rect.left + rect.Width() / 2.0, rect.top + rect.Height() / 2.0);
  cairo_scale(dc, rect.Width() / 2.0, rect.Height() / 2.0);
  // The matrix is restored before stroking, so the pen width stays unscaled.
  cairo_arc(dc, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(dc);
  FillAndStroke(dc, border, penWidth, fill, fillColour);
  cairo_restore(dc);
}

void MRender::DrawLine(HDC dc, int x1, int y1, int x2, int y2, Color colour, float width, bool dashed) {
  if (!dc) return;
  cairo_save(dc);
  SetColour(dc, colour.GetValue());
  cairo_set_line_width(dc, width);
  if (dashed) {
    // Dashes scale with the pen: 3 widths on, 2 off.
    const double dash[] = {3.0 * width, 2.0 * width};
    cairo_set_dash(dc, dash, 2, 0);
  }
  // Half-pixel offsets keep odd-width lines on whole pixels.
  const double off = std::fmod(width, 2.0) == 1.0 ? 0.5 : 0.0;
  // Only odd whole widths get the shift; width 1 at x 3 strokes at 3.5 and covers column 3
  // exactly.
  cairo_move_to(dc, x1 + off, y1 + off);
  cairo_line_to(dc, x2 + off, y2 + off);
  cairo_stroke(dc);
  cairo_restore(dc);
}

void MRender::DrawRectangle(HDC&, const CRect&, int, int, int) {}

HDC MRender::CreateARGB32Bitmap(int cx, int cy) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(cx, 1), std::max(cy, 1));
  cairo_t* cr = cairo_create(s);
  cairo_surface_destroy(s);  // the context keeps its target alive
  return cr;
}

void MRender::DeleteDC(HDC dc) {
  // Destroying the context drops the last reference to a surface made by CreateARGB32Bitmap.
  if (dc) cairo_destroy(dc);
}

void MRender::BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy) {
  if (!dst || !src || cx <= 0 || cy <= 0) return;
  cairo_save(dst);
  cairo_set_operator(dst, CAIRO_OPERATOR_SOURCE);
  // The offset puts src's (sx, sy) at dst's (x, y); SOURCE copies alpha too, so transparent source
  // pixels clear the destination.
  cairo_set_source_surface(dst, cairo_get_target(src), x - sx, y - sy);
  cairo_rectangle(dst, x, y, cx, cy);
  cairo_fill(dst);
  cairo_restore(dst);
}

void MRender::AlphaBlend(HDC dst, const CRect& d, HDC src, const CRect& s, int alpha) {
  if (!dst || !src || d.IsRectEmpty() || s.IsRectEmpty() || alpha <= 0) return;
  cairo_save(dst);
  cairo_rectangle(dst, d.left, d.top, d.Width(), d.Height());
  cairo_clip(dst);
  cairo_translate(dst, d.left, d.top);
  // Scaling maps srcRect onto dstRect, a 50-wide source into 100 doubling it; alpha above 255 is
  // capped.
  cairo_scale(dst, static_cast<double>(d.Width()) / s.Width(), static_cast<double>(d.Height()) / s.Height());
  cairo_set_source_surface(dst, cairo_get_target(src), -s.left, -s.top);
  cairo_paint_with_alpha(dst, std::min(alpha, 255) / 255.0);
  cairo_restore(dst);
}

void MRender::CheckAlphaColor(DWORD& colour) {
  // Zero RGB becomes blue 1 with alpha kept: 0xFF000000 turns into 0xFF000001.
  if ((colour & 0x00FFFFFF) == 0) colour = (colour & 0xFF000000) | 0x000001;
}

int MRender::SaveBitmapToFile(HDC dc, const CString& path) {
  if (!dc) return 0;
  cairo_surface_t* s = cairo_get_target(dc);
  // Flushing pushes pending drawing into the surface before its pixels are written; returns 1 on
  // success, 0 otherwise.
  cairo_surface_flush(s);
  return cairo_surface_write_to_png(s, ToUtf8(path).c_str()) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

}  // namespace Tessel
