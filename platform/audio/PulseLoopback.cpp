#include "platform/audio/PulseLoopback.h"

#include <atomic>
#include <deque>
#include <mutex>

#include <pulse/pulseaudio.h>

namespace corvid::audio {
namespace {

constexpr int kChannels = 2;
// How often the server hands over captured audio: short, so that a sound reaches the
// spectrum within a few milliseconds.
constexpr pa_usec_t kFragmentUsec = 5000;
constexpr uint32_t kPacketsPerSecond = 100;  // 10 ms packets
constexpr size_t kMaxWaitingPackets = 100;   // a second; older audio is of no use
// A server that accepts the connection and then never answers (stopped, hung) is given up
// after this long, so that the capture thread never hangs on it.
constexpr pa_usec_t kConnectTimeoutUsec = 5 * PA_USEC_PER_SEC;

}  // namespace

// Everything below the mainloop lock is touched by the mainloop thread (callbacks) and by
// Start/Stop while they hold that lock; the packet queue has its own lock for the reader.
struct PulseLoopback::State {
  std::string server;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  std::string default_sink;
  size_t packet_frames = 480;
  uint32_t rate = 48000;
  std::vector<float> partial;
  bool connected_once = false;
  std::atomic<bool> context_ok{false};

  mutable std::mutex queue_mutex;
  std::deque<AudioPacket> queue;
  std::string source_name;
  int source_changes = 0;

  void RequestServerInfo();
  void ConnectStream(const char* monitor, uint32_t sink_rate);
  void DisconnectStream();
  void TakeSamples(const float* values, size_t count);
  bool StreamAlive() const;
};

namespace {

struct ConnectWait {
  pa_threaded_mainloop* loop = nullptr;
  bool timed_out = false;
};

void OnConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
  auto* wait = static_cast<ConnectWait*>(userdata);
  wait->timed_out = true;
  pa_threaded_mainloop_signal(wait->loop, 0);
}

void OnContextState(pa_context* context, void* userdata) {
  auto* state = static_cast<PulseLoopback::State*>(userdata);
  state->context_ok = PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
  pa_threaded_mainloop_signal(state->loop, 0);
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* state = static_cast<PulseLoopback::State*>(userdata);
  // An answer for a sink that is no longer the default arrives after a quick second change.
  if (eol != 0 || !info || !info->name || state->default_sink != info->name) return;
  state->ConnectStream(info->monitor_source_name, info->sample_spec.rate);
}

void OnServerInfo(pa_context* context, const pa_server_info* info, void* userdata) {
  auto* state = static_cast<PulseLoopback::State*>(userdata);
  if (!info) return;
  const std::string sink = info->default_sink_name ? info->default_sink_name : "";
  if (sink == state->default_sink && state->StreamAlive()) return;
  state->default_sink = sink;
  if (sink.empty()) {
    state->DisconnectStream();  // no output: nothing to capture until one appears
    return;
  }
  if (pa_operation* op = pa_context_get_sink_info_by_name(context, sink.c_str(), OnSinkInfo, state))
    pa_operation_unref(op);
}

void OnSubscription(pa_context*, pa_subscription_event_type_t event, uint32_t, void* userdata) {
  // A new default sink is a server change; a sink that comes back under the old name is a
  // sink event. Both are answered by looking at the default again.
  const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SERVER || facility == PA_SUBSCRIPTION_EVENT_SINK)
    static_cast<PulseLoopback::State*>(userdata)->RequestServerInfo();
}

void OnStreamRead(pa_stream* stream, size_t, void* userdata) {
  auto* state = static_cast<PulseLoopback::State*>(userdata);
  while (pa_stream_readable_size(stream) > 0) {
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
    // A hole (data == null) carries no samples; it is dropped like the data.
    if (data) state->TakeSamples(static_cast<const float*>(data), bytes / sizeof(float));
    pa_stream_drop(stream);
  }
}

}  // namespace

void PulseLoopback::State::RequestServerInfo() {
  if (pa_operation* op = pa_context_get_server_info(context, OnServerInfo, this)) pa_operation_unref(op);
}

bool PulseLoopback::State::StreamAlive() const {
  return stream && PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
}

void PulseLoopback::State::ConnectStream(const char* monitor, uint32_t sink_rate) {
  DisconnectStream();
  if (!monitor || !*monitor) return;
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_FLOAT32NE;
  spec.rate = sink_rate > 0 ? sink_rate : 48000;
  spec.channels = kChannels;
  stream = pa_stream_new(context, "Corvid music sync", &spec, nullptr);
  if (!stream) return;
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kFragmentUsec, &spec));
  pa_stream_set_read_callback(stream, OnStreamRead, this);
  // Never moved to another source by the server: that could be a microphone.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(stream, monitor, &attr, flags) < 0) {
    pa_stream_unref(stream);
    stream = nullptr;
    return;
  }
  rate = spec.rate;
  packet_frames = rate / kPacketsPerSecond;
  std::lock_guard lock(queue_mutex);
  if (connected_once && source_name != monitor) ++source_changes;
  connected_once = true;
  source_name = monitor;
}

void PulseLoopback::State::DisconnectStream() {
  partial.clear();
  if (!stream) return;
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  stream = nullptr;
}

void PulseLoopback::State::TakeSamples(const float* values, size_t count) {
  partial.insert(partial.end(), values, values + count);
  const size_t packet_values = packet_frames * kChannels;
  size_t used = 0;
  std::lock_guard lock(queue_mutex);
  while (partial.size() - used >= packet_values) {
    AudioPacket packet;
    packet.channels = kChannels;
    packet.rate = rate;
    packet.samples.assign(partial.begin() + used, partial.begin() + used + packet_values);
    used += packet_values;
    if (queue.size() >= kMaxWaitingPackets) queue.pop_front();
    queue.push_back(std::move(packet));
  }
  partial.erase(partial.begin(), partial.begin() + used);
}

PulseLoopback::PulseLoopback(std::string server) : state_(std::make_unique<State>()) {
  state_->server = std::move(server);
}

PulseLoopback::~PulseLoopback() { Stop(); }

bool PulseLoopback::Start() {
  Stop();
  State& s = *state_;
  s.loop = pa_threaded_mainloop_new();
  if (!s.loop) return false;
  if (pa_threaded_mainloop_start(s.loop) < 0) {
    pa_threaded_mainloop_free(s.loop);
    s.loop = nullptr;
    return false;
  }
  pa_threaded_mainloop_lock(s.loop);
  s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "Corvid");
  bool ready = false;
  if (s.context) {
    pa_context_set_state_callback(s.context, OnContextState, &s);
    const char* server = s.server.empty() ? nullptr : s.server.c_str();
    if (pa_context_connect(s.context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
      pa_mainloop_api* api = pa_threaded_mainloop_get_api(s.loop);
      ConnectWait wait{s.loop};
      timeval deadline{};
      pa_timeval_add(pa_gettimeofday(&deadline), kConnectTimeoutUsec);
      pa_time_event* timer = api->time_new(api, &deadline, OnConnectTimeout, &wait);
      for (;;) {
        const pa_context_state_t state = pa_context_get_state(s.context);
        if (state == PA_CONTEXT_READY) {
          ready = true;
          break;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || wait.timed_out) break;
        pa_threaded_mainloop_wait(s.loop);
      }
      if (timer) api->time_free(timer);
    }
  }
  if (ready) {
    pa_context_set_subscribe_callback(s.context, OnSubscription, &s);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK);
    if (pa_operation* op = pa_context_subscribe(s.context, mask, nullptr, nullptr)) pa_operation_unref(op);
    s.RequestServerInfo();
  }
  pa_threaded_mainloop_unlock(s.loop);
  if (!ready) Stop();
  return ready;
}

void PulseLoopback::Stop() {
  State& s = *state_;
  if (s.loop) {
    pa_threaded_mainloop_lock(s.loop);
    s.DisconnectStream();
    if (s.context) {
      pa_context_set_state_callback(s.context, nullptr, nullptr);
      pa_context_set_subscribe_callback(s.context, nullptr, nullptr);
      pa_context_disconnect(s.context);
      pa_context_unref(s.context);
      s.context = nullptr;
    }
    pa_threaded_mainloop_unlock(s.loop);
    pa_threaded_mainloop_stop(s.loop);
    pa_threaded_mainloop_free(s.loop);
    s.loop = nullptr;
  }
  s.context_ok = false;
  s.default_sink.clear();
  s.connected_once = false;
  std::lock_guard lock(s.queue_mutex);
  s.queue.clear();
  s.source_name.clear();
}

bool PulseLoopback::Capturing() const { return state_->context_ok; }

bool PulseLoopback::NextPacket(AudioPacket& packet) {
  std::lock_guard lock(state_->queue_mutex);
  if (state_->queue.empty()) return false;
  packet = std::move(state_->queue.front());
  state_->queue.pop_front();
  return true;
}

std::string PulseLoopback::SourceName() const {
  std::lock_guard lock(state_->queue_mutex);
  return state_->source_name;
}

int PulseLoopback::SourceChanges() const {
  std::lock_guard lock(state_->queue_mutex);
  return state_->source_changes;
}

}  // namespace corvid::audio
