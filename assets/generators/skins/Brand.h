// The Corvid mark: a raven's head in a hexagon, and the lettered name beside or under it.
#pragma once

#include <cairo.h>

namespace skins {

// The emblem in the square (x, y, size, size).
void drawEmblem(cairo_t* cr, double x, double y, double size);
// "CORVID" in the box, letters centred; `px` is the letter height in pixels.
void drawWordmark(cairo_t* cr, double x, double y, double w, double h, double px);

}  // namespace skins
