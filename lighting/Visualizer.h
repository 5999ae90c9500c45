#pragma once
// The music effect: a capture thread that reads what the computer plays, turns it into a
// spectrum and draws it into a 256 x 64 colour image, of which the worker samples four
// pixels for every live frame. Two images: the worker reads the finished one while the next
// is drawn; one lock guards the effect's parameters, the swap, and the worker's reading.
//
// The thread computes only while the effect is active. Without a sound server it shows
// silence (the background colour, black) and looks for a server again every few seconds;
// when nobody has read the image for a while it stops computing until the next read.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lighting/ColourSchemes.h"
#include "lighting/Spectrum.h"
#include "platform/audio/LoopbackCapture.h"

namespace corvid {

inline constexpr int32_t kDefaultAmplitude = 300;

// What the music controls set.
struct MusicEffect {
  int32_t amplitude = kDefaultAmplitude;  // sample gain
  int fore_scheme = kDefaultForeScheme;   // lit pixels, at full brightness
  int back_scheme = 0;                    // unlit pixels
  int back_brightness = 0;
  bool operator==(const MusicEffect&) const = default;
};

struct VisualizerTiming {
  std::chrono::milliseconds frame{15};    // between frames while active
  std::chrono::milliseconds idle{500};    // between looks while inactive
  std::chrono::milliseconds retry{2000};  // between attempts to reach a sound server
  std::chrono::milliseconds lapse{1000};  // unread this long: computing stops
};

inline constexpr int kHueStep = 5;
// The pixels a live frame takes: column 85, rows 31, 43, 55 and 0.
inline constexpr int kZoneColumn = 85;
inline constexpr std::array<int, 4> kZoneRows = {31, 43, 55, 0};
using ZoneColours = std::array<uint32_t, kZoneRows.size()>;

// The spectrum image: for rows 1 to 63, the pixel of column c is lit (the foreground's
// colour) when (64 - row) / 64 is below the level of column c; row 0 is a bar centred on the
// image, lit where it is shorter than column 5's level less 0.05. Unlit pixels take the
// background's colour. Tables and image hold kImagePixels values.
void DrawSpectrumImage(const std::array<float, kSpectrumColumns>& levels, const uint32_t* fore,
                       const uint32_t* back, uint32_t* image);

class Visualizer {
 public:
  explicit Visualizer(std::unique_ptr<audio::LoopbackCapture> source, VisualizerTiming timing = {});
  ~Visualizer();
  Visualizer(const Visualizer&) = delete;
  Visualizer& operator=(const Visualizer&) = delete;

  // Starts the capture thread, once per run: later calls do nothing, and so does a call
  // after Stop (the worker may start it while the program is ending).
  void Start();
  bool Started() const { return started_; }
  // Ends the capture thread and waits for it; no thread starts afterwards. Safe to call more
  // than once, and from another thread than Start.
  void Stop();

  void SetActive(bool active);
  bool Active() const { return active_; }

  void SetEffect(const MusicEffect& effect);
  MusicEffect Effect() const;

  // The zone pixels of the finished image; counts as a read, which keeps the effect computing.
  ZoneColours ReadZones();
  uint32_t Pixel(int column, int row) const;

  uint64_t Frames() const { return frames_; }
  // Whether a sound server is being captured.
  bool Capturing() const { return capturing_; }
  const audio::LoopbackCapture& Source() const { return *source_; }

  // What the thread does per frame, for tests that drive it without the thread: read every
  // waiting packet, compute and draw, swap. ShowSilence is what no sound server looks like.
  void ReadPackets();
  void DrawFrame();
  void ShowSilence();

 private:
  void Run();
  bool KeepCapture();
  void WaitFor(std::chrono::milliseconds duration);
  void RefreshTable(std::vector<uint32_t>& table, int& drawn_key, int scheme, int brightness);

  std::unique_ptr<audio::LoopbackCapture> source_;
  const VisualizerTiming timing_;

  // Touched by the capture thread only (or by a test with the thread stopped).
  Spectrum spectrum_;
  SpectrumSettings settings_;
  std::vector<uint32_t> fore_table_, back_table_;  // made by the first frame, as the images are
  int fore_key_ = -1, back_key_ = -1;
  int hue_ = 0;
  bool source_open_ = false;
  std::chrono::steady_clock::time_point next_attempt_{};

  mutable std::mutex mutex_;  // the effect, the front image, the last read
  MusicEffect effect_;
  std::array<std::vector<uint32_t>, 2> images_;
  int front_ = 0;
  std::chrono::steady_clock::time_point last_read_{};

  std::mutex thread_mutex_;  // the thread's waits
  std::condition_variable wake_;
  bool woken_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> active_{false};
  std::atomic<bool> capturing_{false};
  std::atomic<uint64_t> frames_{0};
  std::mutex start_mutex_;  // Start against Stop; held while the thread is made or joined
  std::atomic<bool> started_{false};
  bool stopped_ = false;  // under start_mutex_
  std::thread thread_;
};

}  // namespace corvid
