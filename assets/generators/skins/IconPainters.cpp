// Tab icons, function-tile icons and the status area of the window header.
#include "Canvas.h"
#include "Painters.h"

#include <cmath>

namespace skins {

// Tab frames: the bar shows frame 0 at rest, 1 under the mouse and 2 for the selected
// tab; frame 3 is the disabled look.
Painter tabIcon(Glyph glyph)
{
    return [glyph](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        if (s == State::Hover) {
            cairo_rectangle(cr, 0, 0, w, h);
            setColour(cr, 0xFFFFFF, 0.05);
            cairo_fill(cr);
        } else if (s == State::Pressed) {
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.28);
            cairo_pattern_add_color_stop_rgba(p, 1, 0x10 / 255.0, 0xA8 / 255.0, 0xFD / 255.0, 0.02);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_rectangle(cr, 0, 6, 3, h - 12);
            setColour(cr, colour::Accent);
            cairo_fill(cr);
        }
        uint32_t ink = s == State::Normal    ? 0x9A9A9A
                       : s == State::Hover   ? 0xFFFFFF
                       : s == State::Pressed ? colour::Accent
                                             : 0x505050;
        double size = 28;
        if (s == State::Pressed)
            glow(cr, w, h, 3, [&](cairo_t* g) { drawGlyph(g, glyph, (w - size) / 2, (h - size) / 2, size, colour::Accent, 0.9); });
        drawGlyph(cr, glyph, (w - size) / 2, (h - size) / 2, size, ink);
    };
}

// The tile shows the icon on grey or on the selection colour, so the ink is near white.
Painter tileIcon(Glyph glyph)
{
    return [glyph](cairo_t* cr, int, int w, int) { drawGlyph(cr, glyph, 1, 1, w - 2, 0xEDEDED); };
}

// The gauge body; its level text is drawn over it by the control, so it stays hollow.
Painter batteryOutline()
{
    return [](cairo_t* cr, int, int w, int h) {
        double nub = 4;
        roundedRect(cr, 0.75, 1.75, w - nub - 2.5, h - 3.5, 4);
        setColour(cr, 0x1A1A1A, 0.6);
        cairo_fill_preserve(cr);
        setColour(cr, 0xBDBDBD);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        roundedRect(cr, w - nub - 0.5, h / 2.0 - 4, nub, 8, 1.2);
        setColour(cr, 0xBDBDBD);
        cairo_fill(cr);
    };
}

// The fill lies where the body's inside is, so the control can cut it to the level.
Painter batteryFill()
{
    return [](cairo_t* cr, int, int w, int h) {
        double nub = 4;
        roundedRect(cr, 3.5, 4.5, w - nub - 8, h - 9, 2);
        fillVertical(cr, 0x3CC4FF, 0x0A84CC, 4.5, h - 4.5);
    };
}

Painter chargeIcon()
{
    return [](cairo_t* cr, int, int w, int h) {
        double size = h;
        glow(cr, w, h, 1, [&](cairo_t* g) { drawGlyph(g, Glyph::Bolt, (w - size) / 2, 0, size, colour::Highlight, 0.7); });
        drawGlyph(cr, Glyph::Bolt, (w - size) / 2, 0, size, colour::Highlight);
    };
}

Painter connectionMode(Glyph glyph, const char* label)
{
    return [glyph, label](cairo_t* cr, int, int w, int h) {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0 - 0.5);
        setColour(cr, 0x16303F);
        cairo_fill_preserve(cr);
        setColour(cr, colour::Accent, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        double size = h - 8;
        drawGlyph(cr, glyph, 5, 4, size, colour::Accent);
        text(cr, label, "Open Sans Extrabold", 800, 8.5, size + 6, 0, w - size - 9, h, 0xFFFFFF, 1.0, Align::Centre);
    };
}

}  // namespace skins
