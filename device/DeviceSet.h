#pragma once
// The process-wide set of opened mouse collections: which catalogued modes exist, which
// vendor collections the last scan opened, and which of them carries traffic.
//
// Every exchange with a device holds the set's lock from the first write to the last read, and
// a rebuild takes the same lock, so a refresh can never free a handle another thread is using.
// Handles therefore never leave the set; callers exchange through the transport primitives.
//
// Other processes may talk to the same mouse (the window and corvidctl at once). Each
// exchange therefore also holds an advisory lock on a file named after the device's path in
// the runtime folder (ExchangeLockPath), taken after the set's lock and given back at the end
// of the exchange. A process that cannot have it within kExchangeLockWait sends nothing and
// reports failure; a lock file that cannot be created (no usable runtime folder) leaves the
// exchange unguarded rather than impossible.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/DeviceModeEntry.h"
#include "device/ReportTransport.h"
#include "platform/FileLock.h"
#include "platform/hid/HidBackend.h"

namespace corvid {

// How long an exchange waits for another process's exchange with the same device. The
// longest single exchange takes about 110 ms.
inline constexpr std::chrono::milliseconds kExchangeLockWait{2000};

// <runtime folder>/corvid-hid-<device path with "/" and other unsafe bytes as "_">.lock
std::wstring ExchangeLockPath(const std::string& device_path);

struct CatalogueRegistration {
  int32_t vid = 0;
  int32_t pid = 0;
  int32_t rev = 0;  // stored, never used for matching
  std::wstring name;
  int32_t device_type = 0;
  int32_t mode = 0;
  std::wstring hid_interface;
};

// A record as callers may see it: everything but the handle.
struct DeviceRecordInfo {
  uint16_t vid = 0;
  uint16_t pid = 0;
  uint16_t release_number = 0;
  int32_t device_type = 0;
  int32_t mode = 0;
  bool online = false;
  std::string path;
};

class DeviceSet : public ModeRegistry, public ReportTransport {
 public:
  // The process-wide set, on the system HID backend unless another was installed. It outlives
  // the exit handlers: its records are closed at exit and it stays usable (closed) after.
  static DeviceSet& Instance();

  explicit DeviceSet(std::shared_ptr<hid::HidBackend> backend);
  ~DeviceSet() override;
  DeviceSet(const DeviceSet&) = delete;
  DeviceSet& operator=(const DeviceSet&) = delete;

  // Closes every record, then uses the new backend for all later scans and exchanges.
  void SetBackend(std::shared_ptr<hid::HidBackend> backend);
  std::shared_ptr<hid::HidBackend> Backend() const;

  // ModeRegistry: appends one registration per catalogued mode, in document order.
  void RegisterMode(int32_t vid, int32_t pid, int32_t rev, const std::wstring& name,
                    int32_t device_type, int32_t mode, const std::wstring& hid_interface) override;

  // Enumerates and opens the catalogued vendor collections, appending records; marks the set
  // open. Does not close existing records.
  void ScanDevices();
  // Closes and frees every record and marks the set closed; nothing when already closed.
  void CloseAllDevices();
  // CloseAllDevices + ScanDevices + current device type 0, as one step under the lock: what a
  // device-list refresh does.
  void Rebuild();
  bool IsOpen() const;

  // The device type whose records may carry traffic; setting it drops the cached current
  // device.
  int32_t CurrentDeviceType() const;
  void SetCurrentDeviceType(int32_t device_type);
  // Whether CurrentDevice would yield a handle (cable before receiver, online only).
  bool HasCurrentDevice();

  int32_t ConnectionMode() const override;
  int FindRecord(int32_t vid, int32_t pid) const;
  int FindOnlineRecord(int32_t vid, int32_t pid, int32_t mode) const;
  // False when the set is closed or the index is out of range.
  bool GetReleaseNumber(int index, uint16_t* release_number) const;
  size_t RecordCount() const;
  std::vector<DeviceRecordInfo> Records() const;

  // Registration lookups by identity: the first registration in catalogue order wins.
  bool HasRegistration(int32_t vid, int32_t pid) const;
  std::wstring RegisteredInterface(int32_t vid, int32_t pid) const;  // empty when absent
  int32_t RegisteredDeviceType(int32_t vid, int32_t pid) const;      // 0 when absent
  int32_t RegisteredMode(int32_t vid, int32_t pid) const;            // 0 when absent
  std::vector<CatalogueRegistration> Registrations() const;

  // Transport primitives on the current device; each sends nothing and fails while the set is
  // closed or has no current device.
  bool SendFeature(const ReportFrame& frame) override;
  bool Query(ReportPayload& payload) override;
  bool SendWithRetry(const ReportPayload& payload) override;
  bool Listen(ReportPayload& buffer) override;
  bool SendReport(ReportFrame& frame, bool wait) override;
  bool SendToReceiver(ReportFrame& frame, bool wait) override;

  // The status query sent straight to a freshly opened collection: true when it answered
  // with a non-zero state byte.
  static bool CheckOnline(hid::HidDevice& device, int32_t mode);

 private:
  struct DeviceRecord {
    DeviceRecordInfo info;
    std::unique_ptr<hid::HidDevice> device;
    FileLock exchange_lock;  // shared with other processes through the lock file
  };
  class Exchange;

  const CatalogueRegistration* FirstRegistration(int32_t vid, int32_t pid) const;
  std::shared_ptr<hid::HidBackend> BackendLocked() const;
  void ScanLocked();
  void CloseLocked();
  const DeviceRecord* FirstTrafficRecord() const;
  DeviceRecord* CurrentRecordLocked();
  bool SendReportLocked(DeviceRecord& record, ReportFrame& frame, bool wait);

  mutable std::mutex mutex_;
  mutable std::shared_ptr<hid::HidBackend> backend_;  // system backend when none installed
  bool open_ = false;
  std::vector<std::unique_ptr<DeviceRecord>> records_;
  std::vector<CatalogueRegistration> registrations_;
  int32_t current_device_type_ = 0;
  DeviceRecord* current_record_ = nullptr;  // cache of CurrentDevice; owned by records_
};

}  // namespace corvid
