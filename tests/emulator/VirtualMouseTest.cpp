#include "emulator/VirtualMouse.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <future>
#include <thread>

#include "device/DeviceSet.h"
#include "emulator/VirtualArrangement.h"

namespace corvid::emulator {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::unique_ptr<hid::HidDevice> OpenVendor(VirtualMouse& mouse, Identity identity) {
  return mouse.Backend()->Open(mouse.VendorPath(identity));
}

// The built query is dereferenced without a check, on the basis that the cable status query always
// builds.
ReportFrame WiredStatusQuery() { return *BuildCommand(kModeCable, kCmdStatusQuery); }

bool Readable(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  // A zero timeout makes poll a non-blocking check. The result is true only when the one
  // descriptor reports POLLIN.
  return poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLIN);
}

// Two identities with three collections each give six entries, one vendor collection per identity;
// the cable arrangement alone gives three.
TEST(VirtualMouse, EnumeratesSeveralCollectionsPerIdentityWithOneVendorCollection) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kBoth);
  const auto entries = mouse->Backend()->Enumerate();
  ASSERT_EQ(entries.size(), 6u);
  int vendor = 0;
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.vid, kVirtualVid);
    EXPECT_TRUE(entry.pid == kCablePid || entry.pid == kReceiverPid);
    EXPECT_EQ(entry.release_number, kVirtualRelease);
    if (entry.usage_page == hid::kVendorUsagePage && entry.usage == hid::kVendorUsage) ++vendor;
  }
  EXPECT_EQ(vendor, 2);
  EXPECT_TRUE(MakeVirtualMouse(VirtualArrangement::kCable)->Backend()->Enumerate().size() == 3);
}

TEST(VirtualMouse, ReportLogLineHasEveryByteInUpperCaseHex) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
  auto handle = OpenVendor(*mouse, Identity::kCable);
  ASSERT_TRUE(handle);
  const ReportFrame query = WiredStatusQuery();
  // A write counts all 65 frame bytes, the report number included.
  ASSERT_EQ(handle->Write(query.data(), query.size()), 65);
  ReportFrame feature{};
  feature[0] = 0x07;
  feature[1] = 0xAB;
  ASSERT_EQ(handle->SendFeatureReport(feature.data(), feature.size()), 65);

  const auto reports = mouse->Reports();
  ASSERT_EQ(reports.size(), 2u);
  // A log line is the direction word followed by " XX" for each of the 65 bytes. The feature line
  // is therefore 7 + 65 × 3 characters long.
  std::string expected_out = "OUT 00 08 FD";
  for (int i = 3; i < 65; ++i) expected_out += " 00";
  EXPECT_EQ(FormatReportLine(reports[0]), expected_out);
  const std::string feature_line = FormatReportLine(reports[1]);
  EXPECT_EQ(feature_line.rfind("FEATURE 07 AB 00 ", 0), 0u);
  EXPECT_EQ(feature_line.size(), std::string("FEATURE").size() + 65 * 3);
  // Reports are logged in send order with non-decreasing times.
  EXPECT_LE(reports[0].time, reports[1].time);
}

TEST(VirtualMouse, ReplyArrivesOnTheOpenVendorHandle) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
  // The battery level is set before the query, so the reply carries 57.
  mouse->SetBattery(57);
  auto handle = OpenVendor(*mouse, Identity::kCable);
  const ReportFrame query = WiredStatusQuery();
  handle->Write(query.data(), query.size());
  ReportFrame reply{};
  ASSERT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 100), 64);
  EXPECT_TRUE(HasReplySignature(reply));
  EXPECT_EQ(reply[kReplyBatteryOffset], 57);
  EXPECT_EQ(reply[kReplyStateOffset], kStateByCable);
  // A zero timeout returns at once, and 0 means nothing more is queued.
  EXPECT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 0), 0) << "one reply per query";

  mouse->SetCharging(true);
  handle->Write(query.data(), query.size());
  ASSERT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 100), 64);
  // Charging replaces the level with 0xFF.
  EXPECT_EQ(reply[kReplyBatteryOffset], 0xFF) << "charging reads as no level";
}

TEST(VirtualMouse, FaultsShapeTheReply) {
  const ReportFrame query = WiredStatusQuery();
  {
    auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
    // The write still succeeds, but the firmware's reply is withheld.
    mouse->SetReplyFault(Identity::kCable, ReplyFault::kNoReply);
    auto handle = OpenVendor(*mouse, Identity::kCable);
    EXPECT_EQ(handle->Write(query.data(), query.size()), 65);
    ReportFrame reply{};
    EXPECT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 20), 0);
  }
  {
    auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
    // A reply of the right length arrives, but without the reply signature.
    mouse->SetReplyFault(Identity::kCable, ReplyFault::kGarbage);
    auto handle = OpenVendor(*mouse, Identity::kCable);
    handle->Write(query.data(), query.size());
    ReportFrame reply{};
    ASSERT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 20), 64);
    EXPECT_FALSE(HasReplySignature(reply));
  }
  {
    auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
    // The reply is held back 60 ms. The 2000 ms read below leaves room for scheduling delay.
    mouse->SetReplyFault(Identity::kCable, ReplyFault::kSlow, 60ms);
    auto handle = OpenVendor(*mouse, Identity::kCable);
    handle->Write(query.data(), query.size());
    ReportFrame reply{};
    EXPECT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 0), 0) << "not there yet";
    EXPECT_EQ(handle->ReadTimeout(reply.data(), reply.size(), 2000), 64) << "arrives later";
    EXPECT_TRUE(HasReplySignature(reply));
  }
  {
    auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
    // Only the next write fails. The failed report is still logged, marked undelivered.
    mouse->FailWrites(Identity::kCable, 1);
    auto handle = OpenVendor(*mouse, Identity::kCable);
    EXPECT_EQ(handle->Write(query.data(), query.size()), -1);
    EXPECT_EQ(handle->Write(query.data(), query.size()), 65);
    const auto reports = mouse->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].delivered);
    EXPECT_TRUE(reports[1].delivered);
  }
  {
    auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
    // Opening fails while enumeration still lists all three collections.
    mouse->SetOpenFails(Identity::kCable, true);
    EXPECT_EQ(mouse->Backend()->Enumerate().size(), 3u) << "still listed";
    EXPECT_EQ(OpenVendor(*mouse, Identity::kCable), nullptr);
  }
}

TEST(VirtualMouse, PlugAndPullRaiseOneNotificationPerCollection) {
  // Create plugs nothing, so the descriptor starts out not readable.
  auto mouse = VirtualMouse::Create();
  auto backend = mouse->Backend();
  const int fd = backend->ChangeNotificationFd();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd));

  mouse->Plug(Identity::kReceiver);
  EXPECT_TRUE(Readable(fd));
  auto changes = backend->TakeChanges();
  ASSERT_EQ(changes.size(), 3u);
  int vendor = 0;
  for (const auto& change : changes) {
    EXPECT_EQ(change.kind, hid::DeviceChangeKind::kArrival);
    std::vector<hid::HidUsage> usages;
    // Usages can be read only while the collection is present; after a pull the same call fails.
    ASSERT_TRUE(backend->ReadInterfaceUsages(change.interface_name, &usages));
    vendor += hid::HasVendorCollection(usages);
  }
  EXPECT_EQ(vendor, 1);
  EXPECT_FALSE(Readable(fd)) << "taking the changes clears the descriptor";

  mouse->Pull(Identity::kReceiver);
  changes = backend->TakeChanges();
  ASSERT_EQ(changes.size(), 3u);
  for (const auto& change : changes) {
    EXPECT_EQ(change.kind, hid::DeviceChangeKind::kRemoval);
    std::vector<hid::HidUsage> usages;
    EXPECT_FALSE(backend->ReadInterfaceUsages(change.interface_name, &usages));
  }
  mouse->SetMouseOn(false);
  EXPECT_TRUE(backend->TakeChanges().empty()) << "power behind the receiver is silent";
}

TEST(VirtualMouse, PullingFailsOpenHandlesAndWakesABlockedRead) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kCable);
  auto handle = OpenVendor(*mouse, Identity::kCable);
  // A timeout of -1 blocks with no limit, so the read runs on its own thread.
  auto blocked = std::async(std::launch::async, [&] {
    ReportFrame reply{};
    return handle->ReadTimeout(reply.data(), reply.size(), -1);
  });
  // The sleep gives the thread time to enter the read before the pull. The test does not depend on
  // that, since a read started after the pull must also fail.
  std::this_thread::sleep_for(20ms);
  mouse->Pull(Identity::kCable);
  ASSERT_EQ(blocked.wait_for(5s), std::future_status::ready) << "the read must not hang";
  EXPECT_EQ(blocked.get(), -1);

  const ReportFrame query = WiredStatusQuery();
  EXPECT_EQ(handle->Write(query.data(), query.size()), -1);
  mouse->Plug(Identity::kCable);
  // A handle fails for good once its identity is pulled; only a fresh open after the re-plug can
  // write.
  EXPECT_EQ(handle->Write(query.data(), query.size()), -1) << "a re-plug does not revive old handles";
  auto fresh = OpenVendor(*mouse, Identity::kCable);
  EXPECT_EQ(fresh->Write(query.data(), query.size()), 65);
}

TEST(VirtualMouse, ClosingHandlesReleasesThem) {
  auto mouse = MakeVirtualMouse(VirtualArrangement::kBoth);
  {
    auto a = OpenVendor(*mouse, Identity::kCable);
    auto b = OpenVendor(*mouse, Identity::kReceiver);
    // Each live handle counts once, and destroying a handle at the end of the block releases it.
    EXPECT_EQ(mouse->OpenHandleCount(), 2);
  }
  EXPECT_EQ(mouse->OpenHandleCount(), 0);
}

TEST(VirtualArrangement, ParsesTheOptionNames) {
  EXPECT_EQ(ParseVirtualArrangement("cable"), VirtualArrangement::kCable);
  EXPECT_EQ(ParseVirtualArrangement("receiver"), VirtualArrangement::kReceiver);
  EXPECT_EQ(ParseVirtualArrangement("both"), VirtualArrangement::kBoth);
  EXPECT_EQ(ParseVirtualArrangement("receiver-off"), VirtualArrangement::kReceiverOff);
  // Names match exactly: case, spaces and the underscore spelling are refused.
  for (const char* bad : {"", "Cable", "usb", "both ", "receiver_off"}) {
    EXPECT_FALSE(ParseVirtualArrangement(bad)) << '"' << bad << '"';
  }
}

TEST(VirtualArrangement, InstalledArrangementsGiveTheirConnectionModes) {
  struct Case {
    VirtualArrangement arrangement;
    size_t records;
    int32_t mode;
  };
  const Case cases[] = {
      {VirtualArrangement::kCable, 1, kModeCable},
      {VirtualArrangement::kReceiver, 1, kModeReceiver},
      {VirtualArrangement::kBoth, 2, kModeCable},
      {VirtualArrangement::kReceiverOff, 1, kModeNone},
  };
  for (const auto& c : cases) {
    DeviceSet devices(nullptr);
    devices.RegisterMode(kVirtualVid, kCablePid, 0, L"Ardenza V4 Max Gaming Mouse", 601, 0, L"");
    devices.RegisterMode(kVirtualVid, kReceiverPid, 0, L"Ardenza V4 Max Gaming Mouse", 601, 2, L"");
    // Installing before Rebuild makes the devices present from the start, so Rebuild queues no
    // arrivals.
    auto mouse = InstallVirtualMouse(c.arrangement, devices);
    devices.Rebuild();
    devices.SetCurrentDeviceType(601);
    EXPECT_EQ(devices.RecordCount(), c.records) << static_cast<int>(c.arrangement);
    // With both identities installed there are two records and the cable mode is reported.
    // receiver-off still gives one record, with kModeNone.
    EXPECT_EQ(devices.ConnectionMode(), c.mode) << static_cast<int>(c.arrangement);
    EXPECT_TRUE(devices.Backend()->TakeChanges().empty()) << "present from the start, no arrivals";
  }
}

}  // namespace
}  // namespace corvid::emulator
