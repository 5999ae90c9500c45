#pragma once
// The production HID backend: hidapi's hidraw backend for enumeration and I/O, libudev for
// hot-plug notifications and sysfs for the arrival check's report descriptor.

#include <memory>
#include <mutex>

#include "platform/hid/HidBackend.h"
#include "platform/hotplug/UdevMonitor.h"

namespace corvid::hid {

class HidapiBackend : public HidBackend {
 public:
  HidapiBackend();
  ~HidapiBackend() override;

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;
  bool ReadInterfaceUsages(const std::string& interface_name,
                           std::vector<HidUsage>* usages) override;
  int ChangeNotificationFd() override;
  std::vector<DeviceChange> TakeChanges() override;

 private:
  UdevMonitor& Monitor();

  bool initialised_ = false;
  std::mutex monitor_mutex_;
  std::unique_ptr<UdevMonitor> monitor_;  // created when notifications are first asked for
};

}  // namespace corvid::hid
