#pragma once
// The screen through X11: the root window's size and pixels, read with a connection that
// belongs to this object alone (never the window's), opened by the first call on the thread
// that samples. X errors on it (a point that fell off a screen that just shrank) and the
// loss of the server are caught, so they fail a sample instead of ending the program.

#include <atomic>
#include <chrono>
#include <string>

#include "platform/screen/ScreenSource.h"

struct _XDisplay;

namespace corvid::screen {

class X11Screen final : public ScreenSource {
 public:
  // `display_name` as XOpenDisplay takes it; empty for $DISPLAY.
  explicit X11Screen(std::string display_name = {});
  ~X11Screen() override;
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  bool Size(int& width, int& height) override;
  bool Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) override;

  // X errors caught on this connection.
  int Errors() const;
  bool Connected() const { return display_ != nullptr; }

 private:
  bool Connect();

  std::string display_name_;
  _XDisplay* display_ = nullptr;
  std::chrono::steady_clock::time_point next_attempt_{};
};

}  // namespace corvid::screen
