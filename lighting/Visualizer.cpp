/*
 * Runs the music visualizer's capture thread and draws its frames. While running_, Run closes the
 * capture and sleeps when inactive. When active, it keeps a capture open, feeds waiting packets
 * into the Spectrum, draws the levels into the back image and swaps it to the front under mutex_.
 * It drops active_ when ReadZones has not been called within the lapse. WaitFor's sleeps end early
 * through woken_ and wake_.
 */
#include "lighting/Visualizer.h"

#include <algorithm>

namespace corvid {
namespace {

constexpr int kFullBrightness = 100;
constexpr float kBarOffset = 0.05f;
constexpr int kBarLevelColumn = 5;  // row 0's bar follows this column's level

int Validated(int scheme, int fallback) { return IsColourScheme(scheme) ? scheme : fallback; }

}  // namespace

void DrawSpectrumImage(const std::array<float, kSpectrumColumns>& levels, const uint32_t* fore,
                       const uint32_t* back, uint32_t* image) {
  for (int row = 1; row < kImageHeight; ++row) {
    // Row 1 lights above level 63/64 and row 63 above 1/64; a level of 0.5 lights rows 33 to 63,
    // since (64 - row) / 64 < 0.5 needs row > 32.
    const float threshold = static_cast<float>(kImageHeight - row) / kImageHeight;
    const size_t base = static_cast<size_t>(row) * kImageWidth;
    for (int column = 0; column < kImageWidth; ++column)
      image[base + column] = threshold < levels[column] ? fore[base + column] : back[base + column];
  }
  const float bar = levels[kBarLevelColumn] - kBarOffset;
  const int half = kImageWidth / 2;
  for (int column = 0; column < kImageWidth; ++column) {
    // Column half-1-d and column half+d both light when bar exceeds d/half, so the bar grows
    // outward from the centre symmetrically.
    const bool lit = column < half ? bar > static_cast<float>(half - 1 - column) / half
                                   : static_cast<float>(column - half) / half < bar;
    image[column] = lit ? fore[column] : back[column];
  }
}

// The tables and images (256 kB) are made with the first frame: a window that never shows
// music never needs them, and until then every pixel reads black.
Visualizer::Visualizer(std::unique_ptr<audio::LoopbackCapture> source, VisualizerTiming timing)
    : source_(std::move(source)), timing_(timing) {}

Visualizer::~Visualizer() { Stop(); }

void Visualizer::Start() {
  std::lock_guard start(start_mutex_);
  if (started_ || stopped_) return;
  started_ = true;
  running_ = true;
  thread_ = std::thread(&Visualizer::Run, this);
}

void Visualizer::Stop() {
  std::lock_guard start(start_mutex_);
  stopped_ = true;
  {
    std::lock_guard lock(thread_mutex_);
    running_ = false;
    woken_ = true;
  }
  wake_.notify_all();
  // start_mutex_ is held across the join, so a concurrent Start waits and then finds stopped_ set.
  if (thread_.joinable()) thread_.join();
}

void Visualizer::SetActive(bool active) {
  if (active) {
    std::lock_guard lock(mutex_);
    last_read_ = std::chrono::steady_clock::now();  // a fresh start is not a lapse
  }
  // exchange returns the old value: nothing happens when the flag is unchanged, and clearing it
  // needs no wake because Run sees active_ false on its next pass; only turning it on wakes the
  // idle wait.
  if (active_.exchange(active) == active || !active) return;
  {
    std::lock_guard lock(thread_mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void Visualizer::SetEffect(const MusicEffect& effect) {
  std::lock_guard lock(mutex_);
  effect_ = effect;
}

MusicEffect Visualizer::Effect() const {
  std::lock_guard lock(mutex_);
  return effect_;
}

ZoneColours Visualizer::ReadZones() {
  std::lock_guard lock(mutex_);
  last_read_ = std::chrono::steady_clock::now();
  const std::vector<uint32_t>& image = images_[front_];
  ZoneColours zones{};
  if (image.empty()) return zones;
  // Before the first frame the image is empty and all four zones read 0.
  for (size_t i = 0; i < kZoneRows.size(); ++i) zones[i] = image[kZoneRows[i] * kImageWidth + kZoneColumn];
  return zones;
}

uint32_t Visualizer::Pixel(int column, int row) const {
  std::lock_guard lock(mutex_);
  const std::vector<uint32_t>& image = images_[front_];
  return image.empty() ? 0 : image[row * kImageWidth + column];
}

void Visualizer::ReadPackets() {
  const double amplitude = Effect().amplitude;
  audio::AudioPacket packet;
  while (source_->NextPacket(packet)) spectrum_.AddPacket(packet.samples, packet.channels, amplitude);
}

void Visualizer::RefreshTable(std::vector<uint32_t>& table, int& drawn_key, int scheme, int brightness) {
  // Scheme 13 at brightness 100 gives key 13100; the table is refilled when the key changes, or on
  // every frame for a scheme that follows hue_, which moves by kHueStep each frame.
  const int key = scheme * 1000 + brightness;
  if (key == drawn_key && !SchemeFollowsHue(scheme)) return;
  FillColourScheme(scheme, brightness, hue_, table.data());
  drawn_key = key;
}

void Visualizer::DrawFrame() {
  // Happens on the first frame only; the images are zeroed under mutex_ because ReadZones and
  // Pixel may read them concurrently.
  if (fore_table_.empty()) {
    fore_table_.resize(kImagePixels);
    back_table_.resize(kImagePixels);
    std::lock_guard lock(mutex_);
    for (auto& image : images_) image.assign(kImagePixels, 0);
  }
  const MusicEffect effect = Effect();
  RefreshTable(fore_table_, fore_key_, Validated(effect.fore_scheme, kDefaultForeScheme), kFullBrightness);
  RefreshTable(back_table_, back_key_, Validated(effect.back_scheme, 0),
               std::clamp(effect.back_brightness, 0, kMaxSchemeBrightness));
  spectrum_.Compute(settings_);

  // Only this thread changes front_, so the back image is safe to draw without the lock.
  DrawSpectrumImage(spectrum_.Levels(), fore_table_.data(), back_table_.data(), images_[1 - front_].data());
  {
    std::lock_guard lock(mutex_);
    // After the swap the readers see the new frame, and the next frame draws into the image they
    // just left.
    front_ = 1 - front_;
  }
  hue_ = (hue_ + kHueStep) % 360;
  ++frames_;
}

void Visualizer::ShowSilence() {
  spectrum_.Reset();
  DrawFrame();
}

bool Visualizer::KeepCapture() {
  if (source_open_ && source_->Capturing()) return true;
  if (source_open_) {
    source_->Stop();  // the server went away
    source_open_ = false;
  }
  const auto now = std::chrono::steady_clock::now();
  // Attempts are at least timing_.retry apart (2000 ms by default); between them this returns
  // false.
  if (now < next_attempt_) return false;
  next_attempt_ = now + timing_.retry;
  source_open_ = source_->Start();
  return source_open_;
}

void Visualizer::WaitFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(thread_mutex_);
  // Clearing woken_ after the wait makes one wake end one wait.
  wake_.wait_for(lock, duration, [this] { return woken_ || !running_; });
  woken_ = false;
}

void Visualizer::Run() {
  while (running_) {
    if (!active_) {
      if (source_open_) {
        source_->Stop();  // nothing is captured while nobody looks
        source_open_ = false;
        capturing_ = false;
        next_attempt_ = {};  // and capture starts again as soon as someone does
      }
      WaitFor(timing_.idle);
      continue;
    }
    if (!KeepCapture()) {
      capturing_ = false;
      ShowSilence();  // the mouse shows dark until a server answers
      WaitFor(std::min(timing_.idle, timing_.retry));
      continue;
    }
    capturing_ = true;
    ReadPackets();
    DrawFrame();
    {
      std::lock_guard lock(mutex_);
      // With the default 1000 ms lapse, a worker that stops calling ReadZones leaves the effect
      // computing for about a second before Run goes idle.
      if (std::chrono::steady_clock::now() - last_read_ > timing_.lapse) active_ = false;
    }
    WaitFor(timing_.frame);
  }
  if (source_open_) source_->Stop();
  source_open_ = false;
  capturing_ = false;
}

}  // namespace corvid
