// Turns a table entry into its file: a PNG strip, an animated GIF or a Windows icon.
#pragma once

#include "SkinTable.h"

#include <string>

namespace skins {

// Writes `image` to `path` in its format; false (and nothing usable) on failure.
bool writeSkinImage(const SkinImage& image, const std::string& path);

}  // namespace skins
