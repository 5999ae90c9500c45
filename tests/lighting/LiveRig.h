#pragma once
// A device session with the live effects on given sources (scripted or real audio, a fake or
// an X11 screen), its worker on the light page of profile 1 with the shipped layout's rows and
// the window visible: what the live-frame tests and benchmarks run. Every frame the sender
// hands over is recorded with the time it was sent.

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "lighting/LightBench.h"
#include "lighting/LightModes.h"
#include "lighting/LiveEffects.h"
#include "worker/WorkerBench.h"

namespace corvid::testing {

struct ShownFrame {
  LiveFrameReport report;
  std::chrono::steady_clock::time_point time;
};

inline bool IsLiveFrame(const emulator::RecordedReport& report) {
  return report.bytes[1] == kWiredMarker && report.bytes[2] == kCmdLightSettings && report.bytes[3] == kLiveFrameMode;
}

// A source factory that hands over the one object it was given.
template <typename Base, typename Source>
std::function<std::unique_ptr<Base>()> HandOver(std::unique_ptr<Source> source) {
  auto held = std::make_shared<std::unique_ptr<Base>>(std::move(source));
  return [held] { return std::move(*held); };
}

class LiveRig {
 public:
  // On the worker bench's manual clock unless `clock` is given (timing runs pass the steady one).
  LiveRig(emulator::VirtualArrangement arrangement, std::unique_ptr<audio::LoopbackCapture> audio,
          std::unique_ptr<screen::ScreenSource> screen, VisualizerTiming timing = {}, WorkerClock* clock = nullptr)
      : rig(arrangement, clock,
            [&](SessionOptions& options) {
              options.audio_source = HandOver<audio::LoopbackCapture>(std::move(audio));
              options.screen_source = HandOver<screen::ScreenSource>(std::move(screen));
              options.visualizer_timing = timing;
            }),
        live(rig.session.Live()) {
    rig.session.SetLiveFrameListener([this](const LiveFrameReport& report) {
      std::lock_guard lock(mutex_);
      shown_.push_back({report, std::chrono::steady_clock::now()});
    });
    EnsureLightRows(rig.bench.store, ShippedLayout(), 1);
    rig.Scan();
    rig.state.current_page = kMouseLightPage;
    rig.state.window_visible = true;
    live.Music().Start();
  }
  ~LiveRig() { Stop(); }

  // The live thread first, then the worker.
  void Stop() { rig.session.Stop(); }

  void Show(int32_t mode) { ShowLightMode(rig.bench.store, rig.state, &live.Music(), 1, mode); }

  int LiveFramesTo(emulator::Identity identity) const {
    int count = 0;
    for (const auto& r : rig.bench.mouse->Reports()) count += r.identity == identity && IsLiveFrame(r);
    return count;
  }
  std::vector<ShownFrame> Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  size_t ShownCount() const {
    std::lock_guard lock(mutex_);
    return shown_.size();
  }
  LiveFrameReport LastShown() const {
    std::lock_guard lock(mutex_);
    return shown_.empty() ? LiveFrameReport{} : shown_.back().report;
  }

  WorkerBench rig;
  LiveEffects& live;

 private:
  mutable std::mutex mutex_;
  std::vector<ShownFrame> shown_;
};

}  // namespace corvid::testing
