/*
 * Implements the light page operations on the current profile's light rows in the settings store.
 * Each operation makes sure the profile has its light rows and checks values against the mode's
 * controls and the layout's limits through FieldRefusal. It then stores the change and either
 * sends task 15 or, for a live mode on the cable, only keeps it. Area colours and music settings
 * are stored without any send. RunLiveFrames shows a live mode, makes the light page visible and
 * counts frames through the session's live-frame listener until enough arrive, the caller
 * interrupts or frames stall.
 */
#include "core/LightOperations.h"

#include <condition_variable>
#include <mutex>

#include "device/worker/DeviceWorker.h"
#include "lighting/LightCommand.h"
#include "lighting/MusicSettings.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Builds a result from only a status and a reason text.
OperationResult Refused(OperationStatus status, std::wstring why) { return {status, {}, std::move(why), {}}; }

std::wstring ModeText(int32_t mode) { return L"light mode " + IntToWide(mode); }

// Why a field cannot be set on a mode; empty when it can.
std::wstring FieldRefusal(const DeviceLayout& layout, const LightControls& controls, LightField field, int32_t value) {
  switch (field) {
    case LightField::kBrightness:
      if (!controls.brightness) return L"has no brightness";
      // Limits come from the model's layout: with brightness_max 4, a value of 5 is refused as
      // "brightness must be 0 to 4".
      if (value < 0 || value > layout.brightness_max) return L"brightness must be 0 to " + IntToWide(layout.brightness_max);
      return {};
    case LightField::kSpeed:
      if (!controls.speed) return L"has no speed";
      if (value < 0 || value > layout.speed_max) return L"speed must be 0 to " + IntToWide(layout.speed_max);
      return {};
    case LightField::kDirection:
      if (!controls.direction) return L"has no direction";
      return value == 0 || value == 1 ? std::wstring() : L"direction must be 0 or 1";
    case LightField::kScheme:
      if (!controls.schemes) return L"has no colour schemes";
      return value >= 0 && value <= kColourfulScheme ? std::wstring() : L"scheme must be 0 to 7";
    case LightField::kColour:
      if (!controls.colour) return L"has no colour";
      // Colours are 24-bit RGB, so any value with a higher byte set is refused.
      return value >= 0 && value <= 0xFFFFFF ? std::wstring() : L"colour must be 0x000000 to 0xFFFFFF";
  }
  // Reached only by a field outside the listed ones, which is accepted.
  return {};
}

bool SendsNothingHere(DeviceSession& session, const LightRecord& row) {
  // Only a live mode on the cable is kept without sending; on any other connection it goes out
  // like every other mode.
  return IsLiveLightMode(row.config_func) && session.Link().ConnectionMode() == kModeCable;
}

// Task 15 after an edit: a waiting session waits for it; the window posts it unless one
// already waits.
OperationResult SendLight(DeviceSession& session, std::wstring text) {
  // A waiting session reports how task 15 itself ended.
  if (session.WaitsForTasks()) return ResultOfTask(session.RunTask(WorkerTask::ApplyMouseLight), std::move(text));
  const bool posted = RequestLightApply(session.Worker());
  // When RequestLightApply posts nothing because a request is already queued, the result reads
  // kStoredOnly.
  return {posted ? OperationStatus::kQueued : OperationStatus::kStoredOnly, {}, std::move(text), {}};
}

OperationResult SendOrKeep(DeviceSession& session, const LightRecord& row, std::wstring text) {
  // On the cable mode byte 0x0B is the live frame: a live row is never sent as a light mode.
  if (SendsNothingHere(session, row)) return {OperationStatus::kStoredOnly, {}, std::move(text), {}};
  return SendLight(session, std::move(text));
}

}  // namespace

LightModes ReadLightModes(DeviceSession& session) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  // Light rows are made from the layout first, so a fresh profile lists its modes.
  EnsureLightRows(store, session.Layout(), profile);
  const int32_t active = store.GetActiveLightMode(profile);
  LightModes modes;
  modes.areas = LoadAreaColours(store, profile);
  // The connected type decides which modes are listed; the selector's type serves before a device
  // is current.
  for (const LightModeItem& item : ListLightModes(store, profile, session.Link().CurrentDeviceType() != 0
                                                                      ? session.Link().CurrentDeviceType()
                                                                      : session.State().selected_device_type.load())) {
    LightModeSetting setting;
    setting.item = item;
    setting.name = session.Text(item.text_number);
    // A listed mode with no stored row is left out.
    if (!store.GetLight(profile, item.mode, setting.row)) continue;
    setting.controls = ControlsOf(setting.row.config_func);
    setting.active = item.mode == active;
    modes.modes.push_back(std::move(setting));
  }
  return modes;
}

LightPage LoadLightPage(DeviceSession& session) {
  return LoadLightPage(session.Store(), session.Layout(), session.State(), &session.Live().Music(),
                       session.CurrentProfile(), session.Link().CurrentDeviceType());
}

OperationResult SelectLightMode(DeviceSession& session, int32_t mode) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  EnsureLightRows(store, session.Layout(), profile);
  LightRecord row;
  // ShowLightMode also makes the mode the shown one and fills row; false means the profile has no
  // such mode.
  if (!ShowLightMode(store, session.State(), &session.Live().Music(), profile, mode, &row))
    return Refused(OperationStatus::kNotFound, L"there is no " + ModeText(mode));
  return SendOrKeep(session, row, ModeText(mode));
}

OperationResult EditLight(DeviceSession& session, LightField field, int32_t value) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  // Edits apply to the active mode; 0 means none is active.
  const int32_t mode = store.GetActiveLightMode(profile);
  LightRecord row;
  if (mode == 0 || !store.GetLight(profile, mode, row)) return Refused(OperationStatus::kInvalid, L"no light mode is active");
  // Controls come from the row's config_func, so a mode without speed refuses any speed value.
  const std::wstring refusal = FieldRefusal(session.Layout(), ControlsOf(row.config_func), field, value);
  if (!refusal.empty()) return Refused(OperationStatus::kInvalid, ModeText(mode) + L" " + refusal);
  if (!StoreLightField(store, profile, mode, field, value))
    return Refused(OperationStatus::kInvalid, L"the light mode could not be stored");
  // row was read before the store; SendOrKeep looks only at its config_func.
  return SendOrKeep(session, row, ModeText(mode));
}

OperationResult SetLightMode(DeviceSession& session, const LightChange& change) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  EnsureLightRows(store, session.Layout(), profile);
  LightRecord row;
  if (!store.GetLight(profile, change.mode, row))
    return Refused(OperationStatus::kNotFound, L"there is no " + ModeText(change.mode));
  // The pairs hold references into change, so only the fields it sets are checked and stored.
  const std::pair<const std::optional<int32_t>&, LightField> fields[] = {
      {change.brightness, LightField::kBrightness}, {change.speed, LightField::kSpeed},
      {change.direction, LightField::kDirection},   {change.scheme, LightField::kScheme},
      {change.colour, LightField::kColour},
  };
  // Every field is checked before anything is stored.
  const DeviceLayout layout = session.Layout();
  for (const auto& [value, field] : fields) {
    if (!value) continue;
    const std::wstring refusal = FieldRefusal(layout, ControlsOf(row.config_func), field, *value);
    if (!refusal.empty()) return Refused(OperationStatus::kInvalid, ModeText(change.mode) + L" " + refusal);
  }
  // The mode is shown only after every field has passed, so a refusal leaves the shown mode as it
  // was.
  ShowLightMode(store, session.State(), &session.Live().Music(), profile, change.mode, &row);
  for (const auto& [value, field] : fields) {
    // Fields are stored in array order, and the first failing store returns at once.
    if (value && !StoreLightField(store, profile, change.mode, field, *value))
      return Refused(OperationStatus::kInvalid, L"the light mode could not be stored");
  }
  return SendOrKeep(session, row, ModeText(change.mode));
}

OperationResult SetLightAreaColour(DeviceSession& session, int area, uint32_t colour) {
  // area counts from 0 here, while the texts count from 1: area 0 reads "area 1".
  if (area < 0 || area >= kLightMode5AreaCount || colour > 0xFFFFFF)
    return Refused(OperationStatus::kInvalid, L"area 1 to 6, colour 0x000000 to 0xFFFFFF");
  if (!StoreAreaColour(session.Store(), session.CurrentProfile(), area, colour))
    return Refused(OperationStatus::kNotFound, L"the profile has no area colours");
  // Area colours are only stored here, never sent.
  return {OperationStatus::kStoredOnly, {}, L"area " + IntToWide(area + 1), {}};
}

OperationResult SetMusicScheme(DeviceSession& session, int32_t scheme) {
  // A false return from the store setter becomes kInvalid; the visualizer is passed so the setter
  // can update it too.
  if (!corvid::SetMusicScheme(session.Store(), session.CurrentProfile(), scheme, &session.Live().Music()))
    return Refused(OperationStatus::kInvalid, L"scheme 0 to 20");
  return {OperationStatus::kStoredOnly, {}, {}, {}};
}

OperationResult SetMusicSensitivity(DeviceSession& session, int32_t position) {
  if (!corvid::SetMusicSensitivity(session.Store(), session.CurrentProfile(), position, &session.Live().Music()))
    return Refused(OperationStatus::kInvalid, L"sensitivity 0 to 600");
  return {OperationStatus::kStoredOnly, {}, {}, {}};
}

LiveRunResult RunLiveFrames(DeviceSession& session, LiveSource source, int frames, const std::atomic<bool>& interrupted,
                            std::chrono::milliseconds stall) {
  LiveRunResult result;
  const bool music = source == LiveSource::kMusic;
  DeviceLink& link = session.Link();
  // Checks run in order: a present mouse, the cable mode, then, for screen colours, a readable
  // screen size.
  if (!link.DevicePresent() || link.ConnectionMode() == kModeNone) return {LiveRunStatus::kNoMouse};
  if (link.ConnectionMode() != kModeCable) return {LiveRunStatus::kNotOnCable};
  int width = 0, height = 0;
  if (!music && !session.Live().Screen().Size(width, height)) return {LiveRunStatus::kNoScreen};

  // Music needs the live-frame flag and screen colour needs the screen flag; the first listed mode
  // carrying that flag is run.
  const int32_t flag = music ? kLightFlagLiveFrames : kLightFlagScreenColour;
  const LightModes modes = ReadLightModes(session);
  const LightModeSetting* live = nullptr;
  for (const auto& mode : modes.modes)
    if (!live && (mode.row.config_func & flag)) live = &mode;
  if (!live) return {LiveRunStatus::kNoLiveMode};
  // The chosen live mode is made the shown mode before any frame is counted.
  ShowLightMode(session.Store(), session.State(), &session.Live().Music(), session.CurrentProfile(), live->item.mode);

  // The listener runs on the worker thread right after each frame, before the next step
  // looks at the visibility: the last wanted frame hides the page, so exactly `frames` go.
  std::mutex mutex;
  std::condition_variable frame_sent;
  SessionState& state = session.State();
  Visualizer& visualizer = session.Live().Music();
  // The listener stops counting after `frames`, so a late frame changes nothing.
  session.SetLiveFrameListener([&](const LiveFrameReport& report) {
    std::lock_guard lock(mutex);
    if (result.sent >= frames) return;
    ++result.sent;
    result.delivered += report.delivered;
    result.last = report.leds;
    // heard stays true once the visualizer was capturing at any counted frame.
    result.heard = result.heard || (music && visualizer.Capturing());
    if (result.sent >= frames) state.window_visible = false;
    frame_sent.notify_all();
  });
  // The worker's next steps check this page and the visibility, so these two writes start the
  // frames.
  state.current_page = kMouseLightPage;
  state.window_visible = true;

  constexpr auto kSlice = std::chrono::milliseconds(50);  // how soon an interruption is seen
  {
    std::unique_lock lock(mutex);
    int seen = 0;
    auto last_frame = std::chrono::steady_clock::now();
    // The stall counts from the latest new frame: with a 2 s stall, the loop ends 2 s after the
    // last frame, or 2 s after the start if none comes.
    while (result.sent < frames && !interrupted && std::chrono::steady_clock::now() - last_frame < stall) {
      // Waking every 50 ms lets the interrupted flag be seen even when no frame arrives.
      frame_sent.wait_for(lock, kSlice);
      if (result.sent != seen) seen = result.sent, last_frame = std::chrono::steady_clock::now();
    }
  }
  state.window_visible = false;
  // The listener refers to this function's mutex, condition variable and result, so it must be
  // cleared before they go out of scope.
  session.SetLiveFrameListener(nullptr);  // waits for a listener call in progress

  std::lock_guard lock(mutex);
  // A short run is kInterrupted when the flag is set, otherwise kStalled; a full run is kDone only
  // if every frame was delivered, so 10 sent with 9 delivered gives kNotDelivered.
  if (result.sent < frames) result.status = interrupted ? LiveRunStatus::kInterrupted : LiveRunStatus::kStalled;
  else result.status = result.delivered == result.sent ? LiveRunStatus::kDone : LiveRunStatus::kNotDelivered;
  return result;
}

}  // namespace corvid
