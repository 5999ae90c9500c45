/*
 * Implements the Canvas.h helpers on top of cairo and pango. Colours are 0xRRGGBB integers, split
 * into 0..1 channel fractions only at the point where cairo needs them. The path builders add
 * sub-paths without drawing, and the gradient fills then paint and consume the current path, so
 * callers build a shape first and fill it second. Both text functions go through one layout
 * builder and one positioning step, so painted and path lettering land in the same place. addGrain
 * and blur edit image-surface pixels directly, so each flushes the surface before touching memory
 * and marks it dirty afterwards.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace skins {

namespace {

double red(uint32_t rgb) { return ((rgb >> 16) & 0xFF) / 255.0; }
double green(uint32_t rgb) { return ((rgb >> 8) & 0xFF) / 255.0; }
double blue(uint32_t rgb) { return (rgb & 0xFF) / 255.0; }

// Alpha is passed separately because the packed colour holds only three channels.
void addStop(cairo_pattern_t* p, double offset, uint32_t rgb, double alpha)
{
    cairo_pattern_add_color_stop_rgba(p, offset, red(rgb), green(rgb), blue(rgb), alpha);
}

// The caller owns the returned layout and must g_object_unref it, as text and textPath do. Sizes
// are converted to pango units (PANGO_SCALE per pixel). `w` becomes the layout width, which is the
// span that the alignment works within.
PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const char* family, int weight,
                        double px, double w, Align align, double letterSpacing)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family);
    pango_font_description_set_weight(font, static_cast<PangoWeight>(weight));
    pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (letterSpacing != 0.0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The letter-spacing attribute is added only when the spacing is non-zero. For example,
        // the wordmark passes 0.12 × px, which is about 4.8 pixels of extra space between letters
        // at px 40.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, utf8.c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_alignment(layout, align == Align::Left    ? PANGO_ALIGN_LEFT
                                       : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_CENTER);
    return layout;
}

// Places the layout so that its ink (not its line box) is centred in the box height:
// capitals then sit visually in the middle, which matters for logos and badges.
void moveToLayout(cairo_t* cr, PangoLayout* layout, double x, double y, double h)
{
    PangoRectangle ink;
    // ink.y is the distance from the layout origin down to the top of the ink. For example, with
    // box y 10, h 40, ink height 20 and ink.y 8, the pen moves to y 12. The ink then spans 20..40,
    // which is centred in 10..50.
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    cairo_move_to(cr, x, y + (h - ink.height) / 2.0 - ink.y);
}

}  // namespace

void setColour(cairo_t* cr, uint32_t rgb, double alpha)
{
    cairo_set_source_rgba(cr, red(rgb), green(rgb), blue(rgb), alpha);
}

// Interpolates each channel separately and rounds. For example, mix(0x0A88D2, 0x000000, 0.3) gives
// red 10→7, green 136→95 and blue 210→147, which is 0x075F93. The value t = 0 returns `from` and t
// = 1 returns `to`.
uint32_t mix(uint32_t from, uint32_t to, double t)
{
    auto channel = [t](uint32_t a, uint32_t b) {
        return static_cast<uint32_t>(std::lround(a + (static_cast<double>(b) - a) * t)) & 0xFF;
    };
    return channel(from >> 16 & 0xFF, to >> 16 & 0xFF) << 16 | channel(from >> 8 & 0xFF, to >> 8 & 0xFF) << 8 |
           channel(from & 0xFF, to & 0xFF);
}

// Converts HSV to 0xRRGGBB. The hue is first wrapped into [0, 360), so -30 becomes 330. For
// example, hsv(120, 1, 1): c = 1 and sector 2 gives x = 0, so the result is 0x00FF00. Sector 5
// falls to the default branch.
uint32_t hsv(double hueDegrees, double saturation, double value)
{
    double h = std::fmod(hueDegrees, 360.0);
    if (h < 0)
        h += 360.0;
    double c = value * saturation;
    double x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
    double m = value - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h / 60.0)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    auto byte = [m](double v) { return static_cast<uint32_t>(std::lround((v + m) * 255.0)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The radius is clamped to half the shorter side, so asking for 10 on a 12-high box gives 6 and
// fully round ends. The corners run clockwise from the top right, and cairo joins the arcs with
// straight edges.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2.0, h / 2.0});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Only the top-left and bottom-right corners are cut. `cut` is not clamped against the box size.
void bevelledRect(cairo_t* cr, double x, double y, double w, double h, double cut)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w, y + h - cut);
    cairo_line_to(cr, x + w - cut, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

// The first vertex sits at rotationDegrees and each later one is 360/sides further on. Because
// cairo's y axis points down, angles turn clockwise on screen. For example, six sides at 30
// degrees put vertices at 90 and 270, giving a hexagon with points at the bottom and top. With no
// current point after new_sub_path, the first line_to starts the shape.
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotationDegrees)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = (rotationDegrees + 360.0 * i / sides) * M_PI / 180.0;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The gradient is defined in user space from y0 to y1, independent of the path's own extent.
// cairo_fill clears the path, so a caller who wants to stroke the same shape afterwards has to
// rebuild it.
void fillVertical(cairo_t* cr, uint32_t top, uint32_t bottom, double y0, double y1, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0, top, alpha);
    addStop(p, 1, bottom, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fillHorizontal(cairo_t* cr, uint32_t left, uint32_t right, double x0, double x1, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    addStop(p, 0, left, alpha);
    addStop(p, 1, right, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Alpha is 0 at both ends and peaks in the middle. The filled band is `width` thick and centred on
// y.
void fadedLine(cairo_t* cr, double x0, double x1, double y, double width, uint32_t rgb, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    addStop(p, 0, rgb, 0);
    addStop(p, 0.5, rgb, alpha);
    addStop(p, 1, rgb, 0);
    cairo_rectangle(cr, x0, y - width / 2.0, x1 - x0, width);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The light falls off quickly. With alpha 0.6 the centre is 0.6, the value is 0.21 at 45% of the
// radius, and it reaches 0 at the edge.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, uint32_t rgb, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStop(p, 0, rgb, alpha);
    addStop(p, 0.45, rgb, alpha * 0.35);
    addStop(p, 1, rgb, 0);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Returns a transparent ARGB32 surface, which the caller must destroy.
cairo_surface_t* newLayer(int width, int height)
{
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// Works in device pixels of the target, which must be an image surface. The frame origin comes
// from mapping user (0, 0) through the current transform.
void addGrain(cairo_t* cr, int width, int height, int amount)
{
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    double ox = 0, oy = 0;
    cairo_user_to_device(cr, &ox, &oy);
    auto* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    uint32_t seed = 0x2545F491;  // fixed, so every build writes the same bytes
    for (int y = 0; y < height; ++y) {
        // Only the translation of the transform is used, so a scaled context still gets one noise
        // value per device pixel.
        auto* row = reinterpret_cast<uint32_t*>(data + (static_cast<int>(oy) + y) * stride) + static_cast<int>(ox);
        for (int x = 0; x < width; ++x) {
            // The generator advances for every pixel, including skipped ones, so each pixel's
            // noise depends only on its position in the frame.
            seed = seed * 1664525u + 1013904223u;
            // The top byte 0..255 is reduced modulo 2a+1 and shifted down by a. For example,
            // amount 3 gives -3..3, and amount 0 always gives 0.
            int delta = static_cast<int>(seed >> 24) % (2 * amount + 1) - amount;
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Only fully opaque pixels are changed, which leaves premultiplied translucent pixels
            // consistent.
            if (a != 255)
                continue;
            // All three channels get the same delta, so the grain is grey noise rather than colour
            // noise.
            auto shift = [delta](uint32_t c) { return static_cast<uint32_t>(std::clamp(static_cast<int>(c) + delta, 0, 255)); };
            row[x] = a << 24 | shift(p >> 16 & 0xFF) << 16 | shift(p >> 8 & 0xFF) << 8 | shift(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(target);
}

// Three box passes per axis come close to a gaussian; premultiplied pixels blur as they are.
void blur(cairo_surface_t* layer, int radius)
{
    // A radius of 0 or less leaves the surface untouched. The stride is divided by 4 so that it
    // counts whole pixels.
    if (radius < 1)
        return;
    cairo_surface_flush(layer);
    int w = cairo_image_surface_get_width(layer);
    int h = cairo_image_surface_get_height(layer);
    int stride = cairo_image_surface_get_stride(layer) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer));
    std::vector<uint32_t> line(std::max(w, h));
    // Runs over one row (step 1) or one column (step stride). The span is copied into `line`
    // first, so reads keep seeing the unblurred values while the results are written back.
    auto pass = [&](uint32_t* start, int count, int step) {
        for (int i = 0; i < count; ++i)
            line[i] = start[i * step];
        int window = 2 * radius + 1;
        // Handles each 8-bit channel in turn, alpha included.
        for (int shift = 0; shift < 32; shift += 8) {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, count - 1)] >> shift & 0xFF;
            for (int i = 0; i < count; ++i) {
                uint32_t& out = start[i * step];
                out = (out & ~(0xFFu << shift)) | static_cast<uint32_t>(sum / window) << shift;
                // Adds the sample entering the window and removes the one leaving it, so each
                // output costs constant time whatever the radius.
                sum += (line[std::min(i + radius + 1, count - 1)] >> shift & 0xFF) -
                       (line[std::max(i - radius, 0)] >> shift & 0xFF);
            }
        }
    };
    // Three rounds of horizontal then vertical passes. The results are truncated by integer
    // division each time.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(px + y * stride, w, 1);
        for (int x = 0; x < w; ++x)
            pass(px + x, h, stride);
    }
    cairo_surface_mark_dirty(layer);
}

void text(cairo_t* cr, const std::string& utf8, const char* family, int weight, double px, double x, double y,
          double w, double h, uint32_t rgb, double alpha, Align align, double letterSpacing)
{
    PangoLayout* layout = makeLayout(cr, utf8, family, weight, px, w, align, letterSpacing);
    // Save and restore keep the caller's source colour and current point unchanged.
    cairo_save(cr);
    setColour(cr, rgb, alpha);
    moveToLayout(cr, layout, x, y, h);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void textPath(cairo_t* cr, const std::string& utf8, const char* family, int weight, double px, double x, double y,
              double w, double h, Align align, double letterSpacing)
{
    PangoLayout* layout = makeLayout(cr, utf8, family, weight, px, w, align, letterSpacing);
    moveToLayout(cr, layout, x, y, h);
    // The glyph outlines are left in the current path for the caller to fill or stroke. There is
    // no save or restore here, so the current point moves.
    pango_cairo_layout_path(cr, layout);
    g_object_unref(layout);
}

bool makeParentFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

bool writePng(cairo_surface_t* surface, const std::string& path)
{
    // Folder creation comes first, and a folder failure skips the PNG write.
    return makeParentFolders(path) && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace skins
