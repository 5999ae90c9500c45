#include "tessel/render/Image.h"

#include <gif_lib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tessel/base/Utf8.h"

namespace Tessel {
namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<MemoryReader*>(closure);
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

int ReadGif(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min<size_t>(static_cast<size_t>(length), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

uint32_t Premultiply(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t{a} << 24) | (uint32_t{static_cast<uint8_t>(r * a / 255)} << 16) |
         (uint32_t{static_cast<uint8_t>(g * a / 255)} << 8) | static_cast<uint8_t>(b * a / 255);
}

}  // namespace

Image::~Image() {
  for (cairo_surface_t* s : frames_) cairo_surface_destroy(s);
}

std::unique_ptr<Image> Image::FromSurface(cairo_surface_t* surface) {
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
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(bytes.data(), bytes.size());
}

std::unique_ptr<Image> Image::FromMemory(const uint8_t* data, size_t size) {
  if (!data || size < 8) return nullptr;
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (std::memcmp(data, kPng, 4) == 0) {
    MemoryReader reader{data, size, 0};
    return FromSurface(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
  }
  if (std::memcmp(data, "GIF8", 4) == 0) return DecodeGif(data, size);
  return nullptr;
}

std::unique_ptr<Image> Image::DecodeGif(const uint8_t* data, size_t size) {
  MemoryReader reader{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadGif, &error);
  if (!gif) return nullptr;
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0 || gif->SWidth <= 0 || gif->SHeight <= 0 ||
      gif->SWidth > 16384 || gif->SHeight > 16384) {
    DGifCloseFile(gif, &error);
    return nullptr;
  }
  const int w = gif->SWidth, h = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(w) * h, 0);
  std::unique_ptr<Image> image(new Image);
  image->width_ = w;
  image->height_ = h;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& frame = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &gcb);
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<uint32_t> before;
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height && map; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        const int index = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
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
  if (index >= 0 && index < GetFrameCount()) active_ = index;
  return active_;
}

}  // namespace Tessel
