/*
 * Reads and writes a profile's music layer row in the SettingsStore and turns it into the
 * MusicEffect the visualizer draws with. Loading adds a default row when the profile has none.
 * Each setter checks its value, changes one field of the loaded row and writes the row back. Only
 * after that write succeeds does it hand the new effect to the visualizer, so a failed write
 * leaves the visualizer as it was.
 */
#include "lighting/MusicSettings.h"

#include "store/SettingsStore.h"

namespace corvid {
namespace {

MusicLayerRecord DefaultLayer(int32_t profile) {
  MusicLayerRecord layer;
  layer.profile = profile;
  layer.name = kMusicLayerName;
  layer.foremode = kDefaultForeScheme;
  layer.fore_amplitude = kDefaultAmplitude;
  return layer;
}

// Changes one value of the profile's row and applies the row.
template <typename Change>
bool ChangeMusicLayer(SettingsStore& store, int32_t profile, Visualizer* visualizer, Change change) {
  MusicLayerRecord layer;
  if (!LoadMusicSettings(store, profile, layer)) return false;
  change(layer);
  if (!store.UpdateProfileMusicLayer(profile, layer)) return false;
  // The visualizer takes the whole effect under its lock, so a frame never mixes old and new.
  if (visualizer) visualizer->SetEffect(MusicEffectOf(layer));
  return true;
}

}  // namespace

bool LoadMusicSettings(SettingsStore& store, int32_t profile, MusicLayerRecord& layer) {
  if (store.GetProfileMusicLayer(profile, layer)) return true;
  layer = DefaultLayer(profile);
  if (store.AddMusicLayer(profile, kMusicLayerName) == 0) return false;
  // The added row is read back, so layer holds what the store keeps rather than only the local
  // defaults.
  return store.GetProfileMusicLayer(profile, layer);
}

MusicEffect MusicEffectOf(const MusicLayerRecord& layer) {
  MusicEffect effect;
  effect.amplitude = layer.fore_amplitude;
  effect.fore_scheme = layer.foremode;
  effect.back_scheme = 0;
  effect.back_brightness = 0;
  return effect;
}

MusicLayerRecord ApplyMusicSettings(SettingsStore& store, int32_t profile, Visualizer* visualizer) {
  MusicLayerRecord layer;
  // The load result is ignored: without a row the visualizer still gets the defaults.
  LoadMusicSettings(store, profile, layer);
  if (visualizer) visualizer->SetEffect(MusicEffectOf(layer));
  return layer;
}

bool SetMusicScheme(SettingsStore& store, int32_t profile, int32_t scheme, Visualizer* visualizer) {
  if (!IsColourScheme(scheme)) return false;
  return ChangeMusicLayer(store, profile, visualizer, [scheme](MusicLayerRecord& layer) { layer.foremode = scheme; });
}

bool SetMusicSensitivity(SettingsStore& store, int32_t profile, int32_t position, Visualizer* visualizer) {
  if (position < 0 || position > kMaxSensitivityPosition) return false;
  // Position 60 stores amplitude 60 x 5 = 300, the default.
  return ChangeMusicLayer(store, profile, visualizer,
                          [position](MusicLayerRecord& layer) { layer.fore_amplitude = position * kSensitivityStep; });
}

// Integer division: amplitude 300 gives position 60, and so does 302.
int32_t SensitivityPosition(const MusicLayerRecord& layer) { return layer.fore_amplitude / kSensitivityStep; }

}  // namespace corvid
