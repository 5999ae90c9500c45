#pragma once
// The music controls of the light page: the colour scheme list and the sensitivity slider.
// Each profile keeps its own values in its own t_musiclayer_data row, created with the
// defaults (scheme 13, amplitude 300) when the profile is first loaded.

#include <cstdint>

#include "lighting/Visualizer.h"
#include "store/Records.h"

namespace corvid {

class SettingsStore;

inline constexpr wchar_t kMusicLayerName[] = L"Music";
// The sensitivity slider's position is the amplitude divided by this.
inline constexpr int32_t kSensitivityStep = 5;
inline constexpr int32_t kMaxSensitivityPosition = 600;

// The profile's row, added with the defaults when it has none. False when there is no row
// and none could be added (the store is closed); `layer` then holds the defaults.
bool LoadMusicSettings(SettingsStore& store, int32_t profile, MusicLayerRecord& layer);

// The effect a row stands for: its scheme and amplitude, on a black background.
MusicEffect MusicEffectOf(const MusicLayerRecord& layer);

// Loads the profile's row into the visualizer (may be null). Returns the row.
MusicLayerRecord ApplyMusicSettings(SettingsStore& store, int32_t profile, Visualizer* visualizer);

// The scheme list (any of the schemes 0 to 20) and the sensitivity slider (0 to 600, stored
// as amplitude = position x 5): stored for the profile and applied to the visualizer. False,
// with nothing changed, for a value out of range or a row that cannot be written.
bool SetMusicScheme(SettingsStore& store, int32_t profile, int32_t scheme, Visualizer* visualizer);
bool SetMusicSensitivity(SettingsStore& store, int32_t profile, int32_t position, Visualizer* visualizer);

int32_t SensitivityPosition(const MusicLayerRecord& layer);

}  // namespace corvid
