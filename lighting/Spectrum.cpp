#include "lighting/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fftw3.h>

namespace corvid {
namespace {

constexpr int kWindowLength = kHistorySize / 2;
constexpr int kFixedGroupWidth = 8;
constexpr int kGroupValues = 4;

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

fftwf_complex* Out(void* p) { return static_cast<fftwf_complex*>(p); }

}  // namespace

float BandLevel(double magnitude) {
  if (std::isnan(magnitude) || magnitude <= 0) return 0.0f;  // silence is dark, not minus infinity
  if (std::isinf(magnitude)) return 1.0f;
  const double level = 0.5 * std::log10(1.1 * magnitude) + 0.9 * magnitude;
  return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

Spectrum::Spectrum() {
  for (int i = 0; i < kWindowLength; ++i) {
    const double c1 = std::cos(2 * M_PI * i / kWindowLength);
    const double c2 = std::cos(4 * M_PI * i / kWindowLength);
    windows_[static_cast<int>(SpectrumWindow::kNone)][i] = 1.0f;
    windows_[static_cast<int>(SpectrumWindow::kHann)][i] = static_cast<float>((1 - c1) / 2);
    windows_[static_cast<int>(SpectrumWindow::kHamming)][i] = static_cast<float>(0.54 - 0.46 * c1);
    windows_[static_cast<int>(SpectrumWindow::kBlackman)][i] = static_cast<float>(0.42 - 0.5 * c1 + 0.08 * c2);
    weights_[i] = static_cast<float>(0.04 + 0.5 * i / kWindowLength);
  }
}

Spectrum::~Spectrum() {
  if (!plan_) return;
  std::lock_guard lock(PlannerMutex());
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(fft_out_);
  fftwf_free(fft_in_);
}

// Planning wakes all of FFTW (its codelets and tables, about 2 MB of a process that never
// plays music), so the plan is made with the first frame, not with the effect.
bool Spectrum::EnsurePlan() {
  if (plan_) return true;
  std::lock_guard lock(PlannerMutex());
  fft_in_ = fftwf_alloc_real(kHistorySize);
  fft_out_ = fftwf_alloc_complex(kHistorySize / 2 + 1);
  if (fft_in_ && fft_out_) plan_ = fftwf_plan_dft_r2c_1d(kHistorySize, fft_in_, Out(fft_out_), FFTW_ESTIMATE);
  if (plan_) return true;
  fftwf_free(fft_out_);
  fftwf_free(fft_in_);
  fft_in_ = nullptr;
  fft_out_ = nullptr;
  return false;
}

void Spectrum::AddPacket(std::span<const float> values, int channels, double amplitude) {
  if (channels <= 0) return;
  const size_t frames = values.size() / static_cast<size_t>(channels);
  const size_t groups = std::min((frames + kGroupValues - 1) / kGroupValues, values.size() / kGroupValues);
  if (groups == 0) return;

  // Only the newest samples that still fit matter; each takes two places.
  const size_t kept = std::min(groups, static_cast<size_t>(kHistorySize / 2));
  const size_t shift = 2 * kept;
  std::move(history_.begin() + shift, history_.end(), history_.begin());
  float* out = history_.data() + (kHistorySize - shift);
  for (size_t g = groups - kept; g < groups; ++g) {
    double sum = 0;
    for (int k = 0; k < kGroupValues; ++k) {
      const float v = values[g * kGroupValues + k];
      if (std::isfinite(v)) sum += v;
    }
    const auto sample = static_cast<float>(sum / kGroupValues * 2 * amplitude);
    *out++ = sample;
    *out++ = sample;
  }
}

void Spectrum::Compute(const SpectrumSettings& settings) {
  const auto decay = static_cast<float>(settings.decay_percent / 100.0);
  for (float& band : bands_) band *= decay;
  if (!EnsurePlan()) return;  // no memory for the transform: the bands only fall

  const auto& window = windows_[static_cast<size_t>(settings.window) % windows_.size()];
  std::copy(history_.begin(), history_.end(), fft_in_);
  for (int i = 0; i < kWindowLength; ++i) fft_in_[i] *= window[i];
  fftwf_execute(static_cast<fftwf_plan>(plan_));

  // Real and imaginary parts interleaved; the constant part is replaced by bin 1's real part.
  std::array<float, 2 * kSpectrumBands> values;
  const fftwf_complex* out = Out(fft_out_);
  for (int k = 0; k < kSpectrumBands; ++k) {
    values[2 * k] = out[k][0];
    values[2 * k + 1] = out[k][1];
  }
  values[0] = values[2];
  for (size_t i = 0; i < values.size(); ++i) values[i] *= weights_[i];

  std::array<float, kSpectrumColumns> columns;
  for (int k = 0; k < kSpectrumBands; ++k) {
    const float level = BandLevel(std::hypot(static_cast<double>(values[2 * k]), values[2 * k + 1]));
    bands_[k] = std::max({bands_[k], level, 0.0f});
    std::fill_n(columns.begin() + k * kColumnsPerBand, kColumnsPerBand, bands_[k]);
  }
  SmoothColumns(columns, settings.smoothing, settings.half_width);

  const auto follow = static_cast<float>(settings.follow);
  for (int c = 0; c < kSpectrumColumns; ++c) displayed_[c] += (columns[c] - displayed_[c]) * follow;
}

void SmoothColumns(std::array<float, kSpectrumColumns>& columns, SpectrumSmoothing smoothing, int half_width) {
  std::array<double, kSpectrumColumns + 1> sums{};
  for (int c = 0; c < kSpectrumColumns; ++c) sums[c + 1] = sums[c] + columns[c];
  const auto average = [&sums](int first, int last) {  // [first, last)
    return static_cast<float>((sums[last] - sums[first]) / (last - first));
  };
  if (smoothing == SpectrumSmoothing::kFixedGroups) {
    for (int g = 0; g < kSpectrumColumns; g += kFixedGroupWidth) {
      std::fill_n(columns.begin() + g, kFixedGroupWidth, average(g, g + kFixedGroupWidth));
    }
    return;
  }
  // At the edges the average is over the columns that exist, not over the full width.
  const int half = std::max(half_width, 0);
  for (int c = 0; c < kSpectrumColumns; ++c)
    columns[c] = average(std::max(c - half, 0), std::min(c + half + 1, kSpectrumColumns));
}

void Spectrum::Reset() {
  history_.fill(0);
  bands_.fill(0);
  displayed_.fill(0);
}

}  // namespace corvid
