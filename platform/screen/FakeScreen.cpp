/*
 * Provides an in-memory ScreenSource for tests, with all state behind one mutex. Sample takes the
 * one-shot hook out under the lock and runs it unlocked, so the hook can call Resize, Paint or
 * SetReachable without deadlocking. It then locks again and reads the pixels against the size as
 * it is now. Any point outside that size fails the whole sample.
 */
#include "platform/screen/FakeScreen.h"

#include <utility>

namespace corvid::screen {

FakeScreen::FakeScreen(int width, int height, Painter painter)
    : width_(width), height_(height), painter_(std::move(painter)) {}

bool FakeScreen::Size(int& width, int& height) {
  std::lock_guard lock(mutex_);
  if (!reachable_) return false;
  width = width_;
  height = height_;
  return true;
}

bool FakeScreen::Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    // The exchange clears the hook, so it runs for one sample only.
    hook = std::exchange(before_sample_, nullptr);
  }
  if (hook) hook();
  std::lock_guard lock(mutex_);
  // Counted before any check, so failed samples are counted too.
  ++samples_;
  if (!reachable_ || colours.size() < points.size()) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    const ScreenPoint& p = points[i];
    // What the X server answers for a point off the screen: an error, not a colour.
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return false;
    // Only the low 24 bits are kept; with no painter every pixel is black.
    colours[i] = painter_ ? painter_(p.x, p.y) & 0xFFFFFF : 0;
  }
  return true;
}

void FakeScreen::Resize(int width, int height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
}

void FakeScreen::Paint(Painter painter) {
  std::lock_guard lock(mutex_);
  painter_ = std::move(painter);
}

void FakeScreen::BeforeNextSample(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  before_sample_ = std::move(hook);
}

void FakeScreen::SetReachable(bool reachable) {
  std::lock_guard lock(mutex_);
  reachable_ = reachable;
}

int FakeScreen::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

}  // namespace corvid::screen
