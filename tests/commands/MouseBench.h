#pragma once
// A virtual mouse behind a device set, and a settings database in a temporary folder with
// the three initial profiles: what the device commands and the worker run against in tests.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/DeviceSet.h"
#include "emulator/VirtualArrangement.h"
#include "emulator/VirtualMouse.h"
#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace corvid::testing {

inline constexpr int32_t kBenchDeviceType = 601;

inline void RegisterVirtualModes(DeviceSet& devices) {
  devices.RegisterMode(emulator::kVirtualVid, emulator::kCablePid, emulator::kVirtualRelease,
                       L"Ardenza V4 Max Gaming Mouse", kBenchDeviceType, kModeCable, L"");
  devices.RegisterMode(emulator::kVirtualVid, emulator::kReceiverPid, emulator::kVirtualRelease,
                       L"Ardenza V4 Max Gaming Mouse", kBenchDeviceType, kModeReceiver, L"");
}

class MouseBench {
 public:
  explicit MouseBench(emulator::VirtualArrangement arrangement = emulator::VirtualArrangement::kCable)
      : mouse(emulator::MakeVirtualMouse(arrangement)), devices(mouse->Backend()) {
    RegisterVirtualModes(devices);
    Rescan();
    std::filesystem::create_directories(dir.path() / "db");
    store.OpenDeviceDatabase(Utf8ToWide(dir.path().string() + "/"), L"bench");
    for (int i = 1; i <= 3; ++i) {
      ProfileRecord profile;
      profile.name = L"Profile " + std::to_wstring(i);
      store.AddProfile(profile);
      store.InsertDefaultConfig(i);
    }
    store.SetActiveProfile(1);
    mouse->ClearReports();  // the scan's status queries
  }

  // What the device-list refresh does to the set: rebuild, then the mouse type carries traffic.
  void Rescan() {
    devices.Rebuild();
    devices.SetCurrentDeviceType(kBenchDeviceType);
  }

  int32_t Mode() const { return devices.ConnectionMode(); }

  void SetConfig(int32_t profile, const std::wstring& key, const std::wstring& value) {
    store.SetConfigValue(profile, key, value);
  }

  int32_t AssignButton(int32_t profile, int32_t button, int32_t type, int32_t value, const std::wstring& desc = L"") {
    KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = button;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_desc = desc;
    return store.SetMouseKeyAssignment(row);
  }

  // A macro of (type, virtual key, delay) events.
  int32_t AddMacro(int32_t play_times, int32_t loop_type, const std::vector<std::array<int32_t, 3>>& events) {
    MacroRecord macro;
    macro.name = L"bench macro";
    macro.play_times = play_times;
    macro.loop_type = loop_type;
    macro.delay_type = 1;
    const int32_t id = store.AddMacroWithSettings(macro);
    std::vector<MacroEventRecord> records;
    int index = 0;
    for (const auto& [type, value, delay] : events) {
      MacroEventRecord e;
      e.macro_id = id;
      e.type = type;
      e.record_index = index++;
      e.value = value;
      e.delay_time = delay;
      records.push_back(e);
    }
    store.AddMacroEvents(records);
    return id;
  }

  // Every report the mouse received, as log lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& r : mouse->Reports()) lines.push_back(emulator::FormatReportLine(r));
    return lines;
  }

  // Reports of one command byte (wired or receiver form), skipping status queries.
  std::vector<emulator::RecordedReport> Sent() const {
    std::vector<emulator::RecordedReport> sent;
    for (const auto& r : mouse->Reports()) {
      const bool query = (r.bytes[1] == 0x08 && r.bytes[2] == kCmdStatusQuery) ||
                         (r.bytes[1] == 0xBB && r.bytes[6] == kCmdStatusQuery);
      if (!query) sent.push_back(r);
    }
    return sent;
  }

  TempDir dir;
  std::shared_ptr<emulator::VirtualMouse> mouse;
  DeviceSet devices;
  SettingsStore store;
};

// "OUT 00 08 F9 ..." with the 65 bytes: the line a report with these leading bytes makes.
inline std::string Line(const std::string& kind, const std::string& leading_hex) {
  std::string line = kind + " " + leading_hex;
  size_t count = (leading_hex.size() + 1) / 3;
  for (; count < 65; ++count) line += " 00";
  return line;
}

}  // namespace corvid::testing
