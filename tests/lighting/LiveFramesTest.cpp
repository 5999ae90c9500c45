/*
 * Drives LiveFrameSender directly against an emulated mouse, a fake screen and scripted audio. The
 * fixture injects a clock that reads `now` and an observer that collects every report, so tests
 * control the 100 ms rate limit and see frames that were not delivered. The checks cover where the
 * seven screen points fall, the exact bytes of a screen frame, and rereading the screen size on
 * every frame. They also cover skipping a frame when the screen shrinks mid-sample, sending
 * nothing without a usable screen or over the receiver, and how four music colours spread over
 * seven LEDs.
 */
#include "lighting/LiveFrames.h"

#include <gtest/gtest.h>

#include "commands/BytesTest.h"
#include "commands/MouseBench.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"

namespace corvid {
namespace {

using emulator::Identity;
using emulator::VirtualArrangement;
using screen::FakeScreen;
using screen::ScreenPoint;
using testing::Line;
using testing::MouseBench;

TEST(ScreenSamplePoints, SevenPointsOfTheScreenKeptInsideIt) {
  using Points = std::array<ScreenPoint, kLiveLedCount>;
  // The points are (w/2, h/5), then x = w/3 and 2w/3 on rows 2h/5, 3h/5 and 4h/5, using integer
  // division. For 16384 x 8 that gives x = 8192, 5461, 10922 and y = 1, 3, 4, 6. A 1 x 1 or 0 x 0
  // screen puts every point at (0, 0).
  const struct {
    int width, height;
    Points points;
  } cases[] = {
      {1920, 1080, {{{960, 216}, {640, 432}, {1280, 432}, {640, 648}, {1280, 648}, {640, 864}, {1280, 864}}}},
      {1, 1, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
      {16384, 8, {{{8192, 1}, {5461, 3}, {10922, 3}, {5461, 4}, {10922, 4}, {5461, 6}, {10922, 6}}}},
      {2, 3, {{{1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}}},
      {0, 0, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenSamplePoints(c.width, c.height), c.points) << c.width << "x" << c.height;
}

// Every sample point of a 1920 x 1080 screen gets its own colour.
uint32_t PaintByPoint(int x, int y) {
  // Bits 0 to 7 hold x/10, bits 8 to 15 hold y/10 and bits 16 to 23 hold (x+y)/20. For (960, 216)
  // that is 96, 21 and 58, and every value stays below 256 on 1920 x 1080.
  return static_cast<uint32_t>((x / 10) | ((y / 10) << 8) | (((x + y) / 20) << 16)) & 0xFFFFFF;
}

class ScreenFrames : public ::testing::Test {
 protected:
  // No visualizer is given, so only screen frames can be sent. The clock starts at 100 s, and
  // tests move it by assigning to `now`.
  explicit ScreenFrames(VirtualArrangement arrangement = VirtualArrangement::kCable)
      : bench(arrangement), screen(1920, 1080, PaintByPoint), sender(bench.devices, nullptr, &screen) {
    sender.SetClock([this] { return now; });
    sender.SetObserver([this](const LiveFrameReport& report) { reports.push_back(report); });
  }
  std::vector<std::string> FrameLines() const {
    std::vector<std::string> lines;
    for (const auto& r : bench.Sent()) lines.push_back(emulator::FormatReportLine(r));
    return lines;
  }

  MouseBench bench;
  FakeScreen screen;
  LiveFrameSender sender;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
  std::vector<LiveFrameReport> reports;
};

TEST_F(ScreenFrames, SendsTheSevenPixelsAsALiveFrame) {
  sender.SendScreenFrame();
  // (960, 216): 96, 21, 58; (640, 432): 64, 43, 53; (1280, 432): 128, 43, 85; (640, 648):
  // 64, 64, 64; (1280, 648): 128, 64, 96; (640, 864): 64, 86, 75; (1280, 864): 128, 86, 107.
  EXPECT_EQ(FrameLines(), std::vector<std::string>{Line("OUT", "00 08 FC 0B 60 15 3A 40 2B 35 80 2B 55 40 40 40 "
                                                               "80 40 60 40 56 4B 80 56 6B")});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].effect, LiveEffect::kScreen);
  EXPECT_TRUE(reports[0].delivered);
  // The first triplet in the frame, 60 15 3A, is read back as LED 0, low byte first.
  EXPECT_EQ(bench.mouse->Model().live_leds[0], (emulator::Rgb{0x60, 0x15, 0x3A}));
}

TEST_F(ScreenFrames, AtMostOneFrameEvery100Milliseconds) {
  // The wait is measured from the last frame sent. At 145 ms only 45 ms have passed since the
  // frame at 100 ms, and at 199 ms only 99, so both are skipped.
  const int offsets_ms[] = {0, 45, 99, 100, 145, 199, 200, 1000};
  for (int offset : offsets_ms) {
    now = std::chrono::steady_clock::time_point(std::chrono::seconds(100)) + std::chrono::milliseconds(offset);
    sender.SendScreenFrame();
  }
  EXPECT_EQ(bench.mouse->Model().live_frames, 4);  // at 0, 100, 200 and 1000 ms
}

TEST_F(ScreenFrames, TheSizeIsReadEveryFrame) {
  sender.SendScreenFrame();
  screen.Resize(300, 100);
  // Moves the clock past the rate limit so the second frame is sent.
  now += std::chrono::milliseconds(100);
  sender.SendScreenFrame();
  ASSERT_EQ(reports.size(), 2u);
  // The new points are (300/2, 100/5) = (150, 20) and, for LED 6, (2*300/3, 4*100/5) = (200, 80).
  EXPECT_EQ(reports[1].leds[0], PaintByPoint(150, 20));
  EXPECT_EQ(reports[1].leds[6], PaintByPoint(200, 80));
}

TEST_F(ScreenFrames, AScreenShrinkingWhileSampledSkipsOneFrameOnly) {
  screen.BeforeNextSample([this] { screen.Resize(800, 600); });
  sender.SendScreenFrame();  // points of 1920 x 1080 are off the smaller screen
  EXPECT_TRUE(reports.empty());
  sender.SendScreenFrame();  // no frame went out, so no 100 ms wait either
  ASSERT_EQ(reports.size(), 1u);
  // The second try uses 800 x 600, where LED 2 sits at (2*800/3, 2*600/5) = (533, 240). The clock
  // is not moved between the two tries.
  EXPECT_EQ(reports[0].leds[2], PaintByPoint(533, 240));
}

TEST_F(ScreenFrames, NoScreenOrAnEmptyOneSendsNothing) {
  screen.SetReachable(false);
  sender.SendScreenFrame();
  screen.SetReachable(true);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 1080}, {1920, 0}, {0, 0}, {-5, 10}}) {
    screen.Resize(w, h);
    sender.SendScreenFrame();
  }
  EXPECT_TRUE(bench.Sent().empty());
  // No pixel was ever read, so the size is checked before sampling.
  EXPECT_EQ(screen.Samples(), 0);
  screen.Resize(1, 1);
  // This frame is sent at the same `now` as the skipped ones, which shows that skipped frames do
  // not start the 100 ms wait.
  sender.SendScreenFrame();
  EXPECT_EQ(bench.mouse->Model().live_frames, 1);
}

TEST_F(ScreenFrames, AnUnpluggedMouseFailsTheFrameQuietly) {
  bench.mouse->Pull(Identity::kCable);
  sender.SendScreenFrame();
  ASSERT_EQ(reports.size(), 1u);
  // Unlike the receiver case below, an unplugged cable still produces a report, marked as not
  // delivered.
  EXPECT_FALSE(reports[0].delivered);
  EXPECT_EQ(bench.mouse->Model().live_frames, 0);
}

TEST(LiveFrames, NeverGoThroughTheReceiver) {
  MouseBench bench(VirtualArrangement::kReceiver);
  FakeScreen screen(640, 480, PaintByPoint);
  Visualizer visualizer(std::make_unique<audio::ScriptedLoopback>());
  LiveFrameSender sender(bench.devices, &visualizer, &screen);
  int observed = 0;
  sender.SetObserver([&](const LiveFrameReport&) { ++observed; });
  sender.SendMusicFrame();
  // Over the receiver, neither a music frame nor a screen frame is sent, and the observer is never
  // called.
  sender.SendScreenFrame();
  EXPECT_TRUE(bench.Sent().empty());
  EXPECT_EQ(observed, 0);
}

TEST(LiveFrames, TheMusicFrameTakesFourPixelsAndKeepsTheVisualizerActive) {
  // The first colour goes to LED 0, and each of the other three fills two neighbouring LEDs.
  EXPECT_EQ(MusicLedColours({1, 2, 3, 4}), (LedColours{1, 2, 2, 3, 3, 4, 4}));

  MouseBench bench;
  Visualizer visualizer(std::make_unique<audio::ScriptedLoopback>());
  LiveFrameSender sender(bench.devices, &visualizer, nullptr);
  EXPECT_FALSE(visualizer.Active());
  sender.SendMusicFrame();
  // Sending a music frame starts the visualizer.
  EXPECT_TRUE(visualizer.Active());
  EXPECT_EQ(bench.mouse->Model().live_frames, 1);
  sender.SendScreenFrame();  // no screen: nothing
  EXPECT_EQ(bench.mouse->Model().live_frames, 1);
}

}  // namespace
}  // namespace corvid
