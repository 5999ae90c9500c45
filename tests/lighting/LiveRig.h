#pragma once
// The device worker with the live effects plugged in as the window plugs them in, on the light
// page of profile 1 with the shipped layout's rows: what the live-frame tests and benchmarks
// run. Every frame the sender hands over is recorded with the time it was sent.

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

class LiveRig {
 public:
  LiveRig(emulator::VirtualArrangement arrangement, std::unique_ptr<audio::LoopbackCapture> audio,
          std::unique_ptr<screen::ScreenSource> screen, VisualizerTiming timing = {})
      : rig(arrangement), live(rig.bench.devices, std::move(audio), std::move(screen), timing) {
    live.Attach(rig.worker, rig.bench.store);
    live.Frames().SetObserver([this](const LiveFrameReport& report) {
      std::lock_guard lock(mutex_);
      shown_.push_back({report, std::chrono::steady_clock::now()});
    });
    EnsureLightRows(rig.bench.store, ShippedLayout(), 1);
    rig.Scan();
    rig.session.current_page = kMouseLightPage;
    live.Music().Start();
  }
  ~LiveRig() { Stop(); }

  // The live thread first, then the worker.
  void Stop() {
    live.Stop();
    rig.worker.Stop();
  }

  void Show(int32_t mode) { ShowLightMode(rig.bench.store, rig.session, &live.Music(), 1, mode); }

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
  LiveEffects live;

 private:
  mutable std::mutex mutex_;
  std::vector<ShownFrame> shown_;
};

}  // namespace corvid::testing
