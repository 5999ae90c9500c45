#pragma once
// The audio seam: what the computer is playing, captured from the monitor of the default
// output as interleaved 32-bit float samples. The PulseAudio backend (which also serves
// PipeWire's Pulse layer) follows changes of the default output by itself; the scripted
// backend plays back packets a test hands it.

#include <cstdint>
#include <string>
#include <vector>

namespace corvid::audio {

// One packet of interleaved samples: frames x channels values.
struct AudioPacket {
  std::vector<float> samples;
  int channels = 2;
  uint32_t rate = 48000;

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

class LoopbackCapture {
 public:
  virtual ~LoopbackCapture() = default;

  // Connects and starts capturing the default output's monitor. False when no sound server
  // answers (call again later); true with a server even while it has no output, in which
  // case nothing arrives until one appears.
  virtual bool Start() = 0;
  // Ends the capture and drops what was not read. Safe to call when not started.
  virtual void Stop() = 0;
  // False once the server went away (or before Start): the owner stops and retries.
  virtual bool Capturing() const = 0;
  // Moves the oldest waiting packet into `packet`; false when none is waiting.
  virtual bool NextPacket(AudioPacket& packet) = 0;

  // The monitor being captured (empty while none) and how often the capture moved because
  // the default output changed.
  virtual std::string SourceName() const = 0;
  virtual int SourceChanges() const = 0;
};

}  // namespace corvid::audio
