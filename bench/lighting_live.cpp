// The live light effects: the cost of one music frame (spectrum and image) and one screen
// frame, and measured runs of the whole path on a private PulseAudio server and an Xvfb
// screen with the (virtual) mouse on the cable:
//   - audio to LED: from the tone being capturable at the default sink's monitor (seen by a
//     second capture client) to the first live frame that shows it, and from writing it;
//   - CPU of music mode and of screen mode, as a share of one core, over the whole process
//     (worker, capture, frames and the in-process virtual mouse); the idle worker alone for
//     comparison;
//   - frame timing: the period between live frames and its jitter (95th percentile of the
//     distance from the median period).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "lighting/AudioSamples.h"
#include "lighting/LiveRig.h"
#include "platform/audio/PulseLoopback.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"
#include "platform/screen/X11Screen.h"
#include "support/PrivatePulse.h"
#include "support/XvfbDisplay.h"

namespace {

using namespace corvid;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Waits `period` and returns the process's CPU time over it as a share of one core, in percent.
double CpuPercentOver(std::chrono::seconds period) {
  const double cpu_before = ProcessCpuSeconds();
  const auto wall_before = Clock::now();
  std::this_thread::sleep_for(period);
  const double cpu = ProcessCpuSeconds() - cpu_before;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  return 100.0 * cpu / wall;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

// Periods between the frames of a run, and the 95th percentile of their distance from the median.
void ReportTiming(benchmark::State& state, const std::vector<testing::ShownFrame>& frames) {
  std::vector<double> periods;
  for (size_t i = 1; i < frames.size(); ++i) periods.push_back(Ms(frames[i].time - frames[i - 1].time));
  const double median = Percentile(periods, 0.5);
  std::vector<double> deviations;
  for (double p : periods) deviations.push_back(std::abs(p - median));
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["period_median_ms"] = median;
  state.counters["period_p95_ms"] = Percentile(periods, 0.95);
  state.counters["jitter_p95_ms"] = Percentile(deviations, 0.95);
  state.counters["jitter_max_ms"] = deviations.empty() ? 0 : *std::max_element(deviations.begin(), deviations.end());
}

// --- Per-frame costs ----------------------------------------------------------------------

void BM_MusicFrame(benchmark::State& state) {
  auto* audio = new audio::ScriptedLoopback;
  Visualizer visualizer{std::unique_ptr<audio::LoopbackCapture>(audio)};
  audio->Start();
  MusicEffect effect;
  effect.fore_scheme = static_cast<int>(state.range(0));
  visualizer.SetEffect(effect);
  size_t start = 0;
  for (auto _ : state) {
    state.PauseTiming();
    audio->Queue(testing::SinePacket(1968.75, 0.3f, 480, start));
    audio->Queue(testing::SinePacket(1968.75, 0.3f, 480, start + 480));
    start += 960;
    state.ResumeTiming();
    visualizer.ReadPackets();
    visualizer.DrawFrame();
    benchmark::DoNotOptimize(visualizer.ReadZones());
  }
  state.SetLabel("scheme " + std::to_string(effect.fore_scheme) + ", two 10 ms packets per frame");
}
BENCHMARK(BM_MusicFrame)->Arg(13)->Arg(17)->Unit(benchmark::kMicrosecond);

void BM_ScreenFrameXvfb(benchmark::State& state) {
  testing::XvfbDisplay display(1920, 1080);
  if (!display.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  screen::X11Screen screen(display.Name());
  const auto points = ScreenSamplePoints(1920, 1080);
  LedColours leds{};
  for (auto _ : state) {
    int width = 0, height = 0;
    screen.Size(width, height);
    benchmark::DoNotOptimize(screen.Sample(points, leds));
  }
  state.SetLabel("size and seven pixels of a 1920 x 1080 root window");
}
BENCHMARK(BM_ScreenFrameXvfb)->Unit(benchmark::kMicrosecond);

// --- Measured runs -------------------------------------------------------------------------

std::unique_ptr<testing::LiveRig> MusicRig(const testing::PrivatePulse& pulse) {
  auto rig = std::make_unique<testing::LiveRig>(emulator::VirtualArrangement::kCable,
                                                std::make_unique<audio::PulseLoopback>(pulse.Server()),
                                                std::make_unique<screen::FakeScreen>(1, 1, nullptr), VisualizerTiming{},
                                                &SteadyWorkerClock());
  rig->Show(testing::kMusicMode);
  rig->rig.worker.Start();
  return rig;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A second capture client on the same monitor marks when the tone is there to be captured;
// the first live frame that shows it is measured from that moment ("monitor to LED") and
// from the write into the sink ("write to LED", which includes the player's own buffer).
void BM_AudioToLed(benchmark::State& state) {
  testing::PrivatePulse pulse;
  if (!pulse.Start()) {
    state.SkipWithError("the private PulseAudio server did not start");
    return;
  }
  auto rig = MusicRig(pulse);
  audio::PulseLoopback probe(pulse.Server());
  if (!probe.Start()) {
    state.SkipWithError("the probe capture did not start");
    return;
  }
  testing::PulsePlayer player(pulse.Server(), "corvid_speakers");
  constexpr int kTrials = 20;
  std::vector<double> from_write, from_monitor;
  const auto loud_packet_arrived = [&probe] {
    audio::AudioPacket packet;
    bool loud = false;
    while (probe.NextPacket(packet))
      for (float v : packet.samples) loud = loud || std::abs(v) > 0.1f;
    return loud;
  };
  for (auto _ : state) {
    for (int trial = 0; trial < kTrials; ++trial) {
      // Silence until the mouse is dark, then the tone.
      const auto dark = [&] { return rig->ShownCount() > 0 && rig->LastShown().leds[0] == 0; };
      while (!dark()) player.Play(0, 0, 20);
      for (int i = 0; i < 10; ++i) player.Play(0, 0, 20);
      loud_packet_arrived();  // what the probe holds of the silence
      const size_t before = rig->ShownCount();
      const auto written = Clock::now();
      std::atomic<bool> playing{true};
      std::thread tone([&] {
        while (playing) player.Play(1968.75, 0.5f, 10);
      });
      std::optional<Clock::time_point> at_monitor;
      std::optional<Clock::time_point> lit;
      WaitFor(
          [&] {
            if (!at_monitor && loud_packet_arrived()) at_monitor = Clock::now();
            const auto frames = rig->Shown();
            for (size_t i = before; !lit && i < frames.size(); ++i)
              if (frames[i].report.leds[0] != 0) lit = frames[i].time;
            return at_monitor && lit;
          },
          std::chrono::seconds(5));
      playing = false;
      tone.join();
      if (!at_monitor || !lit) continue;
      from_write.push_back(Ms(*lit - written));
      from_monitor.push_back(std::max(0.0, Ms(*lit - *at_monitor)));
    }
  }
  rig->Stop();
  state.counters["trials"] = static_cast<double>(from_write.size());
  state.counters["write_to_led_median_ms"] = Percentile(from_write, 0.5);
  state.counters["write_to_led_max_ms"] = Percentile(from_write, 1.0);
  state.counters["monitor_to_led_median_ms"] = Percentile(from_monitor, 0.5);
  state.counters["monitor_to_led_p95_ms"] = Percentile(from_monitor, 0.95);
  state.counters["monitor_to_led_max_ms"] = Percentile(from_monitor, 1.0);
}
BENCHMARK(BM_AudioToLed)->Iterations(1)->Unit(benchmark::kSecond);

// Music mode for 10 s with a tone from another process (paplay), so that the process's CPU
// time is the program's own.
void BM_MusicModeCpu(benchmark::State& state) {
  testing::PrivatePulse pulse;
  if (!pulse.Start()) {
    state.SkipWithError("the private PulseAudio server did not start");
    return;
  }
  testing::TempDir dir;
  {
    // 15 s of the tone as a 16-bit WAV file.
    const int rate = 48000, seconds = 15;
    std::ofstream wav(dir / "tone.wav", std::ios::binary);
    const auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = rate * seconds * 4;
    wav << "RIFF";
    u32(36 + bytes);
    wav << "WAVEfmt ";
    u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
    wav << "data";
    u32(bytes);
    for (int i = 0; i < rate * seconds; ++i) {
      const auto v = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1968.75 * i / rate));
      u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v));
    }
  }
  testing::SpawnedProcess paplay;
  paplay.Spawn({"paplay", "--device=corvid_speakers", (dir / "tone.wav").string()},
               {"PULSE_SERVER=" + pulse.Server()}, (dir / "paplay.log").string());
  auto rig = MusicRig(pulse);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // capture running, frames lit
    const size_t first = rig->ShownCount();
    state.counters["cpu_percent"] = CpuPercentOver(std::chrono::seconds(10));
    const auto frames = rig->Shown();
    size_t lit = 0;
    for (size_t i = first; i < frames.size(); ++i) lit += frames[i].report.leds[0] != 0;
    state.counters["lit_frames"] = static_cast<double>(lit);
    ReportTiming(state, std::vector<testing::ShownFrame>(frames.begin() + static_cast<long>(first), frames.end()));
  }
  rig->Stop();
}
BENCHMARK(BM_MusicModeCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ScreenModeCpu(benchmark::State& state) {
  testing::XvfbDisplay display(1920, 1080);
  if (!display.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  display.Fill(0, 0, 1920, 1080, 0x336699);
  testing::LiveRig rig(emulator::VirtualArrangement::kCable, std::make_unique<audio::ScriptedLoopback>(),
                       std::make_unique<screen::X11Screen>(display.Name()), VisualizerTiming{}, &SteadyWorkerClock());
  rig.Show(testing::kScreenMode);
  rig.rig.worker.Start();
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const size_t first = rig.ShownCount();
    state.counters["cpu_percent"] = CpuPercentOver(std::chrono::seconds(10));
    const auto frames = rig.Shown();
    ReportTiming(state, std::vector<testing::ShownFrame>(frames.begin() + static_cast<long>(first), frames.end()));
  }
  rig.Stop();
}
BENCHMARK(BM_ScreenModeCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The worker idle on the light page of a mode without live frames: what the two modes above
// add to.
void BM_LightPageIdleCpu(benchmark::State& state) {
  testing::LiveRig rig(emulator::VirtualArrangement::kCable, std::make_unique<audio::ScriptedLoopback>(),
                       std::make_unique<screen::FakeScreen>(1, 1, nullptr), VisualizerTiming{}, &SteadyWorkerClock());
  rig.Show(testing::kStaticMode);
  rig.rig.worker.Start();
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.counters["cpu_percent"] = CpuPercentOver(std::chrono::seconds(10));
  }
  rig.Stop();
}
BENCHMARK(BM_LightPageIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
