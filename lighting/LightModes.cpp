/*
 * Implements the light page's operations over the settings store. LoadLightPage runs the usual
 * order: ensure the profile's rows, list the modes, read the area colours, then show the active
 * mode through ShowLightMode. ShowLightMode stores the active mode, copies its config_func into
 * the session and switches the visualizer; with no active row the page clears the flags and stops
 * the visualizer instead. Edits go through StoreLightField or StoreAreaColour, each reading before
 * it writes so that a missing row fails, and RequestLightApply then posts task 15 to the worker.
 */
#include "lighting/LightModes.h"

#include "device/worker/DeviceWorker.h"
#include "lighting/Visualizer.h"
#include "platform/Text.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

// Only a row that has exactly one live flag and nothing else counts: music plus brightness bits is
// not live-only, so it stays listed.
bool IsLiveOnly(int32_t config_func) {
  return config_func == kLightFlagLiveFrames || config_func == kLightFlagScreenColour;
}

}  // namespace

// Each flag becomes a bool by a nonzero test, e.g. 0x43 turns on brightness, speed and schemes.
LightControls ControlsOf(int32_t config_func) {
  LightControls controls;
  controls.brightness = config_func & kLightUsesBrightness;
  controls.speed = config_func & kLightUsesSpeed;
  controls.direction = config_func & kLightUsesDirection;
  controls.colour = config_func & kLightUsesColour;
  controls.schemes = config_func & kLightUsesSchemes;
  controls.areas = config_func & kLightUsesAreas;
  controls.music = config_func & kLightFlagLiveFrames;
  controls.screen = config_func & kLightFlagScreenColour;
  return controls;
}

bool EnsureLightRows(SettingsStore& store, const DeviceLayout& layout, int32_t profile) {
  // Existing rows are left untouched; the count taken afterwards decides the result, so an empty
  // template list gives false.
  if (store.CountLights(profile) > 0) return true;
  store.AddLightsIfNone(profile, LightModeTemplates(layout, profile), layout.default_mode);
  return store.CountLights(profile) > 0;
}

std::vector<LightModeItem> ListLightModes(SettingsStore& store, int32_t profile, int32_t device_type) {
  std::vector<LightRecord> rows;
  store.LoadLights(profile, rows);
  std::vector<LightModeItem> items;
  for (const LightRecord& row : rows) {
    if (device_type >= kFirstTypeWithoutLiveModes && IsLiveOnly(row.config_func)) continue;
    // The label number is the leading integer of the row's name.
    items.push_back({row.mode, ParseLeadingInt(row.name), row.config_func});
  }
  return items;
}

bool ShowLightMode(SettingsStore& store, SessionState& session, Visualizer* visualizer, int32_t profile,
                   int32_t mode, LightRecord* row) {
  LightRecord light;
  if (!store.GetLight(profile, mode, light)) return false;
  // The row is read first, so an unknown mode changes nothing; the active mode is stored before
  // the session flags change.
  store.SetActiveLight(profile, mode);
  session.active_light_flags = light.config_func;
  // Only the music flag starts the visualizer; a screen-colour mode stops it.
  if (visualizer) visualizer->SetActive(light.config_func & kLightFlagLiveFrames);
  if (row) *row = light;
  return true;
}

LightPage LoadLightPage(SettingsStore& store, const DeviceLayout& layout, SessionState& session,
                        Visualizer* visualizer, int32_t profile, int32_t device_type) {
  LightPage page;
  // The result is ignored: without rows the list is empty and GetActiveLightMode decides the rest.
  EnsureLightRows(store, layout, profile);
  page.modes = ListLightModes(store, profile, device_type);
  page.areas = LoadAreaColours(store, profile);
  const int32_t active = store.GetActiveLightMode(profile);
  // Active mode 0 means none and skips ShowLightMode; a stored active mode without a row also
  // takes the else branch, leaving current_mode 0.
  if (active != 0 && ShowLightMode(store, session, visualizer, profile, active, &page.current)) {
    page.current_mode = active;
    page.controls = ControlsOf(page.current.config_func);
  } else {
    session.active_light_flags = 0;
    if (visualizer) visualizer->SetActive(false);
  }
  return page;
}

bool StoreLightField(SettingsStore& store, int32_t profile, int32_t mode, LightField field, int32_t value) {
  LightRecord light;
  if (!store.GetLight(profile, mode, light)) return false;
  switch (field) {
    case LightField::kBrightness: light.brightness = value; break;
    case LightField::kSpeed: light.speed = value; break;
    case LightField::kDirection: light.direction = value; break;
    // The scheme is kept in colorful, the fourth parameter byte of the light command.
    case LightField::kScheme: light.colorful = value; break;
    case LightField::kColour: light.color_value = value; break;
  }
  // The whole row is read, one field changed and the whole row written back, so the other fields
  // keep their stored values.
  return store.UpdateLight(profile, mode, light);
}

int32_t SchemeOfButton(int control_id) {
  if (control_id == kColourfulSchemeButton) return kColourfulScheme;
  // e.g. 575 gives scheme 3; 579 is caught above as 7; 571 and 580 give -1.
  if (control_id >= kFirstSchemeButton && control_id < kColourfulSchemeButton) return control_id - kFirstSchemeButton;
  return -1;
}

int32_t ColourFromRgb(int32_t red, int32_t green, int32_t blue) {
  // Each channel is masked to its low byte: 300 becomes 44 and -1 becomes 255.
  return (red & 0xFF) + ((green & 0xFF) << 8) + ((blue & 0xFF) << 16);
}

int32_t ColourFromFields(const std::wstring& red, const std::wstring& green, const std::wstring& blue) {
  return ColourFromRgb(ParseLeadingInt(red), ParseLeadingInt(green), ParseLeadingInt(blue));
}

std::array<uint32_t, kLightMode5AreaCount> LoadAreaColours(SettingsStore& store, int32_t profile) {
  std::array<uint32_t, kLightMode5AreaCount> areas{};
  for (int area = 0; area < kLightMode5AreaCount; ++area)
    areas[area] = static_cast<uint32_t>(ReadConfigInt(store, profile, LightMode5AreaRgbKey(area))) & 0xFFFFFF;
  return areas;
}

bool StoreAreaColour(SettingsStore& store, int32_t profile, int area, uint32_t colour) {
  if (area < 0 || area >= kLightMode5AreaCount) return false;
  const std::wstring key = LightMode5AreaRgbKey(area);
  // The store writes existing rows only; a colour for a profile without the row would be
  // reported as stored and then be gone.
  std::wstring stored;
  // The value read is discarded; the read only proves that the row exists.
  if (!store.GetConfigValue(profile, key, stored)) return false;
  return WriteConfigInt(store, profile, key, static_cast<int32_t>(colour & 0xFFFFFF));
}

// ToInt gives the task number that the worker queues.
bool RequestLightApply(DeviceWorker& worker) { return worker.PostTaskUnlessWaiting(ToInt(WorkerTask::ApplyMouseLight)); }

}  // namespace corvid
