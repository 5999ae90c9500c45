#include "app/ctl/CtlSession.h"

#include <fstream>

#include "app/ProcessEnv.h"
#include "catalogue/InstalledData.h"

namespace corvid::ctl {

CtlSession::CtlSession()
    : devices_(nullptr), link_(devices_, *this, *this), worker_(link_, devices_, store_, session_, *this) {}

CtlSession::~CtlSession() { Stop(); }

void CtlSession::UseVirtualMouse(emulator::VirtualArrangement arrangement) {
  mouse_ = emulator::InstallVirtualMouse(arrangement, devices_);
}

bool CtlSession::Start() {
  EnsureDirectory(GetDataFolder() + L"db/");
  EnsureDirectory(GetDataFolder() + L"temp/");
  LoadInstalledCatalogue(devices_, nullptr, catalogue_);
  link_.SetCatalogue(catalogue_.rows);

  worker_.Start();
  worker_.PostTask(WorkerTask::InitialScan);
  const bool idle = worker_.WaitUntilIdle(kIdleTimeout);
  if (!store_.IsOpen()) {
    // No mouse selected a model, yet a setting must still be kept for when one comes: open
    // the database for the model the selector shows first, with its profiles, so nothing is
    // stored under a profile that does not exist.
    store_.OpenUserDatabase();
    ReloadProfileList();
  }
  return idle;
}

TaskResult CtlSession::RunTask(WorkerTask task) {
  {
    std::lock_guard lock(mutex_);
    watched_code_ = ToInt(task);
    watched_ = {};
  }
  worker_.PostTask(task);
  worker_.WaitUntilIdle(kIdleTimeout);
  std::lock_guard lock(mutex_);
  watched_code_ = 0;
  return watched_;
}

void CtlSession::Stop() { worker_.Stop(); }

std::optional<int> CtlSession::Battery() const {
  std::lock_guard lock(mutex_);
  return battery_;
}

int32_t CtlSession::CurrentProfile() {
  if (session_.current_profile == 0) session_.current_profile = store_.GetActiveProfileId();
  return session_.current_profile;
}

bool CtlSession::AppendReportLog(const std::string& path) const {
  std::ofstream log(path, std::ios::app);
  if (!log) return false;
  if (mouse_) {
    for (const auto& report : mouse_->Reports()) log << emulator::FormatReportLine(report) << '\n';
  }
  // Buffered lines reach the file only here; a full disk shows as a failed close.
  log.close();
  return !log.fail();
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

void CtlSession::OpenDeviceDatabase(int32_t) { store_.OpenDeviceDatabase(GetDataFolder(), kDatabaseProductName); }

void CtlSession::ResetProfileSelection() {
  session_.current_profile = 1;
  session_.fn_layer = 0;
  session_.selected_key = 0;
}

void CtlSession::ShowBattery(int level) {
  std::lock_guard lock(mutex_);
  battery_ = level;
}

void CtlSession::ReloadProfileList() {
  const int32_t type = link_.CurrentDeviceType() != 0 ? link_.CurrentDeviceType() : SelectedDeviceType();
  corvid::ReloadProfileList(store_, type, session_, *this);
}

void CtlSession::TaskFinished(int32_t code, bool ran, const SendOutcome& sent) {
  std::lock_guard lock(mutex_);
  if (code != watched_code_ || watched_.finished) return;
  watched_ = {true, ran, sent};
}

}  // namespace corvid::ctl
