/*
 * Tests DeviceSet against a VirtualRig (an emulated cable, receiver or both) and against a
 * ScriptedHid backend. Most tests build a rig and call Connect or Rebuild to scan and choose a
 * record. They then drive Query, SendReport, SendWithRetry, SendFeature and Listen, and read the
 * reports the emulated mouse recorded. Faults set on the mouse (silent, slow or garbage replies,
 * failing writes or opens) show how each primitive signals failure. The last test runs the
 * process-wide instance through exit in a child process.
 */
#include "device/DeviceSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "ScriptedHid.h"
#include "VirtualRig.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using emulator::Identity;
using emulator::ReplyFault;
using emulator::VirtualArrangement;
using testing::Entry;
using testing::kMouseType;
using testing::ScriptedHid;
using testing::VirtualRig;
using Clock = std::chrono::steady_clock;

// Returns a payload with every byte set to value. Tests use it as a sentinel to detect whether a
// call wrote into the caller's buffer.
ReportPayload Filled(uint8_t value) {
  ReportPayload payload;
  payload.fill(value);
  return payload;
}

// With both devices online the cable is chosen. A receiver whose mouse is off still yields a
// record, but that record is offline and the connection mode is kModeNone.
TEST(DeviceSet, ArrangementsDecideRecordsOnlineFlagsAndConnectionMode) {
  struct Case {
    const char* name;
    VirtualArrangement arrangement;
    std::vector<std::pair<int32_t, bool>> records;  // (mode, online) in enumeration order
    int32_t connection_mode;
  };
  const Case cases[] = {
      {"cable", VirtualArrangement::kCable, {{kModeCable, true}}, kModeCable},
      {"receiver", VirtualArrangement::kReceiver, {{kModeReceiver, true}}, kModeReceiver},
      {"both: the cable wins", VirtualArrangement::kBoth,
       {{kModeCable, true}, {kModeReceiver, true}}, kModeCable},
      {"receiver, mouse off", VirtualArrangement::kReceiverOff, {{kModeReceiver, false}}, kModeNone},
  };
  for (const auto& c : cases) {
    VirtualRig rig(c.arrangement);
    rig.Connect();
    const auto records = rig.devices.Records();
    ASSERT_EQ(records.size(), c.records.size()) << c.name;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].mode, c.records[i].first) << c.name;
      EXPECT_EQ(records[i].online, c.records[i].second) << c.name;
      EXPECT_EQ(records[i].device_type, kMouseType) << c.name;
      EXPECT_EQ(records[i].release_number, emulator::kVirtualRelease) << c.name;
    }
    EXPECT_EQ(rig.devices.ConnectionMode(), c.connection_mode) << c.name;
    // HasCurrentDevice is true exactly when some mode other than kModeNone was chosen.
    EXPECT_EQ(rig.devices.HasCurrentDevice(), c.connection_mode != kModeNone) << c.name;
  }
}

TEST(DeviceSet, BothOnlineTrafficGoesToTheCable) {
  VirtualRig rig(VirtualArrangement::kBoth);
  rig.Connect();
  rig.mouse->ClearReports();
  ReportPayload status = StatusQueryPayload(kModeCable);
  ASSERT_TRUE(rig.devices.Query(status));
  EXPECT_EQ(status[kReplyStateOffset], kStateByCable);
  ReportFrame rate = *BuildCommand(kModeCable, kCmdReportRate, std::vector<uint8_t>{3});
  EXPECT_TRUE(rig.devices.SendReport(rate, true));
  // These two writes, counted after ClearReports, are the status query and the rate command.
  EXPECT_EQ(rig.OutReportsTo(Identity::kCable), 2u);
  EXPECT_EQ(rig.OutReportsTo(Identity::kReceiver), 0u);
  // Reading the model confirms that the value 3 was applied to profile 1, not merely written.
  EXPECT_EQ(rig.mouse->Model().Profile(1)->report_rate, 3);
}

TEST(DeviceSet, ReceiverWithMouseOffIsPresentButCarriesNothing) {
  VirtualRig rig(VirtualArrangement::kReceiverOff);
  rig.Connect();
  EXPECT_EQ(rig.devices.RecordCount(), 1u);
  rig.mouse->ClearReports();

  ReportPayload payload = StatusQueryPayload(kModeReceiver);
  ReportFrame frame = *BuildCommand(kModeReceiver, kCmdReportRate, std::vector<uint8_t>{1});
  // A feature frame with only the report number set.
  ReportFrame feature{};
  feature[0] = kKeyboardFeatureReportNumber;
  EXPECT_FALSE(rig.devices.Query(payload));
  EXPECT_FALSE(rig.devices.SendReport(frame, true));
  EXPECT_FALSE(rig.devices.SendWithRetry(payload));
  EXPECT_FALSE(rig.devices.SendFeature(feature));
  // An offline record is never written to: all four primitives fail before sending anything.
  EXPECT_TRUE(rig.mouse->Reports().empty());
}

TEST(DeviceSet, NoCurrentDeviceUntilTheDeviceTypeIsSet) {
  VirtualRig rig(VirtualArrangement::kCable);
  // Rebuild scans but leaves the current device type at 0, so no record is chosen yet.
  rig.devices.Rebuild();
  EXPECT_EQ(rig.devices.CurrentDeviceType(), 0);
  EXPECT_FALSE(rig.devices.HasCurrentDevice());
  EXPECT_EQ(rig.devices.ConnectionMode(), kModeNone);
  rig.devices.SetCurrentDeviceType(kMouseType);
  EXPECT_TRUE(rig.devices.HasCurrentDevice());
  // No record has type 700, so once the type is set to 700 there is no current device again.
  rig.devices.SetCurrentDeviceType(700);
  EXPECT_FALSE(rig.devices.HasCurrentDevice());
}

TEST(DeviceSet, ClosedSetSendsNothingAndReportsFailure) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  rig.devices.CloseAllDevices();
  rig.devices.CloseAllDevices();  // closing twice is harmless
  rig.mouse->ClearReports();
  EXPECT_FALSE(rig.devices.IsOpen());
  EXPECT_EQ(rig.devices.RecordCount(), 0u);
  EXPECT_EQ(rig.mouse->OpenHandleCount(), 0);
  ReportPayload payload = StatusQueryPayload(kModeCable);
  EXPECT_FALSE(rig.devices.Query(payload));
  EXPECT_FALSE(rig.devices.Listen(payload));
  uint16_t release = 0;
  // Index 0 is out of range once the records are gone.
  EXPECT_FALSE(rig.devices.GetReleaseNumber(0, &release));
  EXPECT_TRUE(rig.mouse->Reports().empty());
}

TEST(DeviceSet, ScanningAgainWithoutRefreshNeverUsesAClosedHandle) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  ASSERT_TRUE(rig.devices.HasCurrentDevice());  // caches the handle
  rig.devices.CloseAllDevices();
  // ScanDevices runs without a refresh. The succeeding Query, with exactly one open handle, shows
  // that the handle cached at 126 was dropped together with the records.
  rig.devices.ScanDevices();
  ReportPayload payload = StatusQueryPayload(kModeCable);
  EXPECT_TRUE(rig.devices.Query(payload)) << "the cache went with the records it pointed into";
  EXPECT_EQ(rig.mouse->OpenHandleCount(), 1);
}

TEST(DeviceSet, GetReleaseNumberChecksTheIndex) {
  VirtualRig rig(VirtualArrangement::kBoth);
  rig.Connect();
  uint16_t release = 0;
  // The kBoth rig has two records, so only 0 and 1 are valid. Rejected indices leave the output
  // untouched, as checked next.
  for (int bad : {-1, 2, 1000}) EXPECT_FALSE(rig.devices.GetReleaseNumber(bad, &release)) << bad;
  EXPECT_EQ(release, 0);
  ASSERT_TRUE(rig.devices.GetReleaseNumber(1, &release));
  EXPECT_EQ(release, emulator::kVirtualRelease);
}

TEST(DeviceSet, HidInterfaceMatchesTheUpperCasedPathAsWritten) {
  struct Case {
    std::wstring cable_interface;
    size_t records;
  };
  // The virtual cable's vendor collection is .../hidraw/hidraw12.
  const Case cases[] = {
      {L"", 1},          // empty matches every interface of the identity
      {L"HIDRAW12", 1},  // upper case matches
      {L"hidraw12", 0},  // lower case never matches a path with letters there
      {L"HIDRAW11", 0},  // the mouse collection only: no vendor collection, no record
      {L"1209:0001", 1},
  };
  // Each case builds a rig whose cable is registered with that interface string, then counts the
  // records the scan keeps.
  for (const auto& c : cases) {
    VirtualRig rig(VirtualArrangement::kCable, c.cable_interface);
    rig.devices.Rebuild();
    EXPECT_EQ(rig.devices.RecordCount(), c.records) << std::string(c.cable_interface.begin(), c.cable_interface.end());
  }
}

TEST(DeviceSet, RegistrationLookupsTakeTheFirstOfAPair) {
  DeviceSet devices(std::make_shared<ScriptedHid>(std::vector<testing::ScriptedEntry>{}));
  // Two registrations share one vendor/product pair. Each lookup returns the values of the first
  // one: interface MI_00, type 601, mode 0.
  devices.RegisterMode(0x1209, 0x0001, 1, L"first", 601, 0, L"MI_00");
  devices.RegisterMode(0x1209, 0x0001, 2, L"second", 602, 2, L"MI_01");
  EXPECT_TRUE(devices.HasRegistration(0x1209, 0x0001));
  EXPECT_EQ(devices.RegisteredInterface(0x1209, 0x0001), L"MI_00");
  EXPECT_EQ(devices.RegisteredDeviceType(0x1209, 0x0001), 601);
  EXPECT_EQ(devices.RegisteredMode(0x1209, 0x0001), 0);
  EXPECT_FALSE(devices.HasRegistration(0x1209, 0x0002));
  // An unregistered pair yields an empty string and zeros rather than failing.
  EXPECT_EQ(devices.RegisteredInterface(0x1209, 0x0002), L"");
  EXPECT_EQ(devices.RegisteredDeviceType(0x1209, 0x0002), 0);
  EXPECT_EQ(devices.RegisteredMode(0x1209, 0x0002), 0);
  // Lookups stop at the first match, but both registrations are kept.
  EXPECT_EQ(devices.Registrations().size(), 2u);
}

// Only entries that are registered and that carry usage page 0xFF02 with usage 0x0002 become
// records, in enumeration order. The mouse collection and the entry with the wrong usage are
// dropped.
TEST(DeviceSet, ScanKeepsOnlyCataloguedVendorCollections) {
  auto backend = std::make_shared<ScriptedHid>(std::vector<testing::ScriptedEntry>{
      Entry("/dev/a-mouse", 0x1209, 0x0003, 0x0001, 0x0002),      // catalogued, no vendor collection
      Entry("/dev/b-vendor-1", 0x1209, 0x0001, 0xFF02, 0x0002),
      Entry("/dev/c-other", 0x046D, 0xC077, 0xFF02, 0x0002),      // not catalogued: never opened
      Entry("/dev/d-vendor-2", 0x1209, 0x0001, 0xFF02, 0x0002, 0),  // second vendor collection
      Entry("/dev/e-wrong-usage", 0x1209, 0x0001, 0xFF02, 0x0001),
  });
  DeviceSet devices(backend);
  devices.RegisterMode(0x1209, 0x0001, 0, L"mouse", 601, 0, L"");
  devices.RegisterMode(0x1209, 0x0003, 0, L"keyboard", 601, 0, L"");
  devices.Rebuild();
  const auto records = devices.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].path, "/dev/b-vendor-1");
  EXPECT_EQ(records[1].path, "/dev/d-vendor-2");
  // Four opens match the four registered entries, including the two that are dropped. The 0x046D
  // entry is never opened.
  EXPECT_EQ(backend->opens, 4) << "uncatalogued identities are not opened";
  EXPECT_EQ(devices.FindRecord(0x1209, 0x0001), 0);
  // 0x0003 is registered, but none of its entries became a record.
  EXPECT_EQ(devices.FindRecord(0x1209, 0x0003), -1);
  EXPECT_EQ(devices.FindOnlineRecord(0x1209, 0x0001, 0), 0);
  EXPECT_EQ(devices.FindOnlineRecord(0x1209, 0x0001, 2), -1);
}

TEST(DeviceSet, QueryAgainstASilentDeviceFailsAfterItsTimeOut) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  rig.mouse->SetReplyFault(Identity::kCable, ReplyFault::kNoReply);
  // If Query wrote anything into this buffer, the comparison at 212 would catch it.
  ReportPayload payload = Filled(0x5C);
  const auto start = Clock::now();
  EXPECT_FALSE(rig.devices.Query(payload));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 108ms) << "8 ms before the write and the 100 ms reply time-out";
  EXPECT_LT(elapsed, 3s) << "no hang";
  EXPECT_EQ(payload, Filled(0x5C)) << "the caller's buffer is left as it was";
  // No ClearReports was called, so the count includes the online check made during Connect.
  EXPECT_EQ(rig.OutReportsTo(Identity::kCable), 2u) << "scan check plus the query were written";
}

TEST(DeviceSet, QueryHandsBackWhateverTheDeviceAnswers) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  rig.mouse->SetReplyFault(Identity::kCable, ReplyFault::kGarbage);
  ReportPayload payload = StatusQueryPayload(kModeCable);
  // Query only passes bytes through. Checking the signature is up to the caller.
  EXPECT_TRUE(rig.devices.Query(payload)) << "Query does not check the signature";
  EXPECT_FALSE(HasReplySignature(payload));
}

TEST(DeviceSet, SlowReplyMissesTheQueryAndIsConsumedLater) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  // The reply comes 150 ms after the write, later than the query's reply window.
  rig.mouse->SetReplyFault(Identity::kCable, ReplyFault::kSlow, 150ms);
  ReportPayload payload = StatusQueryPayload(kModeCable);
  EXPECT_FALSE(rig.devices.Query(payload));
  // About 108 ms of query plus 60 ms here puts the elapsed time past 150 ms, so the reply has
  // arrived.
  std::this_thread::sleep_for(60ms);
  ReportPayload late{};
  EXPECT_TRUE(rig.devices.Listen(late)) << "the late answer waits in the input queue";
  EXPECT_TRUE(HasReplySignature(late));
}

TEST(DeviceSet, FailedWritesAreFailures) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  // Writes to the cable fail, so every primitive below must report false.
  rig.mouse->FailWrites(Identity::kCable, -1);
  ReportPayload payload = StatusQueryPayload(kModeCable);
  ReportFrame frame = FrameOf(payload);
  ReportFrame feature{};
  feature[0] = kKeyboardFeatureReportNumber;
  EXPECT_FALSE(rig.devices.Query(payload));
  EXPECT_FALSE(rig.devices.SendReport(frame, true));
  EXPECT_FALSE(rig.devices.SendWithRetry(payload));
  EXPECT_FALSE(rig.devices.SendFeature(feature));
}

TEST(DeviceSet, SendWithRetryWritesOnceMoreAfterAFailure) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  rig.mouse->ClearReports();
  // Only the first write fails, which leaves room for exactly one retry.
  rig.mouse->FailWrites(Identity::kCable, 1);
  ReportPayload reset{};
  std::copy(kReceiverPrefix.begin(), kReceiverPrefix.end(), reset.begin());
  // The payload is the receiver prefix followed by 0xAA in bytes 4 to 9.
  std::fill(reset.begin() + 4, reset.begin() + 10, 0xAA);
  EXPECT_TRUE(rig.devices.SendWithRetry(reset));
  const auto reports = rig.mouse->Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FALSE(reports[0].delivered);
  EXPECT_TRUE(reports[1].delivered);
  // The retry waits at least 32 ms after the failed write.
  EXPECT_GE(reports[1].time - reports[0].time, 32ms);
  EXPECT_EQ(reports[1].bytes[0], 0x00);
  EXPECT_EQ(reports[1].bytes[1], 0xBB);

  rig.mouse->ClearReports();
  EXPECT_TRUE(rig.devices.SendWithRetry(reset));
  // With writes working again, a single write is enough.
  EXPECT_EQ(rig.mouse->Reports().size(), 1u) << "no retry after a good write";
}

TEST(DeviceSet, FeatureReportsGoToTheCurrentDevice) {
  VirtualRig rig(VirtualArrangement::kBoth);
  rig.Connect();
  rig.mouse->ClearReports();
  ReportFrame start{};
  start[0] = kKeyboardFeatureReportNumber;
  start[1] = 0x01;
  // With both devices online, the feature report goes only to the cable, which is the chosen
  // device.
  EXPECT_TRUE(rig.devices.SendFeature(start));
  const auto reports = rig.mouse->Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, emulator::ReportKind::kFeature);
  EXPECT_EQ(reports[0].identity, Identity::kCable);
  EXPECT_EQ(rig.mouse->Model().feature_reports, 1);
}

TEST(DeviceSet, SendReportConsumesTheAnswerOnlyWhenAsked) {
  VirtualRig rig(VirtualArrangement::kCable);
  rig.Connect();
  ReportFrame rate = *BuildCommand(kModeCable, kCmdReportRate, std::vector<uint8_t>{2});
  EXPECT_TRUE(rig.devices.SendReport(rate, true));
  ReportPayload leftover{};
  // With wait set to true, SendReport reads the acknowledgement itself and leaves the queue empty.
  EXPECT_FALSE(rig.devices.Listen(leftover)) << "the acknowledgement was consumed";
  ReportFrame profile = *BuildCommand(kModeCable, kCmdActiveProfile, std::vector<uint8_t>{2});
  EXPECT_TRUE(rig.devices.SendReport(profile, false));
  EXPECT_TRUE(rig.devices.Listen(leftover)) << "without wait the acknowledgement stays queued";
  // The model's active profile confirms that the command sent without waiting still took effect.
  EXPECT_EQ(rig.mouse->Model().active_profile, 2);
}

TEST(DeviceSet, CheckOnlineFailsWhenTheWriteFailsOrTheStateIsZero) {
  VirtualRig failing(VirtualArrangement::kCable);
  // The failure is set before Connect, so it hits the scan's online-check write.
  failing.mouse->FailWrites(Identity::kCable, 1);
  failing.Connect();
  ASSERT_EQ(failing.devices.RecordCount(), 1u);
  EXPECT_FALSE(failing.devices.Records()[0].online);
  EXPECT_FALSE(failing.devices.HasCurrentDevice()) << "an offline record is never chosen";

  // The signature plays no part in the scan's check: a garbage answer with a non-zero state
  // byte counts as online.
  VirtualRig garbage(VirtualArrangement::kCable);
  garbage.mouse->SetReplyFault(Identity::kCable, ReplyFault::kGarbage);
  garbage.Connect();
  EXPECT_TRUE(garbage.devices.Records()[0].online);
}

TEST(DeviceSet, DeviceVanishingBetweenEnumerationAndOpenLeavesNoRecord) {
  VirtualRig rig(VirtualArrangement::kBoth);
  // The cable's open fails after enumeration, so the receiver becomes the only record and the
  // chosen mode.
  rig.mouse->SetOpenFails(Identity::kCable, true);
  rig.Connect();
  const auto records = rig.devices.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mode, kModeReceiver);
  EXPECT_EQ(rig.devices.ConnectionMode(), kModeReceiver);
}

TEST(DeviceSet, ListenWithoutCurrentDeviceWalksTheRecordsInOrder) {
  VirtualRig rig(VirtualArrangement::kBoth);
  rig.devices.Rebuild();  // current device type 0: no current device
  ASSERT_EQ(rig.devices.Records()[0].mode, kModeCable);
  rig.mouse->SetMouseOn(false);
  // With the mouse off, the receiver delivers a status report whose state byte is 0.
  rig.mouse->PushStatusReport(Identity::kReceiver);  // state 0

  ReportPayload buffer{};
  // The cable has nothing to read, so Listen moves on to the receiver. Reading state 0 clears the
  // receiver's online flag.
  ASSERT_TRUE(rig.devices.Listen(buffer)) << "the cable delivers nothing, the receiver does";
  auto records = rig.devices.Records();
  EXPECT_TRUE(records[0].online) << "the cable record is untouched";
  EXPECT_FALSE(records[1].online);

  rig.mouse->SetMouseOn(true);
  rig.mouse->PushStatusReport(Identity::kCable);
  rig.mouse->PushStatusReport(Identity::kReceiver);
  // Now the cable has a report queued, so Listen stops there and the receiver's report stays
  // queued.
  ASSERT_TRUE(rig.devices.Listen(buffer));
  records = rig.devices.Records();
  EXPECT_FALSE(records[1].online) << "the walk ends at the first record that delivers";
  ASSERT_TRUE(rig.devices.Listen(buffer));
  // The second Listen reads the receiver's report. Its non-zero state marks the record online
  // again.
  EXPECT_TRUE(rig.devices.Records()[1].online);
  // Both queues are now empty.
  EXPECT_FALSE(rig.devices.Listen(buffer));
}

TEST(DeviceSet, ReplyWithoutSignatureNeverChangesAnOnlineFlag) {
  VirtualRig rig(VirtualArrangement::kReceiver);
  rig.devices.Rebuild();
  ASSERT_TRUE(rig.devices.Records()[0].online);
  rig.mouse->SetReplyFault(Identity::kReceiver, ReplyFault::kGarbage);
  // Only a write produces a garbage answer; use a handle of our own to provoke one.
  auto handle = rig.mouse->Backend()->Open(rig.mouse->VendorPath(Identity::kReceiver));
  ReportFrame query = *BuildCommand(kModeReceiver, kCmdStatusQuery);
  // The write goes through a separate handle, yet the garbage answer is still read back through
  // the set's Listen.
  handle->Write(query.data(), query.size());
  ReportPayload buffer{};
  ASSERT_TRUE(rig.devices.Listen(buffer));
  EXPECT_FALSE(HasReplySignature(buffer));
  // The buffer has no signature, so the online flag keeps its earlier value.
  EXPECT_TRUE(rig.devices.Records()[0].online);
}

TEST(DeviceSet, RefreshWhileAnotherThreadExchangesIsSafe) {
  VirtualRig rig(VirtualArrangement::kBoth);
  rig.Connect();
  std::atomic<bool> stop{false};
  // This thread keeps exchanging through the set while the main thread rebuilds it.
  std::thread sender([&] {
    while (!stop) {
      ReportFrame frame = *BuildCommand(kModeCable, kCmdReportRate, std::vector<uint8_t>{1});
      rig.devices.SendReport(frame, false);
      ReportPayload buffer{};
      rig.devices.Listen(buffer);
    }
  });
  // Each Connect replaces every record and handle while the sender may be in the middle of an
  // exchange.
  for (int i = 0; i < 5; ++i) rig.Connect();
  stop = true;
  sender.join();
  EXPECT_EQ(rig.devices.RecordCount(), 2u);
  // Two open handles remain, one per record, so none of the five rebuilds leaked a handle.
  EXPECT_EQ(rig.mouse->OpenHandleCount(), 2) << "every replaced handle was closed";
}

// Exit handlers run in reverse order of registration: this one, registered before the process
// set is first used, runs after everything the set arranged for the exit.
std::shared_ptr<emulator::VirtualMouse>* exit_mouse = nullptr;

// Runs at exit, after the set's own exit handling. It first checks that the set was closed: no
// records, no open handles on the mouse, and a failing Query. It then checks that Rebuild plus a
// device type make the set work again.
void CheckProcessSetAfterExit() {
  DeviceSet& devices = DeviceSet::Instance();
  ReportPayload payload = StatusQueryPayload(kModeCable);
  // exit_mouse was allocated with new and never deleted, so it is still valid while this handler
  // runs.
  const bool closed = !devices.IsOpen() && devices.RecordCount() == 0 &&
                      (*exit_mouse)->OpenHandleCount() == 0 && !devices.Query(payload);
  // A refresh the worker starts afterwards still finds a working set.
  devices.Rebuild();
  devices.SetCurrentDeviceType(kMouseType);
  const bool usable = devices.Query(payload) && HasReplySignature(payload);
  // _Exit returns the verdict without running further exit handlers: 0 if both checks pass, 3
  // otherwise.
  std::_Exit(closed && usable ? 0 : 3);
}

// Runs in a child process. Exit code 2 means no device was chosen during setup, and 3 means the
// handler's checks failed.
TEST(DeviceSetDeathTest, ProcessSetClosesItsRecordsAtExitAndOutlivesIt) {
  // std::exit(0) triggers the exit handlers. Only CheckProcessSetAfterExit decides the final code,
  // because it ends the process with _Exit.
  EXPECT_EXIT(
      {
        std::atexit(CheckProcessSetAfterExit);
        DeviceSet& devices = DeviceSet::Instance();
        exit_mouse = new std::shared_ptr<emulator::VirtualMouse>(
            emulator::InstallVirtualMouse(VirtualArrangement::kCable, devices));
        devices.RegisterMode(emulator::kVirtualVid, emulator::kCablePid, 0, L"mouse", kMouseType,
                             kModeCable, L"");
        devices.Rebuild();
        devices.SetCurrentDeviceType(kMouseType);
        if (!devices.HasCurrentDevice()) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvid
