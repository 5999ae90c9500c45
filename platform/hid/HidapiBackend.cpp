/*
 * Adapts hidapi to the HID seam. HidapiDevice wraps an open hid_device and closes it when
 * destroyed. HidapiBackend initialises hidapi once for its own lifetime, copies enumeration
 * entries into plain structs, and answers the arrival check from the sysfs report descriptor.
 * Notifications come from a UdevMonitor that is built lazily, under a mutex, the first time they
 * are asked for. SystemHidBackend hands out one shared instance that is never freed.
 */
#include "platform/hid/HidapiBackend.h"

#include <hidapi/hidapi.h>

#include "platform/hotplug/ReportDescriptor.h"

namespace corvid::hid {
namespace {

class HidapiDevice : public HidDevice {
 public:
  explicit HidapiDevice(hid_device* device) : device_(device) {}
  // The handle passed to the constructor is owned by this wrapper, and destroying the wrapper
  // closes it.
  ~HidapiDevice() override { hid_close(device_); }

  int Write(const uint8_t* data, size_t length) override { return hid_write(device_, data, length); }
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    return hid_read_timeout(device_, data, length, timeout_ms);
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return hid_send_feature_report(device_, data, length);
  }

 private:
  hid_device* device_;
};

}  // namespace

// When hid_init fails, the hidapi calls below are skipped: Enumerate returns an empty list and
// Open returns nullptr.
HidapiBackend::HidapiBackend() : initialised_(hid_init() == 0) {}

HidapiBackend::~HidapiBackend() {
  // hid_exit runs only when hid_init succeeded.
  if (initialised_) hid_exit();
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate() {
  std::vector<HidDeviceInfo> found;
  if (!initialised_) return found;
  // Vendor and product ids of zero ask hidapi for every device.
  hid_device_info* list = hid_enumerate(0, 0);
  for (const hid_device_info* entry = list; entry; entry = entry->next) {
    HidDeviceInfo info;
    // A null path becomes an empty string, so the std::string is never built from a null pointer.
    info.path = entry->path ? entry->path : "";
    info.vid = entry->vendor_id;
    info.pid = entry->product_id;
    info.release_number = entry->release_number;
    info.usage_page = entry->usage_page;
    info.usage = entry->usage;
    info.interface_number = entry->interface_number;
    found.push_back(std::move(info));
  }
  // The list is freed only after every entry has been copied, so nothing returned points into it.
  hid_free_enumeration(list);
  return found;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path) {
  if (!initialised_) return nullptr;
  hid_device* device = hid_open_path(path.c_str());
  if (!device) return nullptr;
  return std::make_unique<HidapiDevice>(device);
}

bool HidapiBackend::ReadInterfaceUsages(const std::string& interface_name,
                                        std::vector<HidUsage>* usages) {
  std::vector<uint8_t> descriptor;
  // The interface name from a notification is a sysfs path, so the descriptor is read from sysfs
  // rather than by opening the device.
  if (!ReadSysfsReportDescriptor(interface_name, &descriptor)) return false;
  return ParseTopLevelCollections(descriptor, usages);
}

UdevMonitor& HidapiBackend::Monitor() {
  std::lock_guard lock(monitor_mutex_);
  // The mutex ensures that only one monitor is created when two threads ask for notifications at
  // the same time.
  if (!monitor_) monitor_ = std::make_unique<UdevMonitor>();
  return *monitor_;
}

int HidapiBackend::ChangeNotificationFd() { return Monitor().Fd(); }

std::vector<DeviceChange> HidapiBackend::TakeChanges() { return Monitor().Receive(); }

// Never destroyed, like the device set that holds it: a thread still scanning while the process
// exits must not copy a destroyed pointer. The system closes the hidraw nodes at exit.
std::shared_ptr<HidBackend> SystemHidBackend() {
  // This heap-held shared_ptr is never deleted, so copying it stays valid even during static
  // destruction.
  static const auto* const backend =
      new std::shared_ptr<HidBackend>(std::make_shared<HidapiBackend>());
  return *backend;
}

}  // namespace corvid::hid
