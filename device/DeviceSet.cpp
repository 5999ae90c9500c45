/*
 * Keeps a process-wide set of opened vendor HID collections that match catalogue registrations,
 * and routes every protocol exchange through one chosen record. RegisterMode fills the
 * registrations. ScanLocked turns matching enumerated devices into records and probes each one
 * with CheckOnline. The transport primitives find the current record (cached, of the current
 * device type, online, cable before receiver). They hold mutex_ and then that record's lock file
 * for the whole write and read. CloseLocked frees the records and the cache, and Rebuild does
 * close, scan and type reset in one hold of the lock.
 */
#include "device/DeviceSet.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <thread>

#include "platform/Text.h"
#include "platform/XdgDirs.h"

namespace corvid {
namespace {

using std::chrono::milliseconds;

// Protocol timing.
constexpr milliseconds kQueryWriteDelay{8};
constexpr milliseconds kReplyReadDelay{8};
constexpr milliseconds kRetryDelay{32};
constexpr milliseconds kCheckOnlineReadDelay{10};
// Reply time-out for Query and SendReportLocked; kListenTimeoutMs below serves Listen and
// CheckOnline.
constexpr int kReplyTimeoutMs = 100;
constexpr int kListenTimeoutMs = 10;

// Upper-cases each wide character with std::towupper in the current C locale, so device paths can
// be matched against the catalogue's interface text.
std::wstring UpperCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Sanitised names longer than this are cut to their last 100 characters plus "-" plus a
// 16-hex-digit hash. A 250-character name therefore becomes 117 characters.
constexpr size_t kLockNameLimit = 200;

// Reads whatever input is already waiting, so the next read is the answer to the next write
// and not a reply left over from an earlier exchange (hidraw gives every process that has
// the device open its own copy of each report).
void DiscardWaitingInput(hid::HidDevice& device) {
  ReportFrame stale{};
  // Stops at the first read that returns 0 or less. The cap of 64 ends the loop even if reports
  // keep arriving.
  for (int n = 0; n < 64 && device.ReadTimeout(stale.data(), stale.size(), 0) > 0; ++n) {
  }
}

}  // namespace

// Each byte outside A-Z, a-z, 0-9, "-", "." and "_" becomes "_", so "/dev/hidraw3" gives
// RuntimeFolder()/corvid-hid-_dev_hidraw3.lock. Each byte of a multibyte UTF-8 character is
// replaced separately.
std::wstring ExchangeLockPath(const std::string& device_path) {
  std::string name;
  for (char c : device_path) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_';
    name += safe ? c : '_';
  }
  if (name.size() > kLockNameLimit) {
    // Keep the distinctive end of a long path and tell paths apart by a hash of all of it.
    char hash[24];
    // %016zx pads the size_t hash to at least 16 hex digits; 24 bytes hold that and the
    // terminating NUL.
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(device_path));
    name = name.substr(name.size() - kLockNameLimit / 2) + "-" + hash;
  }
  return RuntimeFolder() + L"/corvid-hid-" + Utf8ToWide(name) + L".lock";
}

// One exchange's hold on a record's lock file.
class DeviceSet::Exchange {
 public:
  explicit Exchange(DeviceRecord& record)
      : lock_(record.exchange_lock),
        held_(!lock_.IsOpen() || lock_.Lock(kExchangeLockWait)) {}
  ~Exchange() { lock_.Unlock(); }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  bool Held() const { return held_; }

 private:
  // Refers into the record, so an Exchange must not outlive it; every use is scoped inside a hold
  // of mutex_.
  FileLock& lock_;
  bool held_;
};

// Never destroyed: the worker is not stopped before the process exits and may be between two
// exchanges then; it must find a closed set, not a destroyed lock and freed records. At exit
// the records are closed under the lock instead (an exchange in flight finishes first), and
// every later primitive reports failure until a refresh opens it again.
DeviceSet& DeviceSet::Instance() {
  // Initialized once, thread-safely, on first call. The nullptr backend makes BackendLocked create
  // the system backend lazily.
  static DeviceSet* const instance = [] {
    auto* created = new DeviceSet(nullptr);
    // At exit Instance() returns the same pointer, so the handler closes this set's records.
    std::atexit([] { Instance().CloseAllDevices(); });
    return created;
  }();
  return *instance;
}

DeviceSet::DeviceSet(std::shared_ptr<hid::HidBackend> backend) : backend_(std::move(backend)) {}

DeviceSet::~DeviceSet() { CloseAllDevices(); }

void DeviceSet::SetBackend(std::shared_ptr<hid::HidBackend> backend) {
  std::lock_guard lock(mutex_);
  // Records were opened through the old backend, so they are dropped before it is replaced.
  CloseLocked();
  backend_ = std::move(backend);
}

std::shared_ptr<hid::HidBackend> DeviceSet::Backend() const {
  std::lock_guard lock(mutex_);
  return BackendLocked();
}

// Callers must hold mutex_; backend_ is mutable so this const method can install the default.
std::shared_ptr<hid::HidBackend> DeviceSet::BackendLocked() const {
  // The system backend is only created when no other was installed, so a virtual-mouse run
  // never touches the real HID devices.
  if (!backend_) backend_ = hid::SystemHidBackend();
  return backend_;
}

void DeviceSet::RegisterMode(int32_t vid, int32_t pid, int32_t rev, const std::wstring& name,
                             int32_t device_type, int32_t mode, const std::wstring& hid_interface) {
  std::lock_guard lock(mutex_);
  registrations_.push_back({vid, pid, rev, name, device_type, mode, hid_interface});
}

// Linear search in registration order, so the first match wins. Callers hold mutex_; the returned
// pointer stays valid only until registrations_ grows.
const CatalogueRegistration* DeviceSet::FirstRegistration(int32_t vid, int32_t pid) const {
  for (const auto& registration : registrations_) {
    if (registration.vid == vid && registration.pid == pid) return &registration;
  }
  return nullptr;
}

void DeviceSet::ScanDevices() {
  std::lock_guard lock(mutex_);
  ScanLocked();
}

// Appends records without clearing; scanning an open set again adds a second record for each
// device already present.
void DeviceSet::ScanLocked() {
  const auto backend = BackendLocked();
  for (const hid::HidDeviceInfo& entry : backend->Enumerate()) {
    const CatalogueRegistration* registration = FirstRegistration(entry.vid, entry.pid);
    if (!registration) continue;
    // The catalogue's text is used as written: letters must be upper case in config.xml.
    const std::wstring path = UpperCase(Utf8ToWide(entry.path));
    // Only the path is upper-cased, not the interface text. An empty interface text matches every
    // path, since find returns 0.
    if (path.find(registration->hid_interface) == std::wstring::npos) continue;
    std::unique_ptr<hid::HidDevice> device = backend->Open(entry.path);
    if (!device) continue;
    // A collection rejected here is closed when device leaves scope at continue.
    if (entry.usage_page != hid::kVendorUsagePage || entry.usage != hid::kVendorUsage) continue;

    auto record = std::make_unique<DeviceRecord>();
    record->info.vid = entry.vid;
    record->info.pid = entry.pid;
    record->info.release_number = entry.release_number;
    record->info.device_type = registration->device_type;
    record->info.mode = registration->mode;
    record->info.path = entry.path;
    record->device = std::move(device);
    record->exchange_lock = FileLock::OnLockFile(ExchangeLockPath(entry.path));
    {
      // The braces release the lock file before the record is moved into records_. A lock not
      // obtained within kExchangeLockWait leaves the record offline.
      Exchange exchange(*record);
      record->info.online = exchange.Held() && CheckOnline(*record->device, registration->mode);
    }
    records_.push_back(std::move(record));
  }
  // The set counts as open even when nothing matched; primitives then fail for lack of a current
  // record.
  open_ = true;
}

void DeviceSet::CloseAllDevices() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void DeviceSet::CloseLocked() {
  // open_ is false only while records_ is empty, so returning early leaves nothing behind.
  if (!open_) return;
  open_ = false;
  // The cache points into a record: it must not outlive the records it was taken from.
  current_record_ = nullptr;
  records_.clear();
}

void DeviceSet::Rebuild() {
  std::lock_guard lock(mutex_);
  CloseLocked();
  ScanLocked();
  open_ = true;
  // With type 0, FirstTrafficRecord only finds records whose device_type is 0 until
  // SetCurrentDeviceType is called.
  current_device_type_ = 0;
  current_record_ = nullptr;
}

bool DeviceSet::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

int32_t DeviceSet::CurrentDeviceType() const {
  std::lock_guard lock(mutex_);
  return current_device_type_;
}

void DeviceSet::SetCurrentDeviceType(int32_t device_type) {
  std::lock_guard lock(mutex_);
  current_device_type_ = device_type;
  current_record_ = nullptr;
}

const DeviceSet::DeviceRecord* DeviceSet::FirstTrafficRecord() const {
  // The cable wins over the receiver when both reach the mouse.
  for (int32_t mode : {kModeCable, kModeReceiver}) {
    for (const auto& record : records_) {
      if (record->info.device_type == current_device_type_ && record->info.mode == mode &&
          record->info.online) {
        return record.get();
      }
    }
  }
  return nullptr;
}

DeviceSet::DeviceRecord* DeviceSet::CurrentRecordLocked() {
  if (!open_) return nullptr;
  // The cache is refilled only after SetCurrentDeviceType, Rebuild or CloseLocked clears it. A
  // record that Listen later marks offline stays current until then.
  if (!current_record_) current_record_ = const_cast<DeviceRecord*>(FirstTrafficRecord());
  return current_record_;
}

bool DeviceSet::HasCurrentDevice() {
  std::lock_guard lock(mutex_);
  return CurrentRecordLocked() != nullptr;
}

int32_t DeviceSet::ConnectionMode() const {
  std::lock_guard lock(mutex_);
  // Computed fresh instead of from the cache; a closed set has no records and gives kModeNone.
  const DeviceRecord* record = FirstTrafficRecord();
  return record ? record->info.mode : kModeNone;
}

// The index points into records_ and is valid only until the next close or rebuild. Arguments
// outside 0..65535 never equal the uint16 fields.
int DeviceSet::FindRecord(int32_t vid, int32_t pid) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->info.vid == vid && records_[i]->info.pid == pid) return static_cast<int>(i);
  }
  return -1;
}

int DeviceSet::FindOnlineRecord(int32_t vid, int32_t pid, int32_t mode) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < records_.size(); ++i) {
    const DeviceRecordInfo& info = records_[i]->info;
    if (info.vid == vid && info.pid == pid && info.mode == mode && info.online) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool DeviceSet::GetReleaseNumber(int index, uint16_t* release_number) const {
  std::lock_guard lock(mutex_);
  if (!open_ || index < 0 || static_cast<size_t>(index) >= records_.size()) return false;
  *release_number = records_[index]->info.release_number;
  return true;
}

size_t DeviceSet::RecordCount() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

std::vector<DeviceRecordInfo> DeviceSet::Records() const {
  std::lock_guard lock(mutex_);
  std::vector<DeviceRecordInfo> infos;
  // Copies under the lock, so callers get a snapshot without handles.
  for (const auto& record : records_) infos.push_back(record->info);
  return infos;
}

bool DeviceSet::HasRegistration(int32_t vid, int32_t pid) const {
  std::lock_guard lock(mutex_);
  return FirstRegistration(vid, pid) != nullptr;
}

std::wstring DeviceSet::RegisteredInterface(int32_t vid, int32_t pid) const {
  std::lock_guard lock(mutex_);
  const CatalogueRegistration* registration = FirstRegistration(vid, pid);
  return registration ? registration->hid_interface : std::wstring();
}

int32_t DeviceSet::RegisteredDeviceType(int32_t vid, int32_t pid) const {
  std::lock_guard lock(mutex_);
  const CatalogueRegistration* registration = FirstRegistration(vid, pid);
  return registration ? registration->device_type : 0;
}

int32_t DeviceSet::RegisteredMode(int32_t vid, int32_t pid) const {
  std::lock_guard lock(mutex_);
  const CatalogueRegistration* registration = FirstRegistration(vid, pid);
  return registration ? registration->mode : 0;
}

std::vector<CatalogueRegistration> DeviceSet::Registrations() const {
  std::lock_guard lock(mutex_);
  return registrations_;
}

// Called without mutex_. ScanLocked calls it inside an Exchange on a record not yet in records_.
// Cable frame: byte 0 is 0, byte 1 is 08, byte 2 is FD. Receiver frame: bytes 1-4 are the prefix,
// byte 5 is 09, byte 6 is FD. Any other mode sends an all-zero frame.
bool DeviceSet::CheckOnline(hid::HidDevice& device, int32_t mode) {
  ReportFrame query{};
  if (mode == kModeCable) {
    query[1] = kWiredMarker;
    query[2] = kCmdStatusQuery;
  } else if (mode == kModeReceiver) {
    std::copy(kReceiverPrefix.begin(), kReceiverPrefix.end(), query.begin() + 1);
    query[5] = kReceiverMarker;
    query[6] = kCmdStatusQuery;
  }
  // Fewer than two bytes written counts as failure.
  if (device.Write(query.data(), query.size()) < 2) return false;
  std::this_thread::sleep_for(kCheckOnlineReadDelay);
  ReportFrame reply{};
  const int read = device.ReadTimeout(reply.data(), reply.size(), kListenTimeoutMs);
  // Online means the reply's state byte is not kStateMouseOff.
  return read > 0 && reply[kReplyStateOffset] != 0;
}

// Transport primitives. Each holds the lock for its whole exchange: one exchange at a time
// per handle, and no refresh can free the handle underneath it. The record's lock file is
// held as well, for other processes.

bool DeviceSet::SendFeature(const ReportFrame& frame) {
  std::lock_guard lock(mutex_);
  DeviceRecord* record = CurrentRecordLocked();
  if (!record) return false;
  Exchange exchange(*record);
  if (!exchange.Held()) return false;
  return record->device->SendFeatureReport(frame.data(), frame.size()) > 0;
}

bool DeviceSet::Query(ReportPayload& payload) {
  std::lock_guard lock(mutex_);
  DeviceRecord* record = CurrentRecordLocked();
  if (!record) return false;
  Exchange exchange(*record);
  if (!exchange.Held()) return false;
  hid::HidDevice& device = *record->device;
  std::this_thread::sleep_for(kQueryWriteDelay);
  DiscardWaitingInput(device);
  ReportFrame buffer = FrameOf(payload);
  // buffer starts as report number 0 plus payload; the read then overwrites it from byte 0.
  if (device.Write(buffer.data(), buffer.size()) <= 0) return false;
  if (device.ReadTimeout(buffer.data(), buffer.size(), kReplyTimeoutMs) <= 0) return false;
  // Only reached after both the write and the read succeeded, so payload stays untouched on
  // failure.
  std::copy_n(buffer.begin(), kPayloadSize, payload.begin());
  return true;
}

bool DeviceSet::SendWithRetry(const ReportPayload& payload) {
  std::lock_guard lock(mutex_);
  DeviceRecord* record = CurrentRecordLocked();
  if (!record) return false;
  Exchange exchange(*record);
  if (!exchange.Held()) return false;
  const ReportFrame frame = FrameOf(payload);
  if (record->device->Write(frame.data(), frame.size()) > 0) return true;
  // mutex_ and the lock file stay held through the wait, so other exchanges block for it.
  std::this_thread::sleep_for(kRetryDelay);
  return record->device->Write(frame.data(), frame.size()) > 0;
}

bool DeviceSet::Listen(ReportPayload& buffer) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  if (DeviceRecord* record = CurrentRecordLocked()) {
    Exchange exchange(*record);
    // Only the current record is read; the lock must be held for the read to happen.
    return exchange.Held() && record->device->ReadTimeout(buffer.data(), buffer.size(), kListenTimeoutMs) > 0;
  }
  // Without a current record, records are tried in order; those whose lock is busy or that deliver
  // nothing are skipped. The first report read is returned, and if it has the reply signature, its
  // state byte updates that record's online flag.
  for (auto& record : records_) {
    Exchange exchange(*record);
    if (!exchange.Held()) continue;
    if (record->device->ReadTimeout(buffer.data(), buffer.size(), kListenTimeoutMs) <= 0) continue;
    if (HasReplySignature(buffer)) record->info.online = buffer[kReplyStateOffset] != 0;
    return true;
  }
  return false;
}

bool DeviceSet::SendReport(ReportFrame& frame, bool wait) {
  std::lock_guard lock(mutex_);
  DeviceRecord* record = CurrentRecordLocked();
  // Fails when no current record exists, which includes a closed set.
  return record && SendReportLocked(*record, frame, wait);
}

bool DeviceSet::SendToReceiver(ReportFrame& frame, bool wait) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  for (auto& record : records_) {
    // Ignores the online flag and the cached record. The first record of the current type in mode
    // 1 or 2 is used.
    if (record->info.device_type == current_device_type_ && IsReceiverMode(record->info.mode))
      return SendReportLocked(*record, frame, wait);
  }
  return false;
}

bool DeviceSet::SendReportLocked(DeviceRecord& record, ReportFrame& frame, bool wait) {
  Exchange exchange(record);
  if (!exchange.Held()) return false;
  hid::HidDevice& device = *record.device;
  if (device.Write(frame.data(), frame.size()) <= 0) return false;
  if (wait) {
    std::this_thread::sleep_for(kReplyReadDelay);
    // answer starts as a copy of the sent frame and the read's result is ignored. On a time-out
    // the frame comes back unchanged, and bytes the read does not fill keep their sent values.
    ReportFrame answer = frame;
    device.ReadTimeout(answer.data(), answer.size(), kReplyTimeoutMs);
    frame = answer;
  }
  return true;
}

}  // namespace corvid
