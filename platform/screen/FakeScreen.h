#pragma once
// A screen in memory: a size and a colour for every pixel (a painting function), with a hook
// that runs between taking the size and sampling, so a test can shrink the screen at the
// worst moment.

#include <functional>
#include <mutex>

#include "platform/screen/ScreenSource.h"

namespace corvid::screen {

class FakeScreen final : public ScreenSource {
 public:
  using Painter = std::function<uint32_t(int x, int y)>;

  FakeScreen(int width, int height, Painter painter);

  bool Size(int& width, int& height) override;
  bool Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) override;

  void Resize(int width, int height);
  void Paint(Painter painter);
  // Runs once at the start of the next Sample, before the points are read.
  void BeforeNextSample(std::function<void()> hook);
  // While unreachable, Size fails (no display).
  void SetReachable(bool reachable);
  int Samples() const;

 private:
  mutable std::mutex mutex_;
  int width_;
  int height_;
  Painter painter_;
  std::function<void()> before_sample_;
  bool reachable_ = true;
  int samples_ = 0;
};

}  // namespace corvid::screen
