/*
 * Drives the device worker against WorkerBench's virtual mouse, mostly one Step at a time, so each
 * task's effects can be read off in order. Those effects are the reports the mouse received, the
 * window's event log ending in a "task N ran" or "dropped" line, and the sleeps on the worker's
 * clock. A few tests run the worker on its own thread instead, through Start, WaitUntilIdle and
 * Stop. The cases cover task order and dropping, handlers, status polls and connection rebuilds,
 * profile switch and factory reset reloads, live light frames and the initial scan's settling
 * pause.
 */
#include "device/worker/DeviceWorker.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "keys/KeyFunction.h"
#include "worker/WorkerBench.h"

namespace corvid {
namespace {

using emulator::Identity;
using emulator::VirtualArrangement;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testing::Line;
using testing::WorkerBench;

// Profile 1's report rate of 3 goes out as a single report ending 03. The task line's 1/1 counts
// that one report.
TEST(DeviceWorker, TaskRunsWithTheWindowDisabledAndClosesTheWaitDialog) {
  WorkerBench w;
  w.Scan();
  w.bench.SetConfig(1, kConfigReportRate, L"3");
  w.worker.PostTask(WorkerTask::SetReportRate);
  w.worker.Step();
  EXPECT_THAT(w.window.Events(), ElementsAre("disable", "close wait dialog", "enable", "task 16 ran 1/1"));
  EXPECT_THAT(w.bench.Lines(), ElementsAre(Line("OUT", "00 08 F8 03")));
  // No tasks pending shows that Step took the task off the queue.
  EXPECT_EQ(w.worker.PendingTasks(), 0u);
}

// Each Step runs exactly one task, so after the first Step two remain and only one report has gone
// out.
TEST(DeviceWorker, OneTaskPerStepInPostingOrder) {
  WorkerBench w;
  w.Scan();
  w.bench.SetConfig(1, kConfigReportRate, L"2");
  w.worker.PostTask(WorkerTask::SetReportRate);
  w.worker.PostTask(WorkerTask::SetReportRate);
  w.worker.PostTask(WorkerTask::SetDpiLevel);
  w.worker.Step();
  EXPECT_EQ(w.worker.PendingTasks(), 2u);
  EXPECT_EQ(w.bench.Sent().size(), 1u);
  w.worker.Step();
  w.worker.Step();
  EXPECT_THAT(w.bench.Lines(), ElementsAre(Line("OUT", "00 08 F8 02"), Line("OUT", "00 08 F8 02"),
                                           Line("OUT", "00 08 F9 01 01 0F 00 FF 00")));
}

// Without a device each task is taken off the queue and dropped, not kept. After the mouse arrives
// and is rescanned nothing is sent, so neither the DPI change nor the reset is replayed.
TEST(DeviceWorker, TasksWithoutADeviceAreDroppedAndStayLost) {
  WorkerBench w;
  w.bench.mouse->Detach(Identity::kCable);
  w.Scan();
  ASSERT_FALSE(w.link.DevicePresent());
  w.worker.PostTask(WorkerTask::SetDpiLevel);
  w.worker.PostTask(WorkerTask::RestoreFactoryDefaults);
  w.worker.Step();
  w.worker.Step();
  EXPECT_EQ(w.worker.PendingTasks(), 0u);
  EXPECT_THAT(w.window.Events(), ElementsAre("task 18 dropped 0/0", "task 10 dropped 0/0"));

  // The mouse arrives: nothing of the dropped tasks is sent.
  w.bench.mouse->Attach(Identity::kCable);
  w.worker.PostTask(WorkerTask::Rescan);
  w.worker.Step();
  // Runs the tasks the rescan queued.
  w.RunQueue();
  EXPECT_TRUE(w.link.DevicePresent());
  EXPECT_TRUE(w.bench.Sent().empty());
}

// Every code in this list is taken off the queue without sending anything, including zero,
// negatives and out-of-range values. Even 1000, and the light task that has no handler, log "ran
// 0/0".
TEST(DeviceWorker, UnknownAndUnhandledCodesAreTakenAndDoNothing) {
  WorkerBench w;
  w.Scan();
  for (int32_t code : {1, 7, 8, 9, 11, 17, 23, 0, -5, 1000}) w.worker.PostTask(code);
  w.worker.PostTask(WorkerTask::ApplyMouseLight);       // no light handler installed
  w.worker.PostTask(WorkerTask::CheckSoftwareVersion);  // no update handler installed
  w.RunQueue();
  EXPECT_TRUE(w.bench.Sent().empty());
  EXPECT_THAT(w.window.Events(), Contains("task 1000 ran 0/0"));
  EXPECT_THAT(w.window.Events(), Contains("task 15 ran 0/0"));
}

// An installed handler runs in place of the default, and the SendOutcome it returns, {1, 1},
// appears as 1/1 in the task line.
TEST(DeviceWorker, InstalledHandlersRunTheirTasks) {
  WorkerBench w;
  w.Scan();
  int light_runs = 0;
  w.worker.SetTaskHandler(WorkerTask::ApplyMouseLight, [&] {
    ++light_runs;
    return SendOutcome{1, 1};
  });
  w.worker.PostTask(WorkerTask::ApplyMouseLight);
  w.worker.Step();
  EXPECT_EQ(light_runs, 1);
  EXPECT_THAT(w.window.Events(), ElementsAre("disable", "close wait dialog", "enable", "task 15 ran 1/1"));
}

// With the pause set to zero nothing is slept, yet the scan still finds the mouse and leaves four
// tasks queued.
TEST(DeviceWorker, InitialScanWithoutASettlingPause) {
  WorkerBench w;
  w.worker.SetInitialScanPause(std::chrono::milliseconds(0));
  w.worker.PostTask(WorkerTask::InitialScan);
  w.worker.Step();
  EXPECT_EQ(w.clock.Slept(), std::chrono::milliseconds(0));
  EXPECT_TRUE(w.link.DevicePresent());
  EXPECT_EQ(w.worker.PendingTasks(), 4u) << "each of the first scan's two refreshes selected the mouse";
}

// On the receiver the switch report goes out first. The buttons, light and performance pages then
// reload before the wait dialog closes.
TEST(DeviceWorker, ProfileSwitchSendsThenReloadsThePages) {
  WorkerBench w(VirtualArrangement::kReceiver);
  w.Scan();
  w.state.current_profile = 2;
  w.worker.PostTask(WorkerTask::SwitchDeviceProfile);
  w.worker.Step();
  EXPECT_THAT(w.bench.Lines(), ElementsAre(Line("OUT", "00 BB AA 99 88 09 F7 02")));
  EXPECT_THAT(w.window.Events(), ElementsAre("disable", "reload buttons", "reload light", "reload performance",
                                             "close wait dialog", "enable", "task 12 ran 1/1"));
  // The mouse's second to switch and the wait dialog's pause pass on the worker's clock.
  EXPECT_EQ(w.clock.Slept(), std::chrono::milliseconds(kProfileSwitchPauseMs) + kWaitDialogPause);
}

// Unlike a profile switch, a reset reloads the profile list rather than the buttons page.
TEST(DeviceWorker, FactoryResetReloadsTheProfileList) {
  WorkerBench w;
  w.Scan();
  w.worker.PostTask(WorkerTask::RestoreFactoryDefaults);
  w.worker.Step();
  EXPECT_THAT(w.bench.Lines(), ElementsAre(Line("OUT", "00 08 FB")));
  EXPECT_THAT(w.window.Events(), ElementsAre("disable", "reload profiles", "reload light", "reload performance",
                                             "close wait dialog", "enable", "task 10 ran 1/1"));
}

TEST(DeviceWorker, FactoryResetReloadsThePagesOfTheResetThatWentOut) {
  const std::vector<std::string> mouse_pages = {"reload profiles", "reload light", "reload performance"};
  const std::vector<std::string> macro_list = {"reload macros"};
  const struct {
    const char* what;
    VirtualArrangement arrangement;
    int32_t selector_type;  // the model chosen in the device selector after the scan
    std::vector<std::string> sent;
    std::vector<std::string> reloads;
  } cases[] = {
      // The selector moved to a keyboard-family model; the cable still carries the mouse
      // reset, so the mouse's pages follow it.
      {"keyboard model, cable", VirtualArrangement::kCable, 150, {Line("OUT", "00 08 FB")}, mouse_pages},
      // The mouse is off behind its receiver: no reset reaches it, but the emptied database
      // must not leave deleted profiles in the list.
      {"mouse model, mouse off", VirtualArrangement::kReceiverOff, testing::kBenchDeviceType, {}, mouse_pages},
      {"keyboard model, mouse off", VirtualArrangement::kReceiverOff, 150, {}, macro_list},
  };
  for (const auto& c : cases) {
    WorkerBench w(c.arrangement);
    w.Scan();
    // Selecting another model queues work, which RunQueue drains. The reports and events it
    // produced are then cleared, so only the reset's remain to be checked.
    if (c.selector_type != testing::kBenchDeviceType) {
      w.state.selected_device_type = c.selector_type;
      w.link.SelectDevice();
      w.RunQueue();
      ASSERT_EQ(w.link.CurrentDeviceType(), c.selector_type) << c.what;
      w.bench.mouse->ClearReports();
      w.window.ClearEvents();
    }
    ASSERT_TRUE(w.link.DevicePresent()) << c.what;
    w.worker.PostTask(WorkerTask::RestoreFactoryDefaults);
    w.worker.Step();
    EXPECT_EQ(w.bench.Lines(), c.sent) << c.what;
    // Only the events up to the wait dialog closing are compared, as a prefix of the log.
    std::vector<std::string> expected = {"disable"};
    expected.insert(expected.end(), c.reloads.begin(), c.reloads.end());
    const auto events = w.window.Events();
    ASSERT_GE(events.size(), expected.size()) << c.what;
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + expected.size()), expected) << c.what;
    EXPECT_EQ(events[expected.size()], "close wait dialog") << c.what;
  }
}

// A status refresh shows the reported level, 42, and then reloads all five pages. It sends no
// report, hence 0/0, and it closes no wait dialog.
TEST(DeviceWorker, RefreshDeviceStatusShowsTheBatteryAndReloads) {
  WorkerBench w;
  w.Scan();
  w.bench.mouse->SetBattery(42);
  w.worker.PostTask(WorkerTask::RefreshDeviceStatus);
  w.worker.Step();
  EXPECT_THAT(w.window.Events(), ElementsAre("disable", "battery 42", "reload macros", "reload profiles",
                                             "reload light", "reload performance", "reload music", "enable",
                                             "task 5 ran 0/0"));
}

// Neither a garbage reply nor a missing one may produce any event starting with "battery".
TEST(DeviceWorker, RefreshDeviceStatusIgnoresAnythingButAStatusReply) {
  for (auto fault : {emulator::ReplyFault::kGarbage, emulator::ReplyFault::kNoReply}) {
    WorkerBench w;
    w.Scan();
    w.bench.mouse->SetReplyFault(Identity::kCable, fault);
    w.worker.PostTask(WorkerTask::RefreshDeviceStatus);
    w.worker.Step();
    for (const auto& event : w.window.Events()) EXPECT_EQ(event.rfind("battery", 0), std::string::npos) << event;
  }
}

// The report made while charging adds no battery line, while the next one at exactly 100 does, so
// 100 is still shown.
TEST(DeviceWorker, BatteryAboveOneHundredIsNotShown) {
  WorkerBench w;
  w.Scan();
  w.bench.mouse->SetCharging(true);
  w.bench.mouse->PushStatusReport(Identity::kCable);
  w.worker.StatusPoll();
  w.bench.mouse->SetCharging(false);
  w.bench.mouse->SetBattery(100);
  w.bench.mouse->PushStatusReport(Identity::kCable);
  w.worker.StatusPoll();
  EXPECT_THAT(w.window.Events(), ElementsAre("battery 100"));
}

// With both links present the scan picks the cable. Forcing receiver mode and then pushing a cable
// status makes the poll rebuild the set back to cable and show the cable state.
TEST(DeviceWorker, CableStateWhileOnTheReceiverRebuildsTheSet) {
  WorkerBench w(VirtualArrangement::kBoth);
  w.Scan();
  ASSERT_EQ(w.link.ConnectionMode(), kModeCable);
  w.link.SetConnectionMode(kModeReceiver);  // the state as the receiver left it
  w.bench.mouse->PushStatusReport(Identity::kCable);
  w.worker.StatusPoll();
  EXPECT_EQ(w.link.ConnectionMode(), kModeCable);
  EXPECT_THAT(w.window.Events(), Contains("state " + std::to_string(static_cast<int>(DeviceViewState::kMouseByCable))));
}

// The alias mode is treated as matching a receiver status, so the poll keeps the mode, rebuilds
// nothing and only shows battery 80.
TEST(DeviceWorker, ReceiverStateOnAReceiverCataloguedAsModeOneRebuildsNothing) {
  WorkerBench w(VirtualArrangement::kReceiver);
  w.Scan();
  w.link.SetConnectionMode(kModeReceiverAlias);  // as a catalogue row of mode 1 leaves it
  w.bench.mouse->PushStatusReport(Identity::kReceiver);
  w.worker.StatusPoll();
  EXPECT_EQ(w.link.ConnectionMode(), kModeReceiverAlias);
  EXPECT_THAT(w.window.Events(), ElementsAre("battery 80"));
}

// The status query runs on the worker's clock. The first Step starts it, a Step 1 ms before the
// interval sends no query, and the Step at exactly the interval queries.
TEST(DeviceWorker, MouseSwitchedOnBehindTheReceiverIsFoundByThePoll) {
  WorkerBench w(VirtualArrangement::kReceiverOff);
  w.Scan();
  ASSERT_TRUE(w.link.DevicePresent());
  ASSERT_FALSE(w.link.Online());
  w.bench.mouse->SetMouseOn(true);
  w.worker.Step();  // the first poll starts the query clock
  w.clock.Advance(kStatusQueryInterval - std::chrono::milliseconds(1));
  w.worker.Step();
  EXPECT_FALSE(w.link.Online()) << "no query before 5 s have passed";
  w.clock.Advance(std::chrono::milliseconds(1));
  w.worker.Step();  // the failing status query rebuilds the set
  EXPECT_TRUE(w.link.Online());
  EXPECT_EQ(w.link.ConnectionMode(), kModeReceiver);
  EXPECT_TRUE(w.window.Saw("state " + std::to_string(static_cast<int>(DeviceViewState::kMouseByReceiver))));
}

// A mouse-off status pushed through the receiver makes the poll rebuild the set, which finds no
// mouse: the link goes offline and the mode becomes none.
TEST(DeviceWorker, APushedMouseOffStatusTakesTheMouseOffline) {
  WorkerBench w(VirtualArrangement::kReceiver);
  w.Scan();
  ASSERT_TRUE(w.link.Online());
  ASSERT_EQ(w.link.ConnectionMode(), kModeReceiver);
  w.bench.mouse->SetMouseOn(false);
  w.bench.mouse->PushStatusReport(Identity::kReceiver);
  w.worker.StatusPoll();
  EXPECT_FALSE(w.link.Online());
  EXPECT_EQ(w.link.ConnectionMode(), kModeNone) << "the rebuild found the mouse off";
  // The rebuild shows the mouse-off state; a mouse-off report carries no battery level.
  EXPECT_THAT(w.window.Events(),
              ElementsAre("state " + std::to_string(static_cast<int>(DeviceViewState::kMouseOff))));
}

// Each Step sends live frames only by cable, on the light page, with the window visible and a flag
// set. With both flags set, live frames take precedence over screen colour.
TEST(DeviceWorker, LiveFramesOnlyOnTheLightPageByCable) {
  const struct {
    VirtualArrangement arrangement;
    int32_t page;
    int32_t flags;
    bool visible;
    int live, screen;
  } cases[] = {
      {VirtualArrangement::kCable, kMouseLightPage, kLightFlagLiveFrames, true, 1, 0},
      {VirtualArrangement::kCable, kMouseLightPage, kLightFlagScreenColour, true, 0, 1},
      {VirtualArrangement::kCable, kMouseLightPage, kLightFlagLiveFrames | kLightFlagScreenColour, true, 1, 0},
      {VirtualArrangement::kCable, 3, kLightFlagLiveFrames, true, 0, 0},
      {VirtualArrangement::kCable, kMouseLightPage, kLightFlagLiveFrames, false, 0, 0},
      {VirtualArrangement::kCable, kMouseLightPage, 0, true, 0, 0},
      {VirtualArrangement::kReceiver, kMouseLightPage, kLightFlagLiveFrames, true, 0, 0},
  };
  for (const auto& c : cases) {
    WorkerBench w(c.arrangement);
    w.Scan();
    int live = 0, screen = 0;
    w.worker.SetLiveFrameSenders([&] { ++live; }, [&] { ++screen; });
    w.state.current_page = c.page;
    w.state.active_light_flags = c.flags;
    w.state.window_visible = c.visible;
    w.worker.Step();
    EXPECT_EQ(live, c.live);
    EXPECT_EQ(screen, c.screen);
  }
}

// On its own thread the worker runs both posted tasks in posting order, and stopping it once idle
// leaves it Done.
TEST(DeviceWorker, RunsOnItsThreadAndStopsCleanly) {
  WorkerBench w;
  w.Scan();
  w.bench.SetConfig(1, kConfigReportRate, L"1");
  w.worker.Start();
  w.worker.PostTask(WorkerTask::SetReportRate);
  w.worker.PostTask(WorkerTask::SetReportRate);
  EXPECT_TRUE(w.worker.WaitUntilIdle(std::chrono::seconds(10)));
  w.worker.Stop();
  EXPECT_TRUE(w.worker.Done());
  EXPECT_THAT(w.bench.Lines(), ElementsAre(Line("OUT", "00 08 F8 01"), Line("OUT", "00 08 F8 01")));
}

TEST(DeviceWorker, InitialScanSelectsTheMouseAndRefreshesItsStatus) {
  WorkerBench w;
  w.worker.Start();
  w.worker.PostTask(WorkerTask::InitialScan);
  EXPECT_TRUE(w.worker.WaitUntilIdle(std::chrono::seconds(20)));
  w.worker.Stop();
  // The system's settling time on the worker's clock, counted from the post (a pause between
  // steps may have passed before the worker took the task).
  EXPECT_LE(w.clock.Slept(), kInitialScanPause);
  // The lower bound allows for one default pause between worker steps having passed before the
  // scan took the task.
  EXPECT_GE(w.clock.Slept(), kInitialScanPause - std::chrono::milliseconds(CThreadBasic::kDefaultPauseMs));
  EXPECT_TRUE(w.link.DevicePresent());
  EXPECT_EQ(w.link.ConnectionMode(), kModeCable);
  EXPECT_EQ(w.state.current_profile, 1);
  EXPECT_TRUE(w.window.Saw("battery 80"));
  EXPECT_TRUE(w.window.Saw("task 5 ran 0/0"));
  EXPECT_TRUE(w.window.Saw("task 2 ran 0/0"));
}

// The scan sleeps only what is left of the pause since the latest post. With 400 ms already passed
// it sleeps the pause minus 400 ms, and past the pause it sleeps nothing. Several posts at once
// add up to a single pause in total.
TEST(DeviceWorker, TheScanPauseCountsFromTheLatestRequestSoABurstOfArrivalsSettlesOnce) {
  using std::chrono::milliseconds;
  const struct {
    const char* what;
    int posts;
    milliseconds passed_before_step;  // worker time between the last post and the first step
    milliseconds slept;
  } cases[] = {
      {"one arrival", 1, milliseconds(0), kInitialScanPause},
      {"five arrivals at once", 5, milliseconds(0), kInitialScanPause},
      {"taken 400 ms after the arrival", 1, milliseconds(400), kInitialScanPause - milliseconds(400)},
      {"taken after the pause had passed", 3, kInitialScanPause + milliseconds(1), milliseconds(0)},
  };
  for (const auto& c : cases) {
    WorkerBench w;
    for (int i = 0; i < c.posts; ++i) w.worker.PostTask(WorkerTask::InitialScan);
    w.clock.Advance(c.passed_before_step);
    for (int i = 0; i < c.posts; ++i) w.worker.Step();  // the scans, before what they queued
    EXPECT_EQ(w.clock.Slept(), c.slept) << c.what;
    EXPECT_TRUE(w.link.DevicePresent()) << c.what;
  }
}

TEST(DeviceWorker, UnpluggedDuringADownloadFinishesWithoutHanging) {
  WorkerBench w;
  w.Scan();
  // Three assignments, one of them a two-step macro, give the download reports to send.
  const int32_t macro = w.bench.AddMacro(1, 0, {{2, 65, 10}, {3, 65, 10}});
  w.bench.AssignButton(1, 210, ToInt(KeyFunctionType::Macro), macro);
  w.bench.AssignButton(1, 211, ToInt(KeyFunctionType::Shortcut), 2);
  w.bench.AssignButton(1, 212, ToInt(KeyFunctionType::MediaFunction), 234);
  w.worker.Start();
  w.worker.PostTask(WorkerTask::DownloadAllButtons);
  ASSERT_TRUE(testing::WaitFor([&] { return !w.bench.Sent().empty(); }));
  // The cable is pulled once the first report has been seen, so the device goes away partway
  // through the download.
  w.bench.mouse->Pull(Identity::kCable);
  EXPECT_TRUE(w.worker.WaitUntilIdle(std::chrono::seconds(20)));
  w.worker.Stop();
  // Every one of the 13 reports was attempted, whether or not it still arrived.
  std::string finished;
  for (const auto& e : w.window.Events())
    if (e.rfind("task 14 ran ", 0) == 0) finished = e;
  ASSERT_FALSE(finished.empty());
  EXPECT_EQ(finished.substr(finished.size() - 3), "/13") << finished;
  std::vector<KeyAssignmentRecord> rows;
  // The store still holds all three assignments after the unplug, as the returned count of 3
  // shows.
  EXPECT_EQ(w.bench.store.LoadMouseKeyAssignments(1, rows), 3);
}

}  // namespace
}  // namespace corvid
