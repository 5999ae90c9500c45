#pragma once
// A capture without a sound server: tests queue packets, switch the "default output", and
// make the server vanish or appear. Thread-safe: the capture thread reads while a test feeds.

#include <deque>
#include <mutex>

#include "platform/audio/LoopbackCapture.h"

namespace corvid::audio {

class ScriptedLoopback final : public LoopbackCapture {
 public:
  bool Start() override;
  void Stop() override;
  bool Capturing() const override;
  bool NextPacket(AudioPacket& packet) override;
  std::string SourceName() const override;
  int SourceChanges() const override;

  // Packets wait until read; packets queued while not capturing are kept for the next start.
  void Queue(AudioPacket packet);
  // `count` packets of `frames` stereo frames of one value.
  void QueueConstant(float value, size_t frames, int count = 1);
  size_t Waiting() const;

  // Whether a server answers Start; taking it away ends a running capture.
  void SetServerAvailable(bool available);
  // The default output moves: the capture follows, counting the change.
  void SwitchOutput(const std::string& monitor);
  int Starts() const;

 private:
  mutable std::mutex mutex_;
  std::deque<AudioPacket> packets_;
  bool server_available_ = true;
  bool capturing_ = false;
  std::string monitor_ = "scripted.monitor";
  int source_changes_ = 0;
  int starts_ = 0;
};

}  // namespace corvid::audio
