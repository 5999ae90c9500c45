// Strips of the standard controls. Frame order follows the toolkit: 0 normal, 1 hover,
// 2 pressed, 3 disabled; check-type strips repeat the four states checked in frames 4-7.
#include "Canvas.h"
#include "Painters.h"

#include <cmath>

namespace skins {

namespace {

// Frames 4–7 are the checked copies. stateOf takes frame % 4, so frame 6 is checked and pressed.
bool isChecked(int frame) { return frame >= 4; }

// The return after the switch covers values outside the four enumerators.
uint32_t borderOf(State s)
{
    switch (s) {
    case State::Normal: return 0x5A5A5A;
    case State::Hover: return colour::Accent;
    case State::Pressed: return 0x53C2FF;
    case State::Disabled: return 0x3E3E3E;
    }
    return 0x5A5A5A;
}

// Points are fractions of `size`. For a 16-pixel box the mark goes (3.52, 8.32) → (6.72, 11.52) →
// (12.48, 4.8) with a 2.24-pixel line.
void checkMark(cairo_t* cr, double x, double y, double size, uint32_t rgb)
{
    cairo_move_to(cr, x + size * 0.22, y + size * 0.52);
    cairo_line_to(cr, x + size * 0.42, y + size * 0.72);
    cairo_line_to(cr, x + size * 0.78, y + size * 0.3);
    cairo_set_line_width(cr, size * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, rgb);
    cairo_stroke(cr);
}

// The fill for checked controls. Normal falls through to the default, plain Accent.
uint32_t accentFor(State s)
{
    switch (s) {
    case State::Hover: return 0x3CBBFF;
    case State::Pressed: return 0x0B86CF;
    case State::Disabled: return 0x5A5A5A;
    default: return colour::Accent;
    }
}

// A field with a dark well: edit boxes, combo boxes.
void well(cairo_t* cr, double w, double h, State s, uint32_t fill)
{
    // The half-pixel offset puts the 1-pixel border on whole pixels. Disabled ignores `fill`.
    // Hover and pressed add a faint accent ring one pixel inside the border.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    setColour(cr, s == State::Disabled ? 0x2C2C2C : fill);
    cairo_fill_preserve(cr);
    setColour(cr, borderOf(s));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (s == State::Hover || s == State::Pressed) {
        roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 2.5);
        setColour(cr, colour::Accent, 0.25);
        cairo_stroke(cr);
    }
}

}  // namespace

Painter applyButton()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        uint32_t top = 0x1EB2FF, bottom = 0x0A88D2;
        if (s == State::Hover)
            top = 0x4CC4FF, bottom = 0x139DEB;
        else if (s == State::Pressed)
            top = 0x0A78BA, bottom = 0x0B8AD6;
        else if (s == State::Disabled)
            top = 0x4A4A4A, bottom = 0x3E3E3E;
        // The shape is built twice because fillVertical's fill consumes the first path.
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        fillVertical(cr, top, bottom, 0, h);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        // The border is the bottom colour darkened 30%. For example, normal 0x0A88D2 becomes
        // 0x075F93.
        setColour(cr, s == State::Disabled ? 0x555555 : mix(bottom, 0x000000, 0.3));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The top highlight is drawn only for normal and hover. It is inset 4 pixels at each end
        // to clear the corner radius.
        if (s != State::Pressed && s != State::Disabled) {
            cairo_move_to(cr, 4, 1.5);
            cairo_line_to(cr, w - 4, 1.5);
            setColour(cr, 0xFFFFFF, 0.35);
            cairo_stroke(cr);
        }
    };
}

Painter checkBox()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        // The 16-pixel box is centred in the frame whatever the frame size.
        double box = 16, x = (w - box) / 2, y = (h - box) / 2;
        // Checked frames return early: a solid accent box with the mark and no border.
        if (isChecked(frame)) {
            roundedRect(cr, x, y, box, box, 3);
            setColour(cr, accentFor(s));
            cairo_fill(cr);
            checkMark(cr, x, y, box, s == State::Disabled ? 0x8A8A8A : 0xFFFFFF);
            return;
        }
        // The 0.75 inset keeps the 1.5-pixel stroke inside the 16-pixel box.
        roundedRect(cr, x + 0.75, y + 0.75, box - 1.5, box - 1.5, 3);
        setColour(cr, s == State::Pressed ? 0x1D3440 : s == State::Disabled ? 0x2E2E2E : 0x262626);
        cairo_fill_preserve(cr);
        setColour(cr, s == State::Normal ? 0x808080 : borderOf(s));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
}

Painter radioBox()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        double cx = w / 2.0, cy = h / 2.0;
        // Radius 7.25 plus half of the 1.5 stroke reaches 8, giving a 16-pixel circle.
        cairo_arc(cr, cx, cy, 7.25, 0, 2 * M_PI);
        setColour(cr, s == State::Pressed ? 0x1D3440 : s == State::Disabled ? 0x2E2E2E : 0x262626);
        cairo_fill_preserve(cr);
        // Checked frames take the accent ring. Unchecked normal uses a lighter grey than
        // borderOf's. Every other state uses borderOf.
        uint32_t ring = isChecked(frame) ? accentFor(s) : s == State::Normal ? 0x808080 : borderOf(s);
        setColour(cr, ring);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (isChecked(frame)) {
            // Disabled checked frames skip the glow. The dot is painted after the glow so it stays
            // crisp on top.
            if (s != State::Disabled)
                radialGlow(cr, cx, cy, 7, colour::Accent, 0.6);
            cairo_arc(cr, cx, cy, 3.8, 0, 2 * M_PI);
            setColour(cr, accentFor(s));
            cairo_fill(cr);
        }
    };
}

Painter directionRadio(Glyph arrow)
{
    return [arrow](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        bool on = isChecked(frame);
        roundedRect(cr, 1, 1, w - 2, h - 2, 4);
        setColour(cr, on ? 0x16303F : s == State::Hover ? 0x3A3A3A : 0x2A2A2A);
        cairo_fill_preserve(cr);
        setColour(cr, on ? accentFor(s) : s == State::Normal ? 0x555555 : borderOf(s));
        cairo_set_line_width(cr, on ? 1.5 : 1);
        cairo_stroke(cr);
        // Disabled wins over checked, checked over hover, and hover over rest.
        uint32_t ink = s == State::Disabled ? colour::Disabled : on ? accentFor(s) : s == State::Hover ? 0xFFFFFF : 0xB0B0B0;
        // The glyph box is 60% of the frame width, offset 20% from the top-left corner.
        drawGlyph(cr, arrow, w * 0.2, h * 0.2, w * 0.6, ink);
    };
}

// The combo field: the right 32 pixels hold the drop arrow behind a divider, matching
// the field's nine-grid margins (6, 6, 32, 6).
Painter comboBox()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        well(cr, w, h, s, 0x262626);
        // For example, at w 200 the divider is at 168.5, where the half pixel gives a sharp
        // 1-pixel line.
        double divider = w - 32 + 0.5;
        cairo_move_to(cr, divider, 6);
        cairo_line_to(cr, divider, h - 6);
        setColour(cr, s == State::Disabled ? 0x3A3A3A : 0x4A4A4A);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Glyph chevron = s == State::Pressed ? Glyph::ChevronUp : Glyph::ChevronDown;
        uint32_t ink = s == State::Disabled ? colour::Disabled : s == State::Normal ? 0xB0B0B0 : colour::Accent;
        // The 16-pixel glyph starts 24 pixels from the right edge. At w 200 it spans 176..192,
        // centred in the 168..200 arrow zone.
        drawGlyph(cr, chevron, w - 16 - 8, h / 2.0 - 8, 16, ink);
    };
}

Painter editField()
{
    return [](cairo_t* cr, int frame, int w, int h) { well(cr, w, h, stateOf(frame), colour::EditField); };
}

// Two rows: the filled part on top, the empty groove below. The toolkit draws the groove
// 3 pixels lower than the fill, so the fill's bar sits 3 pixels lower in its row.
Painter sliderTrack()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        if (frame == 0) {
            // The blurred bar is painted first, so the gradient bar lies over its own halo. Only
            // frame 0 gets it.
            glow(cr, w, h, 2, [&](cairo_t* g) {
                cairo_rectangle(g, 0, 3, w, 4);
                setColour(g, colour::Accent, 0.9);
                cairo_fill(g);
            });
            roundedRect(cr, 0, 3, w, 4, 2);
            fillHorizontal(cr, 0x0A7CC4, 0x3CC0FF, 0, w);
            return;
        }
        // Every frame other than 0 is the groove, a 3.5-pixel capsule at the top of its row.
        roundedRect(cr, 0.5, 0.5, w - 1, 3.5, 1.75);
        setColour(cr, 0x1B1B1B);
        cairo_fill_preserve(cr);
        setColour(cr, 0x4E4E4E);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// The knob sits at the top of its 27-pixel frame, centred on the track line.
Painter sliderThumb()
{
    return [](cairo_t* cr, int frame, int w, int) {
        State s = stateOf(frame);
        // Centre y 8: the 6.2 radius plus a 1-pixel half stroke reaches y 0.8..15.2. Hover and
        // pressed add an 8-pixel glow.
        double cx = w / 2.0, cy = 8;
        if (s == State::Hover || s == State::Pressed)
            radialGlow(cr, cx, cy, 8, colour::Accent, 0.7);
        cairo_arc(cr, cx, cy, 6.2, 0, 2 * M_PI);
        // Pressed inverts the knob: an accent fill with a white ring and a white dot.
        setColour(cr, s == State::Disabled ? 0x6A6A6A : s == State::Pressed ? colour::Accent : 0xF2F2F2);
        cairo_fill_preserve(cr);
        setColour(cr, s == State::Disabled ? 0x444444 : s == State::Pressed ? 0xFFFFFF : colour::Accent);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 1.8, 0, 2 * M_PI);
        setColour(cr, s == State::Pressed ? 0xFFFFFF : s == State::Disabled ? 0x444444 : colour::Accent);
        cairo_fill(cr);
    };
}

// Frames: 0 track, 1 thumb under the mouse, 2 thumb at rest. Ends are drawn within the
// toolkit's 6-pixel caps so that the bar stretches to any length.
Painter scrollBar(bool vertical)
{
    return [vertical](cairo_t* cr, int frame, int w, int h) {
        double thickness = vertical ? w : h, length = vertical ? h : w;
        // The track is inset 30% of the thickness on each side. For example, thickness 10 gives
        // inset 3, bar 4 and end radius 2. The thumb frames inset only 0.5, giving bar 9 and
        // radius 4.5.
        double inset = frame == 0 ? thickness * 0.3 : 0.5;
        double t = thickness - 2 * inset;
        if (vertical)
            roundedRect(cr, inset, 0.5, t, length - 1, t / 2);
        else
            roundedRect(cr, 0.5, inset, length - 1, t, t / 2);
        setColour(cr, frame == 0 ? 0x222222 : frame == 1 ? colour::Accent : 0x6A6A6A);
        cairo_fill(cr);
    };
}

Painter spinButton(Glyph chevron)
{
    return [chevron](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2);
        setColour(cr, s == State::Pressed ? 0x16303F : s == State::Hover ? 0x3A3A3A : 0x2A2A2A);
        cairo_fill_preserve(cr);
        setColour(cr, borderOf(s));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        uint32_t ink = s == State::Disabled ? colour::Disabled : s == State::Normal ? 0xB0B0B0 : colour::Accent;
        // The glyph box is 5% taller than the frame and centred on it. For example, h 10 gives
        // size 10.5 and a y offset of -0.25.
        double size = h * 1.05;
        drawGlyph(cr, chevron, (w - size) / 2, (h - size) / 2, size, ink);
    };
}

Painter paletteThumb()
{
    return [](cairo_t* cr, int, int w, int h) {
        // The frame is ignored. The inset of 1.5 keeps the 3-pixel stroke inside the frame.
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1.5, 0, 2 * M_PI);
        setColour(cr, 0x000000, 0.6);
        cairo_set_line_width(cr, 3);
        // The same circle is stroked twice: a 3-pixel translucent black halo, then a 1.5-pixel
        // white ring on top, so the ring stays visible on both light and dark swatches.
        cairo_stroke_preserve(cr);
        setColour(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
}

// Small icon buttons (list and event-list tools): the pictogram lights up on hover.
Painter imageButton(Glyph glyph)
{
    return [glyph](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        // Normal and disabled frames have no background, only the pictogram.
        if (s == State::Hover || s == State::Pressed) {
            roundedRect(cr, 0, 0, w, h, 3);
            setColour(cr, s == State::Pressed ? 0x16303F : 0x484848);
            cairo_fill(cr);
        }
        uint32_t ink = s == State::Disabled ? colour::Disabled
                       : s == State::Pressed ? colour::Accent
                       : s == State::Hover   ? 0xFFFFFF
                                             : 0xBDBDBD;
        // The glyph box is 80% of the width and centred in the frame.
        double size = w * 0.8;
        drawGlyph(cr, glyph, (w - size) / 2, (h - size) / 2, size, ink);
    };
}

// List rows: frame 0 a quiet ring, frame 1 the lit marker of the selected row.
Painter listMarker()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        double cx = w / 2.0, cy = h / 2.0;
        // Frame 1 draws a glow, a 5-pixel accent ring and a white dot. Every other frame draws a
        // plain grey ring of 4.5.
        if (frame == 1) {
            radialGlow(cr, cx, cy, w / 2.0, colour::Accent, 0.8);
            cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
            setColour(cr, colour::Accent);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy, 2.5, 0, 2 * M_PI);
            setColour(cr, 0xFFFFFF);
            cairo_fill(cr);
            return;
        }
        cairo_arc(cr, cx, cy, 4.5, 0, 2 * M_PI);
        setColour(cr, 0x8A8A8A);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
}

// The "colourful" swatch: a hue sweep standing for the cycling colour.
Painter colourfulButton()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        double saturation = s == State::Disabled ? 0.15 : s == State::Hover ? 0.7 : 0.9;
        double value = s == State::Disabled ? 0.5 : s == State::Pressed ? 0.85 : 1.0;
        cairo_save(cr);
        roundedRect(cr, 0, 0, w, h, 3);
        cairo_clip(cr);
        const int wedges = 90;
        // Wedges reach the full width out from the centre, and the rounded-rect clip trims them to
        // the frame.
        double cx = w / 2.0, cy = h / 2.0, r = w;
        for (int i = 0; i < wedges; ++i) {
            // Ninety wedges of 4 degrees each. Each one spans 1.2 steps, so neighbours overlap by
            // a fifth of a wedge and leave no hairline between antialiased edges.
            double a0 = 2 * M_PI * i / wedges, a1 = 2 * M_PI * (i + 1.2) / wedges;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_close_path(cr);
            // Wedge i takes hue 4·i degrees, with saturation and value set by state.
            setColour(cr, hsv(360.0 * i / wedges, saturation, value));
            cairo_fill(cr);
        }
        radialGlow(cr, cx, cy, w * 0.55, 0xFFFFFF, s == State::Disabled ? 0.2 : 0.55);
        // Restoring drops the clip, so later drawing on this frame is unclipped.
        cairo_restore(cr);
    };
}

}  // namespace skins
