// The music effect against a private PulseAudio server: the monitor of the default sink is
// captured as float stereo, the capture follows the default sink, survives the server going
// away, and the live frames in the virtual mouse's report log follow silence and a tone.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "lighting/AudioSamples.h"
#include "lighting/LiveRig.h"
#include "platform/audio/PulseLoopback.h"
#include "platform/screen/FakeScreen.h"
#include "support/PrivatePulse.h"

namespace corvid {
namespace {

using testing::PrivatePulse;
using testing::PulsePlayer;
using testing::WaitUntil;

constexpr double kToneHz = 21 * testing::kBandHz;
constexpr auto kPatience = std::chrono::seconds(30);

// Plays silence, or a tone once asked, on its own thread until it is destroyed.
class Playback {
 public:
  Playback(const std::string& server, const std::string& sink) : player_(server, sink) {
    thread_ = std::thread([this] {
      while (!done_) {
        // A server that went away refuses the write at once; wait instead of spinning.
        if (!player_.Play(kToneHz, tone_ ? 0.5f : 0.0f, 10)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~Playback() {
    done_ = true;
    thread_.join();
  }
  bool Ok() const { return player_.Ok(); }
  void Tone(bool on) { tone_ = on; }

 private:
  PulsePlayer player_;
  std::atomic<bool> done_{false}, tone_{false};
  std::thread thread_;
};

float Loudest(audio::LoopbackCapture& capture) {
  float loudest = 0;
  audio::AudioPacket packet;
  while (capture.NextPacket(packet)) {
    EXPECT_EQ(packet.channels, 2);
    EXPECT_EQ(packet.Frames(), 480u);  // 10 ms at the sink's 48 kHz
    for (float v : packet.samples) loudest = std::max(loudest, std::abs(v));
  }
  return loudest;
}

TEST(PulseLoopback, CapturesTheDefaultSinksMonitorAndFollowsTheDefault) {
  PrivatePulse pulse({"speakers", "headphones"});
  ASSERT_TRUE(pulse.Start()) << pulse.Log();
  audio::PulseLoopback capture(pulse.Server());
  ASSERT_TRUE(capture.Start());
  ASSERT_TRUE(WaitUntil([&] { return capture.SourceName() == "speakers.monitor"; }, kPatience));
  EXPECT_TRUE(capture.Capturing());

  {
    Playback speakers(pulse.Server(), "speakers");
    ASSERT_TRUE(speakers.Ok());
    speakers.Tone(true);
    float loudest = 0;
    ASSERT_TRUE(WaitUntil([&] { return (loudest = std::max(loudest, Loudest(capture))) > 0.4f; }, kPatience));
  }

  // The default output changes during the capture: it moves along.
  ASSERT_TRUE(pulse.SetDefaultSink("headphones"));
  ASSERT_TRUE(WaitUntil([&] { return capture.SourceName() == "headphones.monitor"; }, kPatience));
  EXPECT_EQ(capture.SourceChanges(), 1);
  Loudest(capture);  // what was captured before the move
  Playback speakers(pulse.Server(), "speakers");
  speakers.Tone(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(Loudest(capture), 0.01f);  // the old output is no longer heard
  Playback headphones(pulse.Server(), "headphones");
  headphones.Tone(true);
  float loudest = 0;
  ASSERT_TRUE(WaitUntil([&] { return (loudest = std::max(loudest, Loudest(capture))) > 0.4f; }, kPatience));
}

TEST(PulseLoopback, WithoutAServerStartFailsQuietlyAndNeverSpawnsOne) {
  testing::TempDir dir;
  audio::PulseLoopback capture("unix:" + (dir / "no-server").string());
  EXPECT_FALSE(capture.Start());
  EXPECT_FALSE(capture.Capturing());
  audio::AudioPacket packet;
  EXPECT_FALSE(capture.NextPacket(packet));
  EXPECT_TRUE(capture.SourceName().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "no-server"));
  capture.Stop();
}

TEST(PulseLoopback, AServerThatNeverAnswersIsGivenUp) {
  // A socket that takes connections and says nothing, like a stopped server.
  testing::TempDir dir;
  const std::string path = (dir / "silent").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  audio::PulseLoopback capture("unix:" + path);
  EXPECT_FALSE(capture.Start());
  EXPECT_FALSE(capture.Capturing());
  close(listener);
}

class PulseMusic : public ::testing::Test {
 protected:
  PulseMusic()
      : live(emulator::VirtualArrangement::kCable, std::make_unique<audio::PulseLoopback>(pulse.Server()),
             std::make_unique<screen::FakeScreen>(1, 1, nullptr),
             {std::chrono::milliseconds(15), std::chrono::milliseconds(50), std::chrono::milliseconds(200),
              std::chrono::seconds(2)},
             &SteadyWorkerClock()) {}

  // Live frames in the report log, as hex lines.
  std::vector<std::string> FrameLines() const {
    std::vector<std::string> lines;
    for (const auto& r : live.rig.bench.mouse->Reports())
      if (testing::IsLiveFrame(r)) lines.push_back(emulator::FormatReportLine(r));
    return lines;
  }
  static bool Dark(const std::string& line) {
    std::string dark = "OUT 00 08 FC 0B";
    for (int i = 0; i < 3 * kLiveLedCount; ++i) dark += " 00";
    return line.compare(0, dark.size(), dark) == 0;
  }
  bool LastFrameLit() const {
    const auto lines = FrameLines();
    return !lines.empty() && !Dark(lines.back());
  }

  PrivatePulse pulse;
  testing::LiveRig live;
};

TEST_F(PulseMusic, SilenceThenAToneReachTheMouseAsLiveFrames) {
  ASSERT_TRUE(pulse.Start()) << pulse.Log();
  Playback playback(pulse.Server(), "corvid_speakers");
  ASSERT_TRUE(playback.Ok());
  live.Show(testing::kMusicMode);
  live.rig.worker.Start();

  ASSERT_TRUE(WaitUntil([&] { return live.live.Music().Capturing() && FrameLines().size() >= 10; }, kPatience));
  for (const auto& line : FrameLines()) EXPECT_TRUE(Dark(line)) << line;

  playback.Tone(true);
  ASSERT_TRUE(WaitUntil([&] { return LastFrameLit(); }, kPatience));
  // Loud enough to light every zone of the default scheme: row 31 green-cyan first.
  EXPECT_EQ(FrameLines().back().substr(16, 8), "00 FE 93");

  playback.Tone(false);
  ASSERT_TRUE(WaitUntil([&] { return !LastFrameLit(); }, kPatience));
}

TEST_F(PulseMusic, NoServerShowsDarkAndTheServerIsFoundWhenItAppears) {
  live.Show(testing::kMusicMode);
  live.rig.worker.Start();
  ASSERT_TRUE(WaitUntil([&] { return FrameLines().size() >= 5; }, kPatience));
  EXPECT_FALSE(live.live.Music().Capturing());
  for (const auto& line : FrameLines()) EXPECT_TRUE(Dark(line)) << line;

  ASSERT_TRUE(pulse.Start()) << pulse.Log();
  ASSERT_TRUE(WaitUntil([&] { return live.live.Music().Capturing(); }, kPatience));
  Playback playback(pulse.Server(), "corvid_speakers");
  playback.Tone(true);
  ASSERT_TRUE(WaitUntil([&] { return LastFrameLit(); }, kPatience));

  // The server ends while the tone plays: the mouse goes dark, and lights again when a server
  // is back.
  pulse.Stop();
  ASSERT_TRUE(WaitUntil([&] { return !live.live.Music().Capturing() && !LastFrameLit(); }, kPatience));
  ASSERT_TRUE(pulse.Start()) << pulse.Log();
  ASSERT_TRUE(WaitUntil([&] { return live.live.Music().Capturing(); }, kPatience));
  Playback again(pulse.Server(), "corvid_speakers");
  again.Tone(true);
  ASSERT_TRUE(WaitUntil([&] { return LastFrameLit(); }, kPatience));
}

}  // namespace
}  // namespace corvid
