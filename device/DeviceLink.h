#pragma once
// The program's side of the device link: the device state other parts read, the device-list
// refresh and the view decision that follows it, model selection, and the hot-plug handlers
// that turn interface arrivals and removals into rescans.
//
// Refresh, view update and selection run on the worker; the hot-plug handlers run on the UI
// thread. The catalogue rows' connected flags are written by both and sit behind one lock;
// the other state fields are single values read across threads. The link shows nothing: it
// returns what it decided, and the worker reports it as an event. What it asks the front end
// (the model shown in the device selector) it reads from the session state.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/DeviceModeEntry.h"
#include "device/DeviceSet.h"
#include "device/SessionState.h"
#include "device/view/DeviceLinkHost.h"
#include "device/view/DeviceView.h"
#include "platform/hid/HidBackend.h"

namespace corvid {

enum class DeviceChangeRecord { kNone = 0, kArrival = 1, kRemoval = 2 };

class DeviceLink {
 public:
  DeviceLink(DeviceSet& devices, SessionState& session, DeviceLinkHost& host);

  // The catalogue rows, in catalogue order (connected flags are reset to false).
  void SetCatalogue(std::vector<DeviceModeEntry> rows);
  std::vector<DeviceModeEntry> Catalogue() const;

  // Worker operations. The refresh returns what the device selector is told, one entry per
  // catalogue row, and leaves the selector's model (session state) on the last row reported;
  // the view update returns the state the main window shows.
  std::vector<SelectorEntry> RefreshDeviceList();
  DeviceViewState UpdateDeviceView();
  void SelectDevice();

  // Hot-plug (UI thread). Upper-cases a copy of the interface name for matching; the arrival
  // check is made on the name as received.
  void HandleDeviceChange(const hid::DeviceChange& change);
  void OnDeviceArrival(const std::string& interface_name);
  void OnDeviceRemoval(const std::string& interface_name);
  // The UI loop polls this descriptor and calls DispatchDeviceChanges when it is readable;
  // -1 when the backend delivers no notifications. Returns the number of changes handled.
  int ChangeNotificationFd() const;
  int DispatchDeviceChanges();

  // Device state.
  bool DevicePresent() const { return device_present_; }
  bool Online() const { return online_; }
  void SetOnline(bool online) { online_ = online; }
  int32_t ConnectionMode() const { return connection_mode_; }
  void SetConnectionMode(int32_t mode) { connection_mode_ = mode; }
  int32_t CurrentDeviceType() const { return current_device_type_; }
  int SelectedRecord() const { return selected_record_; }
  int SelectedRow() const { return selected_row_; }  // catalogue index, -1 before selection
  std::wstring SelectedDeviceInfo() const;
  DeviceChangeRecord LastChangeKind() const { return last_change_kind_; }
  int32_t LastChangeDeviceType() const { return last_change_device_type_; }

 private:
  DeviceSet& devices_;
  SessionState& session_;
  DeviceLinkHost& host_;

  mutable std::mutex catalogue_mutex_;
  std::vector<DeviceModeEntry> catalogue_;
  std::wstring selected_device_info_;  // under catalogue_mutex_

  std::atomic<bool> device_present_{false};
  std::atomic<bool> online_{false};
  std::atomic<int32_t> connection_mode_{kModeNone};
  std::atomic<int32_t> current_device_type_{0};
  std::atomic<int> selected_record_{-1};
  std::atomic<int> selected_row_{-1};
  std::atomic<DeviceChangeRecord> last_change_kind_{DeviceChangeRecord::kNone};
  std::atomic<int32_t> last_change_device_type_{0};
};

}  // namespace corvid
