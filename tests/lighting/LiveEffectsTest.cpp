#include "lighting/LiveEffects.h"

#include <gtest/gtest.h>

#include "lighting/AudioSamples.h"
#include "lighting/LightBench.h"
#include "lighting/LightModes.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"
#include "support/SpawnedServer.h"
#include "worker/WorkerBench.h"

namespace corvid {
namespace {

using emulator::Identity;
using emulator::VirtualArrangement;
using testing::WaitUntil;

bool IsLiveFrame(const emulator::RecordedReport& report) {
  return report.bytes[1] == kWiredMarker && report.bytes[2] == kCmdLightSettings && report.bytes[3] == kLiveFrameMode;
}

// The worker with the live effects plugged in as the window plugs them in, on the light page.
class LiveWorker : public ::testing::Test {
 protected:
  explicit LiveWorker(VirtualArrangement arrangement = VirtualArrangement::kCable)
      : rig(arrangement),
        audio(new audio::ScriptedLoopback),
        screen(new screen::FakeScreen(640, 480, [](int x, int) { return x < 320 ? 0x0000FFu : 0xFF0000u; })),
        live(rig.bench.devices, std::unique_ptr<audio::LoopbackCapture>(audio),
             std::unique_ptr<screen::ScreenSource>(screen),
             {std::chrono::milliseconds(5), std::chrono::milliseconds(20), std::chrono::milliseconds(40),
              std::chrono::seconds(30)}) {
    live.Attach(rig.worker, rig.bench.store);
    live.Frames().SetObserver([this](const LiveFrameReport& report) {
      std::lock_guard lock(mutex);
      shown.push_back(report);
    });
    EnsureLightRows(rig.bench.store, testing::ShippedLayout(), 1);
    rig.Scan();
    rig.session.current_page = kMouseLightPage;
    live.Music().Start();
  }
  ~LiveWorker() override {
    live.Stop();  // the live thread first, then the worker
    rig.worker.Stop();
  }
  void Show(int32_t mode) { ShowLightMode(rig.bench.store, rig.session, &live.Music(), 1, mode); }
  int LiveFramesTo(Identity identity) const {
    int count = 0;
    for (const auto& r : rig.bench.mouse->Reports()) count += r.identity == identity && IsLiveFrame(r);
    return count;
  }
  size_t Shown() {
    std::lock_guard lock(mutex);
    return shown.size();
  }
  LiveFrameReport LastShown() {
    std::lock_guard lock(mutex);
    return shown.back();
  }

  testing::WorkerBench rig;
  audio::ScriptedLoopback* audio;
  screen::FakeScreen* screen;
  LiveEffects live;
  std::mutex mutex;
  std::vector<LiveFrameReport> shown;
};

TEST_F(LiveWorker, MusicModeSendsAFrameEveryIdleStepThatFollowsTheSound) {
  Show(testing::kMusicMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return LiveFramesTo(Identity::kCable) >= 3; }, std::chrono::seconds(30)));
  EXPECT_EQ(LastShown().leds, LedColours{});  // nothing playing: dark
  audio->Queue(testing::SinePacket(21 * testing::kBandHz, 0.5f));
  ASSERT_TRUE(WaitUntil([&] { return LastShown().leds[0] != 0; }, std::chrono::seconds(30)));
  EXPECT_EQ(LastShown().effect, LiveEffect::kMusic);
}

TEST_F(LiveWorker, ScreenModeSendsTheScreensColours) {
  Show(testing::kScreenMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown() >= 2; }, std::chrono::seconds(30)));
  const LiveFrameReport report = LastShown();
  EXPECT_EQ(report.effect, LiveEffect::kScreen);
  EXPECT_EQ(report.leds, (LedColours{0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000}));
  EXPECT_FALSE(live.Music().Active());
}

TEST_F(LiveWorker, FramesStopWhenTheModeOrThePageChanges) {
  Show(testing::kMusicMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown() >= 2; }, std::chrono::seconds(30)));
  Show(testing::kStaticMode);
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  // One step may have been past its check when the mode changed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t after_mode = Shown();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Shown(), after_mode);
  EXPECT_FALSE(live.Music().Active());

  Show(testing::kScreenMode);
  ASSERT_TRUE(WaitUntil([&] { return Shown() > after_mode; }, std::chrono::seconds(30)));
  rig.session.current_page = 8;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t after_page = Shown();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Shown(), after_page);
}

class LiveWorkerBoth : public LiveWorker {
 protected:
  LiveWorkerBoth() : LiveWorker(VirtualArrangement::kBoth) {}
};

// The cable is pulled while music frames run: the frames stop, and none is ever sent
// through the receiver that carries the traffic from then on.
TEST_F(LiveWorkerBoth, SwitchingToTheReceiverStopsTheFrames) {
  Show(testing::kMusicMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return LiveFramesTo(Identity::kCable) >= 2; }, std::chrono::seconds(30)));
  rig.bench.mouse->Pull(Identity::kCable);
  rig.link.DispatchDeviceChanges();  // what the window's loop does with the notification
  ASSERT_TRUE(WaitUntil([&] { return rig.link.ConnectionMode() == kModeReceiver; }, std::chrono::seconds(30)));
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(LiveFramesTo(Identity::kReceiver), 0);
  EXPECT_EQ(rig.bench.mouse->Model().live_frames, LiveFramesTo(Identity::kCable) - [&] {
    int failed = 0;
    for (const auto& r : rig.bench.mouse->Reports()) failed += IsLiveFrame(r) && !r.delivered;
    return failed;
  }());
  // The light command still reaches the mouse through the receiver.
  Show(testing::kStaticMode);
  rig.worker.PostTask(WorkerTask::ApplyMouseLight);
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  EXPECT_EQ(rig.bench.mouse->Model().Profile(1)->light.mode, testing::kStaticMode);
}

TEST_F(LiveWorker, UnpluggingDuringLiveFramesEndsThemQuietly) {
  Show(testing::kScreenMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown() >= 1; }, std::chrono::seconds(30)));
  rig.bench.mouse->Pull(Identity::kCable);
  rig.link.DispatchDeviceChanges();
  ASSERT_TRUE(WaitUntil([&] { return !rig.link.DevicePresent(); }, std::chrono::seconds(30)));
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t after = Shown();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Shown(), after);
  // Plugged in again, the frames resume.
  rig.bench.mouse->Plug(Identity::kCable);
  rig.link.DispatchDeviceChanges();
  ASSERT_TRUE(WaitUntil([&] { return Shown() > after && LastShown().delivered; }, std::chrono::seconds(30)));
}

}  // namespace
}  // namespace corvid
