#pragma once
// The music effect's signal path: a history of captured samples, its windowed 512-point
// FFT (FFTW, single precision), 64 band levels that fall back by a decay each frame, and the
// 256 displayed column levels (0 to 1) the spectrum image is drawn from. No threads: the
// visualizer's capture thread drives it.

#include <array>
#include <cstdint>
#include <span>

namespace corvid {

inline constexpr int kHistorySize = 512;
inline constexpr int kSpectrumColumns = 256;
inline constexpr int kSpectrumBands = 64;
inline constexpr int kColumnsPerBand = kSpectrumColumns / kSpectrumBands;

enum class SpectrumWindow { kNone = 0, kHann = 1, kHamming = 2, kBlackman = 3 };
enum class SpectrumSmoothing { kFixedGroups = 0, kMovingAverage = 1 };

struct SpectrumSettings {
  double decay_percent = 80;  // what a band keeps of its level each frame
  SpectrumWindow window = SpectrumWindow::kHann;
  SpectrumSmoothing smoothing = SpectrumSmoothing::kMovingAverage;
  int half_width = 8;   // of the moving average; the fixed groups are 8 wide
  double follow = 1.0;  // fraction of the way the displayed level moves per frame
};

class Spectrum {
 public:
  Spectrum();
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  // Adds a packet of interleaved values (frames x channels). Its first ceil(frames / 4)
  // groups of four consecutive values are used, never more groups than the packet holds
  // whole; each becomes one sample, mean x 2 x amplitude, which fills two neighbouring places
  // at the end of the history. Values that are not finite count as 0.
  void AddPacket(std::span<const float> values, int channels, double amplitude);
  // One frame: decay, FFT of the history, band levels, smoothing, follow.
  void Compute(const SpectrumSettings& settings);
  // Silence: history, bands and displayed levels back to 0.
  void Reset();

  const std::array<float, kSpectrumColumns>& Levels() const { return displayed_; }
  float Band(int band) const { return bands_[band]; }
  const std::array<float, kHistorySize>& History() const { return history_; }

 private:
  bool EnsurePlan();

  std::array<float, kHistorySize> history_{};
  std::array<float, kSpectrumBands> bands_{};
  std::array<float, kSpectrumColumns> displayed_{};
  std::array<std::array<float, kHistorySize / 2>, 4> windows_{};
  std::array<float, kHistorySize / 2> weights_{};

  // Made by the first Compute.
  float* fft_in_ = nullptr;
  void* fft_out_ = nullptr;  // fftwf_complex[kHistorySize / 2 + 1]
  void* plan_ = nullptr;     // fftwf_plan
};

// Smoothing across columns: a moving average over the columns within half_width (at the
// edges, over the columns that exist), or the mean of fixed groups of eight.
void SmoothColumns(std::array<float, kSpectrumColumns>& columns, SpectrumSmoothing smoothing, int half_width);

// The level a band takes from a magnitude: 0.5 log10(1.1 m) + 0.9 m, between 0 and 1 (a
// magnitude of 0 is level 0, never minus infinity).
float BandLevel(double magnitude);

}  // namespace corvid
