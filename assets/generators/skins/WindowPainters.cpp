// Window backgrounds, logos, system buttons and balloon parts.
#include "Brand.h"
#include "Canvas.h"
#include "Painters.h"

#include <cmath>

namespace skins {

namespace {

// Shared by header, sidebar and content; the three regions meet at these lines.
constexpr int HeaderHeight = 60;  // the tab bars and pages start below this line
constexpr int SidebarWidth = 60;  // the vertical tab bar column

// Only adds hexagon paths without stroking; dx = r * sqrt(3) and dy = 1.5 r make rows interlock
// with odd rows shifted dx / 2. With r = 18 on 1200 x 720, dx is about 31.2 and dy is 27, giving
// 40 columns and 28 rows that run past the edges so no gap shows.
void hexGrid(cairo_t* cr, int width, int height, double r)
{
    const double dx = r * std::sqrt(3.0), dy = r * 1.5;
    for (int row = 0; row * dy < height + r; ++row)
        for (int col = 0; col * dx < width + dx; ++col)
            regularPolygon(cr, col * dx + (row % 2 ? dx / 2 : 0), row * dy, r, 6, 30);
}

// A faint hexagon mesh that shows only towards the lower right, fading into the panel.
void meshTexture(cairo_t* cr, int width, int height)
{
    // The mesh goes into its own layer so the whole stroked grid can be faded by one mask instead
    // of per hexagon.
    cairo_surface_t* layer = newLayer(width, height);
    cairo_t* lc = cairo_create(layer);
    hexGrid(lc, width, height, 18);
    cairo_set_line_width(lc, 1);
    setColour(lc, 0xFFFFFF, 0.05);
    cairo_stroke(lc);
    cairo_destroy(lc);

    // The mask is centred on the lower-right corner: fully opaque within 40 pixels and transparent
    // at 0.75 * width, e.g. 900 pixels for a 1200-wide window.
    cairo_pattern_t* mask = cairo_pattern_create_radial(width, height, 40, width, height, width * 0.75);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    // Painting the layer through the mask keeps the clip set by content(), so the mesh stays
    // inside the content area.
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_surface_destroy(layer);
}

// Draws an L whose corner is at (x, y); dirX and dirY (+1 or -1) choose which way the two arms
// run, e.g. (-1, 1) sends them left and down for a top-right corner.
void cornerBracket(cairo_t* cr, double x, double y, double len, int dirX, int dirY)
{
    cairo_move_to(cr, x + dirX * len, y);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x, y + dirY * len);
    setColour(cr, colour::Accent, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The plate is a trapezoid 2 * (230 + 22) = 504 pixels wide at the top and 460 at y = 52, centred
// in the header.
void header(cairo_t* cr, int width)
{
    cairo_rectangle(cr, 0, 0, width, HeaderHeight);
    fillVertical(cr, 0x262626, 0x1C1C1C, 0, HeaderHeight);

    // The caption plate in the middle, with a lit underline.
    const double cx = width / 2.0, plateHalf = 230, slant = 22;
    cairo_move_to(cr, cx - plateHalf - slant, 0);
    cairo_line_to(cr, cx + plateHalf + slant, 0);
    cairo_line_to(cr, cx + plateHalf, 52);
    cairo_line_to(cr, cx - plateHalf, 52);
    cairo_close_path(cr);
    fillVertical(cr, 0x303030, 0x262626, 0, 52);
    glow(cr, width, HeaderHeight + 20, 4, [&](cairo_t* g) {
        cairo_rectangle(g, cx - plateHalf + 20, 50, 2 * plateHalf - 40, 3);
        setColour(g, colour::Accent, 0.9);
        cairo_fill(g);
    });
    fadedLine(cr, cx - plateHalf, cx + plateHalf, 52, 2, colour::Accent, 1.0);
    // side -1 draws the left hook and +1 the right one: each starts 4 pixels outside the plate,
    // runs 8 pixels outward, then climbs to y = 46.
    for (double side : {-1.0, 1.0}) {
        double x = cx + side * (plateHalf + 4);
        cairo_move_to(cr, x, 52);
        cairo_line_to(cr, x + side * 8, 52);
        cairo_line_to(cr, x + side * 14, 46);
        setColour(cr, colour::Highlight, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }

    // A dark line on row 59 and a lighter one on row 60 close the header; sidebar and content
    // start at row 61.
    cairo_rectangle(cr, 0, HeaderHeight - 1, width, 1);
    setColour(cr, 0x111111);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, HeaderHeight, width, 1);
    setColour(cr, 0x404040);
    cairo_fill(cr);
    drawEmblem(cr, 10, 8, 42);
}

void sidebar(cairo_t* cr, int height)
{
    // The dark line on column 59 and the lighter one on column 60 match the header's bottom edge,
    // so the content starts at column 61.
    cairo_rectangle(cr, 0, HeaderHeight + 1, SidebarWidth, height - HeaderHeight - 1);
    fillHorizontal(cr, 0x1F1F1F, 0x262626, 0, SidebarWidth);
    cairo_rectangle(cr, SidebarWidth - 1, HeaderHeight + 1, 1, height - HeaderHeight - 1);
    setColour(cr, 0x161616);
    cairo_fill(cr);
    cairo_rectangle(cr, SidebarWidth, HeaderHeight + 1, 1, height - HeaderHeight - 1);
    setColour(cr, 0x444444);
    cairo_fill(cr);
    // A short lit segment under the last tab, where the bar ends.
    cairo_rectangle(cr, SidebarWidth - 2, HeaderHeight + 1, 2, 140);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, HeaderHeight, 0, HeaderHeight + 140);
    cairo_pattern_add_color_stop_rgba(p, 0, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void content(cairo_t* cr, int width, int height)
{
    // The clip keeps the gradient, glow, mesh and vignette inside the content area; clip_preserve
    // leaves the rectangle as the path that fillVertical fills.
    cairo_save(cr);
    cairo_rectangle(cr, SidebarWidth + 1, HeaderHeight + 1, width - SidebarWidth - 1, height - HeaderHeight - 1);
    cairo_clip_preserve(cr);
    fillVertical(cr, 0x3A3A3A, 0x2E2E2E, HeaderHeight, height);
    radialGlow(cr, width / 2.0, 170, 320, colour::Accent, 0.10);
    meshTexture(cr, width, height);
    // Subtle vignette towards the bottom edge.
    cairo_rectangle(cr, 0, height - 120, width, 120);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, height - 120, 0, height);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.22);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);

    // The brackets sit 8 pixels inside each content corner; the right and bottom ones use width -
    // 9 and height - 9, e.g. 1191 and 711 on the 1200 x 720 file.
    cornerBracket(cr, SidebarWidth + 8, HeaderHeight + 8, 14, 1, 1);
    cornerBracket(cr, width - 9, HeaderHeight + 8, 14, -1, 1);
    cornerBracket(cr, SidebarWidth + 8, height - 9, 14, 1, -1);
    cornerBracket(cr, width - 9, height - 9, 14, -1, -1);
    // A 720-pixel line centred horizontally, 46 pixels above the bottom.
    fadedLine(cr, width / 2.0 - 360, width / 2.0 + 360, height - 46, 1, 0x8A8A8A, 0.35);
}

}  // namespace

Painter mainBackground()
{
    // One frame only, so the frame index is ignored; grain goes on last so it covers all three
    // regions.
    return [](cairo_t* cr, int, int w, int h) {
        header(cr, w);
        sidebar(cr, h);
        content(cr, w, h);
        addGrain(cr, w, h, 1);
    };
}

// The message box: a rounded panel on a transparent window, corners kept inside the
// 30-pixel nine-grid margin so that any size stretches cleanly.
Painter promptBackground()
{
    return [](cairo_t* cr, int, int w, int h) {
        // The 0.5 offsets put 1-pixel strokes on pixel centres so the borders stay sharp.
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
        fillVertical(cr, 0x343434, 0x262626, 0, h);
        cairo_save(cr);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
        // Clipping to the rounded panel keeps the 50-pixel title band and its glow from squaring
        // off the top corners.
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, 50);
        fillVertical(cr, 0x2C2C2C, 0x222222, 0, 50);
        radialGlow(cr, w / 2.0, 0, w * 0.45, colour::Accent, 0.16);
        cairo_restore(cr);
        fadedLine(cr, 30, w - 30, 49.5, 1, colour::Accent, 0.9);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
        setColour(cr, 0x5A5A5A);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A second, faint border 1 pixel inside the outer one gives an inner highlight.
        roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 9);
        setColour(cr, 0xFFFFFF, 0.05);
        cairo_stroke(cr);
    };
}

Painter wordmarkLogo()
{
    return [](cairo_t* cr, int, int w, int h) {
        // The emblem is 84% of the height; e.g. at 200 x 50 it is 42 pixels square, and the text
        // starts at x = 48 with 152 pixels of width.
        double mark = h * 0.84;
        double textWidth = w - mark - 6;
        drawEmblem(cr, 4, (h - mark) / 2, mark);
        drawWordmark(cr, mark + 6, 0, textWidth, h, h * 0.5);
    };
}

Painter homeLogo()
{
    return [](cairo_t* cr, int, int w, int h) {
        // At 180 x 120 the emblem is 74.4 pixels and sits centred at the top; the wordmark fills
        // from y = 80.4 with 35.6 pixels of height, and the line sits at y = 117.
        double mark = h * 0.62;
        glow(cr, w, h, 8, [&](cairo_t* g) {
            regularPolygon(g, w / 2.0, 4 + mark / 2, mark * 0.5, 6, 30);
            setColour(g, colour::Accent, 0.8);
            cairo_fill(g);
        });
        drawEmblem(cr, (w - mark) / 2, 4, mark);
        drawWordmark(cr, 0, mark + 6, w, h - mark - 10, 28);
        fadedLine(cr, 20, w - 20, h - 3, 1.5, colour::Accent, 0.9);
    };
}

Painter programIcon()
{
    // Only the width is used, so the emblem is square; writeIco always renders square sizes.
    return [](cairo_t* cr, int, int w, int) { drawEmblem(cr, 0, 0, w); };
}

Painter systemButton(Glyph glyph, bool danger)
{
    return [glyph, danger](cairo_t* cr, int frame, int w, int h) {
        // Only hover and pressed get a plate; pressed darkens it by mixing 25% black into it.
        State s = stateOf(frame);
        uint32_t plate = danger ? colour::Danger : colour::PanelLight;
        if (s == State::Hover || s == State::Pressed) {
            roundedRect(cr, 1, 1, w - 2, h - 2, 4);
            setColour(cr, s == State::Pressed ? mix(plate, 0x000000, 0.25) : plate);
            cairo_fill(cr);
        }
        uint32_t ink = s == State::Disabled ? colour::Disabled : s == State::Normal ? 0xC8C8C8 : 0xFFFFFF;
        // The glyph is 56% of the width on both axes, e.g. 16.8 pixels on a 30-pixel button;
        // pressed shifts it half a pixel down and right.
        double size = w * 0.56;
        double shift = s == State::Pressed ? 0.5 : 0.0;
        drawGlyph(cr, glyph, (w - size) / 2 + shift, (h - size) / 2 + shift, size, ink);
    };
}

// The page header: the page's pictogram in a hexagon badge between two lit wings.
Painter pageHeader(Glyph glyph)
{
    return [glyph](cairo_t* cr, int, int w, int h) {
        // At 200 x 50 this gives r = 22 around (100, 25), wings from x = 8 to 74 and from 126 to
        // 192, diamonds at x = 62 and 138, and a glyph about 25.3 pixels wide.
        double cx = w / 2.0, cy = h / 2.0, r = h * 0.44;
        fadedLine(cr, 8, cx - r - 4, cy, 1.5, colour::Accent, 0.9);
        fadedLine(cr, cx + r + 4, w - 8, cy, 1.5, colour::Accent, 0.9);
        for (double side : {-1.0, 1.0}) {
            double x = cx + side * (r + 16);
            cairo_move_to(cr, x, cy - 3.5);
            cairo_line_to(cr, x + 3.5, cy);
            cairo_line_to(cr, x, cy + 3.5);
            cairo_line_to(cr, x - 3.5, cy);
            cairo_close_path(cr);
            setColour(cr, colour::Highlight);
            cairo_fill(cr);
        }
        // The glowing outline is drawn first, and the filled badge then covers its inside, so the
        // glow shows mostly outside the hexagon.
        glow(cr, w, h, 4, [&](cairo_t* g) {
            regularPolygon(g, cx, cy, r, 6, 30);
            setColour(g, colour::Accent, 0.7);
            cairo_set_line_width(g, 2);
            cairo_stroke(g);
        });
        regularPolygon(cr, cx, cy, r, 6, 30);
        fillVertical(cr, 0x2A2F35, 0x15181B, cy - r, cy + r);
        regularPolygon(cr, cx, cy, r, 6, 30);
        setColour(cr, colour::Accent);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        double size = r * 1.15;
        drawGlyph(cr, glyph, cx - size / 2, cy - size / 2, size, 0xFFFFFF);
    };
}

// The balloon body; its colours follow the key-tip window so both kinds of tip agree.
Painter tipBackground()
{
    return [](cairo_t* cr, int, int w, int h) {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
        // The fill and stroke match tipArrow exactly, so arrow and body read as one shape.
        setColour(cr, 0x141414, 0.96);
        cairo_fill_preserve(cr);
        setColour(cr, 0x505050);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

Painter tipArrow(Side pointsTo)
{
    return [pointsTo](cairo_t* cr, int, int w, int h) {
        // The tip points at the named side and the base lies on the opposite edge; e.g. Left in 8
        // x 16 runs (8, 0) to (0.5, 8) to (8, 16). The tip stays 0.5 pixels inside so its stroke
        // is not cut off.
        switch (pointsTo) {
        case Side::Left:
            cairo_move_to(cr, w, 0);
            cairo_line_to(cr, 0.5, h / 2.0);
            cairo_line_to(cr, w, h);
            break;
        case Side::Right:
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, w - 0.5, h / 2.0);
            cairo_line_to(cr, 0, h);
            break;
        case Side::Top:
            cairo_move_to(cr, 0, h);
            cairo_line_to(cr, w / 2.0, 0.5);
            cairo_line_to(cr, w, h);
            break;
        }
        // The path is left open, so the fill closes it but the stroke skips the base, leaving no
        // line where the arrow meets the body.
        setColour(cr, 0x141414, 0.96);
        cairo_fill_preserve(cr);
        setColour(cr, 0x505050);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

}  // namespace skins
