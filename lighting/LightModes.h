#pragma once
// The light page's operations, as plain functions over the settings store and the session
// state, so the window's handlers, corvidctl and the tests call the same code: a profile's
// light rows from the layout's templates, the mode list, the active mode and the controls it
// shows, storing an edit, and asking the worker to send it (task 15).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/DeviceLayout.h"
#include "device/SessionState.h"
#include "store/ConfigKeys.h"
#include "store/Records.h"

namespace corvid {

class DeviceWorker;
class SettingsStore;
class Visualizer;

// config_func bits of the controls a mode uses.
inline constexpr int32_t kLightUsesBrightness = 0x01;
inline constexpr int32_t kLightUsesSpeed = 0x02;
inline constexpr int32_t kLightUsesDirection = 0x04;
inline constexpr int32_t kLightUsesColour = 0x20;
inline constexpr int32_t kLightUsesSchemes = 0x40;
inline constexpr int32_t kLightUsesAreas = 0x80;

// From this device type on, rows that are nothing but a live effect are not listed.
inline constexpr int32_t kFirstTypeWithoutLiveModes = 701;

// The scheme buttons: 572 + k stores scheme k (0 to 6); 579 is the colourful scheme, 7.
inline constexpr int kFirstSchemeButton = 572;
inline constexpr int kColourfulSchemeButton = 579;
inline constexpr int32_t kColourfulScheme = 7;

// Which controls the page shows for a mode.
struct LightControls {
  bool brightness = false;
  bool speed = false;
  bool direction = false;
  bool colour = false;   // palette and its red, green, blue fields
  bool schemes = false;  // the seven scheme buttons
  bool areas = false;    // the six area colour buttons
  bool music = false;    // the music controls; the visualizer runs
  bool screen = false;   // screen colours
  bool operator==(const LightControls&) const = default;
};
LightControls ControlsOf(int32_t config_func);

struct LightModeItem {
  int32_t mode = 0;
  int32_t text_number = 0;  // the label: a text of KB.DIALOG
  int32_t config_func = 0;
};

// What the light page shows.
struct LightPage {
  std::vector<LightModeItem> modes;  // the mode list, in row order
  int32_t current_mode = 0;          // the active mode; 0 when the profile has none
  LightRecord current;               // its row
  LightControls controls;
  std::array<uint32_t, kLightMode5AreaCount> areas{};  // 0x00BBGGRR
};

// The profile's rows, one per light mode template of the layout, with the layout's default
// mode active; nothing when it has rows. One transaction: never created twice. True when the
// profile has rows afterwards.
bool EnsureLightRows(SettingsStore& store, const DeviceLayout& layout, int32_t profile);

// The modes of the profile's list (live-only rows left out from device type 701 on).
std::vector<LightModeItem> ListLightModes(SettingsStore& store, int32_t profile, int32_t device_type);

// Selecting a mode (ShowLightMode): it becomes the profile's active mode, its config_func the
// worker's live-effect flags, and the visualizer (may be null) runs exactly while the mode is
// the music effect. False, with nothing changed, when the profile has no such mode.
bool ShowLightMode(SettingsStore& store, SessionState& session, Visualizer* visualizer, int32_t profile,
                   int32_t mode, LightRecord* row = nullptr);

// Loading the page: the rows ensured, the list, and the active mode shown.
LightPage LoadLightPage(SettingsStore& store, const DeviceLayout& layout, SessionState& session,
                        Visualizer* visualizer, int32_t profile, int32_t device_type);

// One field of a mode's row, as the page's controls change it. False when the row is missing
// or could not be written.
enum class LightField { kBrightness, kSpeed, kDirection, kScheme, kColour };
bool StoreLightField(SettingsStore& store, int32_t profile, int32_t mode, LightField field, int32_t value);

// The scheme a button stands for, -1 for any other control.
int32_t SchemeOfButton(int control_id);
// 0x00BBGGRR from the red, green and blue fields (decimal texts; only the low byte counts,
// so "300" is 44).
int32_t ColourFromFields(const std::wstring& red, const std::wstring& green, const std::wstring& blue);
int32_t ColourFromRgb(int32_t red, int32_t green, int32_t blue);

// The six area colours of a profile (t_configdata, not the row). Storing fails for an area
// out of range or a profile without the row.
std::array<uint32_t, kLightMode5AreaCount> LoadAreaColours(SettingsStore& store, int32_t profile);
bool StoreAreaColour(SettingsStore& store, int32_t profile, int area, uint32_t colour);

// After an edit: posts task 15 unless one already waits, so the last change always reaches
// the mouse and a burst of edits queues one task. True when it posted (the page then opens
// the wait dialog).
bool RequestLightApply(DeviceWorker& worker);

}  // namespace corvid
