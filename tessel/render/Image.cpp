/*
 * Loads images for drawing from files or memory as cairo surfaces, one per frame. FromMemory picks
 * a decoder by the first bytes: a PNG is only checked and kept as bytes until FrameSurface first
 * asks for it, a GIF is composed frame by frame over one canvas, and an icon or cursor yields its
 * largest entry, either as an embedded PNG or as a bitmap. Every decoded result passes through
 * FromSurface, which rejects a surface that failed or is empty. Surfaces are owned by the Image
 * and destroyed with it.
 */
#include "tessel/render/Image.h"

#include <gif_lib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tessel/base/Utf8.h"

namespace Tessel {
namespace {

// A read cursor over a byte buffer, shared by the PNG and GIF callbacks.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<MemoryReader*>(closure);
  // Fails when fewer than length bytes remain; pos never passes size, so the subtraction cannot
  // wrap.
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

int ReadGif(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  // Unlike ReadPng, it returns a short count at the end of the data instead of failing.
  const size_t n = std::min<size_t>(static_cast<size_t>(length), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// Colour channels are scaled by alpha, which is what cairo's ARGB32 expects: a = 128 and r = 255
// give red 255 × 128 / 255 = 128.
uint32_t Premultiply(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t{a} << 24) | (uint32_t{static_cast<uint8_t>(r * a / 255)} << 16) |
         (uint32_t{static_cast<uint8_t>(g * a / 255)} << 8) | static_cast<uint8_t>(b * a / 255);
}

}  // namespace

Image::~Image() {
  // The Image owns every frame surface it holds.
  for (cairo_surface_t* s : frames_) cairo_surface_destroy(s);
}

cairo_surface_t* Image::FrameSurface(int index) const {
  // A deferred PNG is decoded on the first request; index is not range-checked here.
  if (still_) DecodePng();
  return frames_[index];
}

// The signature, then the IHDR chunk first: its length (13), its type, width and height
// (big-endian, 1 to 2^31 - 1), bit depth, colour type, compression, filter, interlace.
std::unique_ptr<Image> Image::DeferPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const uint8_t kHeaderChunk[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // The header ends at byte 29: 8 bytes of signature, 8 for the chunk's length and type, and 13 of
  // chunk data.
  constexpr size_t kHeaderEnd = 8 + 8 + 13;
  if (size < kHeaderEnd || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 8, kHeaderChunk, 8) != 0)
    return nullptr;
  const auto be32 = [data](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
  };
  // Width and height are the first two fields of the chunk data, at offsets 16 and 20.
  const uint32_t width = be32(16), height = be32(20);
  // Cairo's largest image side; a larger one never decoded.
  constexpr uint32_t kMaxSide = 32767;
  // Bad sizes are refused here, so width_ and height_ are known to be valid before any decoding.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  std::unique_ptr<Image> image(new Image);
  image->still_ = true;
  image->width_ = static_cast<int>(width);
  image->height_ = static_cast<int>(height);
  // The whole buffer is copied, so the caller's data need not outlive the Image.
  image->png_.assign(data, data + size);
  return image;
}

void Image::DecodePng() const {
  // call_once makes concurrent first draws decode only once.
  std::call_once(decodeOnce_, [this] {
    MemoryReader reader{png_.data(), png_.size(), 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // A failed decode, or one whose size differs from the header, is replaced by a blank surface
    // of the declared size, so width_ and height_ stay true.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) != width_ ||
        cairo_image_surface_get_height(surface) != height_) {
      cairo_surface_destroy(surface);
      surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
      if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Too large to hold even blank: one transparent pixel (outside it, nothing is drawn).
        cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
      }
    }
    frames_.push_back(surface);
    // Swapping with an empty vector frees the PNG bytes, which are no longer needed.
    std::vector<uint8_t>().swap(png_);
    decoded_ = true;
  });
}

std::unique_ptr<Image> Image::FromSurface(cairo_surface_t* surface) {
  // The surface is taken over: on rejection it is destroyed here, not by the caller.
  if (!surface) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) <= 0 ||
      cairo_image_surface_get_height(surface) <= 0) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  std::unique_ptr<Image> image(new Image);
  image->width_ = cairo_image_surface_get_width(surface);
  image->height_ = cairo_image_surface_get_height(surface);
  image->frames_.push_back(surface);
  return image;
}

std::unique_ptr<Image> Image::FromFile(const CString& path) {
  std::ifstream in(ToUtf8(path), std::ios::binary);
  if (!in) return nullptr;
  // The whole file is read into memory and handed to FromMemory.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(bytes.data(), bytes.size());
}

std::unique_ptr<Image> Image::FromMemory(const uint8_t* data, size_t size) {
  // At least 8 bytes are required, so each four-byte signature check below stays in bounds.
  if (!data || size < 8) return nullptr;
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (std::memcmp(data, kPng, 4) == 0) return DeferPng(data, size);
  if (std::memcmp(data, "GIF8", 4) == 0) return DecodeGif(data, size);
  static const uint8_t kIcon[] = {0, 0, 1, 0}, kCursor[] = {0, 0, 2, 0};
  // Icon and cursor headers differ only in their type field and share one decoder.
  if (std::memcmp(data, kIcon, 4) == 0 || std::memcmp(data, kCursor, 4) == 0) return DecodeIco(data, size);
  return nullptr;
}

// An .ico file: a directory of images of several sizes, each a PNG or a DIB (a BMP without
// its file header, twice as tall: the colour rows, then a one-bit transparency mask). The
// largest image is taken (the deepest of equal ones). Every offset and size is checked
// against the file; anything inconsistent gives null.
std::unique_ptr<Image> Image::DecodeIco(const uint8_t* data, size_t size) {
  // Icon fields are little-endian.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(data[at] | (data[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  const size_t count = u16(4);
  // After a 6-byte header, each entry takes 16 bytes: three entries need at least 54 bytes.
  if (count == 0 || 6 + count * 16 > size) return nullptr;
  size_t best = 0;
  uint64_t bestArea = 0;
  uint32_t bestDepth = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + i * 16;
    // A size byte of 0 stands for 256.
    const uint64_t w = data[entry] ? data[entry] : 256, h = data[entry + 1] ? data[entry + 1] : 256;
    const uint32_t depth = u16(entry + 6);
    // The larger area wins; among equal areas the deeper one wins; a full tie keeps the earlier
    // entry.
    if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) best = entry, bestArea = w * h, bestDepth = depth;
  }
  const size_t length = u32(best + 8), offset = u32(best + 12);
  // The image must lie within the file and be at least 40 bytes long, the smallest bitmap header.
  if (offset >= size || length > size - offset || length < 40) return nullptr;
  const uint8_t* image = data + offset;
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  // An embedded PNG goes back through FromMemory, limited to its own length.
  if (std::memcmp(image, kPng, 4) == 0) return FromMemory(image, length);
  return DecodeIconBitmap(image, length);
}

std::unique_ptr<Image> Image::DecodeIconBitmap(const uint8_t* dib, size_t size) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(dib[at] | (dib[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  const uint32_t header = u32(0);
  const int32_t width = static_cast<int32_t>(u32(4)), doubled = static_cast<int32_t>(u32(8));
  const uint32_t depth = u16(14), compression = u32(16);
  // The height field counts colour rows plus mask rows, hence its limit of twice the width limit.
  if (header < 40 || header > size || width <= 0 || width > 1024 || doubled <= 0 || doubled > 2048 || compression != 0)
    return nullptr;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return nullptr;
  const int height = doubled / 2;
  if (height <= 0) return nullptr;
  size_t paletteSize = 0;
  if (depth <= 8) {
    const uint32_t used = u32(32);
    // A count of 0, or one not below 2^depth, means a full palette: depth 4 with 0 gives 16
    // entries.
    paletteSize = used && used < (1u << depth) ? used : (1u << depth);
  }
  const size_t palette = header, colours = palette + paletteSize * 4;
  // Rows are padded to 4 bytes: width 20 at depth 24 is 480 bits, (480 + 31) / 32 = 15 words, so
  // 60 bytes.
  const size_t colourStride = ((static_cast<size_t>(width) * depth + 31) / 32) * 4;
  const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t mask = colours + colourStride * height;
  // The mask is optional; only the colour rows must fit, which the next line checks.
  const bool hasMask = mask + maskStride * height <= size;
  if (mask > size) return nullptr;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // The surface is flushed before its pixels are written directly.
  cairo_surface_flush(surface);
  uint8_t* out = cairo_image_surface_get_data(surface);
  const int outStride = cairo_image_surface_get_stride(surface);
  bool anyAlpha = false;
  // The pixels are held in a separate buffer so that anyAlpha is known for the whole image before
  // the second pass decides whether to use the mask.
  std::vector<uint32_t> straight(static_cast<size_t>(width) * height);  // 0xAARRGGBB
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = dib + colours + colourStride * (height - 1 - y);  // rows are stored bottom up
    for (int x = 0; x < width; ++x) {
      uint32_t argb = 0;
      if (depth == 32) {
        argb = (uint32_t{row[x * 4 + 3]} << 24) | (uint32_t{row[x * 4 + 2]} << 16) | (uint32_t{row[x * 4 + 1]} << 8) |
               row[x * 4];
        anyAlpha |= row[x * 4 + 3] != 0;
      } else if (depth == 24) {
        argb = 0xFF000000u | (uint32_t{row[x * 3 + 2]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3];
      } else {
        const size_t bit = static_cast<size_t>(x) * depth;
        // Pixels are packed from the high bit: at depth 4, x = 3 is bit 12, byte 1, shift 8 - 4 -
        // 0 = 4, giving the high nibble of byte 1.
        const uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        // An index beyond the palette leaves the pixel at 0, fully transparent.
        if (index < paletteSize) {
          const uint8_t* entry = dib + palette + index * 4;
          argb = 0xFF000000u | (uint32_t{entry[2]} << 16) | (uint32_t{entry[1]} << 8) | entry[0];
        }
      }
      straight[static_cast<size_t>(y) * width + x] = argb;
    }
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* maskRow = hasMask ? dib + mask + maskStride * (height - 1 - y) : nullptr;
    auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
    for (int x = 0; x < width; ++x) {
      uint32_t argb = straight[static_cast<size_t>(y) * width + x];
      // Icons without an alpha channel (or with an empty one) take their shape from the mask.
      if (depth != 32 || !anyAlpha) {
        // Mask bits also run from the high bit; a set bit is transparent, and any other pixel is
        // made opaque.
        const bool transparent = maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
        argb = transparent ? 0 : (argb | 0xFF000000u);
      }
      dst[x] = Premultiply(argb >> 24, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
  }
  // Direct writes must be followed by mark_dirty before cairo uses the surface.
  cairo_surface_mark_dirty(surface);
  return FromSurface(surface);
}

std::unique_ptr<Image> Image::DecodeGif(const uint8_t* data, size_t size) {
  MemoryReader reader{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadGif, &error);
  if (!gif) return nullptr;
  // DGifSlurp reads every frame at once; sides above 16384 are refused.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0 || gif->SWidth <= 0 || gif->SHeight <= 0 ||
      gif->SWidth > 16384 || gif->SHeight > 16384) {
    DGifCloseFile(gif, &error);
    return nullptr;
  }
  const int w = gif->SWidth, h = gif->SHeight;
  // One canvas carries over from frame to frame, so each frame is drawn on top of what came
  // before.
  std::vector<uint32_t> canvas(static_cast<size_t>(w) * h, 0);
  std::unique_ptr<Image> image(new Image);
  image->width_ = w;
  image->height_ = h;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    // Without a control block, no colour counts as transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &gcb);
    // A frame's own colour map wins over the global one; with neither, nothing is drawn and the
    // frame repeats the canvas.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<uint32_t> before;
    // DISPOSE_PREVIOUS needs the canvas as it was before this frame is drawn.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height && map; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        const int index = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
        // A transparent or out-of-range index leaves the canvas pixel from earlier frames.
        if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(cy) * w + cx] = Premultiply(0xFF, c.Red, c.Green, c.Blue);
      }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(surface);
    unsigned char* px = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) std::memcpy(px + static_cast<size_t>(y) * stride, &canvas[static_cast<size_t>(y) * w], w * 4);
    cairo_surface_mark_dirty(surface);
    image->frames_.push_back(surface);
    // Disposal happens after the frame is stored, so it affects only the frames that follow:
    // background clears this frame's area, clipped to the canvas.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x) canvas[static_cast<size_t>(y) * w + x] = 0;
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas.swap(before);
    }
  }
  DGifCloseFile(gif, &error);
  return image;
}

int Image::SelectActiveFrame(int index) {
  // An index out of range is ignored and the current frame is returned.
  if (index >= 0 && index < GetFrameCount()) active_ = index;
  return active_;
}

}  // namespace Tessel
