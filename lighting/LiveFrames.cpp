#include "lighting/LiveFrames.h"

#include <algorithm>

namespace corvid {

LedColours MusicLedColours(const ZoneColours& zones) {
  return {zones[0], zones[1], zones[1], zones[2], zones[2], zones[3], zones[3]};
}

std::array<screen::ScreenPoint, kLiveLedCount> ScreenSamplePoints(int width, int height) {
  const int w = width, h = height;
  std::array<screen::ScreenPoint, kLiveLedCount> points = {{
      {w / 2, h / 5},
      {w / 3, 2 * h / 5},
      {2 * w / 3, 2 * h / 5},
      {w / 3, 3 * h / 5},
      {2 * w / 3, 3 * h / 5},
      {w / 3, 4 * h / 5},
      {2 * w / 3, 4 * h / 5},
  }};
  for (auto& p : points) {
    p.x = std::clamp(p.x, 0, std::max(width - 1, 0));
    p.y = std::clamp(p.y, 0, std::max(height - 1, 0));
  }
  return points;
}

LiveFrameSender::LiveFrameSender(ReportTransport& transport, Visualizer* visualizer, screen::ScreenSource* screen)
    : transport_(transport),
      visualizer_(visualizer),
      screen_(screen),
      clock_([] { return std::chrono::steady_clock::now(); }) {}

void LiveFrameSender::SendMusicFrame() {
  if (!visualizer_) return;
  if (!visualizer_->Active()) visualizer_->SetActive(true);
  Send(LiveEffect::kMusic, MusicLedColours(visualizer_->ReadZones()));
}

void LiveFrameSender::SendScreenFrame() {
  if (!screen_) return;
  const auto now = clock_();
  if (screen_sent_ && now - last_screen_frame_ < kScreenFrameInterval) return;
  int width = 0, height = 0;
  if (!screen_->Size(width, height) || width <= 0 || height <= 0) return;
  const auto points = ScreenSamplePoints(width, height);
  LedColours leds{};
  // A screen that shrank between the size and the pixels fails the sample: no frame this
  // time, the next step measures again.
  if (!screen_->Sample(points, leds)) return;
  screen_sent_ = true;
  last_screen_frame_ = now;
  Send(LiveEffect::kScreen, leds);
}

void LiveFrameSender::Send(LiveEffect effect, const LedColours& leds) {
  // The worker checked the connection before the step; the transport's own current device
  // is checked again here, so that a frame can never go out through the receiver.
  if (transport_.ConnectionMode() != kModeCable) return;
  ReportFrame frame = BuildLiveFrame(leds);
  LiveFrameReport report{effect, leds, transport_.SendReport(frame, false)};
  if (observer_) observer_(report);
}

}  // namespace corvid
