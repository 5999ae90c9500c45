/*
 * Sets up a libudev netlink monitor filtered to hidraw devices and drains its queued events
 * without blocking. Add and remove actions become DeviceChange records keyed by sysfs path. It
 * also reads an interface's report descriptor from sysfs for the arrival check.
 */
#include "platform/hotplug/UdevMonitor.h"

#include <libudev.h>
#include <poll.h>

#include <cstring>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid::hid {

UdevMonitor::UdevMonitor() {
  udev_ = udev_new();
  // If any setup step fails, fd_ stays at -1 and Receive returns nothing; objects that were
  // already created are released by the destructor.
  if (!udev_) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    return;
  }
  fd_ = udev_monitor_get_fd(monitor_);
}

UdevMonitor::~UdevMonitor() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

std::vector<DeviceChange> UdevMonitor::Receive() {
  std::vector<DeviceChange> changes;
  if (fd_ < 0) return changes;
  for (;;) {
    pollfd pfd{fd_, POLLIN, 0};
    // A poll with zero timeout ends the loop once no event is waiting, so the call never blocks.
    if (poll(&pfd, 1, 0) <= 0 || !(pfd.revents & POLLIN)) break;
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) break;
    const char* action = udev_device_get_action(device);
    const char* syspath = udev_device_get_syspath(device);
    if (action && syspath) {
      if (std::strcmp(action, "add") == 0) {
        changes.push_back({DeviceChangeKind::kArrival, syspath});
      } else if (std::strcmp(action, "remove") == 0) {
        changes.push_back({DeviceChangeKind::kRemoval, syspath});
      }
    }
    udev_device_unref(device);
  }
  return changes;
}

bool ReadSysfsReportDescriptor(const std::string& sysfs_path, std::vector<uint8_t>* descriptor) {
  std::string bytes;
  // The path is converted to wide text for ReadFileBytes, and any result other than a full read
  // counts as failure.
  if (ReadFileBytes(Utf8ToWide(sysfs_path + "/device/report_descriptor"), &bytes) != FileReadResult::kRead) return false;
  descriptor->assign(bytes.begin(), bytes.end());
  // An empty descriptor is also reported as failure.
  return !descriptor->empty();
}

}  // namespace corvid::hid
