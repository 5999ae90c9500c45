#include "lighting/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "lighting/AudioSamples.h"

namespace corvid {
namespace {

using testing::ConstantPacket;
using testing::SinePacket;

// How many samples a packet adds, seen from the history's tail: each sample fills two places.
size_t SamplesAdded(const std::vector<float>& values, int channels) {
  Spectrum spectrum;
  spectrum.AddPacket(values, channels, 1.0);
  const auto& history = spectrum.History();
  size_t filled = 0;
  while (filled < history.size() && history[history.size() - 1 - filled] != 0) ++filled;
  return filled / 2;
}

TEST(SpectrumAddPacket, UsesTheFirstQuarterOfTheFramesInWholeGroupsOfFourValues) {
  const struct {
    size_t values;
    int channels;
    size_t samples;
  } cases[] = {
      {960, 2, 120},  // 480 stereo frames: ceil(480 / 4) groups
      {8, 2, 1},      // 4 frames: one group of four values
      {10, 2, 2},     // 5 frames: ceil(5 / 4) = 2 groups, 8 of the 10 values
      {2, 2, 0},      // 1 frame: the group of four is not all there
      {6, 2, 1},      // 3 frames: 1 group
      {3, 1, 0},      // mono, 3 values: no whole group
      {5, 1, 1},      // mono, 5 values: ceil(5 / 4) = 2 groups would read past the end
      {9, 1, 2},
      {0, 2, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SamplesAdded(std::vector<float>(c.values, 0.25f), c.channels), c.samples) << c.values << "/" << c.channels;
}

TEST(SpectrumAddPacket, EachSampleIsTheMeanOfItsGroupTimesTwiceTheAmplitudeInTwoPlaces) {
  Spectrum spectrum;
  // Eight stereo frames: ceil(8 / 4) = 2 groups from the first eight values; the rest of the
  // packet is not used.
  const std::vector<float> values = {0.1f, 0.3f, 0.5f, 0.7f, -1.0f, 1.0f, 0.2f, 0.2f,
                                     9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
  spectrum.AddPacket(values, 2, 300);
  const auto& h = spectrum.History();
  EXPECT_FLOAT_EQ(h[508], 0.4f * 600);
  EXPECT_FLOAT_EQ(h[509], 0.4f * 600);
  EXPECT_FLOAT_EQ(h[510], 0.1f * 600);
  EXPECT_FLOAT_EQ(h[511], 0.1f * 600);
  EXPECT_FLOAT_EQ(h[507], 0.0f);
  // The next packet pushes them forward.
  spectrum.AddPacket(std::vector<float>{1, 1, 1, 1}, 2, 1);
  EXPECT_FLOAT_EQ(h[506], 0.4f * 600);
  EXPECT_FLOAT_EQ(h[511], 2.0f);
}

TEST(SpectrumAddPacket, ALongPacketKeepsItsNewestSamples) {
  Spectrum spectrum;
  std::vector<float> values(4 * 600);  // 600 groups, more than the history holds
  for (size_t g = 0; g < 600; ++g) std::fill_n(values.begin() + 4 * g, 4, static_cast<float>(g));
  spectrum.AddPacket(values, 1, 0.5);  // mono: 2400 frames, ceil(2400 / 4) = 600 groups
  const auto& h = spectrum.History();
  EXPECT_FLOAT_EQ(h[0], 344.0f);
  EXPECT_FLOAT_EQ(h[511], 599.0f);
}

TEST(BandLevel, SilenceIsZeroNeverMinusInfinity) {
  const struct {
    double magnitude;
    float level;
  } cases[] = {
      {0.0, 0.0f},
      {std::numeric_limits<double>::quiet_NaN(), 0.0f},
      {1e-6, 0.0f},  // 0.5 log10(1.1e-6) is far below 0
      {0.5, 0.3202f},
      {1.0, 0.9207f},
      {2.0, 1.0f},
      {std::numeric_limits<double>::infinity(), 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(BandLevel(c.magnitude), c.level, 1e-4) << c.magnitude;
}

TEST(SmoothColumns, TheMovingAverageAtTheEdgesDividesByTheColumnsItUsed) {
  std::array<float, kSpectrumColumns> columns{};
  std::fill_n(columns.begin(), 4, 1.0f);  // band 0 at full level
  columns[255] = 1.0f;
  SmoothColumns(columns, SpectrumSmoothing::kMovingAverage, 8);
  EXPECT_FLOAT_EQ(columns[0], 4.0f / 9);   // columns 0 to 8
  EXPECT_FLOAT_EQ(columns[4], 4.0f / 13);  // columns 0 to 12
  EXPECT_FLOAT_EQ(columns[8], 4.0f / 17);  // a full window
  EXPECT_FLOAT_EQ(columns[11], 1.0f / 17);  // columns 3 to 19
  EXPECT_FLOAT_EQ(columns[12], 0.0f);
  EXPECT_FLOAT_EQ(columns[255], 1.0f / 9);  // columns 247 to 255

  std::array<float, kSpectrumColumns> flat;
  flat.fill(0.75f);
  SmoothColumns(flat, SpectrumSmoothing::kMovingAverage, 8);
  for (float v : flat) EXPECT_FLOAT_EQ(v, 0.75f);  // a flat spectrum stays flat up to the edges
}

TEST(SmoothColumns, FixedGroupsAverageEightColumns) {
  std::array<float, kSpectrumColumns> columns{};
  std::fill_n(columns.begin() + 8, 4, 1.0f);
  SmoothColumns(columns, SpectrumSmoothing::kFixedGroups, 8);
  EXPECT_FLOAT_EQ(columns[7], 0.0f);
  EXPECT_FLOAT_EQ(columns[8], 0.5f);
  EXPECT_FLOAT_EQ(columns[15], 0.5f);
  EXPECT_FLOAT_EQ(columns[16], 0.0f);
}

TEST(SpectrumCompute, SilenceLeavesEveryLevelAtZero) {
  Spectrum spectrum;
  for (int frame = 0; frame < 5; ++frame) {
    spectrum.AddPacket(ConstantPacket(0).samples, 2, 300);
    spectrum.Compute({});
  }
  for (float level : spectrum.Levels()) EXPECT_EQ(level, 0.0f);
}

TEST(SpectrumCompute, AToneLightsItsOwnBandFirst) {
  // A quiet tone and no gain, so no band saturates: band 21 leads.
  Spectrum spectrum;
  for (size_t p = 0; p < 8; ++p) spectrum.AddPacket(SinePacket(21 * testing::kBandHz, 0.015f, 480, p * 480).samples, 2, 1);
  spectrum.Compute({});
  int loudest = 0;
  for (int band = 1; band < kSpectrumBands; ++band)
    if (spectrum.Band(band) > spectrum.Band(loudest)) loudest = band;
  EXPECT_NEAR(loudest, 21, 1);
  EXPECT_GT(spectrum.Band(loudest), 0.0f);
  EXPECT_EQ(spectrum.Band(50), 0.0f);
}

TEST(SpectrumCompute, BandsFallBackByTheDecayOnceTheSoundStops) {
  Spectrum spectrum;
  spectrum.AddPacket(SinePacket(21 * testing::kBandHz, 0.5f).samples, 2, 300);
  spectrum.Compute({});
  const float lit = spectrum.Band(21);
  ASSERT_GT(lit, 0.5f);
  spectrum.Reset();
  EXPECT_EQ(spectrum.Band(21), 0.0f);

  spectrum.AddPacket(SinePacket(21 * testing::kBandHz, 0.5f).samples, 2, 300);
  spectrum.Compute({});
  // Silence fills the history; the band keeps only 80 % per frame.
  for (int i = 0; i < 5; ++i) spectrum.AddPacket(ConstantPacket(0, 2048).samples, 2, 300);
  float expected = spectrum.Band(21);
  for (int frame = 0; frame < 4; ++frame) {
    spectrum.Compute({});
    expected *= 0.8f;
    EXPECT_FLOAT_EQ(spectrum.Band(21), expected);
  }
}

TEST(SpectrumCompute, AClippingOrBrokenSignalStaysWithinTheLevels) {
  const std::vector<float> cases[] = {
      ConstantPacket(8.0f).samples,   // far beyond full scale
      SinePacket(1000, 40.0f).samples,
      std::vector<float>(960, std::numeric_limits<float>::infinity()),
      std::vector<float>(960, std::numeric_limits<float>::quiet_NaN()),
      std::vector<float>(960, std::numeric_limits<float>::max()),
  };
  for (const auto& values : cases) {
    Spectrum spectrum;
    spectrum.AddPacket(values, 2, 3000);
    spectrum.Compute({});
    for (float level : spectrum.Levels()) {
      EXPECT_GE(level, 0.0f);
      EXPECT_LE(level, 1.0f);
    }
  }
}

}  // namespace
}  // namespace corvid
