#pragma once
// The light page's operations over the session: the modes of the current profile with their
// settings, selecting a mode and editing it (each stored first, then task 15), the area
// colours, the music controls, and a run of live frames for a front end without a window.
// The window's handlers and corvidctl call these; lighting/LightModes.h has the parts.

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/OperationResult.h"
#include "lighting/LightModes.h"
#include "lighting/LiveFrames.h"

namespace corvid {

struct LightModeSetting {
  LightModeItem item;
  std::wstring name;  // the label in the current language; empty when the file has none
  LightRecord row;
  LightControls controls;
  bool active = false;
};

struct LightModes {
  std::vector<LightModeSetting> modes;  // the mode list, in row order
  std::array<uint32_t, kLightMode5AreaCount> areas{};
};

// The current profile's modes (its rows made from the layout when it has none yet), as the
// list shows them for the current model.
LightModes ReadLightModes(DeviceSession& session);

// The page loaded for the current profile and model: the active mode selected (the worker's
// live-effect flags and the visualizer follow it).
LightPage LoadLightPage(DeviceSession& session);

// A click in the mode list: the mode becomes active, then task 15 sends it. kNotFound for a
// mode the profile does not have. A music or screen mode on the cable is kStoredOnly: its
// colours come as live frames, never as a light mode.
OperationResult SelectLightMode(DeviceSession& session, int32_t mode);

// One control of the page changed for the active mode, then task 15 sends it. A waiting
// session waits for the task; otherwise the task is posted unless one already waits
// (kQueued when posted, the page then opens its wait dialog; kStoredOnly when the waiting
// task will send it). kInvalid: no active mode, a field the mode has no control for, or a
// slider value beyond the layout's maximum.
OperationResult EditLight(DeviceSession& session, LightField field, int32_t value);

// What corvidctl's `light set` does: select the mode, store every given field, send once.
// Nothing is stored when any field is refused.
struct LightChange {
  int32_t mode = 0;
  std::optional<int32_t> brightness, speed, direction, scheme, colour;  // colour 0x00BBGGRR
};
OperationResult SetLightMode(DeviceSession& session, const LightChange& change);

// Area n (0 to 5) of the six-area mode: stored only; the mouse has no command for it.
OperationResult SetLightAreaColour(DeviceSession& session, int area, uint32_t colour);

// The music controls (scheme 0 to 20, sensitivity 0 to 600): stored for the current profile
// and applied to the visualizer.
OperationResult SetMusicScheme(DeviceSession& session, int32_t scheme);
OperationResult SetMusicSensitivity(DeviceSession& session, int32_t position);

enum class LiveSource { kMusic, kScreen };

enum class LiveRunStatus {
  kDone,          // every frame went out and reached the mouse
  kNotDelivered,  // every frame went out, some did not reach the mouse
  kStalled,       // frames stopped coming (unplugged, moved to the receiver)
  kInterrupted,   // the caller asked it to end
  kNoMouse,       // no mouse connected
  kNotOnCable,    // the mouse is reached through the receiver: live frames never go there
  kNoScreen,      // no screen to sample (no X display)
  kNoLiveMode,    // the model has no light mode of that effect
};

struct LiveRunResult {
  LiveRunStatus status = LiveRunStatus::kDone;
  int sent = 0;
  int delivered = 0;
  LedColours last{};
  bool heard = false;  // music: a sound server was captured while the frames went out
};

inline constexpr std::chrono::seconds kLiveStall{5};

// Makes the profile's music or screen mode active and lets the worker send exactly `frames`
// live frames, as it does while a window shows the light page: for trying the effect, and
// for tests. For front ends without a window (it sets the visibility the worker reads). Ends
// early when no frame came for `stall` or `interrupted` turns true.
LiveRunResult RunLiveFrames(DeviceSession& session, LiveSource source, int frames,
                            const std::atomic<bool>& interrupted, std::chrono::milliseconds stall = kLiveStall);

}  // namespace corvid
