/*
 * Checks how each profile's music settings are created, read and changed in the settings store and
 * pushed into a Visualizer. A profile without a row gets one with defaults the first time it is
 * loaded, and loading again finds that row instead of adding another. Out-of-range scheme or
 * sensitivity values are rejected without touching the store. A closed store fills in the defaults
 * but reports failure.
 */
#include "lighting/MusicSettings.h"

#include <gtest/gtest.h>

#include "commands/MouseBench.h"
#include "platform/audio/ScriptedLoopback.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

using testing::MouseBench;

TEST(MusicSettings, AProfileWithoutARowGetsOneWithTheDefaults) {
  MouseBench bench;
  MusicLayerRecord layer;
  ASSERT_TRUE(LoadMusicSettings(bench.store, 2, layer));
  EXPECT_EQ(layer.profile, 2);
  EXPECT_EQ(layer.name, L"Music");
  EXPECT_EQ(layer.foremode, 13);
  EXPECT_EQ(layer.fore_amplitude, 300);
  // A sensitivity position of 60 matches the amplitude of 300; the edit test below pairs 120 with
  // 600.
  EXPECT_EQ(SensitivityPosition(layer), 60);
  EXPECT_EQ(bench.store.CountMusicLayers(2), 1);
  ASSERT_TRUE(LoadMusicSettings(bench.store, 2, layer));
  EXPECT_EQ(bench.store.CountMusicLayers(2), 1);  // found, not added again
}

// Every profile keeps its own music settings: an edit on profile 3 is read back on profile 3
// and leaves profile 1 alone, whichever rows were created first.
TEST(MusicSettings, EditsAreReadAndWrittenForTheCurrentProfile) {
  MouseBench bench;
  Visualizer visualizer(std::make_unique<audio::ScriptedLoopback>());
  ApplyMusicSettings(bench.store, 3, &visualizer);  // profile 3's row is layer 1
  ApplyMusicSettings(bench.store, 1, &visualizer);
  ASSERT_TRUE(SetMusicScheme(bench.store, 3, 17, &visualizer));
  ASSERT_TRUE(SetMusicSensitivity(bench.store, 3, 120, &visualizer));
  // Setting the sensitivity to 120 gives an amplitude of 600, and the scheme becomes the foremode.
  EXPECT_EQ(visualizer.Effect(), (MusicEffect{600, 17, 0, 0}));

  // Applying profile 1 puts its untouched defaults back into the visualizer.
  EXPECT_EQ(ApplyMusicSettings(bench.store, 1, &visualizer).foremode, 13);
  EXPECT_EQ(visualizer.Effect(), (MusicEffect{300, 13, 0, 0}));
  const MusicLayerRecord third = ApplyMusicSettings(bench.store, 3, &visualizer);
  EXPECT_EQ(third.foremode, 17);
  EXPECT_EQ(third.fore_amplitude, 600);
  EXPECT_EQ(SensitivityPosition(third), 120);
  EXPECT_EQ(visualizer.Effect(), (MusicEffect{600, 17, 0, 0}));
}

TEST(MusicSettings, ValuesOutOfRangeChangeNothing) {
  MouseBench bench;
  const struct {
    bool scheme;
    int32_t value;
  } cases[] = {{true, -1}, {true, 21}, {false, -1}, {false, 601}};
  for (const auto& c : cases) {
    const bool stored = c.scheme ? SetMusicScheme(bench.store, 1, c.value, nullptr)
                                 : SetMusicSensitivity(bench.store, 1, c.value, nullptr);
    EXPECT_FALSE(stored) << c.value;
  }
  MusicLayerRecord layer;
  ASSERT_TRUE(LoadMusicSettings(bench.store, 1, layer));
  EXPECT_EQ(layer.foremode, 13);
  EXPECT_EQ(layer.fore_amplitude, 300);
  // Both ends of the sensitivity range, 0 and 600, are accepted.
  EXPECT_TRUE(SetMusicSensitivity(bench.store, 1, 0, nullptr));
  EXPECT_TRUE(SetMusicSensitivity(bench.store, 1, 600, nullptr));
}

TEST(MusicSettings, AClosedStoreGivesTheDefaultsAndStoresNothing) {
  SettingsStore closed;
  MusicLayerRecord layer;
  // The load fails, yet the layer is still filled with the defaults.
  EXPECT_FALSE(LoadMusicSettings(closed, 1, layer));
  EXPECT_EQ(layer.foremode, 13);
  EXPECT_FALSE(SetMusicScheme(closed, 1, 17, nullptr));
}

}  // namespace
}  // namespace corvid
