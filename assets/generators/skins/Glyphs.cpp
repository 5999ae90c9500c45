/*
 * Draws each Glyph as line art on a 24 x 24 unit grid. drawGlyph saves the context, maps the grid
 * onto the target square, and sets the colour, round caps and joins and a line width; draw then
 * picks the glyph's shapes in a switch. The small helpers each start a new sub-path and stroke or
 * fill it at once, so every shape is finished before the next begins and nothing joins across
 * shapes. Widths and radii are in grid units, so they scale with the requested size.
 */
#include "Glyphs.h"

#include "Canvas.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace skins {

namespace {

using Point = std::pair<double, double>;

double rad(double degrees) { return degrees * M_PI / 180.0; }

// After cairo_new_sub_path there is no current point, so the first cairo_line_to acts as a move
// and the points form one open stroke with the round caps set in drawGlyph.
void polyline(cairo_t* cr, std::initializer_list<Point> points)
{
    cairo_new_sub_path(cr);
    for (auto [x, y] : points)
        cairo_line_to(cr, x, y);
    cairo_stroke(cr);
}

// Walks the points like polyline, but closes and fills them, so the last point joins back to the
// first.
void polygon(cairo_t* cr, std::initializer_list<Point> points)
{
    cairo_new_sub_path(cr);
    for (auto [x, y] : points)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) { polyline(cr, {{x0, y0}, {x1, y1}}); }

void circle(cairo_t* cr, double cx, double cy, double r, bool filled)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // `filled` chooses between a solid disc and a ring of the current line width.
    filled ? cairo_fill(cr) : cairo_stroke(cr);
}

void speaker(cairo_t* cr) { polygon(cr, {{3, 9.5}, {7, 9.5}, {12, 5}, {12, 19}, {7, 14.5}, {3, 14.5}}); }

void tray(cairo_t* cr) { polyline(cr, {{4, 14}, {4, 20}, {20, 20}, {20, 14}}); }

// Each of the eight teeth adds four points at -13, -8, +8 and +13 degrees from its centre angle:
// root radius 7.6 at the outer two and tip radius 10.4 at the inner two, giving a 32-point
// outline. For k = 0 the tip spans about (22.3, 10.6) to (22.3, 13.4).
void gear(cairo_t* cr)
{
    const int teeth = 8;
    cairo_new_sub_path(cr);
    for (int k = 0; k < teeth; ++k) {
        double a = 360.0 * k / teeth;
        for (auto [offset, r] : {Point{-13, 7.6}, Point{-8, 10.4}, Point{8, 10.4}, Point{13, 7.6}})
            cairo_line_to(cr, 12 + r * std::cos(rad(a + offset)), 12 + r * std::sin(rad(a + offset)));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 12, 12, 3.6, 0, 2 * M_PI);
    // The outline and the hole are filled in one call; even-odd leaves the 3.6-unit circle empty,
    // and the restore in drawGlyph puts the caller's rule back.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

void refresh(cairo_t* cr)
{
    // The arc runs from 30 to 315 degrees, clockwise on screen, leaving a 75-degree gap where the
    // arrowhead sits.
    const double r = 7.5, end = rad(315);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 12, 12, r, rad(30), end);
    cairo_stroke(cr);
    double ex = 12 + r * std::cos(end), ey = 12 + r * std::sin(end);
    // At 315 degrees the arc ends at about (17.3, 6.7). The tip lies 4.2 along (0.71, 0.71), at
    // about (20.3, 9.7), and the base spans 3.6 either side along the radius.
    double tx = -std::sin(end), ty = std::cos(end);  // direction of travel at the arc's end
    double nx = std::cos(end), ny = std::sin(end);
    polygon(cr, {{ex + tx * 4.2, ey + ty * 4.2}, {ex + nx * 3.6, ey + ny * 3.6}, {ex - nx * 3.6, ey - ny * 3.6}});
}

void star(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? 4.2 : 10;
        double a = rad(-90 + 36.0 * i);
        // Points alternate between radius 10 and 4.2 every 36 degrees, starting at the top. The
        // centre sits at y 12.8 because the star reaches 2.8 at the top but only about 20.9 at its
        // lower points, so its extent stays near the grid's middle.
        cairo_line_to(cr, 12 + r * std::cos(a), 12.8 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void keyboard(cairo_t* cr)
{
    roundedRect(cr, 2, 6, 20, 13, 2.5);
    cairo_stroke(cr);
    // Two rows of five keys, at x 5 to 17 in steps of 3, all filled by the single fill below.
    for (double y : {9.2, 12.2})
        for (double x = 5; x < 19.5; x += 3)
            cairo_rectangle(cr, x, y, 1.9, 1.9);
    cairo_fill(cr);
    line(cr, 8, 15.8, 16, 15.8);
}

void usb(cairo_t* cr)
{
    line(cr, 12, 4.5, 12, 18.5);
    circle(cr, 12, 19.5, 2.2, true);
    polygon(cr, {{12, 1.5}, {9.6, 5.2}, {14.4, 5.2}});
    polyline(cr, {{12, 15}, {7, 11.5}, {7, 9}});
    circle(cr, 7, 8, 1.7, true);
    polyline(cr, {{12, 12.5}, {17, 9.5}, {17, 7.5}});
    cairo_rectangle(cr, 15.4, 4.8, 3.2, 3.2);
    cairo_fill(cr);
}

void wireless(cairo_t* cr)
{
    circle(cr, 12, 18.5, 2, true);
    for (double r : {5.5, 10.0, 14.5}) {
        cairo_new_sub_path(cr);
        // 228 to 312 degrees is an 84-degree fan centred on straight up (270 in cairo's y-down
        // angles), drawn at radii 5.5, 10 and 14.5 over the dot.
        cairo_arc(cr, 12, 18.5, r, rad(228), rad(312));
        cairo_stroke(cr);
    }
}

void globe(cairo_t* cr)
{
    circle(cr, 12, 12, 9, false);
    cairo_save(cr);
    cairo_translate(cr, 12, 12);
    // The scale applies only while the arc is added. The stroke comes after the restore, so the
    // meridian ellipse (half-width 9 x 0.42, about 3.8) keeps an even line width.
    cairo_scale(cr, 0.42, 1);
    cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    line(cr, 3, 12, 21, 12);
    line(cr, 4.8, 7.5, 19.2, 7.5);
    line(cr, 4.8, 16.5, 19.2, 16.5);
}

void draw(cairo_t* cr, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Home:
        polyline(cr, {{2.5, 11.5}, {12, 3.5}, {21.5, 11.5}});
        polyline(cr, {{5.5, 9.5}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 9.5}});
        polyline(cr, {{10, 20.5}, {10, 14.5}, {14, 14.5}, {14, 20.5}});
        break;
    case Glyph::Keycap:
        roundedRect(cr, 3, 3.5, 18, 17, 3.5);
        cairo_stroke(cr);
        roundedRect(cr, 6.5, 6.5, 11, 9, 2);
        cairo_stroke(cr);
        line(cr, 3.8, 19.5, 6.5, 15.5);
        line(cr, 20.2, 19.5, 17.5, 15.5);
        break;
    case Glyph::Macro:
        polygon(cr, {{2.5, 7.5}, {9, 12}, {2.5, 16.5}});
        line(cr, 12, 6, 21.5, 6);
        line(cr, 12, 12, 21.5, 12);
        line(cr, 12, 18, 21.5, 18);
        break;
    case Glyph::Light:
        circle(cr, 12, 12, 4.2, false);
        for (int i = 0; i < 8; ++i) {
            double a = rad(45.0 * i);
            line(cr, 12 + 7.2 * std::cos(a), 12 + 7.2 * std::sin(a), 12 + 10.2 * std::cos(a), 12 + 10.2 * std::sin(a));
        }
        break;
    case Glyph::Gear: gear(cr); break;
    case Glyph::Mouse:
        roundedRect(cr, 5.5, 2.5, 13, 19, 6.5);
        cairo_stroke(cr);
        line(cr, 5.8, 10, 18.2, 10);
        line(cr, 12, 2.8, 12, 4.8);
        roundedRect(cr, 10.9, 5.2, 2.2, 3.6, 1.1);
        cairo_fill(cr);
        break;
    case Glyph::Gauge:
        cairo_new_sub_path(cr);
        // The 240-degree dial from 150 to 390 degrees leaves its opening centred at the bottom;
        // the needle points at 305 degrees and ticks mark 195, 240 and 345.
        cairo_arc(cr, 12, 14, 9, rad(150), rad(390));
        cairo_stroke(cr);
        line(cr, 12, 14, 12 + 6.5 * std::cos(rad(305)), 14 + 6.5 * std::sin(rad(305)));
        circle(cr, 12, 14, 2, true);
        for (double a : {195.0, 240.0, 345.0})
            line(cr, 12 + 6.2 * std::cos(rad(a)), 14 + 6.2 * std::sin(rad(a)), 12 + 7.6 * std::cos(rad(a)),
                 14 + 7.6 * std::sin(rad(a)));
        break;
    case Glyph::Crosshair:
        circle(cr, 12, 12, 7, false);
        line(cr, 12, 1.5, 12, 7.5);
        line(cr, 12, 16.5, 12, 22.5);
        line(cr, 1.5, 12, 7.5, 12);
        line(cr, 16.5, 12, 22.5, 12);
        circle(cr, 12, 12, 1.6, true);
        break;
    case Glyph::Keyboard: keyboard(cr); break;
    case Glyph::Monitor:
        roundedRect(cr, 2.5, 4, 19, 12.5, 1.5);
        cairo_stroke(cr);
        line(cr, 12, 16.5, 12, 20);
        line(cr, 7.5, 20.5, 16.5, 20.5);
        break;
    case Glyph::Calculator:
        roundedRect(cr, 5, 2.5, 14, 19, 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, 8, 5.5, 8, 3.5);
        cairo_fill(cr);
        for (double y : {12.5, 15.5, 18.5})
            for (double x : {8.7, 12.0, 15.3})
                circle(cr, x, y, 1.15, true);
        break;
    case Glyph::Mail:
        roundedRect(cr, 2.5, 5, 19, 14, 2);
        cairo_stroke(cr);
        polyline(cr, {{3.2, 6.5}, {12, 13}, {20.8, 6.5}});
        break;
    case Glyph::Note:
        line(cr, 9, 17, 9, 5.5);
        line(cr, 19, 15, 19, 3.5);
        polygon(cr, {{8, 4.6}, {20, 2.4}, {20, 6}, {8, 8.2}});
        for (auto [x, y] : {Point{6.6, 17.6}, Point{16.6, 15.6}}) {
            // Each note head is a circle stretched 1.35 times and tilted -20 degrees. As in globe,
            // only the path is transformed, and it is filled after the restore.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rad(-20));
            cairo_scale(cr, 1.35, 1);
            cairo_arc(cr, 0, 0, 2.3, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
        }
        break;
    case Glyph::PlayPause:
        polygon(cr, {{2.5, 5.5}, {2.5, 18.5}, {12, 12}});
        cairo_rectangle(cr, 14.2, 5.5, 2.8, 13);
        cairo_rectangle(cr, 19, 5.5, 2.8, 13);
        cairo_fill(cr);
        break;
    case Glyph::Stop:
        roundedRect(cr, 5.5, 5.5, 13, 13, 2);
        cairo_fill(cr);
        break;
    case Glyph::Previous:
        cairo_rectangle(cr, 4.5, 5.5, 2.8, 13);
        cairo_fill(cr);
        polygon(cr, {{19.5, 5.5}, {19.5, 18.5}, {8.5, 12}});
        break;
    case Glyph::Next:
        cairo_rectangle(cr, 16.7, 5.5, 2.8, 13);
        cairo_fill(cr);
        polygon(cr, {{4.5, 5.5}, {4.5, 18.5}, {15.5, 12}});
        break;
    case Glyph::VolumeDown:
        speaker(cr);
        line(cr, 15, 12, 21, 12);
        break;
    case Glyph::VolumeUp:
        speaker(cr);
        line(cr, 15, 12, 21, 12);
        line(cr, 18, 9, 18, 15);
        break;
    case Glyph::Mute:
        speaker(cr);
        line(cr, 15, 9.5, 20.5, 15);
        line(cr, 20.5, 9.5, 15, 15);
        break;
    case Glyph::Refresh: refresh(cr); break;
    case Glyph::StopCircle:
        circle(cr, 12, 12, 9, false);
        line(cr, 8.5, 8.5, 15.5, 15.5);
        line(cr, 15.5, 8.5, 8.5, 15.5);
        break;
    case Glyph::ArrowLeft:
        line(cr, 20, 12, 5, 12);
        polyline(cr, {{11, 5.5}, {4.5, 12}, {11, 18.5}});
        break;
    case Glyph::ArrowRight:
        line(cr, 4, 12, 19, 12);
        polyline(cr, {{13, 5.5}, {19.5, 12}, {13, 18.5}});
        break;
    case Glyph::Star: star(cr); break;
    case Glyph::Search:
        circle(cr, 10, 10, 6.2, false);
        cairo_save(cr);
        // Makes the handle 1.3 times thicker; the restore returns the width set by drawGlyph.
        cairo_set_line_width(cr, cairo_get_line_width(cr) * 1.3);
        line(cr, 14.6, 14.6, 20.5, 20.5);
        cairo_restore(cr);
        break;
    case Glyph::Import:
        tray(cr);
        line(cr, 12, 3, 12, 15);
        polyline(cr, {{7, 10.5}, {12, 15.5}, {17, 10.5}});
        break;
    case Glyph::Export:
        tray(cr);
        line(cr, 12, 16, 12, 4);
        polyline(cr, {{7, 8.5}, {12, 3.5}, {17, 8.5}});
        break;
    case Glyph::Plus:
        line(cr, 12, 5, 12, 19);
        line(cr, 5, 12, 19, 12);
        break;
    case Glyph::Trash:
        line(cr, 4, 6.5, 20, 6.5);
        polyline(cr, {{9, 6.5}, {9, 3.8}, {15, 3.8}, {15, 6.5}});
        polyline(cr, {{6.2, 6.5}, {7.2, 20.5}, {16.8, 20.5}, {17.8, 6.5}});
        line(cr, 10.4, 10, 10.4, 17);
        line(cr, 13.6, 10, 13.6, 17);
        break;
    case Glyph::Pencil:
        cairo_new_sub_path(cr);
        for (auto [x, y] : {Point{15.5, 4.5}, Point{19.5, 8.5}, Point{9, 19}, Point{4, 20}, Point{5, 15}})
            cairo_line_to(cr, x, y);
        cairo_close_path(cr);
        cairo_stroke(cr);
        line(cr, 13.2, 6.8, 17.2, 10.8);
        break;
    case Glyph::ChevronUp: polyline(cr, {{5.5, 15.5}, {12, 9}, {18.5, 15.5}}); break;
    case Glyph::ChevronDown: polyline(cr, {{5.5, 9}, {12, 15.5}, {18.5, 9}}); break;
    case Glyph::Clock:
        circle(cr, 12, 12, 9, false);
        polyline(cr, {{12, 6.5}, {12, 12}, {15.8, 14.2}});
        break;
    case Glyph::Close:
        line(cr, 6, 6, 18, 18);
        line(cr, 18, 6, 6, 18);
        break;
    case Glyph::Minimise: line(cr, 6, 12.5, 18, 12.5); break;
    case Glyph::Globe: globe(cr); break;
    case Glyph::Bolt: polygon(cr, {{14, 1.5}, {4.5, 13.5}, {11, 13.5}, {9.5, 22.5}, {19.5, 9.8}, {13, 9.8}}); break;
    case Glyph::Usb: usb(cr); break;
    case Glyph::Wireless: wireless(cr); break;
    }
}

}  // namespace

void drawGlyph(cairo_t* cr, Glyph glyph, double x, double y, double size, uint32_t rgb, double alpha)
{
    // Saving and restoring keeps the translation, scale, colour, caps, joins, width and gear's
    // fill rule from reaching the caller.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // One grid unit becomes size / 24 pixels, with the glyph's (0, 0) at (x, y).
    cairo_scale(cr, size / 24.0, size / 24.0);
    // Widths are in grid units after the scale: size 28 gives 1.8 x 28/24 = 2.1 px, and size 16
    // gives 2.0 x 16/24, about 1.3 px, so small glyphs get a relatively heavier line.
    cairo_set_line_width(cr, size >= 24 ? 1.8 : 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, rgb, alpha);
    draw(cr, glyph);
    cairo_restore(cr);
}

}  // namespace skins
