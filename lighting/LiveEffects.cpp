/*
 * Builds the live effects from a transport, an audio capture and a screen source, and wires them
 * into a DeviceWorker: its initial scan starts the visualizer inactive, and its idle steps send
 * the music and screen frames.
 */
#include "lighting/LiveEffects.h"

#include "device/worker/DeviceWorker.h"
#include "lighting/LightCommand.h"

namespace corvid {

// Fields initialise in declaration order, so sender_ receives the addresses of an already built
// visualizer_ and screen_.
LiveEffects::LiveEffects(ReportTransport& transport, std::unique_ptr<audio::LoopbackCapture> audio,
                         std::unique_ptr<screen::ScreenSource> screen, VisualizerTiming timing)
    : screen_(std::move(screen)),
      visualizer_(std::move(audio), timing),
      sender_(transport, &visualizer_, screen_.get()),
      transport_(transport) {}

LiveEffects::~LiveEffects() { Stop(); }

void LiveEffects::Attach(DeviceWorker& worker, SettingsStore& store) {
  AttachApplyMouseLight(worker, transport_, store);
  worker.SetInitialScanHook([this] {
    visualizer_.Start();
    visualizer_.SetActive(false);
  });
  worker.SetLiveFrameSenders([this] { sender_.SendMusicFrame(); }, [this] { sender_.SendScreenFrame(); });
}

void LiveEffects::Stop() { visualizer_.Stop(); }

void AttachApplyMouseLight(DeviceWorker& worker, ReportTransport& transport, SettingsStore& store) {
  worker.SetTaskHandler(WorkerTask::ApplyMouseLight,
                        [&worker, &transport, &store] { return ApplyMouseLight(transport, store, worker.Context()); });
}

}  // namespace corvid
