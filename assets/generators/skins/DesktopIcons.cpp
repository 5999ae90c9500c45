/*
 * Writes the emblem as desktop icon files. Each size from desktopIconSizes is painted into its own
 * square ARGB image surface and saved as a PNG, then the same drawing is recorded once on a
 * 256-unit SVG surface. Every file gets a fresh surface, freed by SurfacePtr, and a fresh cairo
 * context, which paintEmblem destroys after drawing.
 */
#include "DesktopIcons.h"

#include "Brand.h"
#include "Canvas.h"

#include <cairo-svg.h>

#include <memory>

namespace skins {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

void paintEmblem(cairo_surface_t* surface, int size)
{
    cairo_t* cr = cairo_create(surface);
    drawEmblem(cr, 0, 0, size);
    cairo_destroy(cr);
}

bool writeSizedIcon(const std::string& path, int size)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), cairo_surface_destroy);
    paintEmblem(surface.get(), size);
    return writePng(surface.get(), path);
}

// Cairo's SVG surface records the emblem's paths and gradients as vectors; nothing of the
// drawing needs a raster fallback.
bool writeScalableIcon(const std::string& path)
{
    constexpr int DesignSize = 256;
    if (!makeParentFolders(path))
        return false;
    SurfacePtr surface(cairo_svg_surface_create(path.c_str(), DesignSize, DesignSize), cairo_surface_destroy);
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    paintEmblem(surface.get(), DesignSize);
    // Finishing writes the SVG out, so the status below also reflects errors from writing the
    // file.
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

const std::vector<int>& desktopIconSizes()
{
    static const std::vector<int> sizes{16, 32, 48, 64, 128, 256};
    return sizes;
}

bool writeDesktopIcons(const std::string& themeFolder, const std::string& name)
{
    bool ok = true;
    for (int size : desktopIconSizes()) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // The call comes before `&& ok`, so one failed size still lets the remaining sizes be
        // written.
        ok = writeSizedIcon(themeFolder + "/" + folder + "/apps/" + name + ".png", size) && ok;
    }
    return writeScalableIcon(themeFolder + "/scalable/apps/" + name + ".svg") && ok;
}

}  // namespace skins
