/*
 * Runs the device worker's loop of tasks. Step takes the front task under idle_mutex_, runs it,
 * and pops it only when it has finished; WaitUntilIdle waits on that same state. When the queue is
 * empty, Step polls device status and sends live lighting frames instead. Tasks either call
 * DeviceCommands with a context built from the link and session state, or go to handlers
 * registered by code. Results and state changes are reported as events to the WorkerEventSink.
 * Initial scans are held back until initial_scan_pause_ has passed since the request.
 */
#include "device/worker/DeviceWorker.h"

#include "store/SettingsStore.h"

namespace corvid {
namespace {

constexpr int kMaxShownBattery = 100;

}  // namespace

DeviceWorker::DeviceWorker(DeviceLink& link, DeviceSet& devices, SettingsStore& store, SessionState& session,
                           WorkerEventSink& events, WorkerClock& clock)
    : CThreadBasic(clock),
      link_(link),
      devices_(devices),
      session_(session),
      events_(events),
      commands_(devices, store, [&clock](int ms) { clock.Sleep(std::chrono::milliseconds(ms)); }) {}

DeviceWorker::~DeviceWorker() { Stop(); }

void DeviceWorker::PostTask(int32_t code) {
  // The request time is noted before posting, so the settle delay counts from the moment the scan
  // was asked for.
  NoteRequest(code);
  queue_.Post(code);
}

void DeviceWorker::NoteRequest(int32_t code) {
  if (code != ToInt(WorkerTask::InitialScan)) return;
  scan_asked_at_ = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock().Now().time_since_epoch()).count();
}

void DeviceWorker::SettleBeforeScan() {
  const WorkerClock::TimePoint asked{std::chrono::nanoseconds(scan_asked_at_.load())};
  // Rounding up means a remainder below one millisecond still sleeps a full millisecond; a newer
  // scan request moves the start time forward.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(asked + initial_scan_pause_ - Clock().Now());
  if (left.count() > 0) Clock().Sleep(left);
}

bool DeviceWorker::PostTaskUnlessWaiting(int32_t code) {
  // Under the lock the step takes the front with, so "running" and "waiting" cannot change
  // between the look and the append.
  std::lock_guard lock(idle_mutex_);
  // The check and the append happen under the lock Step uses to read the front, so the queue's
  // view of what is waiting or running cannot change in between.
  if (queue_.Contains(code, in_task_)) return false;
  NoteRequest(code);
  queue_.Post(code);
  return true;
}

void DeviceWorker::SetTaskHandler(WorkerTask task, TaskHandler handler) { handlers_[ToInt(task)] = std::move(handler); }

void DeviceWorker::SetInitialScanHook(std::function<void()> hook) { initial_scan_hook_ = std::move(hook); }

void DeviceWorker::SetLiveFrameSenders(std::function<void()> live_frame, std::function<void()> screen_frame) {
  live_frame_ = std::move(live_frame);
  screen_frame_ = std::move(screen_frame);
}

bool DeviceWorker::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(idle_mutex_);
  // True only when no task is running and the queue is empty; false if the timeout ends first.
  return idle_changed_.wait_for(lock, timeout, [this] { return !in_task_ && queue_.Empty(); });
}

CommandContext DeviceWorker::Context() const {
  CommandContext context;
  context.connection_mode = link_.ConnectionMode();
  context.device_type = link_.CurrentDeviceType();
  context.profile = session_.current_profile;
  context.fn_layer = session_.fn_layer;
  context.selected_button = session_.selected_button;
  return context;
}

// Linux sleeps are already accurate to well under a millisecond, so the step needs no
// timer-resolution bracket around the protocol's short waits.
void DeviceWorker::Step() {
  std::optional<int32_t> front;
  {
    std::lock_guard lock(idle_mutex_);
    front = queue_.Front();
    // in_task_ is set in the same critical section that reads the front, so WaitUntilIdle never
    // sees an empty, idle moment while a task is being taken.
    in_task_ = front.has_value();
  }
  // Polling and live frames run only while the queue is empty, so a long queue delays both.
  if (!front) {
    StatusPoll();
    SendLiveFrames();
    return;
  }

  const int32_t code = *front;
  if (code == ToInt(WorkerTask::InitialScan)) {
    SettleBeforeScan();
    if (initial_scan_hook_) initial_scan_hook_();
    // The first initial scan refreshes the device list twice; later ones refresh once.
    if (!first_scan_done_) {
      first_scan_done_ = true;
      RefreshAndUpdate();
    }
    RefreshAndUpdate();
  } else if (code == ToInt(WorkerTask::Rescan)) {
    RefreshAndUpdate();
  }

  // Any task, scans included, is dropped with an event when no device is present, but it is still
  // popped below.
  if (link_.DevicePresent()) {
    events_.OnWorkerEvent(TaskStarted{code});
    SendOutcome sent;
    RunTask(code, sent);
    if (TaskClosesWaitDialog(code)) {
      events_.OnWorkerEvent(WaitOver{code});
      // The wait dialog is told first and the pause follows, so TaskFinished arrives only after
      // kWaitDialogPause.
      Clock().Sleep(kWaitDialogPause);
    }
    events_.OnWorkerEvent(TaskFinished{code, sent});
  } else {
    events_.OnWorkerEvent(TaskDropped{code});
  }
  {
    std::lock_guard lock(idle_mutex_);
    // The task is popped only after it has run, so it stays at the front, and counts as waiting,
    // for the whole run.
    queue_.PopFront();
    in_task_ = false;
  }
  idle_changed_.notify_all();
}

void DeviceWorker::RunTask(int32_t code, SendOutcome& sent) {
  // The context is read once at the start, so state changed while a task runs does not affect it.
  const CommandContext context = Context();
  switch (static_cast<WorkerTask>(code)) {
    case WorkerTask::InitialScan:
    case WorkerTask::Rescan:
      break;  // the scan ran before the presence check
    case WorkerTask::SelectDevice:
      link_.SelectDevice();
      break;
    case WorkerTask::RefreshDeviceStatus:
      RefreshDeviceStatus();
      break;
    case WorkerTask::DownloadKeyTable:
      sent = commands_.DownloadKeyTable(context);
      break;
    case WorkerTask::RestoreFactoryDefaults:
      sent = commands_.RestoreFactoryDefaults(context);
      // DefaultsRestored and, below, ProfileSwitched are raised even when no report was sent.
      events_.OnWorkerEvent(DefaultsRestored{context.connection_mode, context.device_type});
      break;
    case WorkerTask::SwitchDeviceProfile:
      sent = commands_.SwitchDeviceProfile(context);
      events_.OnWorkerEvent(ProfileSwitched{context.profile});
      break;
    case WorkerTask::SendButtonAssignment:
      sent = commands_.SendButtonAssignment(context);
      break;
    case WorkerTask::DownloadAllButtons:
      sent = commands_.DownloadAllButtons(context);
      break;
    case WorkerTask::SetReportRate:
      sent = commands_.SetReportRate(context);
      break;
    case WorkerTask::SetDpiLevel:
      sent = commands_.SetDpiLevel(context);
      break;
    case WorkerTask::ApplyMouseLight:
    case WorkerTask::CheckSoftwareVersion:
    case WorkerTask::CheckFirmwareVersion:
    case WorkerTask::DownloadSoftware:
    case WorkerTask::DownloadFirmwareTool:
    default: {
      // A task without a registered handler, or with an empty one, finishes with a zero outcome.
      const auto handler = handlers_.find(code);
      if (handler != handlers_.end() && handler->second) sent = handler->second();
      break;
    }
  }
}

void DeviceWorker::RefreshDeviceStatus() {
  const StatusRefreshed refreshed{link_.CurrentDeviceType(), link_.LastChangeDeviceType()};
  if (IsMouseDeviceType(refreshed.device_type)) {
    ReportPayload reply = StatusQueryPayload(link_.ConnectionMode());
    // A reply without the signature is no status: its byte 5 is not a battery level.
    if (devices_.Query(reply) && HasReplySignature(reply)) ReportBattery(reply);
  }
  events_.OnWorkerEvent(refreshed);
}

void DeviceWorker::ReportBattery(const ReportPayload& reply) {
  // Battery bytes above 100 are not reported.
  if (reply[kReplyBatteryOffset] <= kMaxShownBattery) events_.OnWorkerEvent(BatteryRead{reply[kReplyBatteryOffset]});
}

void DeviceWorker::RefreshAndUpdate() {
  DeviceStateChanged changed;
  changed.selector = link_.RefreshDeviceList();
  changed.view = link_.UpdateDeviceView();
  events_.OnWorkerEvent(changed);
}

void DeviceWorker::ApplyStatus(const ReportPayload& reply, bool from_query) {
  const uint8_t state = reply[kReplyStateOffset];
  const bool was_online = link_.Online();
  const int32_t mode = link_.ConnectionMode();
  int32_t expected_mode = mode;
  // expected_mode is used only to detect a mismatch that calls for a refresh.
  if (state == kStateByCable) expected_mode = kModeCable;
  // A receiver catalogued as mode 1 already is where the state says; rebuilding it would
  // find mode 1 again and repeat on every status report.
  else if (state == kStateByReceiver && !IsReceiverMode(mode)) expected_mode = kModeReceiver;

  // A queried reply sets online from the state; a pushed report can only take the device offline,
  // on mouse-off.
  if (from_query) link_.SetOnline(state == kStateByCable || state == kStateByReceiver);
  else if (state == kStateMouseOff) link_.SetOnline(false);

  if (state != kStateMouseOff) ReportBattery(reply);
  // The device list is refreshed only when online status changed or the mode does not match the
  // state.
  if (link_.Online() != was_online || expected_mode != mode) RefreshAndUpdate();
}

void DeviceWorker::StatusPoll() {
  const int32_t device_type = link_.CurrentDeviceType();
  // Pushed reports are listened for only on device types within the listen range.
  if (device_type >= kListenDeviceTypeFirst && device_type <= kListenDeviceTypeLast) {
    ReportPayload pushed{};
    if (devices_.Listen(pushed) && HasReplySignature(pushed)) ApplyStatus(pushed, false);
  }

  // The clock starts at the first poll, so the first query goes out 5 s after it.
  const WorkerClock::TimePoint now = Clock().Now();
  // The first poll only starts the clock, so the first query goes out a full interval later.
  if (!last_query_) {
    last_query_ = now;
    return;
  }
  if (now - *last_query_ < kStatusQueryInterval) return;
  last_query_ = now;

  ReportPayload reply = StatusQueryPayload(link_.ConnectionMode());
  // A failed query triggers a full refresh instead of changing the online state directly.
  if (!devices_.Query(reply)) {
    // How a mouse switched on behind its receiver, or plugged in unnoticed, is found.
    RefreshAndUpdate();
    return;
  }
  if (HasReplySignature(reply)) ApplyStatus(reply, true);
}

void DeviceWorker::SendLiveFrames() {
  // Live frames need a selected record and a cable connection.
  if (link_.SelectedRecord() < 0 || link_.ConnectionMode() != kModeCable) return;
  if (session_.current_page != kMouseLightPage || !session_.window_visible) return;
  const int32_t flags = session_.active_light_flags;
  // When both flags are set, the live frame wins and no screen-colour frame is sent.
  if ((flags & kLightFlagLiveFrames) && live_frame_) live_frame_();
  else if ((flags & kLightFlagScreenColour) && screen_frame_) screen_frame_();
}

}  // namespace corvid
