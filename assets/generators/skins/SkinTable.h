// The table of every skin file: where it goes under skins/theme1/, its size, how its frames
// are laid out and the painter that draws one frame. The generator walks it to write the
// files; the skin tests walk it to check what was written.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace skins {

enum class Format {
    Png,  // frames side by side or stacked, in one picture
    Gif,  // frames in time, an endless animation
    Ico,  // one picture at several sizes, Windows icon file
};

enum class Strip {
    Across,  // frame i at x = i * frame width: the toolkit's usual strip
    Down,    // frame i at y = i * frame height: slider rows, horizontal scroll bar
};

// Draws frame `frame` into (0, 0, width, height); the caller has moved and clipped the
// context to that frame.
using Painter = std::function<void(cairo_t* cr, int frame, int width, int height)>;

struct SkinImage {
    std::string file;  // relative to the skin folder, '/' separated
    int width = 0;     // of the whole file
    int height = 0;
    int frames = 1;
    Strip strip = Strip::Across;
    Format format = Format::Png;
    Painter paint;

    int frameWidth() const { return strip == Strip::Across && format == Format::Png ? width / frames : width; }
    int frameHeight() const { return strip == Strip::Down ? height / frames : height; }
};

// The mouse picture of the buttons page lives in "mouse/" under the name the layout gives.
std::vector<SkinImage> skinTable(const std::vector<std::string>& mousePictureNames);

// Sizes written into Corvid.ico, largest last.
const std::vector<int>& iconSizes();

}  // namespace skins
