// Drawing helpers shared by every skin painter: the theme palette, paths, gradients,
// soft glows and lettering. Painters stay short because the look lives here.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace skins {

// The theme: dark greys around 0x373737, one blue accent and one yellow highlight.
namespace colour {
inline constexpr uint32_t Accent = 0x10A8FD;
inline constexpr uint32_t AccentDeep = 0x0A5E93;
inline constexpr uint32_t Highlight = 0xFFE100;
inline constexpr uint32_t Panel = 0x373737;
inline constexpr uint32_t PanelLight = 0x454545;
inline constexpr uint32_t PanelDark = 0x2B2B2B;
inline constexpr uint32_t Deep = 0x1E1E1E;
inline constexpr uint32_t Line = 0x4C4C4C;
inline constexpr uint32_t Text = 0xE6E6E6;
inline constexpr uint32_t TextDim = 0x9A9A9A;
inline constexpr uint32_t Disabled = 0x5E5E5E;
inline constexpr uint32_t Danger = 0xE8453C;
inline constexpr uint32_t EditField = 0x272522;  // the edit window's own background, 0x222527 as COLORREF
}  // namespace colour

// The four states every 4-frame strip walks through, in strip order.
enum class State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
inline State stateOf(int frame) { return static_cast<State>(frame % 4); }

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
uint32_t mix(uint32_t from, uint32_t to, double t);
uint32_t hsv(double hueDegrees, double saturation, double value);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A rectangle with two opposite corners cut at 45 degrees: the angular "gaming" plate.
void bevelledRect(cairo_t* cr, double x, double y, double w, double h, double cut);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotationDegrees);

void fillVertical(cairo_t* cr, uint32_t top, uint32_t bottom, double y0, double y1, double alpha = 1.0);
void fillHorizontal(cairo_t* cr, uint32_t left, uint32_t right, double x0, double x1, double alpha = 1.0);
// A line that fades out at both ends, for separators and header ornaments.
void fadedLine(cairo_t* cr, double x0, double x1, double y, double width, uint32_t rgb, double alpha);
// Paints a radial light spot: rgb at alpha in the centre, nothing at the radius.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, uint32_t rgb, double alpha);

// Soft glow: whatever `shape` draws is blurred and laid under the current drawing.
template <typename Shape>
void glow(cairo_t* cr, int width, int height, double radius, Shape&& shape);
cairo_surface_t* newLayer(int width, int height);
// Fine noise of +-`amount` levels over the frame (0, 0, width, height): breaks up the
// banding of wide, dark gradients without being seen as texture.
void addGrain(cairo_t* cr, int width, int height, int amount);
void blur(cairo_surface_t* layer, int radius);

enum class Align { Left, Centre, Right };
// Lettering through pango in a box, vertically centred. `family` is a fontconfig name.
void text(cairo_t* cr, const std::string& utf8, const char* family, int weight, double px,
          double x, double y, double w, double h, uint32_t rgb, double alpha = 1.0,
          Align align = Align::Centre, double letterSpacing = 0.0);
// The same text as a path, so that it can be filled with a gradient or used as a glow shape.
void textPath(cairo_t* cr, const std::string& utf8, const char* family, int weight, double px,
              double x, double y, double w, double h, Align align = Align::Centre,
              double letterSpacing = 0.0);

// Writes a surface as PNG, creating the folders on the way; false when it could not be written.
bool writePng(cairo_surface_t* surface, const std::string& path);
bool makeParentFolders(const std::string& path);

template <typename Shape>
void glow(cairo_t* cr, int width, int height, double radius, Shape&& shape)
{
    cairo_surface_t* layer = newLayer(width, height);
    cairo_t* lc = cairo_create(layer);
    shape(lc);
    cairo_destroy(lc);
    blur(layer, static_cast<int>(radius));
    cairo_save(cr);
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(layer);
}

}  // namespace skins
