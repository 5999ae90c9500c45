/*
 * Sends the stored settings of the current profile to the device. Each public command reads its
 * values from the SettingsStore and asks a builder for frames in the form of the connection mode.
 * It hands them to the transport and sums one SendOutcome per report, so a failure is counted but
 * never stops the remaining reports. Builders return an empty optional for a mode without a form,
 * and Send turns that into a zero outcome instead of a report. Protocol pauses go through Pause,
 * so an injected clock can stand in for real sleeps. SetWakeUpMethod is a free function that sends
 * only after a successful store.
 */
#include "device/commands/DeviceCommands.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "catalogue/DeviceModeEntry.h"
#include "device/commands/PerformanceCommands.h"
#include "keys/KeyFunction.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

// Macro and Shortcut rows become multi-report macro blocks instead of a one-byte button function;
// DownloadKeyTable also uses this test to keep them out of the remap table.
bool IsBlockFunction(int32_t type) {
  return type == ToInt(KeyFunctionType::Macro) || type == ToInt(KeyFunctionType::Shortcut);
}

// The keyboard family's retry-path reset: the receiver prefix followed by six 0xAA, then the
// prefix alone.
ReportPayload KeyboardResetPayload(bool arm) {
  // The payload starts zeroed, so the disarm form (arm false) is the prefix followed by zeros, not
  // by leftover 0xAA bytes.
  ReportPayload payload{};
  std::copy(kReceiverPrefix.begin(), kReceiverPrefix.end(), payload.begin());
  if (arm) std::fill_n(payload.begin() + kReceiverPrefix.size(), 6, 0xAA);
  return payload;
}

ReportFrame KeyboardFeatureReset() {
  ReportFrame frame{};
  frame[0] = kKeyboardFeatureReportNumber;
  frame[1] = 0xF0;
  frame[2] = 0xAA;
  return frame;
}

// Each call stands for one report, so summing with += gives reports tried against reports written;
// three calls with one failure add up to {3, 2}.
SendOutcome Counted(bool delivered) { return {1, delivered ? 1 : 0}; }

}  // namespace

DeviceCommands::DeviceCommands(ReportTransport& transport, SettingsStore& store, ProtocolPause pause)
    : transport_(transport), store_(store), pause_(std::move(pause)) {}

// With no injected pause the calling thread really sleeps, so a 1000 ms profile switch blocks it
// for a full second.
void DeviceCommands::Pause(int ms) const {
  if (pause_) pause_(ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// An empty frame yields {0, 0}, which AllDelivered reports as true because 0 equals 0.
SendOutcome DeviceCommands::Send(std::optional<ReportFrame> frame, bool wait) {
  if (!frame) return {};
  return Counted(transport_.SendReport(*frame, wait));
}

// A profile without the rows (one added after the initial three, or a closed store) has no
// value to send: sending 0 in its place would change the mouse to something nobody chose.
SendOutcome DeviceCommands::SetDpiLevel(const CommandContext& context) {
  // The three per-level keys are derived from the stored index, so index 2 reads the group-2 dpi,
  // rgb and colour rows of the same profile.
  const auto index = FindConfigInt(store_, context.profile, kConfigDpiIndex);
  if (!index) return {};
  const auto dpi = FindConfigInt(store_, context.profile, DpiGroupValueKey(*index));
  const auto colour = FindConfigInt(store_, context.profile, DpiGroupRgbKey(*index));
  const auto colour_index = FindConfigInt(store_, context.profile, DpiColorValueKey(*index));
  // One missing row cancels the whole command; no field is sent with a default value.
  if (!dpi || !colour || !colour_index) return {};
  DpiLevel level;
  level.level = *index;
  level.dpi = *dpi;
  // The stored int keeps its bit pattern as uint32; the builder uses only its low three bytes as
  // R, G and B.
  level.colour = static_cast<uint32_t>(*colour);
  level.colour_index = *colour_index;
  return Send(BuildDpiLevelCommand(context.connection_mode, level), false);
}

SendOutcome DeviceCommands::SetReportRate(const CommandContext& context) {
  const auto rate = FindConfigInt(store_, context.profile, kConfigReportRate);
  if (!rate) return {};
  return Send(BuildReportRateCommand(context.connection_mode, *rate), true);
}

SendOutcome DeviceCommands::SwitchDeviceProfile(const CommandContext& context) {
  if (!IsMouseConnectionMode(context.connection_mode)) return {};
  const SendOutcome sent = Send(BuildActiveProfileCommand(context.connection_mode, context.profile), true);
  // The pause runs whether or not the send succeeded, so the mouse always gets its switch time
  // before the next task.
  Pause(kProfileSwitchPauseMs);
  return sent;
}

SendOutcome DeviceCommands::RestoreFactoryDefaults(const CommandContext& context) {
  // A mouse that a connection reaches gets one reset report, sent without waiting for a reply.
  if (IsMouseConnectionMode(context.connection_mode)) return Send(BuildFactoryResetCommand(context.connection_mode), false);
  // A mouse that no connection reaches (its receiver alone, the mouse asleep) gets nothing:
  // the keyboard family's resets below would only go nowhere, slowly.
  if (IsMouseDeviceType(context.device_type)) return {};

  SendOutcome sent;
  // Device types below 200 get one feature report and a 100 ms pause; higher types get the
  // two-step retry reset.
  if (context.device_type < kFeatureResetDeviceTypeLimit) {
    sent += Counted(transport_.SendFeature(KeyboardFeatureReset()));
    Pause(kKeyboardResetFeaturePauseMs);
    return sent;
  }
  // The armed payload goes first, then 1600 ms, then the prefix alone; the outcome counts both, so
  // one failed step gives {2, 1}.
  sent += Counted(transport_.SendWithRetry(KeyboardResetPayload(true)));
  Pause(kKeyboardResetRetryPauseMs);
  sent += Counted(transport_.SendWithRetry(KeyboardResetPayload(false)));
  return sent;
}

SendOutcome DeviceCommands::SendButtonAssignment(const CommandContext& context) {
  KeyAssignmentRecord row;
  // A false return means the button has no stored row, and nothing is sent.
  if (!store_.GetMouseKeyAssignment(context.profile, context.selected_button, row)) return {};
  return SendAssignment(context, row);
}

SendOutcome DeviceCommands::DownloadAllButtons(const CommandContext& context) {
  std::vector<KeyAssignmentRecord> rows;
  store_.LoadMouseKeyAssignments(context.profile, rows);
  SendOutcome sent;
  // Buttons are sent one after another; a failed button is counted and the loop goes on with the
  // next row.
  for (const auto& row : rows) sent += SendAssignment(context, row);
  return sent;
}

SendOutcome DeviceCommands::SendAssignment(const CommandContext& context, const KeyAssignmentRecord& row) {
  // Block functions go through SendMacroBlocks, which sends only on mouse connection modes; every
  // other row becomes a single button command carrying the low byte of macro_value.
  if (IsBlockFunction(row.macro_type)) return SendMacroBlocks(context, row.key_code, row.macro_type, row.macro_value);
  return Send(BuildButtonCommand(context.connection_mode, context.profile, row.key_code, row.macro_value), true);
}

MacroImage DeviceCommands::BuildButtonMacroImage(int32_t profile, int32_t button, int32_t type, int32_t value) {
  // A shortcut takes loop type 0 and play count 1, with each of its events at 10 ms.
  if (type == ToInt(KeyFunctionType::Shortcut)) return BuildMacroImage(profile, button, 0, 1, EncodeShortcutEvents(value));

  // A macro whose row is gone still sends its remaining events, with play count 0.
  MacroRecord macro;
  // The events are loaded even when GetMacro fails; only loop type and play count fall back to 0.
  const bool found = store_.GetMacro(value, macro);
  std::vector<MacroEventRecord> records;
  store_.LoadMacroEvents(value, records);
  return BuildMacroImage(profile, button, found ? macro.loop_type : 0, found ? macro.play_times : 0,
                         EncodeMacroEvents(records));
}

SendOutcome DeviceCommands::SendMacroBlocks(const CommandContext& context, int32_t button, int32_t type,
                                            int32_t value) {
  // Outside a mouse connection mode no image is built and nothing is sent.
  if (!IsMouseConnectionMode(context.connection_mode)) return {};
  const MacroImage image = BuildButtonMacroImage(context.profile, button, type, value);
  SendOutcome sent;
  for (auto& frame : BuildMacroBlockCommands(context.connection_mode, image)) {
    sent += Counted(transport_.SendReport(frame, true));
    // The pause follows every block, including the last, so six blocks cost 6 × 20 = 120 ms.
    Pause(kMacroBlockPauseMs);
  }
  return sent;
}

SendOutcome DeviceCommands::DownloadKeyTable(const CommandContext& context) {
  std::vector<KeyAssignmentRecord> rows;
  // Rows are those of the current profile and function layer.
  store_.LoadKeyAssignments(context.profile, context.fn_layer, rows);

  std::vector<KeyMacroBlock> blocks;
  // Macro blocks are collected before shortcut blocks, so when the area's block limit is reached,
  // shortcuts are the ones cut.
  for (const auto& row : rows) {
    if (row.macro_type != ToInt(KeyFunctionType::Macro)) continue;
    int32_t play_times = 1;
    // If the store has no play count, the macro is played once.
    if (!store_.GetMacroPlayTimes(row.macro_value, play_times)) play_times = 1;
    std::vector<MacroEventRecord> records;
    store_.LoadMacroEvents(row.macro_value, records);
    // The key code keeps only its low byte, and the play count is held to 1..255, so 0 becomes 1
    // and 300 becomes 255.
    blocks.push_back({static_cast<uint8_t>(row.key_code & 0xFF), static_cast<uint8_t>(std::clamp(play_times, 1, 255)),
                      EncodeMacroEvents(records)});
  }
  for (const auto& row : rows) {
    if (row.macro_type != ToInt(KeyFunctionType::Shortcut)) continue;
    blocks.push_back({static_cast<uint8_t>(row.key_code & 0xFF), 1, EncodeShortcutEvents(row.macro_value)});
  }
  std::vector<std::pair<uint8_t, uint8_t>> remaps;
  for (const auto& row : rows) {
    // Factory functions and block functions stay out; every other row becomes a (key code,
    // function code) pair of low bytes.
    if (row.macro_type == ToInt(KeyFunctionType::FactoryFunction) || IsBlockFunction(row.macro_type)) continue;
    remaps.emplace_back(static_cast<uint8_t>(row.key_code & 0xFF), static_cast<uint8_t>(row.macro_value & 0xFF));
  }

  const KeyTableReports reports = BuildKeyTableReports(blocks, remaps);
  SendOutcome sent;
  // The macro table goes out as start, 16 slot reports (768 bytes / 6 per slot / 8 per report) and
  // end, then the pause, then the remap table's three reports: 21 feature reports in all.
  for (const auto& frame : reports.macro_table) sent += Counted(transport_.SendFeature(frame));
  Pause(kKeyTablePauseMs);
  for (const auto& frame : reports.remap_table) sent += Counted(transport_.SendFeature(frame));
  return sent;
}

WakeUpOutcome SetWakeUpMethod(ReportTransport& transport, SettingsStore& store, int32_t connection_mode,
                              int32_t method) {
  // The outcome starts as not stored and nothing sent, and returns that way on every early exit.
  WakeUpOutcome outcome;
  // Anything but 1 or 2 (a combo left without a selection) would go out as method 0xFF.
  if (method < kFirstWakeUpMethod || method > kLastWakeUpMethod) return outcome;
  // The method is stored before anything is sent, so a failed store means no report reaches the
  // receiver.
  outcome.stored = StoreWakeupMethod(store, method);
  if (outcome.stored != ConfigWrite::kStored) return outcome;
  auto frame = BuildWakeUpMethodCommand(connection_mode, method);
  // The cable mode has no form: the method stays stored but nothing is sent.
  if (!frame) return outcome;
  // Through the receiver, which keeps the method, even while the mouse sleeps: that is when
  // the choice is offered.
  outcome.sent = Counted(transport.SendToReceiver(*frame, true));
  return outcome;
}

}  // namespace corvid
