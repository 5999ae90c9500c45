/*
 * Simulates what hidapi and udev would show of the cable and receiver identities. Bus serves
 * enumeration, opens and change polling from state the mouse keeps under one mutex, and each open
 * collection gets a Handle whose reads and writes call back into VirtualMouse. Writes on live
 * handles are recorded. Those on the vendor collection go to the firmware model, whose reply is
 * queued for each open vendor handle as the side's fault allows. Pulling bumps a per-side
 * generation that kills older handles, and presence changes queue notifications that are signalled
 * through an eventfd.
 */
#include "emulator/VirtualMouse.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace corvid::emulator {
namespace {

using Clock = std::chrono::steady_clock;

struct CollectionTemplate {
  hid::HidUsage usage;
};

// Mouse, consumer control, then the vendor collection, as the real firmware orders them.
constexpr CollectionTemplate kCollections[] = {
    {{0x0001, 0x0002}},
    {{0x000C, 0x0001}},
    {{hid::kVendorUsagePage, hid::kVendorUsage}},
};

uint16_t PidOf(Identity identity) {
  return identity == Identity::kCable ? kCablePid : kReceiverPid;
}

// A sysfs-like device path per collection. The HID sequence numbers avoid the digits of either
// product id, so substring matching on removal cannot mistake one identity for the other.
std::string CollectionPath(Identity identity, int collection) {
  // Example: the cable's collection 0 gives ".../9-1/9-1:1.0/0003:1209:0001.00A1/hidraw/hidraw10",
  // and the receiver's collection 2 gives ".../9-2/9-2:1.2/0003:1209:0002.00B3/hidraw/hidraw22".
  const int port = identity == Identity::kCable ? 1 : 2;
  const char sequence = identity == Identity::kCable ? 'A' : 'B';
  const int hidraw = (identity == Identity::kCable ? 10 : 20) + collection;
  char path[160];
  std::snprintf(path, sizeof path,
                "/sys/devices/virtual/corvid/usb9/9-%d/9-%d:1.%d/0003:%04X:%04X.00%c%d/hidraw/"
                "hidraw%d",
                port, port, collection, kVirtualVid, PidOf(identity), sequence, collection + 1,
                hidraw);
  return path;
}

// Compares exactly against all six paths, cable first. Any other path gives false and leaves the
// outputs untouched.
bool FindCollection(const std::string& path, Identity* identity, int* collection) {
  for (Identity candidate : {Identity::kCable, Identity::kReceiver}) {
    for (int i = 0; i < static_cast<int>(std::size(kCollections)); ++i) {
      if (CollectionPath(candidate, i) == path) {
        *identity = candidate;
        *collection = i;
        return true;
      }
    }
  }
  return false;
}

bool IsVendorCollection(int collection) {
  return kCollections[collection].usage == hid::HidUsage{hid::kVendorUsagePage, hid::kVendorUsage};
}

// The bytes depend only on their index, so every garbage reply is identical whatever the request
// was.
ReportPayload GarbageReply() {
  ReportPayload bytes;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
  return bytes;
}

}  // namespace

// Covers every byte of the frame, zero padding included. Each byte takes a blank and two hex
// digits, which with the terminator fill the four-byte buffer.
std::string FormatReportLine(const RecordedReport& report) {
  std::string line = report.kind == ReportKind::kOut ? "OUT" : "FEATURE";
  char hex[4];
  for (uint8_t byte : report.bytes) {
    std::snprintf(hex, sizeof hex, " %02X", byte);
    line += hex;
  }
  return line;
}

// An open collection.
class VirtualMouse::Handle : public hid::HidDevice {
 public:
  Handle(std::shared_ptr<VirtualMouse> mouse, std::unique_ptr<HandleState> state)
      : mouse_(std::move(mouse)), state_(std::move(state)) {}
  // Runs before state_ is destroyed, so the raw pointer in handles_ is removed while it still
  // points at live state and QueueInput never sees a freed handle.
  ~Handle() override { mouse_->CloseHandle(state_.get()); }

  int Write(const uint8_t* data, size_t length) override {
    return mouse_->Write(*state_, ReportKind::kOut, data, length);
  }
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    return mouse_->Read(*state_, data, length, timeout_ms);
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return mouse_->Write(*state_, ReportKind::kFeature, data, length);
  }

 private:
  std::shared_ptr<VirtualMouse> mouse_;
  std::unique_ptr<HandleState> state_;
};

// The HID seam in front of the mouse: what hidapi and udev would show of it.
class VirtualMouse::Bus : public hid::HidBackend {
 public:
  explicit Bus(std::shared_ptr<VirtualMouse> mouse) : mouse_(std::move(mouse)) {}

  // Lists the three collections of each plugged identity, cable before receiver. open_fails is not
  // checked here, so a side set to fail opens is still listed.
  std::vector<hid::HidDeviceInfo> Enumerate() override {
    std::lock_guard lock(mouse_->mutex_);
    std::vector<hid::HidDeviceInfo> found;
    for (Identity identity : {Identity::kCable, Identity::kReceiver}) {
      if (!mouse_->SideOf(identity).plugged) continue;
      for (int i = 0; i < static_cast<int>(std::size(kCollections)); ++i) {
        hid::HidDeviceInfo info;
        info.path = CollectionPath(identity, i);
        info.vid = kVirtualVid;
        info.pid = PidOf(identity);
        info.release_number = kVirtualRelease;
        info.usage_page = kCollections[i].usage.usage_page;
        info.usage = kCollections[i].usage.usage;
        info.interface_number = 0;
        found.push_back(std::move(info));
      }
    }
    return found;
  }

  std::unique_ptr<hid::HidDevice> Open(const std::string& path) override {
    Identity identity;
    int collection;
    if (!FindCollection(path, &identity, &collection)) return nullptr;
    std::lock_guard lock(mouse_->mutex_);
    const Side& side = mouse_->SideOf(identity);
    // Returns null for a pulled side or one set to fail opens.
    if (!side.plugged || side.open_fails) return nullptr;
    auto state = std::make_unique<HandleState>();
    state->identity = identity;
    state->vendor = IsVendorCollection(collection);
    // Binds the handle to the current generation, so a later pull makes it fail for good, even
    // after the identity is plugged again.
    state->generation = side.generation;
    mouse_->handles_.push_back(state.get());
    return std::make_unique<Handle>(mouse_, std::move(state));
  }

  bool ReadInterfaceUsages(const std::string& interface_name,
                           std::vector<hid::HidUsage>* usages) override {
    Identity identity;
    int collection;
    if (!FindCollection(interface_name, &identity, &collection)) return false;
    std::lock_guard lock(mouse_->mutex_);
    const Side& side = mouse_->SideOf(identity);
    if (!side.plugged || side.open_fails) return false;
    usages->push_back(kCollections[collection].usage);
    return true;
  }

  int ChangeNotificationFd() override { return mouse_->change_fd_; }

  std::vector<hid::DeviceChange> TakeChanges() override {
    std::lock_guard lock(mouse_->mutex_);
    uint64_t pending;
    // Reading the non-blocking eventfd resets its counter, so the fd stops being readable. If
    // nothing was written, the read fails and that is ignored.
    if (mouse_->change_fd_ >= 0) {
      [[maybe_unused]] ssize_t drained = read(mouse_->change_fd_, &pending, sizeof pending);
    }
    // Hands over all queued changes and leaves the list empty, under the same lock held while
    // Notify adds them.
    return std::exchange(mouse_->changes_, {});
  }

 private:
  std::shared_ptr<VirtualMouse> mouse_;
};

// The constructor is private, so every instance is owned by a shared_ptr, as shared_from_this in
// Backend requires.
std::shared_ptr<VirtualMouse> VirtualMouse::Create() {
  return std::shared_ptr<VirtualMouse>(new VirtualMouse());
}

// If eventfd fails, change_fd_ stays -1 and every use of it is skipped.
VirtualMouse::VirtualMouse() : change_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

VirtualMouse::~VirtualMouse() {
  if (change_fd_ >= 0) close(change_fd_);
}

std::shared_ptr<hid::HidBackend> VirtualMouse::Backend() {
  return std::make_shared<Bus>(shared_from_this());
}

// Runs with mutex_ held. It queues one change per collection, so a plug queues three arrivals, but
// the eventfd gets a single write.
void VirtualMouse::Notify(Identity identity, hid::DeviceChangeKind kind) {
  for (int i = 0; i < static_cast<int>(std::size(kCollections)); ++i) {
    changes_.push_back({kind, CollectionPath(identity, i)});
  }
  const uint64_t one = 1;
  if (change_fd_ >= 0) {
    [[maybe_unused]] ssize_t written = write(change_fd_, &one, sizeof one);
  }
}

// Setting the state the side already has does nothing, so a second Plug raises no further
// notifications. Example: Plug, Pull, Plug queues three arrivals, three removals and three
// arrivals, and takes generation from 0 to 1.
void VirtualMouse::SetPresence(Identity identity, bool plugged, bool notify) {
  std::lock_guard lock(mutex_);
  Side& side = SideOf(identity);
  if (side.plugged == plugged) return;
  side.plugged = plugged;
  if (!plugged) {
    ++side.generation;
    input_ready_.notify_all();  // blocked reads on the old handles fail now
  }
  if (notify) {
    Notify(identity, plugged ? hid::DeviceChangeKind::kArrival : hid::DeviceChangeKind::kRemoval);
  }
}

void VirtualMouse::Plug(Identity identity) { SetPresence(identity, true, true); }
void VirtualMouse::Pull(Identity identity) { SetPresence(identity, false, true); }
void VirtualMouse::Attach(Identity identity) { SetPresence(identity, true, false); }
void VirtualMouse::Detach(Identity identity) { SetPresence(identity, false, false); }

bool VirtualMouse::IsPlugged(Identity identity) const {
  std::lock_guard lock(mutex_);
  return SideOf(identity).plugged;
}

void VirtualMouse::SetMouseOn(bool on) {
  std::lock_guard lock(mutex_);
  mouse_on_ = on;
}

bool VirtualMouse::MouseOn() const {
  std::lock_guard lock(mutex_);
  return mouse_on_;
}

void VirtualMouse::SetBattery(int percent) {
  std::lock_guard lock(mutex_);
  // Clamped to a byte, not to 0–100, so direct callers can set levels above 100 that the control
  // parser refuses.
  battery_ = std::clamp(percent, 0, 255);
}

void VirtualMouse::SetCharging(bool charging) {
  std::lock_guard lock(mutex_);
  charging_ = charging;
}

void VirtualMouse::SetReplyFault(Identity identity, ReplyFault fault,
                                 std::chrono::milliseconds slow_delay) {
  std::lock_guard lock(mutex_);
  SideOf(identity).fault = fault;
  SideOf(identity).slow_delay = slow_delay;
}

void VirtualMouse::FailWrites(Identity identity, int count) {
  std::lock_guard lock(mutex_);
  SideOf(identity).failing_writes = count;
}

void VirtualMouse::SetOpenFails(Identity identity, bool fails) {
  std::lock_guard lock(mutex_);
  SideOf(identity).open_fails = fails;
}

// Queues nothing while the side is unplugged. The status uses the same reachability and battery
// byte that a reply to a write would use.
void VirtualMouse::PushStatusReport(Identity identity) {
  std::lock_guard lock(mutex_);
  if (!SideOf(identity).plugged) return;
  const LinkKind link = identity == Identity::kCable ? LinkKind::kCable : LinkKind::kReceiver;
  QueueInput(identity, firmware_.StatusReply(link, Reachable(identity), BatteryByte()),
             std::chrono::milliseconds(0));
}

std::vector<RecordedReport> VirtualMouse::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

void VirtualMouse::ClearReports() {
  std::lock_guard lock(mutex_);
  reports_.clear();
}

FirmwareModel VirtualMouse::Model() const {
  std::lock_guard lock(mutex_);
  return firmware_.Model();
}

// Reads only constant tables, so it takes no lock. Paths are listed whether or not the identity is
// plugged.
std::vector<CollectionInfo> VirtualMouse::Collections(Identity identity) const {
  std::vector<CollectionInfo> collections;
  for (int i = 0; i < static_cast<int>(std::size(kCollections)); ++i) {
    collections.push_back({identity, kCollections[i].usage, CollectionPath(identity, i)});
  }
  return collections;
}

std::string VirtualMouse::VendorPath(Identity identity) const {
  for (int i = 0; i < static_cast<int>(std::size(kCollections)); ++i) {
    if (IsVendorCollection(i)) return CollectionPath(identity, i);
  }
  return {};
}

int VirtualMouse::OpenHandleCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(handles_.size());
}

bool VirtualMouse::Reachable(Identity identity) const {
  if (!SideOf(identity).plugged) return false;
  return identity == Identity::kCable || mouse_on_;
}

// Charging overrides the level: with battery 40 and charging on, the byte is 0xFF.
uint8_t VirtualMouse::BatteryByte() const {
  return charging_ ? 0xFF : static_cast<uint8_t>(battery_);
}

// Only vendor handles of this identity opened in the current generation receive input; mouse and
// consumer-control handles never do. The delay becomes ready_at, which Read honours.
void VirtualMouse::QueueInput(Identity identity, const ReportPayload& bytes,
                              std::chrono::milliseconds delay) {
  const Side& side = SideOf(identity);
  const auto ready_at = Clock::now() + delay;
  // Like hidraw, every open handle of the collection gets its own copy.
  for (HandleState* handle : handles_) {
    if (handle->identity == identity && handle->vendor && handle->generation == side.generation) {
      handle->input.push_back({bytes, ready_at});
    }
  }
  input_ready_.notify_all();
}

// The report is logged before fault or firmware handling, so Reports also lists forced failures,
// marked undelivered. Data beyond the frame is not recorded, yet the full length is returned.
int VirtualMouse::Write(HandleState& handle, ReportKind kind, const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  Side& side = SideOf(handle.identity);
  // Empty writes, writes on stale handles and writes to a pulled side fail without being recorded.
  if (!side.plugged || handle.generation != side.generation || length == 0) return -1;

  RecordedReport report;
  report.kind = kind;
  report.identity = handle.identity;
  std::copy_n(data, std::min(length, report.bytes.size()), report.bytes.begin());
  report.time = Clock::now();
  if (side.failing_writes != 0) {
    // A negative count is never decremented, so -1 fails every write. A positive count runs down
    // to zero. Example: FailWrites(cable, 2) fails the next two cable writes, and the third
    // succeeds.
    if (side.failing_writes > 0) --side.failing_writes;
    report.delivered = false;
    reports_.push_back(report);
    return -1;
  }
  reports_.push_back(report);
  if (!handle.vendor) return static_cast<int>(length);

  const std::span<const uint8_t> bytes(data, length);
  if (kind == ReportKind::kFeature) {
    firmware_.HandleFeature(bytes);
    return static_cast<int>(length);
  }
  const LinkKind link = handle.identity == Identity::kCable ? LinkKind::kCable : LinkKind::kReceiver;
  std::optional<ReportPayload> reply =
      firmware_.HandleOutput(link, bytes, Reachable(handle.identity), BatteryByte());
  if (!reply) return static_cast<int>(length);
  // The fault decides what the open vendor handles receive: the reply, nothing, the garbage bytes,
  // or the reply after slow_delay. The write itself succeeds in every case.
  switch (side.fault) {
    case ReplyFault::kNone:
      QueueInput(handle.identity, *reply, std::chrono::milliseconds(0));
      break;
    case ReplyFault::kNoReply:
      break;
    case ReplyFault::kGarbage:
      QueueInput(handle.identity, GarbageReply(), std::chrono::milliseconds(0));
      break;
    case ReplyFault::kSlow:
      QueueInput(handle.identity, *reply, side.slow_delay);
      break;
  }
  return static_cast<int>(length);
}

int VirtualMouse::Read(HandleState& handle, uint8_t* data, size_t length, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // A negative timeout waits without limit. Zero checks the queue once and returns 0 if nothing is
  // ready.
  const auto deadline =
      timeout_ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const Side& side = SideOf(handle.identity);
    // Checked on every pass, so the notify_all in SetPresence ends a blocked read with -1 once the
    // side is pulled.
    if (!side.plugged || handle.generation != side.generation) return -1;
    const auto now = Clock::now();
    if (!handle.input.empty() && handle.input.front().ready_at <= now) {
      // A shorter buffer gets the first length bytes, and the rest of that report is dropped.
      const size_t count = std::min(length, handle.input.front().bytes.size());
      std::copy_n(handle.input.front().bytes.begin(), count, data);
      handle.input.pop_front();
      return static_cast<int>(count);
    }
    if (now >= deadline) return 0;
    auto wake = deadline;
    // Waking at the head report's ready_at lets a delayed reply come out as soon as it is due,
    // with no other notification.
    if (!handle.input.empty()) wake = std::min(wake, handle.input.front().ready_at);
    input_ready_.wait_until(lock, wake);
  }
}

void VirtualMouse::CloseHandle(HandleState* handle) {
  std::lock_guard lock(mutex_);
  handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end());
}

}  // namespace corvid::emulator
