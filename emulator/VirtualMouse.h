#pragma once
// The virtual mouse: the firmware model behind both USB identities (cable 1209:0001 and
// receiver 1209:0002, the pid.codes test identities), each with a mouse, a consumer-control and
// the vendor 0xFF02/2 collection. It plugs into the HID seam in place of hidapi, records every
// report it is sent, and can be unplugged, switched off behind the receiver, drained or
// charged, and told to misbehave. Every call is thread-safe: the worker sends while tests or
// the UI inspect.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/ReportFrame.h"
#include "emulator/MouseFirmware.h"
#include "platform/hid/HidBackend.h"

namespace corvid::emulator {

inline constexpr uint16_t kVirtualVid = 0x1209;
inline constexpr uint16_t kCablePid = 0x0001;
inline constexpr uint16_t kReceiverPid = 0x0002;
inline constexpr uint16_t kVirtualRelease = 0x0104;

enum class Identity { kCable = 0, kReceiver = 1 };

enum class ReportKind { kOut, kFeature };

struct RecordedReport {
  ReportKind kind = ReportKind::kOut;
  Identity identity = Identity::kCable;
  ReportFrame bytes{};  // report number first; shorter writes are zero-padded
  std::chrono::steady_clock::time_point time;
  bool delivered = true;  // false when the write was made to fail
};

// One log line: "OUT" or "FEATURE", a blank, the 65 bytes as upper-case hex pairs separated by
// single blanks.
std::string FormatReportLine(const RecordedReport& report);

enum class ReplyFault {
  kNone,
  kNoReply,  // takes every write, answers nothing
  kGarbage,  // answers with bytes that are no status reply
  kSlow,     // answers after the slow-reply delay
};

struct CollectionInfo {
  Identity identity;
  hid::HidUsage usage;
  std::string path;  // doubles as the interface name of its notifications
};

class VirtualMouse : public std::enable_shared_from_this<VirtualMouse> {
 public:
  // Nothing plugged in, mouse switched on, battery 80 %.
  static std::shared_ptr<VirtualMouse> Create();

  // The HID seam of this mouse; install it in a DeviceSet.
  std::shared_ptr<hid::HidBackend> Backend();

  // Plugging raises one arrival notification per collection, pulling one removal each;
  // handles opened before a pull fail from then on. Attach/Detach change presence silently,
  // as devices that were there before the program started.
  void Plug(Identity identity);
  void Pull(Identity identity);
  void Attach(Identity identity);
  void Detach(Identity identity);
  bool IsPlugged(Identity identity) const;

  // The mouse behind the receiver; with the cable in, the mouse is always reachable by cable.
  void SetMouseOn(bool on);
  bool MouseOn() const;
  void SetBattery(int percent);
  // While charging the battery byte reads 0xFF, which hosts do not show as a level.
  void SetCharging(bool charging);

  // Faults, per identity.
  void SetReplyFault(Identity identity, ReplyFault fault,
                     std::chrono::milliseconds slow_delay = std::chrono::milliseconds(150));
  // The next `count` writes and feature reports fail with an I/O error (-1: all from now on,
  // 0: none).
  void FailWrites(Identity identity, int count);
  // Enumerated but cannot be opened: a device that vanishes between enumeration and open.
  void SetOpenFails(Identity identity, bool fails);
  // The mouse pushes a status report to every open vendor handle of the identity.
  void PushStatusReport(Identity identity);

  // Inspection.
  std::vector<RecordedReport> Reports() const;
  void ClearReports();
  FirmwareModel Model() const;
  std::vector<CollectionInfo> Collections(Identity identity) const;
  std::string VendorPath(Identity identity) const;
  int OpenHandleCount() const;

 private:
  class Bus;
  class Handle;
  friend class Bus;
  friend class Handle;

  struct Pending {
    ReportPayload bytes{};
    std::chrono::steady_clock::time_point ready_at;
  };
  struct HandleState {
    Identity identity;
    bool vendor = false;
    unsigned generation = 0;
    std::deque<Pending> input;
  };
  struct Side {
    bool plugged = false;
    unsigned generation = 0;  // bumped on every pull: older handles are dead
    ReplyFault fault = ReplyFault::kNone;
    std::chrono::milliseconds slow_delay{150};
    int failing_writes = 0;
    bool open_fails = false;
  };

  VirtualMouse();
  Side& SideOf(Identity identity) { return sides_[static_cast<int>(identity)]; }
  const Side& SideOf(Identity identity) const { return sides_[static_cast<int>(identity)]; }
  bool Reachable(Identity identity) const;  // under mutex_
  uint8_t BatteryByte() const;              // under mutex_
  void QueueInput(Identity identity, const ReportPayload& bytes,
                  std::chrono::milliseconds delay);  // under mutex_
  void Notify(Identity identity, hid::DeviceChangeKind kind);
  void SetPresence(Identity identity, bool plugged, bool notify);

  // Handle operations (called by Handle).
  int Write(HandleState& handle, ReportKind kind, const uint8_t* data, size_t length);
  int Read(HandleState& handle, uint8_t* data, size_t length, int timeout_ms);
  void CloseHandle(HandleState* handle);

  mutable std::mutex mutex_;
  std::condition_variable input_ready_;
  Side sides_[2];
  bool mouse_on_ = true;
  int battery_ = 80;
  bool charging_ = false;
  MouseFirmware firmware_;
  std::vector<RecordedReport> reports_;
  std::vector<HandleState*> handles_;
  std::vector<hid::DeviceChange> changes_;
  int change_fd_ = -1;  // eventfd, readable while changes_ is not empty

 public:
  ~VirtualMouse();
};

}  // namespace corvid::emulator
