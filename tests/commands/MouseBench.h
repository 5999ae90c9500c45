#pragma once
// A device session as every front end wires it (device set, settings database, link and
// worker, not started) with the virtual mouse behind its device set, the shipped catalogue of
// the build's program folder, and a settings database with the three initial profiles in a
// temporary data folder: what the device commands and the worker run against in tests.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DeviceSession.h"
#include "device/DeviceSet.h"
#include "emulator/VirtualArrangement.h"
#include "emulator/VirtualMouse.h"
#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace corvid::testing {

inline constexpr int32_t kBenchDeviceType = 601;

// The session of a test: the build's program folder, English, and a data folder (with its
// db/) and settings file of the test's own.
inline SessionOptions TestSessionOptions(const TempDir& dir, WorkerEventSink* front_end = nullptr,
                                         WorkerClock* clock = nullptr) {
  std::filesystem::create_directories(dir.path() / "db");
  SessionOptions options;
  options.environment.program_folder = Utf8ToWide(CORVID_PROGRAM_DIR);
  options.environment.data_folder = Utf8ToWide(dir.path().string()) + L"/";
  options.environment.settings_file = Utf8ToWide((dir.path() / "registry.ini").string());
  options.environment.language_id = kLanguageEnglish;
  options.front_end = front_end;
  options.clock = clock;
  return options;
}

// Changes a test makes to the session's options before it is built (the live effects'
// sources, for instance).
using SessionCustomizer = std::function<void(SessionOptions&)>;

inline SessionOptions Customized(SessionOptions options, const SessionCustomizer& customize) {
  if (customize) customize(options);
  return options;
}

class MouseBench {
 public:
  explicit MouseBench(emulator::VirtualArrangement arrangement = emulator::VirtualArrangement::kCable,
                      WorkerEventSink* front_end = nullptr, WorkerClock* clock = nullptr,
                      const SessionCustomizer& customize = {})
      : session(Customized(TestSessionOptions(dir, front_end, clock), customize)),
        mouse(session.UseVirtualMouse(arrangement)),
        devices(session.Devices()),
        store(session.Store()) {
    session.LoadCatalogue();
    session.Link().RefreshDeviceList();  // the selector shows the mouse, whose profiles are made
    Rescan();
    session.OpenSettingsWithoutDevice();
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
  DeviceSession session;
  std::shared_ptr<emulator::VirtualMouse> mouse;
  DeviceSet& devices;
  SettingsStore& store;
};

// "OUT 00 08 F9 ..." with the 65 bytes: the line a report with these leading bytes makes.
inline std::string Line(const std::string& kind, const std::string& leading_hex) {
  std::string line = kind + " " + leading_hex;
  size_t count = (leading_hex.size() + 1) / 3;
  for (; count < 65; ++count) line += " 00";
  return line;
}

}  // namespace corvid::testing
