// Each exchange with a device holds that device's lock file, so another process talking to
// the same mouse can never put its report between this exchange's report and its reply.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>

#include "device/VirtualRig.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using emulator::Identity;
using emulator::ReplyFault;
using emulator::VirtualArrangement;
using testing::VirtualRig;
using Clock = std::chrono::steady_clock;

class ExchangeLock : public ::testing::Test {
 protected:
  std::wstring LockPath(Identity identity) const { return ExchangeLockPath(rig_.mouse->VendorPath(identity)); }

  testing::TempDir runtime_;
  testing::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  VirtualRig rig_{VirtualArrangement::kBoth};
};

TEST_F(ExchangeLock, NamedAfterTheDevicePathInTheRuntimeFolder) {
  EXPECT_EQ(ExchangeLockPath("/dev/hidraw3"), Utf8ToWide(runtime_.path().string()) + L"/corvid-hid-_dev_hidraw3.lock");
  const std::string long_a = "/sys/" + std::string(400, 'a') + "/hidraw1";
  const std::string long_b = "/sys/" + std::string(400, 'a') + "/hidraw2";
  EXPECT_LT(ExchangeLockPath(long_a).size(), runtime_.path().string().size() + 255);
  EXPECT_NE(ExchangeLockPath(long_a), ExchangeLockPath(long_b));
}

TEST_F(ExchangeLock, EveryPrimitiveWaitsWhileAnotherHoldsTheDevice) {
  rig_.Connect();  // the cable carries traffic; the receiver is the other record
  ReportFrame feature{};
  feature[0] = kKeyboardFeatureReportNumber;
  const struct {
    const char* name;
    Identity device;
    std::function<bool()> exchange;
  } primitives[] = {
      {"Query", Identity::kCable, [&] { ReportPayload p = StatusQueryPayload(kModeCable); return rig_.devices.Query(p); }},
      {"SendReport", Identity::kCable, [&] { ReportFrame f = *BuildCommand(kModeCable, kCmdReportRate); return rig_.devices.SendReport(f, true); }},
      {"SendWithRetry", Identity::kCable, [&] { return rig_.devices.SendWithRetry(ReportPayload{}); }},
      {"SendFeature", Identity::kCable, [&] { return rig_.devices.SendFeature(feature); }},
      {"Listen", Identity::kCable, [&] { rig_.mouse->PushStatusReport(Identity::kCable); ReportPayload p{}; return rig_.devices.Listen(p); }},
      {"SendToReceiver", Identity::kReceiver, [&] { ReportFrame f = *BuildCommand(kModeReceiver, kCmdWakeUpMethod); return rig_.devices.SendToReceiver(f, true); }},
  };
  for (const auto& primitive : primitives) {
    SCOPED_TRACE(primitive.name);
    FileLock other = FileLock::OnLockFile(LockPath(primitive.device));
    ASSERT_TRUE(other.TryLock());
    const size_t before = rig_.mouse->Reports().size();
    auto exchange = std::async(std::launch::async, primitive.exchange);
    EXPECT_EQ(exchange.wait_for(150ms), std::future_status::timeout) << "it waits for the other exchange";
    EXPECT_EQ(rig_.mouse->Reports().size(), before) << "and sends nothing meanwhile";
    other.Unlock();
    EXPECT_TRUE(exchange.get());
  }
}

TEST_F(ExchangeLock, AnExchangeThatCannotHaveTheDeviceSendsNothing) {
  rig_.Connect();
  FileLock other = FileLock::OnLockFile(LockPath(Identity::kCable));
  ASSERT_TRUE(other.TryLock());
  const size_t before = rig_.mouse->Reports().size();
  const auto start = Clock::now();
  ReportPayload payload = StatusQueryPayload(kModeCable);
  EXPECT_FALSE(rig_.devices.Query(payload));
  EXPECT_GE(Clock::now() - start, kExchangeLockWait);
  EXPECT_EQ(rig_.mouse->Reports().size(), before);
  // The other record is not held up by it.
  ReportFrame wake = *BuildCommand(kModeReceiver, kCmdWakeUpMethod);
  EXPECT_TRUE(rig_.devices.SendToReceiver(wake, false));
}

TEST_F(ExchangeLock, AnotherProcessesExchangeIsWaitedFor) {
  rig_.Connect();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The other program: holds the device for 300 ms, as a slow exchange of its own would.
    FileLock lock = FileLock::OnLockFile(LockPath(Identity::kCable));
    const char held = lock.Lock(2s) ? 'L' : 'x';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    usleep(300 * 1000);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'L');
  const auto start = Clock::now();
  ReportPayload payload = StatusQueryPayload(kModeCable);
  EXPECT_TRUE(rig_.devices.Query(payload));
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_TRUE(HasReplySignature(payload));
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(ExchangeLock, AQueryReadsItsOwnReplyNotAnEarlierOne) {
  rig_.Connect();
  // An answer to someone else's exchange waits in the input queue (hidraw hands every
  // process that has the device open a copy of each report).
  rig_.mouse->PushStatusReport(Identity::kCable);
  rig_.mouse->SetReplyFault(Identity::kCable, ReplyFault::kGarbage);
  ReportPayload payload = StatusQueryPayload(kModeCable);
  ASSERT_TRUE(rig_.devices.Query(payload));
  EXPECT_FALSE(HasReplySignature(payload)) << "the reply to this query, not the status report before it";
}

}  // namespace
}  // namespace corvid
