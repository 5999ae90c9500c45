/*
 * Tracks which catalogued models are connected, decides what the main window shows, selects a
 * model's layout and database, and turns hot-plug notifications into worker tasks.
 * RefreshDeviceList marks connected rows and sets the selector's model; UpdateDeviceView then
 * reads that model and the device set's connection mode, calling SelectDevice when a mouse
 * answers. Arrival and removal handlers match interface names against catalogue rows under
 * catalogue_mutex_ and post scans. Atomic fields carry the results between the worker and UI
 * threads.
 */
#include "device/DeviceLink.h"

#include <cstdio>
#include <cwctype>

#include "device/worker/WorkerTask.h"
#include "platform/Text.h"

namespace corvid {
namespace {

std::wstring UpperCase(std::wstring text) {
  // Upper-cases each wide character on its own so matches are case-insensitive against upper-case
  // catalogue text and Hex4 output.
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring Hex4(int32_t value) {
  wchar_t text[16];
  // Zero-padded upper-case hex, e.g. 0x1A2 gives "01A2", matching upper-cased interface names.
  std::swprintf(text, 16, L"%04X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

// Keeps references only, so the device set, session state and host must outlive the link.
DeviceLink::DeviceLink(DeviceSet& devices, SessionState& session, DeviceLinkHost& host)
    : devices_(devices), session_(session), host_(host) {}

void DeviceLink::SetCatalogue(std::vector<DeviceModeEntry> rows) {
  // Flags are cleared on the caller's copy before locking, which keeps the critical section to the
  // move.
  for (auto& row : rows) row.connected = false;
  std::lock_guard lock(catalogue_mutex_);
  catalogue_ = std::move(rows);
}

std::vector<DeviceModeEntry> DeviceLink::Catalogue() const {
  std::lock_guard lock(catalogue_mutex_);
  return catalogue_;
}

std::wstring DeviceLink::SelectedDeviceInfo() const {
  std::lock_guard lock(catalogue_mutex_);
  return selected_device_info_;
}

std::vector<SelectorEntry> DeviceLink::RefreshDeviceList() {
  // Starts offline; a row with an online record sets it back to true below.
  online_ = false;
  devices_.Rebuild();
  // Resetting the selector leaves it without a model until a row is reported; every report
  // carries a state, and a reported state makes its model current.
  session_.selected_device_type = 0;

  std::vector<SelectorEntry> entries;
  {
    std::lock_guard lock(catalogue_mutex_);
    for (DeviceModeEntry& row : catalogue_) {
      SelectorEntry entry{row.device_type, kSelectorNotConnected};
      // A row found online is flagged connected; a row not found keeps its previous flag.
      if (devices_.FindOnlineRecord(row.vid, row.pid, row.mode) >= 0) {
        online_ = true;
        row.connected = true;
        entry.state = kSelectorConnected;
      }
      entries.push_back(entry);
    }
  }
  // The selector's model becomes the last catalogue row, connected or not, e.g. rows of types 3
  // and 7 select 7.
  if (!entries.empty()) session_.selected_device_type = entries.back().device_type;

  if (devices_.RecordCount() > 0) {
    // Any record at all counts as present and resets the current type to the first mouse type.
    current_device_type_ = kFirstMouseDeviceType;
    device_present_ = true;
  } else {
    device_present_ = false;
  }
  return entries;
}

DeviceViewState DeviceLink::UpdateDeviceView() {
  const int32_t selected_type = session_.selected_device_type;
  // Returns before clearing last_change_kind_, so a recorded change survives while no model is
  // selected.
  if (selected_type == 0) return DeviceViewState::kNoDevice;

  DeviceViewState state = DeviceViewState::kMouseOff;
  if (!IsMouseDeviceType(selected_type)) {
    state = DeviceViewState::kKeyboardFamily;
  } else if (!device_present_) {
    state = DeviceViewState::kNotConnected;
  } else {
    devices_.SetCurrentDeviceType(kFirstMouseDeviceType);
    connection_mode_ = devices_.ConnectionMode();
    switch (connection_mode_) {
      case kModeCable:
        SelectDevice();
        state = DeviceViewState::kMouseByCable;
        break;
      case kModeReceiverAlias:
      case kModeReceiver:
        // A receiver without an online device is not selected, so its database and layout stay
        // unopened.
        if (online_) {
          SelectDevice();
          state = DeviceViewState::kMouseByReceiver;
        } else {
          state = DeviceViewState::kReceiverNotAnswering;
        }
        break;
      default:
        state = DeviceViewState::kMouseOff;
        break;
    }
  }
  // Cleared on every path past the early return, after the view is decided.
  last_change_kind_ = DeviceChangeRecord::kNone;
  return state;
}

void DeviceLink::SelectDevice() {
  const int32_t selected_type = session_.selected_device_type;
  if (selected_type == 0) return;

  // The previous database is closed and the record cleared before the lookup, so a failed lookup
  // leaves neither open.
  host_.CloseSettingsDatabase();
  selected_record_ = -1;

  DeviceModeEntry row;
  int row_index = -1;
  {
    std::lock_guard lock(catalogue_mutex_);
    for (size_t i = 0; i < catalogue_.size(); ++i) {
      if (catalogue_[i].device_type == selected_type) {
        // The row is copied so that the host calls below run outside the lock.
        row = catalogue_[i];
        row_index = static_cast<int>(i);
        selected_device_info_ = row.device_info;
        break;
      }
    }
  }
  if (row_index >= 0) {
    selected_row_ = row_index;
    // Layout first, then database, then the record match; selected_row_ keeps its old value when
    // no row matches.
    host_.LoadDeviceLayout(row);
    host_.OpenDeviceDatabase(row.device_type);
    selected_record_ = devices_.FindRecord(row.vid, row.pid);
  }

  // Both tasks are posted even when no row matched.
  host_.PostTask(ToInt(WorkerTask::CheckFirmwareVersion));
  host_.PostTask(ToInt(WorkerTask::RefreshDeviceStatus));

  current_device_type_ = selected_type;
  host_.ResetProfileSelection();
}

void DeviceLink::HandleDeviceChange(const hid::DeviceChange& change) {
  // Change kinds other than arrival and removal are ignored.
  if (change.kind == hid::DeviceChangeKind::kArrival) {
    OnDeviceArrival(change.interface_name);
  } else if (change.kind == hid::DeviceChangeKind::kRemoval) {
    OnDeviceRemoval(change.interface_name);
  }
}

void DeviceLink::OnDeviceArrival(const std::string& interface_name) {
  const std::wstring name = UpperCase(Utf8ToWide(interface_name));
  int32_t device_type = 0;
  bool matched = false;
  {
    std::lock_guard lock(catalogue_mutex_);
    for (const DeviceModeEntry& row : catalogue_) {
      // The first row whose interface text appears in the name is taken; later rows are never
      // tried.
      if (name.find(row.hid_interface) != std::wstring::npos) {
        device_type = row.device_type;
        matched = true;
        break;
      }
    }
  }
  if (!matched) return;
  // The type is recorded even when the vendor check below fails and no scan is posted.
  last_change_device_type_ = device_type;

  // Only the first matching row is checked: the interface either is the vendor collection or
  // this notification is not the one that triggers the scan.
  std::vector<hid::HidUsage> usages;
  const auto backend = devices_.Backend();
  // Usages are read with the name as received, not the upper-cased copy.
  if (!backend->ReadInterfaceUsages(interface_name, &usages) || !hid::HasVendorCollection(usages)) {
    return;
  }
  last_change_kind_ = DeviceChangeRecord::kArrival;
  host_.PostTask(ToInt(WorkerTask::InitialScan));
}

void DeviceLink::OnDeviceRemoval(const std::string& interface_name) {
  const std::wstring name = UpperCase(Utf8ToWide(interface_name));
  int32_t device_type = 0;
  bool matched = false;
  {
    std::lock_guard lock(catalogue_mutex_);
    for (DeviceModeEntry& row : catalogue_) {
      // Only rows currently flagged connected can match a removal.
      if (!row.connected) continue;
      // Both the vendor and product ids must appear as four hex digits in the name.
      if (name.find(Hex4(row.vid)) == std::wstring::npos ||
          name.find(Hex4(row.pid)) == std::wstring::npos) {
        continue;
      }
      // The flag is cleared under the lock, so only the first matching notification posts a
      // rescan.
      row.connected = false;
      device_type = row.device_type;
      matched = true;
      break;
    }
  }
  if (!matched) return;
  last_change_device_type_ = device_type;
  last_change_kind_ = DeviceChangeRecord::kRemoval;
  host_.PostTask(ToInt(WorkerTask::Rescan));
}

int DeviceLink::ChangeNotificationFd() const { return devices_.Backend()->ChangeNotificationFd(); }

int DeviceLink::DispatchDeviceChanges() {
  // Takes every pending change at once and handles them in order; the count is returned.
  const auto changes = devices_.Backend()->TakeChanges();
  for (const auto& change : changes) HandleDeviceChange(change);
  return static_cast<int>(changes.size());
}

}  // namespace corvid
