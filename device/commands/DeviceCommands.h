#pragma once
// The device tasks' commands: each reads what it sends from the settings database (which
// the UI wrote first), builds the reports for the connection mode and sends them through
// the transport, keeping the protocol's pauses. Nothing here reads a setting back from the
// mouse: the database is the program's only record of what the mouse holds.

#include <cstdint>
#include <functional>

#include "device/ReportTransport.h"
#include "device/commands/MacroImage.h"
#include "store/SettingsStore.h"

namespace corvid {

class SettingsStore;

// The main window's state a command reads when it runs.
struct CommandContext {
  int32_t connection_mode = kModeNone;
  int32_t device_type = 0;
  int32_t profile = 0;          // current profile: the selected entry of the profile list
  int32_t fn_layer = 0;         // current function layer (keyboard family)
  int32_t selected_button = 0;  // the button selected on the button page
};

// What a command sent: reports handed to the transport and how many of those were written.
// A failed send is not repeated; the mouse keeps its old setting until it is sent again.
struct SendOutcome {
  int reports = 0;
  int delivered = 0;

  bool AllDelivered() const { return delivered == reports; }
  SendOutcome& operator+=(const SendOutcome& other) {
    reports += other.reports;
    delivered += other.delivered;
    return *this;
  }
};

// Protocol pauses.
inline constexpr int kProfileSwitchPauseMs = 1000;
inline constexpr int kMacroBlockPauseMs = 20;
inline constexpr int kKeyTablePauseMs = 50;
inline constexpr int kKeyboardResetFeaturePauseMs = 100;
inline constexpr int kKeyboardResetRetryPauseMs = 1600;

// Device types below this use the feature-report reset of the keyboard family.
inline constexpr int32_t kFeatureResetDeviceTypeLimit = 200;

// How a command waits out a protocol pause; empty means a real sleep. The worker passes its
// clock, so that tests on a manual clock do not sleep through a profile switch.
using ProtocolPause = std::function<void(int ms)>;

class DeviceCommands {
 public:
  DeviceCommands(ReportTransport& transport, SettingsStore& store, ProtocolPause pause = {});

  // The level named by dpi_index: one direct write, no reply. Nothing when the profile has
  // no rows for that level.
  SendOutcome SetDpiLevel(const CommandContext& context);
  // report_rate, with reply; nothing when the profile has no report_rate row.
  SendOutcome SetReportRate(const CommandContext& context);
  // The active profile (context.profile), with reply, then the mouse's 1000 ms to switch.
  SendOutcome SwitchDeviceProfile(const CommandContext& context);
  // Mouse: one reset report without reply, nothing when no connection reaches it. Keyboard
  // family: the feature or retry resets.
  SendOutcome RestoreFactoryDefaults(const CommandContext& context);

  // The selected button's stored function; nothing for a button without a row.
  SendOutcome SendButtonAssignment(const CommandContext& context);
  // Every stored button of the profile, in the order the database returns them.
  SendOutcome DownloadAllButtons(const CommandContext& context);
  // The six macro blocks of a Macro (value = macro id) or Shortcut (value = shortcut number).
  SendOutcome SendMacroBlocks(const CommandContext& context, int32_t button, int32_t type, int32_t value);
  // The keyboard family's macro and remap tables as feature reports.
  SendOutcome DownloadKeyTable(const CommandContext& context);

  // The image SendMacroBlocks sends (exposed for the exchange of tests and tools).
  MacroImage BuildButtonMacroImage(int32_t profile, int32_t button, int32_t type, int32_t value);

 private:
  SendOutcome SendAssignment(const CommandContext& context, const KeyAssignmentRecord& row);
  SendOutcome Send(std::optional<ReportFrame> frame, bool wait);
  void Pause(int ms) const;

  ReportTransport& transport_;
  SettingsStore& store_;
  ProtocolPause pause_;
};

// What the wake-up method choice did: whether it was stored, and what went to the receiver.
struct WakeUpOutcome {
  ConfigWrite stored = ConfigWrite::kFailed;
  SendOutcome sent;
};

// The wake-up method (UI thread): stored under profile 1 whatever the connection, then sent
// in the receiver form to the receiver (even while the mouse behind it sleeps) unless the
// cable is in use. Any method but 1 or 2 is neither stored nor sent, and a method that could
// not be stored is not sent either.
WakeUpOutcome SetWakeUpMethod(ReportTransport& transport, SettingsStore& store, int32_t connection_mode,
                              int32_t method);

}  // namespace corvid
