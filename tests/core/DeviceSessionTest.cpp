/*
 * Exercises DeviceSession over the emulated mouse: starting scans, selects and refreshes status;
 * settings open with no device; defaults are restored; RunTask reports outcomes in waiting and
 * non-waiting sessions; and languages switch while other threads read texts. Tests that call Open
 * either start the session themselves or leave it unstarted on purpose. The recording front end
 * and the test clock let each test check the order of events and the time slept.
 */
#include "core/DeviceSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SessionFixture.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using testing::SessionFixture;

using DeviceSessionTest = SessionFixture;

TEST_F(DeviceSessionTest, StartScansSelectsTheMouseAndWaitsForItsStatus) {
  Open(VirtualArrangement::kCable);
  ASSERT_TRUE(session_->Start());
  EXPECT_TRUE(session_->Link().DevicePresent());
  EXPECT_EQ(session_->Link().ConnectionMode(), kModeCable);
  // Checking battery, profile and layout right after Start relies on the selection's status
  // refresh having run before Start returned.
  EXPECT_EQ(session_->Battery(), 80);
  EXPECT_EQ(session_->State().current_profile, 1);
  EXPECT_EQ(session_->Layout().buttons.size(), 7u) << "the selected model's layout was read";
  EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
  // The window's scan keeps its settling pause, counted from the post (a pause between steps
  // may have passed before the worker took it).
  EXPECT_LE(clock_.Slept(), kInitialScanPause);
  // With a default pause of P ms, the time slept must lie between kInitialScanPause minus P and
  // kInitialScanPause.
  EXPECT_GE(clock_.Slept(), kInitialScanPause - std::chrono::milliseconds(CThreadBasic::kDefaultPauseMs));

  // The front end heard the scan, the selection's tasks and the status refresh, in order.
  const auto events = front_end_.Events();
  ASSERT_FALSE(events.empty());
  // The first event must be the scan's state change, and it must show the cable mouse view.
  EXPECT_TRUE(std::holds_alternative<DeviceStateChanged>(events.front()));
  EXPECT_EQ(std::get<DeviceStateChanged>(events.front()).view, DeviceViewState::kMouseByCable);
  // Each of the first scan's two refreshes selected the mouse, and each selection refreshed
  // its status.
  EXPECT_EQ(front_end_.All<BatteryRead>().size(), 2u);
  ASSERT_EQ(front_end_.All<StatusRefreshed>().size(), 2u);
  EXPECT_EQ(front_end_.All<StatusRefreshed>()[0].device_type, kFirstMouseDeviceType);
}

// Sets the initial scan pause to zero, so Start sleeps for nothing on the test clock.
class CommandLineSession : public SessionFixture {
 protected:
  void Customize(SessionOptions& options) override { options.initial_scan_pause = std::chrono::milliseconds(0); }
};

TEST_F(CommandLineSession, ScansWithoutTheSettlingPause) {
  Open(VirtualArrangement::kCable);
  ASSERT_TRUE(session_->Start());
  EXPECT_EQ(clock_.Slept(), std::chrono::milliseconds(0));
  EXPECT_TRUE(session_->Link().Online());
}

TEST_F(DeviceSessionTest, WithoutAMouseTheSettingsOpenInTheDataFolderWithTheMousesProfiles) {
  Open(VirtualArrangement::kCable);
  // Detaching the cable identity leaves nothing to select, so Start succeeds without opening the
  // database.
  mouse_->Detach(emulator::Identity::kCable);
  ASSERT_TRUE(session_->Start());
  EXPECT_FALSE(session_->Store().IsOpen()) << "no selection opened the database";
  ASSERT_TRUE(session_->OpenSettingsWithoutDevice());
  EXPECT_EQ(session_->Store().DatabasePathUtf8(), DatabaseFile());
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(session_->Store().LoadProfiles(profiles), 3);
  EXPECT_EQ(session_->State().current_profile, 1);
  // Profile 3's report rate reads "0", which shows that defaults were written for profiles beyond
  // the active one.
  EXPECT_EQ(Config(3, kConfigReportRate), L"0") << "every profile of a mouse has its defaults";
}

TEST_F(DeviceSessionTest, TheProfileListOfAnEmptiedDatabaseExistsBeforeTheFrontEndHearsOfIt) {
  std::vector<int> profiles_seen;
  // The hook runs as each event arrives and records how many profiles the store holds at that
  // moment. A count of 3 proves the list was rebuilt before DefaultsRestored went out.
  front_end_.on_event = [&](const WorkerEvent& event) {
    if (!std::holds_alternative<DefaultsRestored>(event)) return;
    std::vector<ProfileRecord> profiles;
    profiles_seen.push_back(session_->Store().LoadProfiles(profiles));
  };
  Start(VirtualArrangement::kCable);
  session_->Store().ClearAllTables();
  // This profile id is not held by the emptied database; the restore must bring current_profile
  // back to 1.
  session_->State().current_profile = 7;
  const TaskOutcome outcome = session_->RunTask(WorkerTask::RestoreFactoryDefaults);
  EXPECT_EQ(outcome.status, TaskStatus::kRan);
  EXPECT_EQ(profiles_seen, std::vector<int>{3});
  EXPECT_EQ(session_->State().current_profile, 1);
}

TEST_F(DeviceSessionTest, AWaitingRunReportsHowItsTaskEnded) {
  Start(VirtualArrangement::kCable);
  // Stores report rate value 2 for profile 1, so the task has a value to send; exactly one report
  // goes out and is delivered.
  WriteConfigInt(session_->Store(), 1, kConfigReportRate, 2);
  const TaskOutcome ran = session_->RunTask(WorkerTask::SetReportRate);
  EXPECT_EQ(ran.status, TaskStatus::kRan);
  EXPECT_EQ(ran.sent.reports, 1);
  EXPECT_EQ(ran.sent.delivered, 1);

  // Pulling the cable makes the rescan find no device, and from then on tasks are dropped rather
  // than run.
  mouse_->Pull(emulator::Identity::kCable);
  ASSERT_EQ(session_->RunTask(WorkerTask::Rescan).status, TaskStatus::kDropped);
  EXPECT_EQ(session_->RunTask(WorkerTask::SetReportRate).status, TaskStatus::kDropped);
}

TEST_F(DeviceSessionTest, TheWindowsSessionQueuesAndReturnsAtOnce) {
  // With wait_for_tasks false, RunTask only queues, and because the worker never started, the task
  // stays pending.
  Open(VirtualArrangement::kCable, /*wait_for_tasks=*/false);
  const TaskOutcome outcome = session_->RunTask(WorkerTask::SetReportRate);
  EXPECT_EQ(outcome.status, TaskStatus::kQueued);
  EXPECT_EQ(session_->Worker().PendingTasks(), 1u) << "the worker was not started";
}

TEST_F(DeviceSessionTest, TextsFollowTheLanguageWhileOtherThreadsReadThem) {
  Open(VirtualArrangement::kCable);
  EXPECT_EQ(session_->LanguageId(), kLanguageEnglish) << "the environment's language";
  EXPECT_EQ(session_->Text(65), L"Profile");
  session_->SetLanguageId(kLanguageChinese);
  EXPECT_EQ(session_->Text(65), L"配置方案") << "the next lookup reads the other file";
  EXPECT_EQ(session_->Env().language_id, kLanguageChinese);

  // Three readers call Text while the main thread flips the language 100 times. Any string other
  // than the two translations, such as a torn or empty one, counts as unexpected.
  std::atomic<int> unexpected{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        const std::wstring text = session_->Text(65);
        if (text != L"Profile" && text != L"配置方案") ++unexpected;
      }
    });
  }
  // An odd i selects Chinese and an even i selects English, so the language changes on every step.
  for (int i = 0; i < 100; ++i) session_->SetLanguageId(i % 2 ? kLanguageChinese : kLanguageEnglish);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(unexpected, 0);
}

}  // namespace
}  // namespace corvid
