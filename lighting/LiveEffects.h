#pragma once
// The live light effects of a session, wired into the device worker: the music visualizer
// with its audio capture, the screen, and the frame sender. Also plugs in task 15.
//
// Order at exit: Stop() ends the capture thread before the worker stops; the objects stay
// until the worker is gone, so a step still running never meets a destroyed sender.

#include <memory>

#include "device/ReportTransport.h"
#include "lighting/LiveFrames.h"
#include "lighting/Visualizer.h"
#include "platform/audio/LoopbackCapture.h"
#include "platform/screen/ScreenSource.h"

namespace corvid {

class DeviceWorker;
class SettingsStore;

class LiveEffects {
 public:
  LiveEffects(ReportTransport& transport, std::unique_ptr<audio::LoopbackCapture> audio,
              std::unique_ptr<screen::ScreenSource> screen, VisualizerTiming timing = {});
  ~LiveEffects();
  LiveEffects(const LiveEffects&) = delete;
  LiveEffects& operator=(const LiveEffects&) = delete;

  // Before the worker starts: InitialScan starts the visualizer (once) and clears its active
  // flag, the idle steps send the live frames, task 15 sends the active light mode.
  void Attach(DeviceWorker& worker, SettingsStore& store);
  // Ends the capture thread; safe more than once.
  void Stop();

  Visualizer& Music() { return visualizer_; }
  LiveFrameSender& Frames() { return sender_; }
  screen::ScreenSource& Screen() { return *screen_; }

 private:
  std::unique_ptr<screen::ScreenSource> screen_;
  Visualizer visualizer_;
  LiveFrameSender sender_;
  ReportTransport& transport_;
};

// Task 15 alone, for a worker without live effects.
void AttachApplyMouseLight(DeviceWorker& worker, ReportTransport& transport, SettingsStore& store);

}  // namespace corvid
