#pragma once
// Interface arrivals and removals of hidraw nodes, from libudev. Each change names the node by
// its sysfs device path, which carries the bus, vendor and product id ("0003:1209:0001.0004").

#include <string>
#include <vector>

#include "platform/hid/HidBackend.h"

struct udev;
struct udev_monitor;

namespace corvid::hid {

class UdevMonitor {
 public:
  UdevMonitor();
  ~UdevMonitor();
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  // Readable while events wait; -1 when no monitor could be set up (no udev, no netlink).
  int Fd() const { return fd_; }
  // Every event waiting now; never blocks. Actions other than add and remove are dropped.
  std::vector<DeviceChange> Receive();

 private:
  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
  int fd_ = -1;
};

// The report descriptor of the hidraw node whose sysfs path is given, from
// <path>/device/report_descriptor. False when it cannot be read.
bool ReadSysfsReportDescriptor(const std::string& sysfs_path, std::vector<uint8_t>* descriptor);

}  // namespace corvid::hid
