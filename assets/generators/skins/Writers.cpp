/*
 * Writes a SkinImage to disk according to its format, through writeSkinImage. Each painter is
 * reached through paintFrame, which gives it the moved and clipped context the Painter contract
 * describes. PNG strips paint every frame into one surface at its offset. GIF and ICO first render
 * frames onto their own surfaces, then read the pixels back through pixelAt, which turns cairo's
 * premultiplied colour into straight colour. GIF frames are flattened and quantised one by one,
 * while ICO renders frame 0 at each iconSizes entry and packs the results behind an icon
 * directory.
 */
#include "Writers.h"

#include "Canvas.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace skins {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

void paintFrame(const SkinImage& image, cairo_surface_t* surface, int frame, double x, double y, int w, int h)
{
    // A fresh context per frame keeps one painter's transforms, clip and source from leaking into
    // the next frame.
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    image.paint(cr, frame, w, h);
    cairo_destroy(cr);
}

SurfacePtr renderFrame(const SkinImage& image, int frame, int w, int h)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    paintFrame(image, surface.get(), frame, 0, 0, w, h);
    // The flush is needed before pixelAt reads the surface's raw memory.
    cairo_surface_flush(surface.get());
    return surface;
}

bool writeStrip(const SkinImage& image, const std::string& path)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height),
                       cairo_surface_destroy);
    int fw = image.frameWidth(), fh = image.frameHeight();
    for (int i = 0; i < image.frames; ++i) {
        // Frame i is offset by i frame sizes along the strip; e.g. the 160 x 20 checkbox has
        // 20-pixel frames, so frame 3 is painted at x = 60.
        double x = image.strip == Strip::Across ? i * fw : 0;
        double y = image.strip == Strip::Down ? i * fh : 0;
        paintFrame(image, surface.get(), i, x, y, fw, fh);
    }
    return writePng(surface.get(), path);
}

struct Rgba {
    uint8_t r, g, b, a;
};

// Cairo keeps premultiplied native-endian ARGB; files want straight colour.
Rgba pixelAt(cairo_surface_t* surface, int x, int y)
{
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Rows are addressed by stride because they can be padded. Reading a native uint32 puts alpha
    // in the top byte on any byte order.
    uint32_t p = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
    uint8_t a = p >> 24;
    // Divides out alpha with rounding; e.g. a = 128 with stored c = 64 gives (16320 + 64) / 128 =
    // 128. Fully transparent pixels come out black.
    auto straight = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
    return {straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF), straight(p & 0xFF), a};
}

// --- animated GIF -----------------------------------------------------------------------

constexpr int GifFrameDelay = 8;          // hundredths of a second
constexpr uint32_t GifEdgeGround = 0x2A2A2A;  // half-transparent edges are settled on the dark theme

bool putLoopForever(GifFileType* gif)
{
    // The "NETSCAPE2.0" application block with sub-block id 1 and a little-endian loop count of 0
    // tells viewers to repeat forever.
    const unsigned char loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// One frame with its own colour map: 255 colours quantised from the picture, plus one
// transparent entry when the frame has see-through pixels.
bool putGifFrame(GifFileType* gif, cairo_surface_t* surface, int w, int h)
{
    const int n = w * h;
    std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
    std::vector<bool> clear(n);
    bool anyClear = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = pixelAt(surface, x, y);
            int i = y * w + x;
            // Pixels under half alpha become transparent. Every pixel is also blended onto
            // GifEdgeGround, e.g. red 255 at alpha 64 (0.25) gives 255 * 0.25 + 42 * 0.75, about
            // 95.
            clear[i] = p.a < 128;
            anyClear = anyClear || clear[i];
            double a = p.a / 255.0;
            red[i] = static_cast<GifByteType>(p.r * a + (GifEdgeGround >> 16 & 0xFF) * (1 - a));
            green[i] = static_cast<GifByteType>(p.g * a + (GifEdgeGround >> 8 & 0xFF) * (1 - a));
            blue[i] = static_cast<GifByteType>(p.b * a + (GifEdgeGround & 0xFF) * (1 - a));
        }
    // Asking for at most 255 colours leaves index 255 free for transparency; the map still has 256
    // entries, since giflib colour maps must be a power of two in size.
    int mapSize = 255;
    std::vector<GifColorType> colours(256);
    if (GifQuantizeBuffer(w, h, &mapSize, red.data(), green.data(), blue.data(), indices.data(), colours.data()) !=
        GIF_OK)
        return false;
    const int transparent = 255;
    if (anyClear)
        for (int i = 0; i < n; ++i)
            if (clear[i])
                indices[i] = transparent;

    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    GraphicsControlBlock control{};
    // Clearing to background before the next frame keeps the transparent pixels from showing the
    // previous frame; the delay of 8 is 0.08 seconds.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = GifFrameDelay;
    control.TransparentColor = anyClear ? transparent : NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    EGifGCBToExtension(&control, controlBytes);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, controlBytes) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, map) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices.data() + y * w, w) == GIF_OK;
    GifFreeMapObject(map);
    return ok;
}

bool writeGif(const SkinImage& image, const std::string& path)
{
    if (!makeParentFolders(path))
        return false;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    // GIF89 is needed for the loop and graphics-control extensions.
    EGifSetGifVersion(gif, true);
    // No global colour map (8-bit resolution, background 0), since every frame brings its own.
    bool ok = EGifPutScreenDesc(gif, image.width, image.height, 8, 0, nullptr) == GIF_OK && putLoopForever(gif);
    for (int i = 0; ok && i < image.frames; ++i) {
        SurfacePtr frame = renderFrame(image, i, image.width, image.height);
        ok = putGifFrame(gif, frame.get(), image.width, image.height);
    }
    // The file is closed even after a failed frame so the handle is released; success needs both.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// --- Windows icon -----------------------------------------------------------------------

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Both helpers write little-endian, as the icon format requires.
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> pngBytes(cairo_surface_t* surface)
{
    std::vector<uint8_t> bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

// Small sizes as classic 32-bit DIBs (every reader knows them), bottom-up, with an empty
// AND mask because the alpha channel carries the shape.
std::vector<uint8_t> dibBytes(cairo_surface_t* surface, int size)
{
    std::vector<uint8_t> out;
    // AND-mask rows are padded to 32 bits; e.g. size 16 gives 4 bytes and size 48 gives 8.
    const int maskRow = (size + 31) / 32 * 4;
    // A 40-byte BITMAPINFOHEADER: the height is doubled to cover colour plus mask, with 1 plane,
    // 32 bits, no compression, and an image size such as 16 * 16 * 4 + 4 * 16 = 1088 for size 16,
    // followed by four zeroed resolution and palette fields.
    put32(out, 40);
    put32(out, size);
    put32(out, size * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    // Rows are written bottom-up in BGRA order, as DIBs store them.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            Rgba p = pixelAt(surface, x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    out.insert(out.end(), static_cast<size_t>(maskRow) * size, 0);
    return out;
}

bool writeIco(const SkinImage& image, const std::string& path)
{
    std::vector<std::vector<uint8_t>> pictures;
    for (int size : iconSizes()) {
        SurfacePtr surface = renderFrame(image, 0, size, size);
        // Every size is frame 0; sizes of 256 and up are stored as PNG, smaller ones as DIB.
        pictures.push_back(size >= 256 ? pngBytes(surface.get()) : dibBytes(surface.get(), size));
    }
    std::vector<uint8_t> file;
    // The icon directory header: reserved 0, type 1 for icons, then the picture count.
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<uint32_t>(pictures.size()));
    // Pictures start after the 6-byte header and one 16-byte entry each; e.g. five sizes put the
    // first at byte 86.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        int size = iconSizes()[i];
        // A width or height byte of 0 stands for 256.
        file.push_back(size >= 256 ? 0 : size);
        file.push_back(size >= 256 ? 0 : size);
        // Colour count 0 and reserved 0, then 1 plane, 32 bits, the byte count and the offset of
        // each picture.
        file.push_back(0);
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<uint32_t>(pictures[i].size()));
        put32(file, offset);
        offset += static_cast<uint32_t>(pictures[i].size());
    }
    for (const auto& picture : pictures)
        file.insert(file.end(), picture.begin(), picture.end());

    // The file is only opened once the whole icon is built; success needs the open and every byte
    // written.
    if (!makeParentFolders(path))
        return false;
    std::unique_ptr<FILE, decltype(&fclose)> out(fopen(path.c_str(), "wb"), fclose);
    return out && fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}

}  // namespace

bool writeSkinImage(const SkinImage& image, const std::string& path)
{
    switch (image.format) {
    case Format::Png: return writeStrip(image, path);
    case Format::Gif: return writeGif(image, path);
    case Format::Ico: return writeIco(image, path);
    }
    // Reached only for a format value outside the enum.
    return false;
}

}  // namespace skins
