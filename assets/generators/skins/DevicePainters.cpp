// The mouse picture and the widgets drawn around it: device rows, callout labels and the
// colour wheel; also the two busy animations.
#include "Brand.h"
#include "Canvas.h"
#include "Painters.h"

#include <algorithm>
#include <cmath>

namespace skins {

namespace {

// Outline of the mouse seen from above on the 500 x 360 picture, nose up. The callouts of
// the layout point at this geometry: buttons at y 70 either side of x 250, the wheel at
// (250, 110), two DPI buttons at (250, 150) and (250, 190), side buttons on the left
// flank at (180, 165) and (180, 210).
void mouseBody(cairo_t* cr)
{
    cairo_move_to(cr, 250, 24);
    cairo_curve_to(cr, 292, 24, 326, 42, 331, 92);
    cairo_curve_to(cr, 335, 132, 324, 168, 329, 212);
    cairo_curve_to(cr, 334, 252, 345, 290, 332, 318);
    cairo_curve_to(cr, 318, 342, 284, 346, 250, 346);
    cairo_curve_to(cr, 216, 346, 182, 342, 168, 318);
    cairo_curve_to(cr, 155, 290, 166, 252, 171, 212);
    cairo_curve_to(cr, 176, 168, 165, 132, 169, 92);
    cairo_curve_to(cr, 174, 42, 208, 24, 250, 24);
    cairo_close_path(cr);
}

void buttonSeams(cairo_t* cr)
{
    cairo_move_to(cr, 250, 26);
    cairo_line_to(cr, 250, 80);
    cairo_move_to(cr, 250, 132);
    cairo_line_to(cr, 250, 136);
    cairo_move_to(cr, 170, 142);
    cairo_curve_to(cr, 200, 132, 226, 130, 250, 136);
    cairo_curve_to(cr, 274, 130, 300, 132, 330, 142);
    setColour(cr, 0x0C0C0C);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void smallButton(cairo_t* cr, double cx, double cy, double w, double h)
{
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, std::min(w, h) / 2);
    fillVertical(cr, 0x4A4A4A, 0x2A2A2A, cy - h / 2, cy + h / 2);
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, std::min(w, h) / 2);
    setColour(cr, 0x0C0C0C);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void wheel(cairo_t* cr)
{
    roundedRect(cr, 240, 82, 20, 50, 7);
    setColour(cr, 0x0E0E0E);
    cairo_fill(cr);
    roundedRect(cr, 243, 86, 14, 42, 6);
    fillHorizontal(cr, 0x1C1C1C, 0x464646, 243, 257);
    for (double y = 89; y < 126; y += 3.5) {
        cairo_rectangle(cr, 244, y, 12, 1.4);
        setColour(cr, 0x555555);
        cairo_fill(cr);
    }
    glow(cr, 500, 360, 3, [](cairo_t* g) {
        roundedRect(g, 243, 86, 14, 42, 6);
        setColour(g, colour::Accent, 0.8);
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
    });
}

// The light pipe around the tail, lit in the accent colour.
void lightPipe(cairo_t* cr)
{
    auto pipe = [](cairo_t* c) {
        cairo_move_to(c, 176, 296);
        cairo_curve_to(c, 184, 330, 218, 336, 250, 336);
        cairo_curve_to(c, 282, 336, 316, 330, 324, 296);
    };
    glow(cr, 500, 360, 5, [&](cairo_t* g) {
        pipe(g);
        setColour(g, colour::Accent, 1.0);
        cairo_set_line_width(g, 6);
        cairo_stroke(g);
    });
    pipe(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, 0x8FDAFF);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace

Painter mousePicture()
{
    return [](cairo_t* cr, int, int w, int h) {
        glow(cr, w, h, 5, [](cairo_t* g) {
            cairo_translate(g, 2, 4);
            mouseBody(g);
            setColour(g, 0x000000, 0.8);
            cairo_fill(g);
        });
        mouseBody(cr);
        fillVertical(cr, 0x353535, 0x1B1B1B, 24, 346);
        cairo_save(cr);
        mouseBody(cr);
        cairo_clip(cr);
        radialGlow(cr, 215, 90, 150, 0xFFFFFF, 0.10);
        // Buttons get a slightly lighter shell than the palm.
        cairo_move_to(cr, 150, 20);
        cairo_line_to(cr, 350, 20);
        cairo_line_to(cr, 350, 142);
        cairo_curve_to(cr, 300, 132, 274, 130, 250, 136);
        cairo_curve_to(cr, 226, 130, 200, 132, 150, 142);
        cairo_close_path(cr);
        setColour(cr, 0xFFFFFF, 0.04);
        cairo_fill(cr);
        cairo_restore(cr);
        buttonSeams(cr);
        wheel(cr);
        smallButton(cr, 250, 150, 12, 20);
        smallButton(cr, 250, 190, 12, 20);
        smallButton(cr, 178, 165, 12, 30);
        smallButton(cr, 178, 210, 12, 30);
        lightPipe(cr);
        drawEmblem(cr, 226, 240, 48);
        mouseBody(cr);
        setColour(cr, 0x6A6A6A);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
}

// Rows of the device list, stretched to the row: 0 connected, 1 hover, 2 pressed,
// 3 catalogued but inactive.
Painter deviceRow()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        State s = stateOf(frame);
        uint32_t top = 0x353535, bottom = 0x2A2A2A, border = 0x4C4C4C, bar = colour::Accent;
        if (s == State::Hover)
            top = 0x404040, bottom = 0x333333, border = colour::Accent;
        else if (s == State::Pressed)
            top = 0x16303F, bottom = 0x122734, border = colour::Accent;
        else if (s == State::Disabled)
            top = 0x2A2A2A, bottom = 0x242424, border = 0x383838, bar = 0x555555;
        bevelledRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
        fillVertical(cr, top, bottom, 0, h);
        bevelledRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
        setColour(cr, border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 2, 8);
        cairo_line_to(cr, 8, 2);
        cairo_line_to(cr, 8, h - 6);
        cairo_line_to(cr, 2, h - 6);
        cairo_close_path(cr);
        setColour(cr, bar);
        cairo_fill(cr);
        double dotX = w - 22, dotY = h / 2.0;
        if (s != State::Disabled)
            radialGlow(cr, dotX, dotY, 9, colour::Accent, 0.6);
        cairo_arc(cr, dotX, dotY, 3.5, 0, 2 * M_PI);
        setColour(cr, s == State::Disabled ? 0x555555 : 0x7FD3FF);
        cairo_fill(cr);
    };
}

// The label of a button callout: frame 0 dark with white text, frame 1 lit for the
// dark text of the selected button.
Painter calloutLabel()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        bevelledRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
        if (frame == 1)
            fillVertical(cr, 0x4CC4FF, colour::Accent, 0, h);
        else
            fillVertical(cr, 0x262626, 0x1A1A1A, 0, h, 0.92);
        bevelledRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
        setColour(cr, frame == 1 ? 0xA8E2FF : 0x6D6D6D);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// Hue around the ring, saturation rising outwards; the control picks the pixel under the
// cursor on the ring between 32 and 65 pixels from the centre, so the ring covers that.
Painter colourWheel()
{
    return [](cairo_t* cr, int, int w, int h) {
        cairo_surface_t* target = cairo_get_target(cr);
        cairo_surface_flush(target);
        const double inner = 30, outer = std::min(w, h) / 2.0 - 2;
        const double cx = w / 2.0, cy = h / 2.0;
        auto* data = cairo_image_surface_get_data(target);
        int stride = cairo_image_surface_get_stride(target);
        double ox = 0, oy = 0;
        cairo_user_to_device(cr, &ox, &oy);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + (static_cast<int>(oy) + y) * stride) + static_cast<int>(ox);
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                double d = std::hypot(dx, dy);
                double coverage = std::clamp(std::min(d - inner + 0.5, outer - d + 0.5), 0.0, 1.0);
                if (coverage <= 0)
                    continue;
                double hue = std::atan2(dx, -dy) * 180.0 / M_PI;  // red at the top, clockwise
                double saturation = 0.25 + 0.75 * std::clamp((d - inner) / (outer - inner), 0.0, 1.0);
                uint32_t rgb = hsv(hue, saturation, 1.0);
                auto a = static_cast<uint32_t>(std::lround(coverage * 255));
                auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
                row[x] = a << 24 | pre(rgb >> 16 & 0xFF) << 16 | pre(rgb >> 8 & 0xFF) << 8 | pre(rgb & 0xFF);
            }
        }
        cairo_surface_mark_dirty(target);
    };
}

// The wait dialog's animation on its own 0x333333 ground: a ring of twelve bars with a
// bright head running clockwise around the emblem.
Painter busySpinner()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        const int bars = 12;
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, 0x333333);
        cairo_fill(cr);
        double cx = w / 2.0, cy = h / 2.0;
        for (int i = 0; i < bars; ++i) {
            int age = ((frame - i) % bars + bars) % bars;  // 0 = the head
            double a = 2 * M_PI * i / bars - M_PI / 2;
            double intensity = std::max(0.0, 1.0 - age / 7.0);
            cairo_move_to(cr, cx + 31 * std::cos(a), cy + 31 * std::sin(a));
            cairo_line_to(cr, cx + 43 * std::cos(a), cy + 43 * std::sin(a));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, 5);
            setColour(cr, age == 0 ? 0x8FDAFF : mix(0x4A4A4A, colour::Accent, intensity));
            cairo_stroke(cr);
        }
        drawEmblem(cr, cx - 21, cy - 21, 42);
    };
}

// The loading window's strip: five hexagons lighting up in turn.
Painter loadingBar()
{
    return [](cairo_t* cr, int frame, int w, int h) {
        const int cells = 5, frames = 12;
        double pitch = w / (cells + 0.5), r = std::min(pitch * 0.45, h * 0.4);
        for (int i = 0; i < cells; ++i) {
            double phase = std::fmod((frame - i * 2.0 + frames) / frames, 1.0);
            double lit = std::max(0.0, 1.0 - phase * 2.5);
            double cx = pitch * (i + 0.75), cy = h / 2.0;
            regularPolygon(cr, cx, cy, r, 6, 30);
            setColour(cr, mix(0x3A3A3A, colour::Accent, lit));
            cairo_fill_preserve(cr);
            setColour(cr, lit > 0.6 ? colour::Highlight : 0x5A5A5A);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    };
}

}  // namespace skins
