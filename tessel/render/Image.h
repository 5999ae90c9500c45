#pragma once
// A decoded skin image: PNG through cairo, GIF (all frames, composed) through giflib.
// Pixels are premultiplied ARGB cairo image surfaces.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tessel/base/Types.h"

namespace Tessel {

class Image {
 public:
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // PNG, GIF (every frame) and ICO/CUR (the largest image). Null when the file is missing,
  // not such an image, damaged, or a GIF without frames.
  static std::unique_ptr<Image> FromFile(const CString& path);
  static std::unique_ptr<Image> FromMemory(const uint8_t* data, size_t size);
  // Takes over a surface reference; null for a surface in an error state.
  static std::unique_ptr<Image> FromSurface(cairo_surface_t* surface);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Frames along the time dimension (1 for a still image).
  int GetFrameCount() const { return static_cast<int>(frames_.size()); }
  // The frame drawn by Surface(); out-of-range indexes leave it unchanged. Returns it.
  int SelectActiveFrame(int index);
  int GetActiveFrame() const { return active_; }
  cairo_surface_t* Surface() const { return frames_[active_]; }
  cairo_surface_t* FrameSurface(int index) const { return frames_[index]; }

 private:
  Image() = default;
  static std::unique_ptr<Image> DecodeGif(const uint8_t* data, size_t size);
  static std::unique_ptr<Image> DecodeIco(const uint8_t* data, size_t size);
  static std::unique_ptr<Image> DecodeIconBitmap(const uint8_t* dib, size_t size);

  std::vector<cairo_surface_t*> frames_;
  int width_ = 0;
  int height_ = 0;
  int active_ = 0;
};

}  // namespace Tessel
