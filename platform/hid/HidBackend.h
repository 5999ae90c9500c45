#pragma once
// The HID seam: everything above it (the device set, the transport, the hot-plug handler)
// reaches devices only through these two interfaces, so the virtual mouse can stand in for
// hidapi without the rest of the program noticing.
//
// Counts follow hidapi: a negative count is an I/O error, 0 means nothing was transferred.
// Callers treat any count of zero or less as failure.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvid::hid {

inline constexpr uint16_t kVendorUsagePage = 0xFF02;
inline constexpr uint16_t kVendorUsage = 0x0002;
inline constexpr size_t kReportSize = 65;  // report number + 64 payload bytes

// One enumerated top-level collection.
struct HidDeviceInfo {
  std::string path;  // UTF-8; what Open takes
  uint16_t vid = 0;
  uint16_t pid = 0;
  uint16_t release_number = 0;  // bcdDevice: the firmware version
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  int interface_number = -1;
};

struct HidUsage {
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  bool operator==(const HidUsage&) const = default;
};

// An open collection. Closing is the destructor.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // Writes one output report; data[0] is the report number.
  virtual int Write(const uint8_t* data, size_t length) = 0;
  // Reads one input report, waiting at most timeout_ms (negative: wait without limit).
  // Returns the byte count, 0 on time-out, negative on error.
  virtual int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) = 0;
  // data[0] is the report number.
  virtual int SendFeatureReport(const uint8_t* data, size_t length) = 0;
};

enum class DeviceChangeKind { kArrival = 1, kRemoval = 2 };

// A device-interface notification. On Linux the interface name is the hidraw node's sysfs
// device path; it names the interface for matching and for the arrival check, which is not
// necessarily the same text as an enumeration path.
struct DeviceChange {
  DeviceChangeKind kind = DeviceChangeKind::kArrival;
  std::string interface_name;  // UTF-8, as received (not upper-cased)
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Every top-level collection present, in the system's order. Empty when the HID library
  // is unavailable.
  virtual std::vector<HidDeviceInfo> Enumerate() = 0;
  // nullptr when the path cannot be opened (gone, no permission, unknown).
  virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;

  // The arrival check: the top-level collection usages of the interface named by a
  // notification. False when the interface cannot be opened or its description read.
  virtual bool ReadInterfaceUsages(const std::string& interface_name,
                                   std::vector<HidUsage>* usages) = 0;

  // Device-change notifications. The descriptor becomes readable while changes are pending
  // (for poll/select in the UI loop); -1 when this backend cannot deliver notifications.
  // TakeChanges never blocks and returns the pending changes in arrival order.
  virtual int ChangeNotificationFd() = 0;
  virtual std::vector<DeviceChange> TakeChanges() = 0;
};

// The process-wide production backend (hidapi's hidraw backend plus a libudev monitor),
// created on first use.
std::shared_ptr<HidBackend> SystemHidBackend();

// True when one of the usages is the mouse's vendor collection (0xFF02 / 2).
bool HasVendorCollection(const std::vector<HidUsage>& usages);

}  // namespace corvid::hid
