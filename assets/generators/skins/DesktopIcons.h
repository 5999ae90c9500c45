// The program's icon for the desktop: the emblem as the hicolor theme wants it, one PNG per
// size the desktops ask for and an SVG of the same drawing for every other size.
#pragma once

#include <string>
#include <vector>

namespace skins {

// The fixed sizes written as <size>x<size>/apps/<name>.png, smallest first.
const std::vector<int>& desktopIconSizes();

// Writes every size and scalable/apps/<name>.svg under `themeFolder` (a hicolor folder);
// false when any file could not be written.
bool writeDesktopIcons(const std::string& themeFolder, const std::string& name);

}  // namespace skins
