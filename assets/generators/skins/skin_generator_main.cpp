// corvid-skin-generator <skin folder> [mouse picture name ...]
// Writes every skin image of the table into the skin folder. Exit status 1 when any file
// could not be written, so that the build stops instead of shipping a partial skin.
#include "SkinTable.h"
#include "Writers.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <skin folder> [mouse picture name ...]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    std::vector<std::string> mousePictures(argv + 2, argv + argc);

    int failures = 0;
    for (const auto& image : skins::skinTable(mousePictures)) {
        if (!skins::writeSkinImage(image, folder + image.file)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), image.file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
