#include "Brand.h"

#include "Canvas.h"

#include <cmath>

namespace skins {

namespace {

constexpr const char* WordmarkFont = "Open Sans Extrabold";

// The head faces right, drawn on a 100-unit grid inside the hexagon: a long wedge of a
// beak and a shaggy throat make it a raven rather than any bird.
void ravenHead(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 22, 62);
    cairo_curve_to(cr, 22, 38, 36, 24, 53, 24);
    cairo_curve_to(cr, 61, 24, 67, 26.5, 72, 30.5);
    cairo_line_to(cr, 95, 46);
    cairo_line_to(cr, 74, 52.5);
    cairo_curve_to(cr, 66, 56, 62, 62, 63, 71);
    cairo_line_to(cr, 65, 82);
    cairo_line_to(cr, 55, 75);
    cairo_line_to(cr, 48, 86);
    cairo_line_to(cr, 41, 76);
    cairo_line_to(cr, 32, 84);
    cairo_line_to(cr, 30, 72);
    cairo_close_path(cr);
}

}  // namespace

void drawEmblem(cairo_t* cr, double x, double y, double size)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 100.0, size / 100.0);

    regularPolygon(cr, 50, 50, 47, 6, 30);
    fillVertical(cr, 0x3CC2FF, 0x0A5E93, 3, 97);
    regularPolygon(cr, 50, 50, 41, 6, 30);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, 0xFFFFFF, 0.35);
    cairo_stroke(cr);

    ravenHead(cr);
    fillVertical(cr, 0x2E343A, 0x0C0E10, 24, 86);
    ravenHead(cr);
    setColour(cr, 0x06080A);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The gape line and the eye give the silhouette its face.
    cairo_move_to(cr, 74, 43);
    cairo_line_to(cr, 90, 46.5);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, 0x6FCBFF, 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, 57, 36, 4.4, 0, 2 * M_PI);
    setColour(cr, colour::Highlight);
    cairo_fill(cr);
    cairo_arc(cr, 57.6, 36, 1.9, 0, 2 * M_PI);
    setColour(cr, 0x06080A);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawWordmark(cairo_t* cr, double x, double y, double w, double h, double px)
{
    cairo_save(cr);
    textPath(cr, "CORVID", WordmarkFont, 800, px, x, y, w, h, Align::Centre, px * 0.12);
    fillVertical(cr, 0xFFFFFF, 0xAFBAC2, y + (h - px) / 2, y + (h + px) / 2);
    cairo_restore(cr);
}

}  // namespace skins
