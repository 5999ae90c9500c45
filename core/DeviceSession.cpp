/*
 * Builds the device link, live effects and worker around one shared device set, store and session
 * state, and feeds catalogue and layout data into them. Worker events arrive on the worker thread
 * in OnWorkerEvent, which records the battery level and task endings and prepares profile and
 * music data before forwarding the event to the front end. RunTask pairs with NoteTaskEnd through
 * watched_code_ and watched_ under mutex_, so that a waiting caller gets the outcome of its own
 * task code.
 */
#include "core/DeviceSession.h"

#include "catalogue/InstalledData.h"
#include "core/PageReloads.h"
#include "lighting/MusicSettings.h"
#include "platform/audio/PulseLoopback.h"
#include "platform/screen/X11Screen.h"
#include "platform/Files.h"
#include "profiles/ProfileList.h"
#include "update/WorkerTasks.h"

namespace corvid {
namespace {

std::unique_ptr<audio::LoopbackCapture> AudioSource(const SessionOptions& options) {
  // Tests can supply their own audio and screen sources; without a factory, the PulseAudio
  // loopback and the X11 screen are made.
  return options.audio_source ? options.audio_source() : std::make_unique<audio::PulseLoopback>();
}

std::unique_ptr<screen::ScreenSource> ScreenSource(const SessionOptions& options) {
  return options.screen_source ? options.screen_source() : std::make_unique<screen::X11Screen>();
}

}  // namespace

DeviceSession::DeviceSession(SessionOptions options)
    : options_(std::move(options)),
      language_id_(options_.environment.language_id),
      devices_(nullptr),
      link_(devices_, state_, *this),
      live_(devices_, AudioSource(options_), ScreenSource(options_), options_.visualizer_timing),
      worker_(link_, devices_, store_, state_, *this, options_.clock ? *options_.clock : SteadyWorkerClock()) {
  worker_.SetInitialScanPause(options_.initial_scan_pause);
  // The live effects are wired to the worker and store before Start posts the first task.
  live_.Attach(worker_, store_);
  live_.Frames().SetObserver([this](const LiveFrameReport& report) { OnLiveFrame(report); });
  update_.dataFolder = options_.environment.data_folder;
  update_.view = options_.update_view;
  if (options_.update_tasks) {
    // Update tasks ask for the selected release number each time they run, not once here.
    RegisterUpdateTasks(worker_, update_, [this] { return SelectedReleaseNumber(link_, devices_); });
  }
}

DeviceSession::~DeviceSession() { Stop(); }

std::shared_ptr<emulator::VirtualMouse> DeviceSession::UseVirtualMouse(emulator::VirtualArrangement arrangement) {
  mouse_ = emulator::InstallVirtualMouse(arrangement, devices_);
  return mouse_;
}

DataFileResult DeviceSession::LoadCatalogue(CatalogueView* view) {
  // The rows reach the link whatever the load returned, so the link sees what catalogue_ now
  // holds.
  const DataFileResult result = LoadInstalledCatalogue(Env(), devices_, view, catalogue_);
  link_.SetCatalogue(catalogue_.rows);
  update_.installedSoftwareVersion = catalogue_.software.version;
  update_.softwareBaseUrl = catalogue_.software.upgrade_url;
  return result;
}

bool DeviceSession::Start() {
  EnsureDirectory(options_.environment.data_folder + L"db/");
  EnsureDirectory(options_.environment.data_folder + L"temp/");
  worker_.Start();
  worker_.PostTask(WorkerTask::InitialScan);
  // A non-waiting session reports success at once; a waiting one reports whether the queue drained
  // within kTaskTimeout.
  return !options_.wait_for_tasks || worker_.WaitUntilIdle(kTaskTimeout);
}

void DeviceSession::Stop() {
  live_.Stop();
  worker_.Stop();
}

void DeviceSession::SetLiveFrameListener(std::function<void(const LiveFrameReport&)> listener) {
  std::lock_guard lock(mutex_);
  live_listener_ = std::move(listener);
}

void DeviceSession::OnLiveFrame(const LiveFrameReport& report) {
  {
    std::lock_guard lock(mutex_);
    // The listener runs under mutex_, so clearing it waits for a call in progress; the front end
    // is told outside the lock.
    if (live_listener_) live_listener_(report);
  }
  if (options_.front_end)
    options_.front_end->OnWorkerEvent(LiveFrameSent{report.effect == LiveEffect::kMusic, report.leds, report.delivered});
}

bool DeviceSession::OpenSettingsWithoutDevice() {
  // An already open store is kept as it is, without preparing profiles or reading a layout again.
  if (store_.IsOpen()) return true;
  if (!store_.OpenDeviceDatabase(options_.environment.data_folder, kDatabaseProductName)) return false;
  PrepareProfiles();
  // The pages of that model follow its layout (its light modes make the profile's light rows).
  const int32_t type = state_.selected_device_type;
  // The first catalogue row of the selector's type gives the layout; with no match, the previous
  // layout stays.
  for (const DeviceModeEntry& row : link_.Catalogue()) {
    if (row.device_type != type) continue;
    ReadLayout(row);
    break;
  }
  return true;
}

int32_t DeviceSession::CurrentProfile() {
  // 0 means unset: the store's active profile is fetched once and then held in the session state
  // until a reset.
  if (state_.current_profile == 0) state_.current_profile = store_.GetActiveProfileId();
  return state_.current_profile;
}

TaskOutcome DeviceSession::RunTask(WorkerTask task) {
  const int32_t code = ToInt(task);
  // Without waiting, the task is only posted and the default outcome, kQueued, is returned.
  if (!options_.wait_for_tasks) {
    worker_.PostTask(code);
    return {};
  }
  {
    std::lock_guard lock(mutex_);
    // The watch is set up before posting, so an end the worker notes cannot be missed.
    watched_code_ = code;
    watched_.reset();
  }
  worker_.PostTask(code);
  worker_.WaitUntilIdle(kTaskTimeout);
  std::lock_guard lock(mutex_);
  watched_code_ = 0;
  // When the wait ends, whether drained or timed out, with no end of this code noted, the outcome
  // reads kTimedOut.
  return watched_.value_or(TaskOutcome{TaskStatus::kTimedOut, {}});
}

Environment DeviceSession::Env() const {
  Environment environment = options_.environment;
  // The atomic language replaces the one captured at construction, so a language change reaches
  // every later text.
  environment.language_id = language_id_;
  return environment;
}

DeviceLayout DeviceSession::Layout() const {
  std::lock_guard lock(mutex_);
  // A copy is returned, so callers never read the layout outside the lock.
  return layout_;
}

std::optional<int> DeviceSession::Battery() const {
  std::lock_guard lock(mutex_);
  return battery_;
}

void DeviceSession::ReadLayout(const DeviceModeEntry& row) {
  std::lock_guard lock(mutex_);
  // The layout is read under mutex_, so Layout never sees it half loaded.
  LoadInstalledLayout(Env(), row.device_info, row.device_type, nullptr, layout_);
}

void DeviceSession::ReloadSelectedLayout() {
  const int row_index = link_.SelectedRow();
  const std::vector<DeviceModeEntry> rows = link_.Catalogue();
  // A negative or out-of-range index, as before any selection, leaves the layout alone.
  if (row_index >= 0 && static_cast<size_t>(row_index) < rows.size()) ReadLayout(rows[row_index]);
}

void DeviceSession::PostTask(int32_t code) { worker_.PostTask(code); }

void DeviceSession::CloseSettingsDatabase() { store_.Close(); }

void DeviceSession::LoadDeviceLayout(const DeviceModeEntry& row) {
  ReadLayout(row);
  // The firmware address comes from the layout just read.
  update_.firmwareBaseUrl = Layout().firmware_url;
}

void DeviceSession::OpenDeviceDatabase(int32_t) {
  // The database is opened under the product name constant, whatever the device type.
  store_.OpenDeviceDatabase(options_.environment.data_folder, kDatabaseProductName);
}

void DeviceSession::ResetProfileSelection() {
  // Profile 1 on the base layer with no key selected; CurrentProfile returns 1 from now on instead
  // of asking the store.
  state_.current_profile = 1;
  state_.fn_layer = 0;
  state_.selected_key = 0;
}

void DeviceSession::PrepareProfiles() {
  const int32_t current_type = link_.CurrentDeviceType();
  // The connected device's type wins; the selector's type serves before any device is current.
  const int32_t type = current_type != 0 ? current_type : state_.selected_device_type.load();
  LoadProfileList(store_, type, Text(kProfileWordText), state_);
}

void DeviceSession::NoteTaskEnd(int32_t code, const TaskOutcome& outcome) {
  std::lock_guard lock(mutex_);
  // The last end of the watched code before the queue drained is the waiting caller's task.
  if (code == watched_code_) watched_ = outcome;
}

void DeviceSession::OnWorkerEvent(const WorkerEvent& event) {
  if (const auto* battery = std::get_if<BatteryRead>(&event)) {
    std::lock_guard lock(mutex_);
    battery_ = battery->level;
  } else if (const auto* finished = std::get_if<TaskFinished>(&event)) {
    NoteTaskEnd(finished->code, {TaskStatus::kRan, finished->sent});
  } else if (const auto* dropped = std::get_if<TaskDropped>(&event)) {
    NoteTaskEnd(dropped->code, {TaskStatus::kDropped, {}});
  }
  // The profile list a page reload shows must exist before the next task reads the current
  // profile, so its data side runs here, on the worker, before the front end hears of it.
  const PageReloads reloads = PagesToReload(event);
  if (reloads.Has(PageReload::kProfileList)) PrepareProfiles();
  // The music effect is data, not a page: the visualizer takes the current profile's settings.
  if (reloads.Has(PageReload::kMusicSettings)) ApplyMusicSettings(store_, CurrentProfile(), &live_.Music());
  // Every event reaches the front end only after the data side above is ready.
  if (options_.front_end) options_.front_end->OnWorkerEvent(event);
}

}  // namespace corvid
