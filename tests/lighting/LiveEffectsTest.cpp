/*
 * Runs the device worker with its live effects end to end and checks which lighting frames reach
 * the emulated mouse. Each test builds a LiveRig on scripted loopback audio and a fake 640 x 480
 * screen, picks a light mode with Show, starts the worker and polls the recorded frames with
 * WaitUntil. To prove that frames have stopped, a test lets the worker go idle, sleeps briefly,
 * takes a count, sleeps again and expects the same count. LiveWorkerBoth uses the arrangement with
 * both cable and receiver, so pulling the cable hands the traffic to the receiver.
 */
#include "lighting/LiveEffects.h"

#include <gtest/gtest.h>

#include "lighting/AudioSamples.h"
#include "lighting/LiveRig.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"
#include "support/SpawnedServer.h"

namespace corvid {
namespace {

using emulator::Identity;
using emulator::VirtualArrangement;
using testing::WaitUntil;

// The worker and the live effects on scripted audio and a screen whose left half is red
// and right half blue.
class LiveWorker : public ::testing::Test {
 protected:
  // Pixels left of x = 320 are 0x0000FF and the rest 0xFF0000. The members are initialised in
  // declaration order: audio, then live, which takes ownership of it, then rig, which refers into
  // live. Reordering the declarations would break this chain.
  explicit LiveWorker(VirtualArrangement arrangement = VirtualArrangement::kCable)
      : audio(new audio::ScriptedLoopback),
        live(arrangement, std::unique_ptr<audio::LoopbackCapture>(audio),
             std::make_unique<screen::FakeScreen>(640, 480, [](int x, int) { return x < 320 ? 0x0000FFu : 0xFF0000u; }),
             {std::chrono::milliseconds(5), std::chrono::milliseconds(20), std::chrono::milliseconds(40),
              std::chrono::seconds(30)}),
        rig(live.rig) {}

  void Show(int32_t mode) { live.Show(mode); }
  int LiveFramesTo(Identity identity) const { return live.LiveFramesTo(identity); }
  size_t Shown() const { return live.ShownCount(); }
  LiveFrameReport LastShown() const { return live.LastShown(); }

  // Ownership passes to live through the unique_ptr; this pointer is kept only to queue packets
  // into the scripted loopback.
  audio::ScriptedLoopback* audio;
  testing::LiveRig live;
  // Refers to live.rig, so it is valid only as long as live is.
  testing::WorkerBench& rig;
};

// With no audio queued, frames still go out to the cable and are all dark. A sine at band 21's
// frequency must then light LED 0 on a later frame.
TEST_F(LiveWorker, MusicModeSendsAFrameEveryIdleStepThatFollowsTheSound) {
  Show(testing::kMusicMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return LiveFramesTo(Identity::kCable) >= 3; }, std::chrono::seconds(30)));
  EXPECT_EQ(LastShown().leds, LedColours{});  // nothing playing: dark
  audio->Queue(testing::SinePacket(21 * testing::kBandHz, 0.5f));
  ASSERT_TRUE(WaitUntil([&] { return LastShown().leds[0] != 0; }, std::chrono::seconds(30)));
  EXPECT_EQ(LastShown().effect, LiveEffect::kMusic);
}

// Waits for two recorded frames before reading the last one.
TEST_F(LiveWorker, ScreenModeSendsTheScreensColours) {
  Show(testing::kScreenMode);
  rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown() >= 2; }, std::chrono::seconds(30)));
  const LiveFrameReport report = LastShown();
  EXPECT_EQ(report.effect, LiveEffect::kScreen);
  // The sample points of 640 x 480 are x = 320 for LED 0, 213 for the odd LEDs and 426 for the
  // others. Only 213 lies left of 320, so only the odd LEDs see 0x0000FF.
  EXPECT_EQ(report.leds, (LedColours{0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000}));
  // The rig starts the visualizer when it is built, yet in screen mode it is expected to be
  // inactive.
  EXPECT_FALSE(live.live.Music().Active());
}

// Two ways to end the frames are checked in turn: switching to static mode, then moving
// current_page off the light page the rig set.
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
  EXPECT_FALSE(live.live.Music().Active());

  // Frames must restart after the static pause before the page change can be shown to stop them.
  Show(testing::kScreenMode);
  ASSERT_TRUE(WaitUntil([&] { return Shown() > after_mode; }, std::chrono::seconds(30)));
  rig.state.current_page = 8;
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
  // Frames have reached the mouse over the cable before it is pulled.
  ASSERT_TRUE(WaitUntil([&] { return LiveFramesTo(Identity::kCable) >= 2; }, std::chrono::seconds(30)));
  rig.bench.mouse->Pull(Identity::kCable);
  // Device changes are applied only when dispatched, so the test dispatches them itself.
  rig.link.DispatchDeviceChanges();  // what the window's loop does with the notification
  ASSERT_TRUE(WaitUntil([&] { return rig.link.ConnectionMode() == kModeReceiver; }, std::chrono::seconds(30)));
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // No live frame may use the receiver, even after the worker has switched to it.
  EXPECT_EQ(LiveFramesTo(Identity::kReceiver), 0);
  // The mouse counted only the cable frames that arrived, meaning those sent minus the ones
  // recorded as not delivered.
  EXPECT_EQ(rig.bench.mouse->Model().live_frames, LiveFramesTo(Identity::kCable) - [&] {
    int failed = 0;
    for (const auto& r : rig.bench.mouse->Reports()) failed += testing::IsLiveFrame(r) && !r.delivered;
    return failed;
  }());
  // The light command still reaches the mouse through the receiver.
  Show(testing::kStaticMode);
  // Posting ApplyMouseLight makes the worker write the static mode, which must then land in
  // profile 1 through the receiver.
  rig.worker.PostTask(WorkerTask::ApplyMouseLight);
  ASSERT_TRUE(rig.worker.WaitUntilIdle(std::chrono::seconds(10)));
  EXPECT_EQ(rig.bench.mouse->Model().Profile(1)->light.mode, testing::kStaticMode);
}

// Screen mode is used here. After the unplug, frames must stop without the test failing, and after
// plugging back in a new frame must be reported as delivered.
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
