#pragma once
// A device session as corvidctl runs it (operations wait for their task), on a manual clock,
// with the virtual mouse, the build's program folder, a private data folder and settings
// file, and a front end that records every event it receives.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

namespace corvid::testing {

class RecordingFrontEnd : public WorkerEventSink {
 public:
  void OnWorkerEvent(const WorkerEvent& event) override {
    if (on_event) on_event(event);
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::vector<WorkerEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  template <typename Event>
  std::vector<Event> All() const {
    std::vector<Event> found;
    for (const WorkerEvent& event : Events()) {
      if (const auto* e = std::get_if<Event>(&event)) found.push_back(*e);
    }
    return found;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

  // Runs on the worker thread before the event is recorded; set before the session starts.
  std::function<void(const WorkerEvent&)> on_event;

 private:
  mutable std::mutex mutex_;
  std::vector<WorkerEvent> events_;
};

class SessionFixture : public ::testing::Test {
 protected:
  // A session of the kind `options` asks for (waiting unless changed), not yet started.
  void Open(emulator::VirtualArrangement arrangement, bool wait_for_tasks = true) {
    SessionOptions options = TestSessionOptions(dir_, &front_end_, &clock_);
    options.wait_for_tasks = wait_for_tasks;
    Customize(options);
    session_ = std::make_unique<DeviceSession>(options);
    mouse_ = session_->UseVirtualMouse(arrangement);
    session_->LoadCatalogue();
  }
  // Opens, starts and waits for the first scan, then forgets the scan's reports and events.
  void Start(emulator::VirtualArrangement arrangement) {
    Open(arrangement);
    ASSERT_TRUE(session_->Start());
    ASSERT_TRUE(session_->OpenSettingsWithoutDevice());
    mouse_->ClearReports();
    front_end_.Clear();
  }
  virtual void Customize(SessionOptions&) {}

  // Reports other than status queries.
  std::vector<std::string> Sent() const {
    std::vector<std::string> lines;
    for (const auto& r : mouse_->Reports()) {
      const bool query = (r.bytes[1] == 0x08 && r.bytes[2] == kCmdStatusQuery) ||
                         (r.bytes[1] == 0xBB && r.bytes[6] == kCmdStatusQuery);
      if (!query) lines.push_back(emulator::FormatReportLine(r));
    }
    return lines;
  }
  std::wstring Config(int32_t profile, const std::wstring& key) {
    std::wstring value;
    session_->Store().GetConfigValue(profile, key, value);
    return value;
  }
  std::filesystem::path SettingsFilePath() const { return dir_.path() / "registry.ini"; }
  std::string DatabaseFile() const {
    return WideToUtf8(SettingsDatabasePath(Utf8ToWide(dir_.path().string()) + L"/", kDatabaseProductName));
  }

  TempDir dir_;
  ManualClock clock_;
  RecordingFrontEnd front_end_;
  // Last: the session's worker goes before what its events reach.
  std::unique_ptr<DeviceSession> session_;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
};

}  // namespace corvid::testing
