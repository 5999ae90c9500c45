#pragma once
// One row of the device catalogue (config.xml): a catalogued mouse in one connection mode.
// Rows are values; lookups take the first matching row.

#include <cstdint>
#include <string>

namespace corvid {

// The one boundary between the two device families: device types above 600 are the mouse
// family this program is built for, 600 and below select the keyboard-family variant.
inline constexpr int32_t kLastKeyboardDeviceType = 600;
inline constexpr int32_t kFirstMouseDeviceType = kLastKeyboardDeviceType + 1;
constexpr bool IsMouseDeviceType(int32_t device_type) { return device_type > kLastKeyboardDeviceType; }

struct DeviceModeEntry {
  std::wstring name;
  int32_t device_type = 0;
  std::wstring device_info;  // base name of the model's layout file
  int32_t mode = 0;          // connection mode: 0 cable, 2 receiver
  int32_t vid = 0;
  int32_t pid = 0;
  int32_t rev = 0;
  std::wstring desc;
  std::wstring hid_interface;  // text that occurs in the device path of the mode's interface
  bool connected = false;      // set by the device list refresh, cleared on removal
};

// Where the catalogue reader registers each catalogued mode, in document order. The device
// set implements it; keeping it an interface lets the catalogue stay below the device link.
class ModeRegistry {
 public:
  virtual ~ModeRegistry() = default;
  virtual void RegisterMode(int32_t vid, int32_t pid, int32_t rev, const std::wstring& name,
                            int32_t device_type, int32_t mode, const std::wstring& hid_interface) = 0;
};

}  // namespace corvid
