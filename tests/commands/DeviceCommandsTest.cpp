/*
 * Drives DeviceCommands and the free wake-up functions against a MouseBench. The bench pairs a
 * device list and a config store with an emulated mouse, which records the reports it receives as
 * direction-and-hex lines and keeps a model of what it has been told. Each test seeds the store
 * with config values, button rows, macros or raw SQL rows, builds a CommandContext with ContextFor
 * and calls one command. It then checks the SendOutcome counts, the exact lines and the emulated
 * mouse's state. The cases cover cable, receiver and both-connected arrangements, a receiver whose
 * mouse is off, failing or pulled transports, and missing, unreadable or closed stored data.
 */
#include "device/commands/DeviceCommands.h"

#include <gtest/gtest.h>

#include "commands/MouseBench.h"
#include "keys/KeyFunction.h"

#include <sqlite3.h>

#include <chrono>

namespace corvid {
namespace {

using emulator::Identity;
using emulator::ReportKind;
using emulator::VirtualArrangement;
using testing::Line;
using testing::MouseBench;

// KeyFunctionType values as the integers that assignment and keyboard rows store in their type
// column, as AssignButton and InsertKeyRow take them.
constexpr int32_t kMacro = ToInt(KeyFunctionType::Macro);
constexpr int32_t kShortcut = ToInt(KeyFunctionType::Shortcut);
constexpr int32_t kMedia = ToInt(KeyFunctionType::MediaFunction);
constexpr int32_t kKey = ToInt(KeyFunctionType::KeyboardKey);
constexpr int32_t kMouse = ToInt(KeyFunctionType::MouseFunction);

// Builds the context a command reads: the bench's current connection mode, the bench device type,
// and a profile and selected button that default to profile 1 and button 0.
CommandContext ContextFor(const MouseBench& bench, int32_t profile = 1, int32_t button = 0) {
  CommandContext context;
  context.connection_mode = bench.Mode();
  context.device_type = testing::kBenchDeviceType;
  context.profile = profile;
  context.selected_button = button;
  return context;
}

TEST(SetDpiLevel, SendsTheStoredLevelInTheFormOfTheConnection) {
  const struct {
    VirtualArrangement arrangement;
    std::string line;
  } cases[] = {
      {VirtualArrangement::kCable, Line("OUT", "00 08 F9 02 02 17 00 00 FF")},
      {VirtualArrangement::kReceiver, Line("OUT", "00 BB AA 99 88 09 F9 02 02 18 00 00 FF")},
      {VirtualArrangement::kBoth, Line("OUT", "00 08 F9 02 02 17 00 00 FF")},
  };
  // Each arrangement gets a fresh bench, so lines and mouse state do not carry over. The cable and
  // both-connected cases expect the same line, so with both plugged in the command goes the
  // cable's way.
  for (const auto& c : cases) {
    MouseBench bench(c.arrangement);
    bench.SetConfig(1, kConfigDpiIndex, L"2");  // level 2 keeps its defaults: 2400, blue, colour 2
    DeviceCommands commands(bench.devices, bench.store);
    const SendOutcome sent = commands.SetDpiLevel(ContextFor(bench));
    EXPECT_EQ(sent.reports, 1);
    EXPECT_TRUE(sent.AllDelivered());
    EXPECT_EQ(bench.Lines(), std::vector<std::string>{c.line});
    // The mouse model now holds 2400 for level 2, the stored default named in the comment above.
    const auto model = bench.mouse->Model();
    const auto* profile = model.Profile(1);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->dpi_levels[2].dpi, 2400);
  }
}

// 150 is not one of the table's values and 'fast' cannot be read, and both expected lines carry
// the same step. The two lines differ only in their seventh byte, after the colour text is
// emptied.
TEST(SetDpiLevel, ValuesOutsideTheTableAndUnreadableTextSendStepZero) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  bench.SetConfig(1, kConfigDpiIndex, L"0");
  bench.SetConfig(1, DpiGroupValueKey(0), L"150");
  commands.SetDpiLevel(ContextFor(bench));
  bench.SetConfig(1, DpiGroupValueKey(0), L"fast");
  bench.SetConfig(1, DpiGroupRgbKey(0), L"");
  commands.SetDpiLevel(ContextFor(bench));
  EXPECT_EQ(bench.Lines(), (std::vector<std::string>{Line("OUT", "00 08 F9 00 00 FF FF 00 00"),
                                                     Line("OUT", "00 08 F9 00 00 FF 00 00 00")}));
}

// Code 3 goes out unchanged and the unreadable 'x' goes out as 0. The model keeps the last code
// sent.
TEST(SetReportRate, SendsTheStoredRateCode) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  bench.SetConfig(1, kConfigReportRate, L"3");
  commands.SetReportRate(ContextFor(bench));
  bench.SetConfig(1, kConfigReportRate, L"x");  // unreadable: 125 Hz
  commands.SetReportRate(ContextFor(bench));
  EXPECT_EQ(bench.Lines(), (std::vector<std::string>{Line("OUT", "00 08 F8 03"), Line("OUT", "00 08 F8 00")}));
  const auto model = bench.mouse->Model();
  ASSERT_NE(model.Profile(1), nullptr);
  EXPECT_EQ(model.Profile(1)->report_rate, 0);
}

// With the mouse off behind the receiver, the bench has no connection mode and all three commands
// send no report.
TEST(PerformanceCommands, NothingIsSentWithoutACurrentDevice) {
  MouseBench bench(VirtualArrangement::kReceiverOff);
  ASSERT_EQ(bench.Mode(), kModeNone);
  DeviceCommands commands(bench.devices, bench.store);
  auto context = ContextFor(bench);
  EXPECT_EQ(commands.SetDpiLevel(context).reports, 0);
  EXPECT_EQ(commands.SetReportRate(context).reports, 0);
  EXPECT_EQ(commands.SwitchDeviceProfile(context).reports, 0);
  // A stale mode in the device state: the builders send, the transport finds no device.
  context.connection_mode = kModeReceiver;
  // One report is built and counted, but none is delivered and no line appears: reports counts
  // attempts and delivered counts arrivals.
  const SendOutcome sent = commands.SetReportRate(context);
  EXPECT_EQ(sent.reports, 1);
  EXPECT_EQ(sent.delivered, 0);
  EXPECT_TRUE(bench.Lines().empty());
}

// A new profile has no config rows, and the commands send no report instead of one filled with
// zeros.
TEST(PerformanceCommands, AProfileWithoutRowsSendsNothingInsteadOfZero) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  const int32_t fourth = bench.store.AddProfile({.name = L"Profile 4"});
  EXPECT_EQ(commands.SetDpiLevel(ContextFor(bench, fourth)).reports, 0);
  EXPECT_EQ(commands.SetReportRate(ContextFor(bench, fourth)).reports, 0);
  // A level whose colour row is gone is not sent with colour 0 either.
  {
    // Opens the store's database file on a separate connection to remove the colour row of DPI
    // group 1 in profile 1.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(bench.store.DatabasePathUtf8().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM t_configdata WHERE profile = 1 AND key = 'dpi_group1_rgb'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Profile 1 keeps its other rows, yet SetDpiLevel now sends nothing.
  EXPECT_EQ(commands.SetDpiLevel(ContextFor(bench, 1)).reports, 0);
  // After Close the store yields no rows at all, so SetReportRate has nothing to send.
  bench.store.Close();
  EXPECT_EQ(commands.SetReportRate(ContextFor(bench, 1)).reports, 0) << "a closed store has nothing to send";
  EXPECT_TRUE(bench.Lines().empty());
}

// Profile 2 goes out over the receiver, and the model shows it as the active profile.
TEST(SwitchDeviceProfile, TellsTheMouseWhichProfileToUse) {
  MouseBench bench(VirtualArrangement::kReceiver);
  DeviceCommands commands(bench.devices, bench.store);
  EXPECT_TRUE(commands.SwitchDeviceProfile(ContextFor(bench, 2)).AllDelivered());
  EXPECT_EQ(bench.Lines(), std::vector<std::string>{Line("OUT", "00 BB AA 99 88 09 F7 02")});
  EXPECT_EQ(bench.mouse->Model().active_profile, 2);
}

// The reset is a three-byte line on the cable and a seven-byte line on the receiver, and the model
// counts exactly one reset.
TEST(RestoreFactoryDefaults, MouseResetHasNoParameters) {
  for (auto arrangement : {VirtualArrangement::kCable, VirtualArrangement::kReceiver}) {
    MouseBench bench(arrangement);
    DeviceCommands commands(bench.devices, bench.store);
    commands.RestoreFactoryDefaults(ContextFor(bench));
    const std::string expected = arrangement == VirtualArrangement::kCable ? Line("OUT", "00 08 FB")
                                                                           : Line("OUT", "00 BB AA 99 88 09 FB");
    EXPECT_EQ(bench.Lines(), std::vector<std::string>{expected});
    EXPECT_EQ(bench.mouse->Model().factory_resets, 1);
  }
}

TEST(RestoreFactoryDefaults, MouseWithoutAConnectionGetsNothing) {
  // The receiver is there, the mouse behind it is off: no connection mode, and the keyboard
  // family's resets are no stand-in for the mouse's.
  MouseBench bench(VirtualArrangement::kReceiverOff);
  DeviceCommands commands(bench.devices, bench.store);
  auto context = ContextFor(bench);
  ASSERT_EQ(context.connection_mode, kModeNone);
  // Timing the call shows it returns before a single kKeyboardResetRetryPauseMs pause could pass,
  // so no keyboard-family retry ran.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(commands.RestoreFactoryDefaults(context).reports, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kKeyboardResetRetryPauseMs));
  EXPECT_TRUE(bench.Lines().empty());
  EXPECT_EQ(bench.mouse->Model().factory_resets, 0);
}

// device_type alone chooses the keyboard family here: 150 sends one report and 300 sends two, even
// with connection_mode set to kModeNone.
TEST(RestoreFactoryDefaults, KeyboardFamilyBranches) {
  // The keyboard family's resets, sent over whatever device carries traffic.
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  auto context = ContextFor(bench);
  context.connection_mode = kModeNone;
  context.device_type = 150;
  EXPECT_EQ(commands.RestoreFactoryDefaults(context).reports, 1);
  context.device_type = 300;
  EXPECT_EQ(commands.RestoreFactoryDefaults(context).reports, 2);
  // The FEATURE line is the single report for 150, and the two OUT lines are the pair for 300.
  EXPECT_EQ(bench.Lines(), (std::vector<std::string>{Line("FEATURE", "07 F0 AA"),
                                                     Line("OUT", "00 BB AA 99 88 AA AA AA AA AA AA"),
                                                     Line("OUT", "00 BB AA 99 88")}));
}

// Over the cable the value is stored under profile 1 but not sent; over the receiver it is both
// stored and sent. The stored 2 and the model's 1 differ, so the value on the wire is not the
// stored number itself.
TEST(WakeUpMethod, StoredUnderProfileOneAndSentOnlyThroughTheReceiver) {
  MouseBench cable;
  EXPECT_EQ(SetWakeUpMethod(cable.devices, cable.store, cable.Mode(), 2).sent.reports, 0);
  EXPECT_TRUE(cable.Lines().empty());
  EXPECT_EQ(ReadWakeupMethod(cable.store), 2);

  MouseBench receiver(VirtualArrangement::kReceiver);
  EXPECT_TRUE(SetWakeUpMethod(receiver.devices, receiver.store, receiver.Mode(), 2).sent.AllDelivered());
  EXPECT_EQ(receiver.Lines(), std::vector<std::string>{Line("OUT", "00 BB AA 99 88 09 FE 01")});
  EXPECT_EQ(receiver.mouse->Model().wake_up_method, 1);
  EXPECT_EQ(ReadWakeupMethod(receiver.store), 2);
}

// The mode is kModeNone, yet the receiver is present, so the one report still goes to it and is
// delivered.
TEST(WakeUpMethod, GoesToTheReceiverWhileTheMouseSleeps) {
  MouseBench sleeping(VirtualArrangement::kReceiverOff);
  ASSERT_EQ(sleeping.Mode(), kModeNone);
  const WakeUpOutcome outcome = SetWakeUpMethod(sleeping.devices, sleeping.store, sleeping.Mode(), 2);
  EXPECT_EQ(outcome.stored, ConfigWrite::kStored);
  EXPECT_TRUE(outcome.sent.AllDelivered());
  EXPECT_EQ(outcome.sent.reports, 1);
  EXPECT_EQ(sleeping.Lines(), std::vector<std::string>{Line("OUT", "00 BB AA 99 88 09 FE 01")});
  EXPECT_EQ(sleeping.mouse->Model().wake_up_method, 1);

  // Cable and receiver both in: the cable is in use, nothing goes to the receiver.
  MouseBench both(VirtualArrangement::kBoth);
  // With both connected, the value is still passed in, yet zero reports go out.
  EXPECT_EQ(SetWakeUpMethod(both.devices, both.store, both.Mode(), 2).sent.reports, 0);
  EXPECT_TRUE(both.Lines().empty());
}

// With the store closed the write fails, and SetWakeUpMethod then sends nothing, so the mouse
// never holds a value the store lacks.
TEST(WakeUpMethod, NotStoredMeansNotSent) {
  MouseBench receiver(VirtualArrangement::kReceiver);
  receiver.store.Close();
  const WakeUpOutcome outcome = SetWakeUpMethod(receiver.devices, receiver.store, receiver.Mode(), 2);
  EXPECT_EQ(outcome.stored, ConfigWrite::kFailed);
  EXPECT_EQ(outcome.sent.reports, 0);
  EXPECT_TRUE(receiver.Lines().empty());
}

TEST(WakeUpMethod, ValuesOtherThanOneAndTwoAreNeitherStoredNorSent) {
  MouseBench receiver(VirtualArrangement::kReceiver);
  // A valid value is sent first and the report log cleared, so any later line could only come from
  // a refused value.
  ASSERT_TRUE(SetWakeUpMethod(receiver.devices, receiver.store, receiver.Mode(), 2).sent.AllDelivered());
  receiver.mouse->ClearReports();
  // 0, 3 and -1 lie outside 1 and 2. 257 checks that a value which would read as 1 when cut to one
  // byte is still refused. Store and mouse keep the 2 set first.
  for (int32_t method : {0, 3, -1, 257}) {
    EXPECT_EQ(SetWakeUpMethod(receiver.devices, receiver.store, receiver.Mode(), method).sent.reports, 0) << method;
    EXPECT_EQ(ReadWakeupMethod(receiver.store), 2) << method;
  }
  EXPECT_TRUE(receiver.Lines().empty());
  EXPECT_EQ(receiver.mouse->Model().wake_up_method, 1);
}

// Media and keyboard-key functions each go out as a single line. In the expected lines, button 212
// shows as D4 and value 234 as EA, and the model's button map records 234 and 4.
TEST(SendButtonAssignment, SimpleFunctionsUseTheButtonCommand) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  bench.AssignButton(1, 212, kMedia, 234, L"Volume +");
  bench.AssignButton(1, 210, kKey, 4, L"A");
  commands.SendButtonAssignment(ContextFor(bench, 1, 212));
  commands.SendButtonAssignment(ContextFor(bench, 1, 210));
  EXPECT_EQ(commands.SendButtonAssignment(ContextFor(bench, 1, 209)).reports, 0);  // no row
  EXPECT_EQ(bench.Lines(), (std::vector<std::string>{Line("OUT", "00 08 F6 01 D4 EA"), Line("OUT", "00 08 F6 01 D2 04")}));
  const auto model = bench.mouse->Model();
  ASSERT_NE(model.Profile(1), nullptr);
  const auto& buttons = model.Profile(1)->buttons;
  EXPECT_EQ(buttons.at(212), 234);
  EXPECT_EQ(buttons.at(210), 4);
}

// A shortcut is sent the macro way: one line with the events, then five lines whose heads count F1
// to F5. The model keeps one play and four events for Ctrl+C.
TEST(SendButtonAssignment, ShortcutCtrlCGoesOutAsSixMacroBlocks) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  bench.AssignButton(1, 211, kShortcut, 2, L"Ctrl+C");
  const SendOutcome sent = commands.SendButtonAssignment(ContextFor(bench, 1, 211));
  EXPECT_EQ(sent.reports, 6);
  EXPECT_TRUE(sent.AllDelivered());
  const auto lines = bench.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Line("OUT", "00 08 F0 01 D3 01 04 E0 01 06 01 06 81 E0 81"));
  for (int k = 1; k < 6; ++k) {
    // head holds the eight characters of '00 08 F5' plus the terminator, well within 16.
    char head[16];
    std::snprintf(head, sizeof head, "00 08 F%d", k);
    EXPECT_EQ(lines[k], Line("OUT", head));
  }
  const auto model = bench.mouse->Model();
  ASSERT_NE(model.Profile(1), nullptr);
  const auto& image = model.Profile(1)->macros.at(211);
  EXPECT_EQ(image.play_count, 1);
  EXPECT_EQ(image.event_count, 4);
}

TEST(SendButtonAssignment, StoredMacroCarriesLoopTypeAndPlayCount) {
  MouseBench bench(VirtualArrangement::kReceiver);
  DeviceCommands commands(bench.devices, bench.store);
  // AddMacro's first argument is the play count, as 300 turning into 255 in the next test shows;
  // here the 3 travels in the first line over the receiver.
  const int32_t id = bench.AddMacro(3, 0x10, {{2, 65, 0}, {1, 0, 77}, {3, 65, 120}});
  bench.AssignButton(2, 212, kMacro, id, L"macro");
  commands.SendButtonAssignment(ContextFor(bench, 2, 212));
  const auto lines = bench.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Line("OUT", "00 BB AA 99 88 09 F0 12 D4 03 02 04 01 04 8C"));
}

TEST(SendButtonAssignment, ImportedMacroSettingsStayInTheirProfile) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  const int32_t id = bench.AddMacro(300, 0x01, {{2, 65, 0}, {3, 65, 0}});
  bench.AssignButton(2, 210, kMacro, id);
  commands.SendButtonAssignment(ContextFor(bench, 2, 210));
  const auto lines = bench.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Line("OUT", "00 08 F0 02 D2 FF 02 04 01 04 81"));
  const auto model = bench.mouse->Model();
  ASSERT_NE(model.Profile(2), nullptr);
  // The count 300 does not fit and arrives as 255. Only profile 2 gains macro data, and Profile(3)
  // stays empty.
  EXPECT_EQ(model.Profile(2)->macros.at(210).play_count, 255);
  EXPECT_EQ(model.Profile(3), nullptr);
}

TEST(SendButtonAssignment, MacroWithoutItsRowPlaysZeroTimes) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  const int32_t id = bench.AddMacro(5, 0x20, {{2, 66, 0}, {3, 66, 0}});
  bench.store.DeleteMacro(id);  // removes the events too
  bench.AssignButton(1, 210, kMacro, id);
  bench.AssignButton(1, 209, kMacro, 4242);  // never existed
  // Both the deleted macro and the id that never existed still send six lines each, 12 in all, and
  // each first line ends in 00 00.
  commands.SendButtonAssignment(ContextFor(bench, 1, 210));
  commands.SendButtonAssignment(ContextFor(bench, 1, 209));
  const auto lines = bench.Lines();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], Line("OUT", "00 08 F0 01 D2 00 00"));
  EXPECT_EQ(lines[6], Line("OUT", "00 08 F0 01 D1 00 00"));
}

TEST(DownloadAllButtons, SendsEveryStoredButtonOfTheProfile) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  // Profile 2 has no rows yet, so nothing is sent.
  EXPECT_EQ(commands.DownloadAllButtons(ContextFor(bench, 2)).reports, 0);  // no rows
  EXPECT_TRUE(bench.Lines().empty());

  const int32_t macro = bench.AddMacro(1, 0, {{2, 65, 10}, {3, 65, 10}});
  bench.AssignButton(2, 208, kMouse, 208);
  bench.AssignButton(2, 209, kMouse, 210);
  bench.AssignButton(2, 210, kMacro, macro);
  bench.AssignButton(2, 211, kShortcut, 15);
  bench.AssignButton(2, 212, kMedia, 238);
  bench.AssignButton(2, 213, kKey, 41);
  bench.AssignButton(2, 214, kMouse, 213);
  bench.AssignButton(1, 214, kMouse, 209);  // another profile: not sent

  const SendOutcome sent = commands.DownloadAllButtons(ContextFor(bench, 2));
  // Five simple functions at one report each, plus the macro and the shortcut at six each, give 5
  // + 12 = 17. The model holds five button entries and two macro images, and the shortcut 15 on
  // button 211 has four events.
  EXPECT_EQ(sent.reports, 5 + 2 * 6);
  EXPECT_TRUE(sent.AllDelivered());
  const auto model = bench.mouse->Model();
  const auto* profile = model.Profile(2);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->buttons.size(), 5u);
  EXPECT_EQ(profile->buttons.at(209), 210);
  EXPECT_EQ(profile->macros.size(), 2u);
  EXPECT_EQ(profile->macros.at(211).event_count, 4);
  // The profile 1 row for button 214 is never sent, so the model has no profile 1.
  EXPECT_EQ(model.Profile(1), nullptr);
}

TEST(DownloadAllButtons, MouseGoneMidwayStillAttemptsEveryReport) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  const int32_t macro = bench.AddMacro(1, 0, {{2, 65, 10}, {3, 65, 10}});
  bench.AssignButton(1, 208, kMouse, 208);
  bench.AssignButton(1, 210, kMacro, macro);
  bench.AssignButton(1, 212, kMedia, 234);
  // From here cable writes fail. The download still attempts all eight reports (mouse 208 at 1,
  // macro 210 at 6, media 212 at 1), and none is delivered.
  bench.mouse->FailWrites(Identity::kCable, -1);

  const SendOutcome sent = commands.DownloadAllButtons(ContextFor(bench));
  EXPECT_EQ(sent.reports, 8);
  EXPECT_EQ(sent.delivered, 0);
  const auto reports = bench.mouse->Reports();
  EXPECT_EQ(reports.size(), 8u);
  for (const auto& r : reports) EXPECT_FALSE(r.delivered);

  // The database keeps the assignments for the next download.
  std::vector<KeyAssignmentRecord> rows;
  // The failed download leaves all three rows in the store.
  EXPECT_EQ(bench.store.LoadMouseKeyAssignments(1, rows), 3);
}

TEST(DownloadAllButtons, PulledCableMidwayDoesNotStopTheDownload) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  bench.AssignButton(1, 208, kMouse, 208);
  bench.AssignButton(1, 209, kShortcut, 1);
  // With the cable pulled, the one mouse report and the shortcut's six are still all attempted: 7
  // reports, 0 delivered.
  bench.mouse->Pull(Identity::kCable);
  const SendOutcome sent = commands.DownloadAllButtons(ContextFor(bench));
  EXPECT_EQ(sent.reports, 7);
  EXPECT_EQ(sent.delivered, 0);
}

TEST(DownloadAllButtons, MouseSwitchedOffBehindTheReceiverLosesOnlyTheReports) {
  MouseBench bench(VirtualArrangement::kReceiver);
  DeviceCommands commands(bench.devices, bench.store);
  bench.AssignButton(1, 208, kMouse, 208);
  bench.AssignButton(1, 211, kShortcut, 2);
  bench.mouse->SetMouseOn(false);
  // The receiver still takes every write; the mouse behind it hears none of them and no
  // reply comes, so each exchange runs into its time-out and the next one follows.
  const SendOutcome sent = commands.DownloadAllButtons(ContextFor(bench));
  EXPECT_EQ(sent.reports, 7);
  const auto model = bench.mouse->Model();
  // The model counts all 7 as dropped and stores no profile, while both rows stay in the store.
  EXPECT_EQ(model.dropped_while_off, 7);
  EXPECT_EQ(model.Profile(1), nullptr);
  std::vector<KeyAssignmentRecord> rows;
  EXPECT_EQ(bench.store.LoadMouseKeyAssignments(1, rows), 2);
}

// The keyboard table is only ever filled by imports and has no setter in the store; the test
// writes its rows through a connection of its own.
void InsertKeyRow(const std::string& db_path, int key_code, int type, int value) {
  // ASSERT_EQ in a void helper returns only from the helper, so a failed open lets the calling
  // test go on. The SQL is built from integers alone, with profile 1, fn_layer 0 and empty
  // descriptions.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  const std::string sql =
      "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, "
      "macro_value, macro_value2, macro_value3, macro_desc) VALUES (1, 0, " +
      std::to_string(key_code) + ", 0, '', " + std::to_string(type) + ", " + std::to_string(value) + ", 0, 0, '')";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(DownloadKeyTable, SendsTheMacroAndRemapTablesAsFeatureReports) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  const int32_t macro = bench.AddMacro(400, 0, {{2, 65, 0}, {3, 65, 0}});
  const std::string path = bench.store.DatabasePathUtf8();
  InsertKeyRow(path, 31, kShortcut, 2);   // shortcuts come after the macros
  InsertKeyRow(path, 30, kMacro, macro);  // play count 400 is clamped to 255
  InsertKeyRow(path, 4, kKey, 5);
  InsertKeyRow(path, 5, 0, 0);            // factory function: not remapped
  InsertKeyRow(path, 6, kMedia, 234);

  const SendOutcome sent = commands.DownloadKeyTable(ContextFor(bench));
  EXPECT_EQ(sent.reports, 21);
  const auto reports = bench.mouse->Reports();
  ASSERT_EQ(reports.size(), 21u);
  for (const auto& r : reports) EXPECT_EQ(r.kind, ReportKind::kFeature);
  const auto lines = bench.Lines();
  EXPECT_EQ(lines[0], Line("FEATURE", "07 01 23 45 67"));
  // 'FEATURE ' is 8 characters and each byte takes 3, so 8 + 3*16 - 1 = 55 characters cover the
  // prefix and the first 16 bytes, without the trailing space.
  EXPECT_EQ(lines[1].substr(0, 8 + 3 * 16 - 1), "FEATURE 07 88 00 00 1E FF 04 01 07 88 04 81 00 00 00 00");
  // The shortcut's block starts at area byte 64: slot 3 of the second slot report.
  EXPECT_EQ(lines[2].substr(8 + 3 * 24, 3 * 8 - 1), "07 88 1F 01 E0 01 06 01");
  EXPECT_EQ(lines[17], Line("FEATURE", "07 AB CD EF 00"));
  EXPECT_EQ(lines[18], Line("FEATURE", "07 76 54 32 10"));
  // The remap report is checked only in its first and third eight-byte slots.
  EXPECT_EQ(lines[19].substr(0, 8 + 3 * 8 - 1), "FEATURE 07 99 04 06 00 00 00 00");
  EXPECT_EQ(lines[19].substr(8 + 3 * 16, 3 * 8 - 1), "07 99 05 EA 00 00 00 00");
  EXPECT_EQ(lines[20], Line("FEATURE", "07 FE DC BA 00"));
}

TEST(DownloadKeyTable, EmptyTableStillFramesBothTables) {
  MouseBench bench;
  DeviceCommands commands(bench.devices, bench.store);
  // An empty keyboard table still produces all 21 reports, so the count does not depend on the
  // rows.
  EXPECT_EQ(commands.DownloadKeyTable(ContextFor(bench)).reports, 21);
  EXPECT_EQ(bench.mouse->Model().feature_reports, 21);
}

}  // namespace
}  // namespace corvid
