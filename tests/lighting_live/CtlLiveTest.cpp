// corvidctl's live command end to end: the built program with the virtual mouse, its frames
// read from the report log, against a private sound server playing a tone and an Xvfb
// screen painted with known colours.

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "ctl/CtlRun.h"
#include "lighting/AudioSamples.h"
#include "lighting/LiveFrames.h"
#include "support/PrivatePulse.h"
#include "support/XvfbDisplay.h"

namespace corvid {
namespace {

using ::testing::HasSubstr;
using testing::CtlHome;
using testing::LogLine;
using testing::ScopedEnv;

std::vector<std::string> LiveLines(const CtlHome& home) {
  std::vector<std::string> lines;
  for (const auto& line : home.CommandLines())
    if (line.rfind("OUT 00 08 FC 0B ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(CtlLive, MusicFramesFollowTheToneOnTheDefaultOutput) {
  testing::PrivatePulse pulse;
  ASSERT_TRUE(pulse.Start()) << pulse.Log();
  CtlHome home;
  ScopedEnv server("PULSE_SERVER", pulse.Server());
  std::atomic<bool> done{false};
  std::thread playback([&] {
    testing::PulsePlayer player(pulse.Server(), "corvid_speakers");
    while (!done) player.Play(21 * testing::kBandHz, 0.5f, 10);
  });
  // Enough frames to outlast the capture's start (a sink wakes its monitor within a second).
  const auto result = home.Mouse("cable", "live music --frames 100");
  done = true;
  playback.join();

  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("100 music frames sent"));
  EXPECT_THAT(result.output, ::testing::Not(HasSubstr("no sound server")));
  const auto lines = LiveLines(home);
  ASSERT_EQ(lines.size(), 100u);
  // The tone lights every zone in the colours of the default scheme.
  EXPECT_EQ(lines.back(), LogLine("OUT", "00 08 FC 0B 00 FE 93 62 FE 00 62 FE 00 FE A4 00 FE A4 00 54 FE 00 54 FE 00"));
}

TEST(CtlLive, ScreenFramesCarryThePaintedColours) {
  testing::XvfbDisplay display(800, 600);
  ASSERT_TRUE(display.Start());
  display.Fill(0, 0, 800, 600, 0x102030);
  display.Fill(400, 0, 400, 600, 0xC0B0A0);  // right half
  CtlHome home;
  ScopedEnv screen("DISPLAY", display.Name());
  ScopedEnv no_sound("PULSE_SERVER", (home.Log().parent_path() / "no-sound-server").string());

  const auto result = home.Mouse("cable", "live screen --frames 3");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("3 screen frames sent"));
  // LED 0 samples (400, 120), the right half; LEDs 1, 3, 5 the left third, 2, 4, 6 the right.
  const std::string frame = LogLine("OUT", "00 08 FC 0B A0 B0 C0 30 20 10 A0 B0 C0 30 20 10 A0 B0 C0 30 20 10 A0 B0 C0");
  EXPECT_EQ(LiveLines(home), std::vector<std::string>(3, frame));
}

}  // namespace
}  // namespace corvid
