#pragma once
// Loopback capture through PulseAudio (and PipeWire's Pulse layer): the monitor source of
// the default sink, as float32 stereo at the sink's rate, delivered in 10 ms packets. A
// change of the default sink (or its disappearance and return) moves the capture to the new
// default's monitor. The sound server is never spawned: without one, Start fails quietly.

#include <memory>

#include "platform/audio/LoopbackCapture.h"

namespace corvid::audio {

class PulseLoopback final : public LoopbackCapture {
 public:
  // `server` is a PulseAudio server string ("unix:/run/user/1000/pulse/native"); empty means
  // the user's own server as libpulse finds it ($PULSE_SERVER, the runtime folder).
  explicit PulseLoopback(std::string server = {});
  ~PulseLoopback() override;
  PulseLoopback(const PulseLoopback&) = delete;
  PulseLoopback& operator=(const PulseLoopback&) = delete;

  bool Start() override;
  void Stop() override;
  bool Capturing() const override;
  bool NextPacket(AudioPacket& packet) override;
  std::string SourceName() const override;
  int SourceChanges() const override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace corvid::audio
