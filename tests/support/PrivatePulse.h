#pragma once
// A PulseAudio server of the test's own: null sinks only, a socket in a temporary folder,
// anonymous access, no autospawn, no D-Bus. Works as root (CI) and as a user. Tests reach it
// by its server string; nothing else on the machine sees it.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <pulse/simple.h>

#include "support/SpawnedServer.h"
#include "support/TempDir.h"

namespace corvid::testing {

class PrivatePulse {
 public:
  // Sinks by name; the first is the default. The server is started by Start().
  explicit PrivatePulse(std::vector<std::string> sinks = {"corvid_speakers"}) : sinks_(std::move(sinks)) {}
  ~PrivatePulse() { Stop(); }

  bool Start() {
    std::string script;
    for (const auto& sink : sinks_)
      script += "load-module module-null-sink sink_name=" + sink + " rate=48000 channels=2\n";
    script += "set-default-sink " + sinks_.front() + "\n";
    script += "load-module module-native-protocol-unix auth-anonymous=1 socket=" + Socket() + "\n";
    dir_.Write("server.pa", script);
    std::filesystem::create_directories(dir_ / "run");
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
    const std::vector<std::string> argv = {
        "pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1", "--use-pid-file=no",
        "--disable-shm=yes", "--log-target=stderr", "--log-level=error", "-F", (dir_ / "server.pa").string()};
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + (dir_ / "run").string(), "HOME=" + dir_.path().string(),
                                          "DBUS_SESSION_BUS_ADDRESS=disabled:", "DISPLAY="};
    if (!process_.Spawn(argv, env, (dir_ / "server.log").string())) return false;
    return WaitUntil([this] { return Answers() || !process_.Alive(); }, std::chrono::seconds(10)) && Answers();
  }

  void Stop() { process_.End(); }

  // "unix:<socket>", what a client connects to.
  std::string Server() const { return "unix:" + Socket(); }
  std::string MonitorOf(const std::string& sink) const { return sink + ".monitor"; }

  // pactl against this server; true when it succeeded.
  bool Pactl(const std::string& args) const {
    const std::string command = "pactl -s '" + Server() + "' " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  bool SetDefaultSink(const std::string& sink) const { return Pactl("set-default-sink " + sink); }
  std::string Log() const { return ReadBytes(dir_ / "server.log"); }

 private:
  std::string Socket() const { return (dir_ / "native").string(); }
  bool Answers() const { return std::filesystem::exists(Socket()) && Pactl("info"); }

  std::vector<std::string> sinks_;
  TempDir dir_;
  SpawnedProcess process_;
};

// A playback stream into one sink of a private server: float32 stereo at 48 kHz with a short
// buffer, so what is written is heard within a few milliseconds.
class PulsePlayer {
 public:
  static constexpr int kRate = 48000;

  PulsePlayer(const std::string& server, const std::string& sink) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = kRate;
    spec.channels = 2;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(20000, &spec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    stream_ = pa_simple_new(server.c_str(), "corvid test", PA_STREAM_PLAYBACK, sink.c_str(), "tone", &spec, nullptr,
                            &attr, nullptr);
  }
  ~PulsePlayer() {
    if (stream_) pa_simple_free(stream_);
  }
  PulsePlayer(const PulsePlayer&) = delete;
  PulsePlayer& operator=(const PulsePlayer&) = delete;

  bool Ok() const { return stream_ != nullptr; }

  // Plays `ms` milliseconds of a sine of `hz` (amplitude 0 is silence); blocks about as long.
  bool Play(double hz, float amplitude, int ms) {
    if (!stream_) return false;
    const size_t frames = static_cast<size_t>(kRate) * ms / 1000;
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(phase_++) / kRate));
      samples[2 * i] = samples[2 * i + 1] = v;
    }
    return pa_simple_write(stream_, samples.data(), samples.size() * sizeof(float), nullptr) >= 0;
  }

 private:
  pa_simple* stream_ = nullptr;
  uint64_t phase_ = 0;
};

}  // namespace corvid::testing
