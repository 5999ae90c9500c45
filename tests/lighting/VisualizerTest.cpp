/*
 * Tests the music visualizer at three depths: the drawing functions on their own, judged by the
 * LED colours and pixels they produce; a Visualizer driven by hand on scripted audio, whose zones
 * are turned into live-frame bytes; and the Visualizer's own capture thread run with short
 * timings. The hand-driven fixture queues packets, reads them, draws one frame, and compares its
 * hex against fixed strings. The thread tests switch the scripted loopback's server, output and
 * data, then poll with WaitUntil for lit zones, capture state, start counts or frame counts. Each
 * test keeps a raw pointer to the loopback after the Visualizer takes ownership of it, so that
 * pointer is valid only while the visualizer lives.
 */
#include "lighting/Visualizer.h"

#include <gtest/gtest.h>

#include <thread>

#include "lighting/AudioSamples.h"
#include "lighting/LiveFrames.h"
#include "platform/audio/ScriptedLoopback.h"
#include "support/SpawnedServer.h"

namespace corvid {
namespace {

using testing::ConstantPacket;
using testing::SinePacket;
using testing::WaitUntil;

constexpr double kToneHz = 21 * testing::kBandHz;  // the band of column 85

// The LED colours a spectrum with these levels shows, drawn with a red foreground.
LedColours LedsFor(float level85, float level5) {
  std::array<float, kSpectrumColumns> levels{};
  levels[kZoneColumn] = level85;
  levels[5] = level5;
  // The background is all zero, so a zone the spectrum does not reach reads 0, and its LED is 0 in
  // the expected tables below.
  std::vector<uint32_t> fore(kImagePixels), back(kImagePixels, 0), image(kImagePixels);
  FillColourScheme(2, 100, 0, fore.data());
  DrawSpectrumImage(levels, fore.data(), back.data(), image.data());
  ZoneColours zones;
  // The image is stored row by row, kImageWidth pixels to a row, so each zone is sampled at index
  // row * kImageWidth + kZoneColumn.
  for (size_t i = 0; i < kZoneRows.size(); ++i) zones[i] = image[kZoneRows[i] * kImageWidth + kZoneColumn];
  return MusicLedColours(zones);
}

// Raising level85 past each threshold lights more LEDs: 3 and 4 first, then 1 and 2, then 0.
// Column 5 alone lights 5 and 6. The comparisons are strict, so a level exactly at 9/64 or 33/64
// stays below its step.
TEST(DrawSpectrumImage, EachZoneLightsAboveItsThreshold) {
  // This is the value each lit LED takes when the foreground is red.
  constexpr uint32_t R = 0x0000FE;
  // The step is small enough to stay well below the next threshold, yet large enough to clear
  // float rounding of the threshold itself.
  const float step = 1e-4f;
  const struct {
    float level85, level5;
    LedColours leds;
  } cases[] = {
      {0, 0, {0, 0, 0, 0, 0, 0, 0}},
      {9.0f / 64, 0, {0, 0, 0, 0, 0, 0, 0}},  // a threshold itself is not above it
      {9.0f / 64 + step, 0, {0, 0, 0, R, R, 0, 0}},
      {21.0f / 64 + step, 0, {0, R, R, R, R, 0, 0}},
      {33.0f / 64, 0, {0, R, R, R, R, 0, 0}},
      {33.0f / 64 + step, 0, {R, R, R, R, R, 0, 0}},
      {0, 0.37f, {0, 0, 0, 0, 0, 0, 0}},  // row 0 at column 85 needs column 5 above 0.378
      {0, 0.38f, {0, 0, 0, 0, 0, R, R}},
      {1, 1, {R, R, R, R, R, R, R}},
  };
  // Streaming both levels makes a failure name the case that broke.
  for (const auto& c : cases) EXPECT_EQ(LedsFor(c.level85, c.level5), c.leds) << c.level85 << " " << c.level5;
}

TEST(DrawSpectrumImage, RowZeroIsABarCentredOnTheImage) {
  std::array<float, kSpectrumColumns> levels{};
  levels[5] = 0.55f;  // bar half-length 0.5: columns 64 to 191
  // With foreground 1 and background 0, each pixel reads 1 where the bar is drawn and 0 elsewhere.
  std::vector<uint32_t> fore(kImagePixels, 1), back(kImagePixels, 0), image(kImagePixels);
  DrawSpectrumImage(levels, fore.data(), back.data(), image.data());
  // Row 0 starts at index 0, so these indices are columns. The bar spans 128 columns, 64 on each
  // side of the centre, and its edges are checked from both sides.
  EXPECT_EQ(image[63], 0u);
  EXPECT_EQ(image[64], 1u);
  EXPECT_EQ(image[191], 1u);
  EXPECT_EQ(image[192], 0u);
}

// A visualizer driven by hand (no thread) on scripted audio.
class VisualizerFrames : public ::testing::Test {
 protected:
  // The capture is started here because the hand-driven visualizer has no thread that would start
  // it.
  VisualizerFrames() : audio(new audio::ScriptedLoopback), visualizer(std::unique_ptr<audio::LoopbackCapture>(audio)) {
    audio->Start();
  }
  // Packets are queued first, then read into the visualizer, then drawn. Reading before DrawFrame
  // is what makes the frame reflect these packets.
  std::string Frame(const std::vector<audio::AudioPacket>& packets) {
    for (const auto& packet : packets) audio->Queue(packet);
    visualizer.ReadPackets();
    visualizer.DrawFrame();
    return Hex(BuildLiveFrame(MusicLedColours(visualizer.ReadZones())));
  }
  // Prints the first 25 bytes as upper-case hex: the four header bytes every expected string
  // begins with, then 21 colour bytes for 7 LEDs of 3 bytes each.
  static std::string Hex(const ReportFrame& frame) {
    std::string out;
    char b[4];
    // Every byte but the first gets a leading space. The 4-byte buffer holds the space, two digits
    // and the terminator.
    for (size_t i = 0; i < 25; ++i) std::snprintf(b, sizeof b, i ? " %02X" : "%02X", frame[i]), out += b;
    return out;
  }
  // audio must be declared before visualizer. Members are initialised in declaration order, and
  // the visualizer's initialiser passes this pointer on.
  audio::ScriptedLoopback* audio;
  Visualizer visualizer;
};

// Two silent packets give the header followed by 21 zero bytes.
TEST_F(VisualizerFrames, SilenceSendsADarkFrame) {
  EXPECT_EQ(Frame({ConstantPacket(0), ConstantPacket(0)}),
            "00 08 FC 0B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

// The second packet's last argument is 480 and the third's is 960, advancing by one packet's
// length, as the feeder thread below does with i * 480.
TEST_F(VisualizerFrames, ALoudToneLightsEveryZoneInTheSchemesColours) {
  // The default scheme 13 (red at the bottom to magenta at the top): row 31 is between
  // green and cyan, row 43 between yellow and green, row 55 between red and yellow, and row 0
  // at column 85 between yellow and green.
  EXPECT_EQ(Frame({SinePacket(kToneHz, 0.5f), SinePacket(kToneHz, 0.5f, 480, 480)}),
            "00 08 FC 0B 00 FE 93 62 FE 00 62 FE 00 FE A4 00 FE A4 00 54 FE 00 54 FE 00");

  // Changing only the foreground to scheme 2 (the red LedsFor uses) turns every zone of the loud
  // tone to FE 00 00.
  MusicEffect red;
  red.fore_scheme = 2;
  visualizer.SetEffect(red);
  EXPECT_EQ(Frame({SinePacket(kToneHz, 0.5f, 480, 960)}),
            "00 08 FC 0B FE 00 00 FE 00 00 FE 00 00 FE 00 00 FE 00 00 FE 00 00 FE 00 00");
}

// One loud packet, then 40 frames of silent 2048-frame packets. However the levels decay, after
// these frames every zone must be back to 0.
TEST_F(VisualizerFrames, AfterTheToneTheLevelsDecayToDark) {
  Frame({SinePacket(kToneHz, 0.5f)});
  std::string frame;
  for (int i = 0; i < 40; ++i) frame = Frame({ConstantPacket(0, 2048)});
  EXPECT_EQ(frame, "00 08 FC 0B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

// With no sound, nothing is drawn over the background, so each LED shows the half-bright blue
// scheme.
TEST_F(VisualizerFrames, TheBackgroundSchemeShowsWhereNothingIsLit) {
  MusicEffect effect;
  effect.back_scheme = 7;  // blue at half brightness
  effect.back_brightness = 50;
  visualizer.SetEffect(effect);
  EXPECT_EQ(Frame({ConstantPacket(0)}),
            "00 08 FC 0B 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F");
}

// Before any draw, the zones and every probed pixel read 0, even though this background never
// draws black. ShowSilence draws one frame, after which the corner pixel is set, and the frame
// equals the background-only one above.
TEST_F(VisualizerFrames, BeforeTheFirstFrameEveryPixelReadsBlackThenTheFrameShows) {
  MusicEffect effect;
  effect.back_scheme = 7;  // blue at half brightness: a frame is never black
  effect.back_brightness = 50;
  visualizer.SetEffect(effect);
  EXPECT_EQ(visualizer.ReadZones(), ZoneColours{});
  for (const auto& [column, row] : {std::pair{0, 0}, {kZoneColumn, 31}, {kImageWidth - 1, kImageHeight - 1}})
    EXPECT_EQ(visualizer.Pixel(column, row), 0u) << column << "," << row;
  visualizer.ShowSilence();
  EXPECT_NE(visualizer.Pixel(kImageWidth - 1, kImageHeight - 1), 0u);
  EXPECT_EQ(Hex(BuildLiveFrame(MusicLedColours(visualizer.ReadZones()))),
            "00 08 FC 0B 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F 00 00 7F");
}

// A foreground of 99 must give the same frame as the default effect for the same tone.
TEST_F(VisualizerFrames, AnUnknownStoredSchemeFallsBackToTheDefault) {
  MusicEffect effect;
  effect.fore_scheme = 99;
  visualizer.SetEffect(effect);
  const std::string unknown = Frame({SinePacket(kToneHz, 0.5f)});
  visualizer.SetEffect({});
  EXPECT_EQ(unknown, Frame({SinePacket(kToneHz, 0.5f, 480, 480)}));
}

// The capture thread with short timings.
constexpr VisualizerTiming kQuick{std::chrono::milliseconds(5), std::chrono::milliseconds(20),
                                  std::chrono::milliseconds(40), std::chrono::seconds(30)};

// Only the first zone is checked, which is 0 whenever the frame is dark.
bool Lit(const ZoneColours& zones) { return zones[0] != 0; }

// With the server down, the queued loud data is never captured. At least 4 capture starts show the
// server is retried, and once it is available the loud data lights the zones.
TEST(VisualizerThread, WithoutASoundServerTheMouseShowsDarkAndTheServerIsSoughtNowAndThen) {
  auto* audio = new audio::ScriptedLoopback;
  audio->SetServerAvailable(false);
  audio->QueueConstant(0.5f, 480, 50);  // would light everything if it were captured
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
  visualizer.Start();
  visualizer.SetActive(true);
  ASSERT_TRUE(WaitUntil([&] { return audio->Starts() >= 4; }, std::chrono::seconds(20)));
  EXPECT_FALSE(visualizer.Capturing());
  EXPECT_FALSE(Lit(visualizer.ReadZones()));

  audio->SetServerAvailable(true);
  ASSERT_TRUE(WaitUntil([&] { return Lit(visualizer.ReadZones()); }, std::chrono::seconds(20)));
  EXPECT_TRUE(visualizer.Capturing());
  visualizer.Stop();
}

// The program may end while the worker's first scan is starting the capture: once stopped,
// the visualizer never starts a capture thread that would outlive the program's end.
TEST(VisualizerThread, AStopBeforeOrDuringTheStartLeavesNoCaptureRunning) {
  {
    // A Stop that comes first must make a later Start do nothing.
    auto* audio = new audio::ScriptedLoopback;
    Visualizer stopped_first(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
    stopped_first.Stop();
    stopped_first.Start();
    EXPECT_FALSE(stopped_first.Started());
  }
  // Each round races Start on another thread against Stop. After the join and one more Start, the
  // start count must not grow over the next 5 ms.
  for (int round = 0; round < 20; ++round) {
    auto* audio = new audio::ScriptedLoopback;
    Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
    std::thread worker([&] { visualizer.Start(); });
    visualizer.Stop();
    worker.join();
    visualizer.Start();  // after the stop: nothing
    const int starts = audio->Starts();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(audio->Starts(), starts) << "round " << round << ": no capture runs after Stop";
    EXPECT_FALSE(visualizer.Capturing());
  }
}

// The zones are lit, then go dark and capturing ends when the server goes away, and capturing
// resumes when it returns. Fresh loud data must then light the zones again.
TEST(VisualizerThread, AServerThatGoesAwayDarkensTheMouseUntilItReturns) {
  auto* audio = new audio::ScriptedLoopback;
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
  visualizer.Start();
  visualizer.SetActive(true);
  audio->Queue(SinePacket(kToneHz, 0.5f));
  ASSERT_TRUE(WaitUntil([&] { return Lit(visualizer.ReadZones()); }, std::chrono::seconds(20)));

  audio->SetServerAvailable(false);
  ASSERT_TRUE(WaitUntil([&] { return !Lit(visualizer.ReadZones()); }, std::chrono::seconds(20)));
  EXPECT_FALSE(visualizer.Capturing());

  audio->SetServerAvailable(true);
  ASSERT_TRUE(WaitUntil([&] { return visualizer.Capturing(); }, std::chrono::seconds(20)));
  audio->QueueConstant(0.5f, 480, 4);
  ASSERT_TRUE(WaitUntil([&] { return Lit(visualizer.ReadZones()); }, std::chrono::seconds(20)));
  visualizer.Stop();
}

// Switching the output must not raise the start count. The capture follows the new source name on
// its own.
TEST(VisualizerThread, TheDefaultOutputChangingKeepsTheCaptureRunning) {
  auto* audio = new audio::ScriptedLoopback;
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
  visualizer.Start();
  visualizer.SetActive(true);
  ASSERT_TRUE(WaitUntil([&] { return visualizer.Capturing(); }, std::chrono::seconds(20)));
  const int starts = audio->Starts();
  audio->SwitchOutput("headphones.monitor");
  audio->Queue(SinePacket(kToneHz, 0.5f));
  ASSERT_TRUE(WaitUntil([&] { return Lit(visualizer.ReadZones()); }, std::chrono::seconds(20)));
  EXPECT_EQ(audio->Starts(), starts);  // followed by the capture itself, not restarted
  EXPECT_EQ(audio->SourceName(), "headphones.monitor");
  visualizer.Stop();
}

// With a 30 ms lapse and no further SetActive calls, the visualizer turns itself inactive and
// stops the capture. The frame count then stays fixed for 60 ms until SetActive resumes drawing.
TEST(VisualizerThread, NobodyReadingForAWhileStopsTheComputingAndTheCapture) {
  auto* audio = new audio::ScriptedLoopback;
  VisualizerTiming timing = kQuick;
  timing.lapse = std::chrono::milliseconds(30);
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), timing);
  visualizer.Start();
  visualizer.SetActive(true);
  ASSERT_TRUE(WaitUntil([&] { return !visualizer.Active() && !audio->Capturing(); }, std::chrono::seconds(20)));
  const uint64_t frames = visualizer.Frames();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(visualizer.Frames(), frames);
  // The next live frame starts it again.
  visualizer.SetActive(true);
  ASSERT_TRUE(WaitUntil([&] { return visualizer.Frames() > frames; }, std::chrono::seconds(20)));
  visualizer.Stop();
}

// Never activated, the thread draws no frames and starts no capture. A second Start and a repeated
// Stop must both be harmless.
TEST(VisualizerThread, InactiveItNeitherCapturesNorDraws) {
  auto* audio = new audio::ScriptedLoopback;
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
  visualizer.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(visualizer.Frames(), 0u);
  EXPECT_EQ(audio->Starts(), 0);
  visualizer.Start();  // once per run
  visualizer.Stop();
  visualizer.Stop();
}

// The worker reads zones and the music controls change the effect while the thread draws.
TEST(VisualizerThread, ReadsAndEffectChangesMeetTheDrawingOnlyUnderItsLock) {
  // Three threads contend at once: the feeder queues packets every 2 ms with amplitudes cycling
  // from 0 to 0.6, the controls thread changes the effect every 1 ms, and the main thread reads
  // zones until 30 more frames are drawn. There is no assertion; the test passes by finishing.
  auto* audio = new audio::ScriptedLoopback;
  Visualizer visualizer(std::unique_ptr<audio::LoopbackCapture>(audio), kQuick);
  visualizer.Start();
  visualizer.SetActive(true);
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    for (size_t i = 0; !done; ++i) {
      audio->Queue(SinePacket(kToneHz, (i % 7) * 0.1f, 480, i * 480));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::thread controls([&] {
    for (int i = 0; !done; ++i) {
      visualizer.SetEffect({100 + i % 500, i % 21, i % 9, i % 101});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const uint64_t start = visualizer.Frames();
  while (visualizer.Frames() < start + 30) {
    visualizer.ReadZones();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // done is set before the joins, so both loops end.
  done = true;
  feeder.join();
  controls.join();
  visualizer.Stop();
}

}  // namespace
}  // namespace corvid
