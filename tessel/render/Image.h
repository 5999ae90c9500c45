#pragma once
// A decoded skin image: PNG through cairo, GIF (all frames, composed) through giflib.
// Pixels are premultiplied ARGB cairo image surfaces.
//
// A PNG is decoded when its pixels are first asked for, not when it is loaded: a window
// loads the skins of every page at start, and most are not shown for a long while (if
// ever). Until then it holds the file (a few kB where the pixels take tens or hundreds);
// its size comes from the file's header. A file whose pixel data turns out damaged past a
// sound header shows as a transparent picture of that size.

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
  int GetFrameCount() const { return still_ ? 1 : static_cast<int>(frames_.size()); }
  // The frame drawn by Surface(); out-of-range indexes leave it unchanged. Returns it.
  int SelectActiveFrame(int index);
  int GetActiveFrame() const { return active_; }
  cairo_surface_t* Surface() const { return FrameSurface(active_); }
  cairo_surface_t* FrameSurface(int index) const;
  // Whether the pixels have been decoded (a PNG waits for its first use).
  bool IsDecoded() const { return !still_ || decoded_; }

 private:
  Image() = default;
  static std::unique_ptr<Image> DeferPng(const uint8_t* data, size_t size);
  static std::unique_ptr<Image> DecodeGif(const uint8_t* data, size_t size);
  static std::unique_ptr<Image> DecodeIco(const uint8_t* data, size_t size);
  static std::unique_ptr<Image> DecodeIconBitmap(const uint8_t* dib, size_t size);
  void DecodePng() const;

  // A still PNG: the file until its first use, then its one frame. Any thread may be first.
  bool still_ = false;
  mutable std::once_flag decodeOnce_;
  mutable std::atomic<bool> decoded_{false};
  mutable std::vector<uint8_t> png_;
  mutable std::vector<cairo_surface_t*> frames_;
  int width_ = 0;
  int height_ = 0;
  int active_ = 0;
};

}  // namespace Tessel
