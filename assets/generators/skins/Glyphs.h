// Line-art pictograms on a 24-unit grid. One glyph serves every place that shows the same
// idea (the home tab, the home tile, ...), so icons of one meaning always look alike.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace skins {

enum class Glyph {
    Home, Keycap, Macro, Light, Gear, Mouse, Gauge, Crosshair, Keyboard,
    Monitor, Calculator, Mail, Note, PlayPause, Stop, Previous, Next,
    VolumeDown, VolumeUp, Mute, Refresh, StopCircle, ArrowLeft, ArrowRight, Star, Search,
    Import, Export, Plus, Trash, Pencil, ChevronUp, ChevronDown, Clock,
    Close, Minimise, Globe, Bolt, Usb, Wireless,
};

// Draws `glyph` in the square (x, y, size, size) in one colour.
void drawGlyph(cairo_t* cr, Glyph glyph, double x, double y, double size, uint32_t rgb, double alpha = 1.0);

}  // namespace skins
