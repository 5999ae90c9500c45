// corvid-desktop-icons <hicolor folder>
// Writes the program's icon for the desktop's icon theme. Exit status 1 when any file could
// not be written, so that the build stops instead of installing a partial icon set.
#include "DesktopIcons.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <hicolor folder>\n", argv[0]);
        return 2;
    }
    if (!skins::writeDesktopIcons(argv[1], "corvid")) {
        std::fprintf(stderr, "cannot write the desktop icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
