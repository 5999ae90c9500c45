#pragma once
// The live frames of the two live effects, sent by the worker on its idle steps while the
// light page shows a live mode on the cable: the music frame takes four pixels of the
// visualizer's image, the screen frame seven pixels of the screen (at most one frame every
// 100 ms). Frames go out in the wired form only; with anything but the cable carrying the
// traffic nothing is sent.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "device/ReportTransport.h"
#include "lighting/LightCommand.h"
#include "lighting/Visualizer.h"
#include "platform/screen/ScreenSource.h"

namespace corvid {

inline constexpr std::chrono::milliseconds kScreenFrameInterval{100};

// LED 0 takes zone 1 (row 31), LEDs 1 and 2 zone 2 (row 43), LEDs 3 and 4 zone 3 (row 55),
// LEDs 5 and 6 zone 4 (row 0).
LedColours MusicLedColours(const ZoneColours& zones);

// The screen pixels of LEDs 0 to 6: (W/2, H/5), (W/3, 2H/5), (2W/3, 2H/5), (W/3, 3H/5),
// (2W/3, 3H/5), (W/3, 4H/5), (2W/3, 4H/5), each kept inside the screen.
std::array<screen::ScreenPoint, kLiveLedCount> ScreenSamplePoints(int width, int height);

enum class LiveEffect { kMusic, kScreen };

struct LiveFrameReport {
  LiveEffect effect = LiveEffect::kMusic;
  LedColours leds{};
  bool delivered = false;  // the write transferred the frame
};

class LiveFrameSender {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Sees every frame handed to the transport: the window shows its colours on the mouse
  // picture, corvidctl counts them. Runs on the worker thread.
  using Observer = std::function<void(const LiveFrameReport&)>;

  // Either source may be null: that effect then sends nothing.
  LiveFrameSender(ReportTransport& transport, Visualizer* visualizer, screen::ScreenSource* screen);

  // Set before the worker starts.
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // One frame each (worker thread). The music frame keeps the visualizer active.
  void SendMusicFrame();
  void SendScreenFrame();

 private:
  void Send(LiveEffect effect, const LedColours& leds);

  ReportTransport& transport_;
  Visualizer* visualizer_;
  screen::ScreenSource* screen_;
  Observer observer_;
  Clock clock_;
  bool screen_sent_ = false;
  std::chrono::steady_clock::time_point last_screen_frame_{};
};

}  // namespace corvid
