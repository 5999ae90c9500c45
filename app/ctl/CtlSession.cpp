/*
 * CtlSession gathers the device list, link, live-effects engine, background worker and settings
 * store for the command-line tool. It is also the callback target passed as `*this` to the link
 * and the worker. Start loads the catalogue, starts the worker, posts an initial scan and waits
 * for it. RunTask and RunLiveFrames then block the calling thread until the worker goes idle or
 * enough live frames arrive. The state written by callbacks is guarded by mutex_: the watched task
 * result, the live run counters and the battery level. live_frame_ is notified once per frame.
 */
#include "app/ctl/CtlSession.h"

#include <fstream>

#include "app/ProcessEnv.h"
#include "catalogue/InstalledData.h"
#include "lighting/MusicSettings.h"
#include "platform/audio/PulseLoopback.h"
#include "platform/screen/X11Screen.h"

namespace corvid::ctl {

CtlSession::CtlSession()
    : devices_(nullptr),
      link_(devices_, *this, *this),
      live_(devices_, std::make_unique<audio::PulseLoopback>(), std::make_unique<screen::X11Screen>()),
      worker_(link_, devices_, store_, session_, *this) {
  live_.Attach(worker_, store_);
  // Runs once per live frame report. It updates the counters under mutex_ and wakes RunLiveFrames.
  // `heard` latches true once any music frame arrives while music capture is running.
  live_.Frames().SetObserver([this](const LiveFrameReport& report) {
    std::lock_guard lock(mutex_);
    ++live_run_.sent;
    live_run_.delivered += report.delivered;
    live_run_.last = report.leds;
    live_run_.heard = live_run_.heard || (report.effect == LiveEffect::kMusic && live_.Music().Capturing());
    live_frame_.notify_all();
  });
}

// Stops live effects and then the worker, as Stop does.
CtlSession::~CtlSession() { Stop(); }

void CtlSession::UseVirtualMouse(emulator::VirtualArrangement arrangement) {
  // mouse_ holds the virtual mouse so AppendReportLog can later write out the reports it received.
  mouse_ = emulator::InstallVirtualMouse(arrangement, devices_);
}

bool CtlSession::Start() {
  // Both folders are created before the catalogue is loaded or any database is opened.
  EnsureDirectory(GetDataFolder() + L"db/");
  EnsureDirectory(GetDataFolder() + L"temp/");
  LoadInstalledCatalogue(devices_, nullptr, catalogue_);
  link_.SetCatalogue(catalogue_.rows);

  worker_.Start();
  worker_.PostTask(WorkerTask::InitialScan);
  // The idle result is returned, but the fallback below runs even if the scan timed out.
  const bool idle = worker_.WaitUntilIdle(kIdleTimeout);
  if (!store_.IsOpen()) {
    // No mouse selected a model, yet a setting must still be kept for when one comes: open
    // the database for the model the selector shows first, with its profiles, so nothing is
    // stored under a profile that does not exist.
    store_.OpenUserDatabase();
    ReloadProfileList();
    // and the pages follow that model's layout
    for (const auto& row : catalogue_.rows) {
      // Only the first catalogue row of the selected type supplies the layout.
      if (row.device_type != SelectedDeviceType()) continue;
      LoadDeviceLayout(row);
      break;
    }
  }
  return idle;
}

TaskResult CtlSession::RunTask(WorkerTask task) {
  {
    std::lock_guard lock(mutex_);
    // The code is recorded before the task is posted, so TaskFinished cannot report it before it
    // is being watched; the reset clears any earlier result.
    watched_code_ = ToInt(task);
    watched_ = {};
  }
  worker_.PostTask(task);
  // After a timeout, the result returned has `finished` still false.
  worker_.WaitUntilIdle(kIdleTimeout);
  std::lock_guard lock(mutex_);
  // Resetting to 0 makes TaskFinished ignore late finishes once this call has returned.
  watched_code_ = 0;
  return watched_;
}

LiveRun CtlSession::RunLiveFrames(int frames, std::chrono::milliseconds stall, const std::atomic<bool>& interrupted) {
  constexpr auto kSlice = std::chrono::milliseconds(50);  // how soon an interruption is seen
  // The current page is set to the mouse light page for the duration of the live run.
  session_.current_page = kMouseLightPage;
  std::unique_lock lock(mutex_);
  live_run_ = {};
  // While live_wanted_ exceeds the frames sent, MainWindowVisible reports true.
  live_wanted_ = frames;
  int seen = 0;
  auto last_frame = std::chrono::steady_clock::now();
  // No frame for `stall`: the mouse was unplugged or moved to the receiver.
  while (live_run_.sent < frames && !interrupted && std::chrono::steady_clock::now() - last_frame < stall) {
    // wait_for releases mutex_ so the frame observer can update the counters, and wakes every 50
    // ms so an interrupt is noticed.
    live_frame_.wait_for(lock, kSlice);
    if (live_run_.sent != seen) seen = live_run_.sent, last_frame = std::chrono::steady_clock::now();
  }
  // Cleared so MainWindowVisible turns false once the run ends, however it ended.
  live_wanted_ = 0;
  return live_run_;
}

bool CtlSession::MainWindowVisible() {
  std::lock_guard lock(mutex_);
  return live_run_.sent < live_wanted_;
}

void CtlSession::Stop() {
  live_.Stop();
  worker_.Stop();
}

int32_t CtlSession::ShownDeviceType() {
  // Uses the linked mouse's type when one is connected (nonzero); otherwise the model shown first
  // in the selector.
  return link_.CurrentDeviceType() != 0 ? link_.CurrentDeviceType() : SelectedDeviceType();
}

std::optional<int> CtlSession::Battery() const {
  std::lock_guard lock(mutex_);
  return battery_;
}

int32_t CtlSession::CurrentProfile() {
  // Fetched from the store once and cached; 0 means not yet read.
  if (session_.current_profile == 0) session_.current_profile = store_.GetActiveProfileId();
  return session_.current_profile;
}

// Appends one line per report of the virtual mouse. Without one, only the file is opened, and the
// result is the stream's state after writing.
bool CtlSession::AppendReportLog(const std::string& path) const {
  std::ofstream log(path, std::ios::app);
  if (!log) return false;
  if (mouse_) {
    for (const auto& report : mouse_->Reports()) log << emulator::FormatReportLine(report) << '\n';
  }
  return static_cast<bool>(log);
}

int32_t CtlSession::SelectedDeviceType() {
  // The device selector starts on the first catalogued model.
  return catalogue_.models.empty() ? 0 : catalogue_.models.front().device_type;
}

void CtlSession::PostTask(int32_t code) { worker_.PostTask(code); }

void CtlSession::CloseSettingsDatabase() { store_.Close(); }

void CtlSession::LoadDeviceLayout(const DeviceModeEntry& row) {
  LoadInstalledLayout(row.device_info, row.device_type, nullptr, layout_);
}

// The device type argument is ignored, so the same database is opened for any model.
void CtlSession::OpenDeviceDatabase(int32_t) { store_.OpenDeviceDatabase(GetDataFolder(), kDatabaseProductName); }

void CtlSession::ResetProfileSelection() {
  // Goes back to profile 1, function layer 0 and no selected key.
  session_.current_profile = 1;
  session_.fn_layer = 0;
  session_.selected_key = 0;
}

void CtlSession::ShowBattery(int level) {
  std::lock_guard lock(mutex_);
  battery_ = level;
}

void CtlSession::ReloadProfileList() { corvid::ReloadProfileList(store_, ShownDeviceType(), session_, *this); }

void CtlSession::ReloadMusicSettings() { ApplyMusicSettings(store_, CurrentProfile(), &live_.Music()); }

void CtlSession::TaskFinished(int32_t code, bool ran, const SendOutcome& sent) {
  std::lock_guard lock(mutex_);
  // Only the watched code is kept, and only its first finish; later finishes and other codes are
  // dropped.
  if (code != watched_code_ || watched_.finished) return;
  watched_ = {true, ran, sent};
}

}  // namespace corvid::ctl
