#pragma once
// The screen seam: the size of the screen and the colours of a few of its pixels, for the
// screen-colour light effect. The X11 backend reads the root window through a connection of
// its own; the fake screen is an image in memory that tests paint and resize.

#include <cstdint>
#include <span>

namespace corvid::screen {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

  // The screen's size as it is now; false when no screen can be reached.
  virtual bool Size(int& width, int& height) = 0;
  // The colours of the points as 0x00BBGGRR (red in the low byte). False when any point could
  // not be read, for instance because the screen shrank since its size was taken; what was
  // written to `colours` is then of no use.
  virtual bool Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) = 0;
};

}  // namespace corvid::screen
