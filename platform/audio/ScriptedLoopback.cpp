/*
 * Implements the capture interface from state that tests set, all behind one mutex so a capture
 * thread and a test thread can call in any order. Start succeeds only while the server is marked
 * available. Reading and the source name depend on the capturing flag, while the packet queue, the
 * start count and the change count persist across starts and stops.
 */
#include "platform/audio/ScriptedLoopback.h"

namespace corvid::audio {

bool ScriptedLoopback::Start() {
  std::lock_guard lock(mutex_);
  // Every call counts, including one that fails or one made while already capturing.
  ++starts_;
  capturing_ = server_available_;
  return capturing_;
}

void ScriptedLoopback::Stop() {
  std::lock_guard lock(mutex_);
  capturing_ = false;
}

bool ScriptedLoopback::Capturing() const {
  std::lock_guard lock(mutex_);
  return capturing_;
}

bool ScriptedLoopback::NextPacket(AudioPacket& packet) {
  std::lock_guard lock(mutex_);
  // Reading while stopped leaves the queue untouched, so queued packets wait for a later start.
  if (!capturing_ || packets_.empty()) return false;
  packet = std::move(packets_.front());
  packets_.pop_front();
  return true;
}

std::string ScriptedLoopback::SourceName() const {
  std::lock_guard lock(mutex_);
  // Only a running capture reports a source; a stopped one reports an empty name.
  return capturing_ ? monitor_ : std::string();
}

int ScriptedLoopback::SourceChanges() const {
  std::lock_guard lock(mutex_);
  return source_changes_;
}

void ScriptedLoopback::Queue(AudioPacket packet) {
  std::lock_guard lock(mutex_);
  packets_.push_back(std::move(packet));
}

void ScriptedLoopback::QueueConstant(float value, size_t frames, int count) {
  for (int i = 0; i < count; ++i) {
    AudioPacket packet;
    // Interleaved stereo: 480 frames give 960 samples, left and right alike.
    packet.samples.assign(frames * 2, value);
    Queue(std::move(packet));
  }
}

size_t ScriptedLoopback::Waiting() const {
  std::lock_guard lock(mutex_);
  return packets_.size();
}

void ScriptedLoopback::SetServerAvailable(bool available) {
  std::lock_guard lock(mutex_);
  server_available_ = available;
  if (!available) capturing_ = false;
}

void ScriptedLoopback::SwitchOutput(const std::string& monitor) {
  std::lock_guard lock(mutex_);
  // Switching to the current monitor is no change and is not counted.
  if (monitor == monitor_) return;
  monitor_ = monitor;
  ++source_changes_;
}

int ScriptedLoopback::Starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

}  // namespace corvid::audio
