/*
 * Drives corvidctl end to end through CtlHome against virtual mouse arrangements, checking for
 * each command its exit status, its printed text, the device command lines it logged and the rows
 * it left in the settings database. Each test builds its own CtlHome, and within a test the logged
 * lines pile up across commands unless ClearLog drops them. The exit statuses expected here are 0
 * for success, 1 for refused input, 2 when nothing could be sent or the latest version is unknown,
 * and 3 for the left-click guard's refusal.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "ctl/CtlRun.h"

namespace corvid {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::CtlHome;
using testing::LogLine;

TEST(CtlStatus, ShowsEachVirtualArrangement) {
  const struct {
    const char* arrangement;
    const char* cable_connected;
    const char* receiver_connected;
    const char* connection;
    const char* online;
    // Battery is expected in exactly the three online arrangements.
    bool battery;
    bool firmware;  // the selected record is the first catalogue row's: the cable's
  } cases[] = {
      {"cable", "yes", "no", "cable", "yes", true, true},
      {"receiver", "no", "yes", "receiver", "yes", true, false},
      {"both", "yes", "yes", "cable", "yes", true, true},
      {"receiver-off", "no", "no", "none", "no", false, false},
  };
  for (const auto& c : cases) {
    CtlHome home;
    // The arrangement is passed in the --virtual-mouse=NAME form, and each arrangement gets a home
    // of its own.
    const auto result = home.Run(std::string("--virtual-mouse=") + c.arrangement + " status");
    EXPECT_EQ(result.status, 0) << c.arrangement << "\n" << result.output;
    // Both catalogue rows are always listed whatever is connected; only their connected flag
    // changes.
    EXPECT_THAT(result.output, HasSubstr(std::string("Ardenza V4 Max Gaming Mouse  cable  1209:0001  connected: ") +
                                         c.cable_connected + "\n"));
    EXPECT_THAT(result.output, HasSubstr(std::string("Ardenza V4 Max Gaming Mouse  receiver  1209:0002  connected: ") +
                                         c.receiver_connected + "\n"));
    EXPECT_THAT(result.output, HasSubstr(std::string("connection: ") + c.connection + "\n"));
    EXPECT_THAT(result.output, HasSubstr(std::string("online: ") + c.online + "\n"));
    // Comparing find != npos with the flag checks for the line when it is expected and for its
    // absence otherwise.
    EXPECT_EQ(result.output.find("battery: 80\n") != std::string::npos, c.battery) << c.arrangement;
    EXPECT_EQ(result.output.find("firmware: 0x0104\n") != std::string::npos, c.firmware) << c.arrangement;
  }
}

TEST(CtlStatus, FirstRunCreatesTheDatabaseWithThreeProfiles) {
  CtlHome home;
  // The first command on a new home creates the database.
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_profile_data"), "3");
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_configdata"), "165");
  EXPECT_EQ(home.Query("SELECT profile FROM t_profile_data WHERE status = 1"), "1");
}

TEST(CtlDpi, LevelThreeAt2400InBothForms) {
  // Same level and value through each connection; the two expected lines differ beyond their
  // prefixes, so each is compared whole.
  const std::pair<const char*, std::string> cases[] = {
      {"cable", LogLine("OUT", "00 08 F9 02 02 17 00 00 FF")},
      {"receiver", LogLine("OUT", "00 BB AA 99 88 09 F9 02 02 18 00 00 FF")},
  };
  for (const auto& [arrangement, line] : cases) {
    CtlHome home;
    const auto result = home.Mouse(arrangement, "dpi set 3 2400");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(home.CommandLines(), ElementsAre(line)) << arrangement;
    // Level 3 is stored as index 2, so dpi_group2_value holds 2400.
    EXPECT_EQ(home.Config(1, "dpi_index"), "2");
    EXPECT_EQ(home.Config(1, "dpi_group2_value"), "2400");
  }
}

TEST(CtlDpi, SelectColourAndList) {
  CtlHome home;
  ASSERT_EQ(home.Mouse("cable", "dpi set 1 150").status, 1);  // refused before anything runs
  EXPECT_EQ(home.Mouse("cable", "dpi colour 5 2").status, 0);
  // Colour 5 is zero-based group 4, and the chosen colour 2 is stored beside its rgb value.
  EXPECT_EQ(home.Config(1, "dpi_group4_rgb"), "16711680");
  EXPECT_EQ(home.Config(1, "dpi_color4_value"), "2");
  EXPECT_EQ(home.Mouse("cable", "dpi select 6").status, 0);
  // Two lines for three commands: the refused set added none, and the colour and select commands
  // one each.
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 08 F9 04 02 3F 00 00 FF"),
                                               LogLine("OUT", "00 08 F9 05 05 63 FF 80 00")));
  // The list marks the selected level with "*" and shows each level's value and colour.
  const auto list = home.Run("--virtual-mouse dpi");
  EXPECT_EQ(list.status, 0);
  EXPECT_THAT(list.output, HasSubstr("  5  6400  #0000FF\n"));
  EXPECT_THAT(list.output, HasSubstr("* 6  10000  #FF8000\n"));
  EXPECT_THAT(list.output, HasSubstr("  1  800  #FF0000\n"));
}

TEST(CtlRate, ThousandHertz) {
  CtlHome home;
  EXPECT_EQ(home.Mouse("cable", "rate 1000").status, 0);
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 08 F8 03")));
  EXPECT_EQ(home.Config(1, "report_rate"), "3");
}

TEST(CtlButton, CtrlCOnButton211) {
  CtlHome home;
  const auto result = home.Mouse("cable", "button assign 211 shortcut 2");
  EXPECT_EQ(result.status, 0) << result.output;
  const auto lines = home.CommandLines();
  // Assigning a shortcut sends six lines; only the first and the last are pinned here.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], LogLine("OUT", "00 08 F0 01 D3 01 04 E0 01 06 01 06 81 E0 81"));
  EXPECT_EQ(lines[5], LogLine("OUT", "00 08 F5"));
  // Stored as macro_type 7 with the shortcut number 2 as its value.
  EXPECT_EQ(home.Query("SELECT macro_type || ' ' || macro_value FROM t_mousekey_macro_data WHERE key_code = 211"), "7 2");

  const auto list = home.Run("--virtual-mouse button");
  // The button list shows the shortcut as text in parentheses.
  EXPECT_THAT(list.output, HasSubstr("211  "));
  EXPECT_THAT(list.output, HasSubstr("(Ctrl+C)\n"));
}

TEST(CtlButton, SimpleFunctionsUseTheButtonCommand) {
  CtlHome home;
  EXPECT_EQ(home.Mouse("receiver", "button assign 212 media 234").status, 0);
  EXPECT_EQ(home.Mouse("receiver", "button assign 210 key A").status, 0);
  EXPECT_EQ(home.Mouse("receiver", "button assign 213 key F5").status, 0);
  // One line per command, each with the receiver prefix, since every media or key assignment here
  // is a single button command.
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 BB AA 99 88 09 F6 01 D4 EA"),
                                               LogLine("OUT", "00 BB AA 99 88 09 F6 01 D2 04"),
                                               LogLine("OUT", "00 BB AA 99 88 09 F6 01 D5 3E")));
  // Key A is stored as type 2 with value 4 and the key's name as its description.
  EXPECT_EQ(home.Query("SELECT macro_type || ' ' || macro_value || ' ' || macro_desc FROM t_mousekey_macro_data "
                       "WHERE key_code = 210"),
            "2 4 A");
}

TEST(CtlButton, LeftButtonGuardRefuses) {
  CtlHome home;
  const auto refused = home.Mouse("cable", "button assign 208 key A");
  // Refused with exit 3, nothing sent and no row written, because 208 is the only left click.
  EXPECT_EQ(refused.status, 3);
  EXPECT_THAT(refused.output, HasSubstr("At least one button must keep the left-click function."));
  EXPECT_THAT(home.CommandLines(), IsEmpty());
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_mousekey_macro_data"), "0");

  // With a second left button the first may change.
  EXPECT_EQ(home.Mouse("cable", "button assign 209 mouse 208").status, 0);
  EXPECT_EQ(home.Mouse("cable", "button assign 208 key A").status, 0);
  EXPECT_EQ(home.Mouse("cable", "button assign 209 key B").status, 3);
}

TEST(CtlBadInput, RefusedBeforeAnythingIsStoredOrSent) {
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);
  // Each string is one whole argument list: out-of-range numbers, unknown words, a missing
  // argument, an empty line, a reset without --yes and unknown options.
  const char* bad[] = {
      "dpi set 3 150",          "dpi set 3 20000", "dpi set 3 2450",        "dpi select 0",
      "dpi select 9",           "dpi colour 1 7",  "rate 300",              "rate fast",
      "wake 3",                 "button assign 215 mouse 208",              "button assign 212 shortcut 16",
      "button assign 212 media 200",               "button assign 212 mouse 215",
      "button assign 212 key NoSuchKey",           "button assign 212 key 232",
      "button assign 212 teleport 1",              "profile activate 0",    "reset",
      "frobnicate",             "",                "dpi set 3",             "--virtual-mouse=usb status",
      "--bogus status",
  };
  for (const char* args : bad) {
    const auto result = home.Mouse("cable", args);
    // Every refusal exits 1 and starts its message with the program name.
    EXPECT_EQ(result.status, 1) << args << "\n" << result.output;
    EXPECT_THAT(result.output, HasSubstr("corvidctl: ")) << args;
  }
  // None of the refused commands left a single log line.
  EXPECT_THAT(home.LogLines(), IsEmpty());
  // The new database's values stay in place: index 1 and rate 0.
  EXPECT_EQ(home.Config(1, "dpi_index"), "1");
  EXPECT_EQ(home.Config(1, "report_rate"), "0");
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_mousekey_macro_data"), "0");
  // A report log without --virtual-mouse is itself a usage error.
  EXPECT_EQ(home.Run("--report-log x.log status").status, 1);  // a log needs the virtual mouse
}

TEST(CtlBadInput, UnknownProfileOrMacroIsAUsageError) {
  CtlHome home;
  // Profile 7 and macro 5 do not exist in a new database, so both are usage errors, not device
  // failures.
  EXPECT_EQ(home.Mouse("cable", "profile activate 7").status, 1);
  EXPECT_EQ(home.Mouse("cable", "button assign 212 macro 5").status, 1);
  EXPECT_THAT(home.CommandLines(), IsEmpty());
  EXPECT_EQ(home.Query("SELECT profile FROM t_profile_data WHERE status = 1"), "1");
}

TEST(CtlNoMouse, StoresButReportsThatNothingWasSent) {
  CtlHome home;
  // The first run creates the database while a mouse is present; ClearLog then drops its lines.
  ASSERT_EQ(home.Run("--virtual-mouse status").status, 0);  // the mouse was there once
  home.ClearLog();
  const auto result = home.Mouse("receiver-off", "rate 1000");
  // Exit 2 although the new rate 3 is stored: the setting is kept and only the sending failed.
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_EQ(home.Config(1, "report_rate"), "3");
  EXPECT_THAT(home.CommandLines(), IsEmpty());

  const auto button = home.Mouse("receiver-off", "button assign 212 shortcut 1");
  EXPECT_EQ(button.status, 2) << button.output;
  // The shortcut is stored too, with exit 2 for the same reason.
  EXPECT_EQ(home.Query("SELECT macro_value FROM t_mousekey_macro_data WHERE key_code = 212"), "1");
}

TEST(CtlNoMouse, NoDeviceAtAllDropsTheTask) {
  CtlHome home;
  // No mouse was ever seen: the setting is kept under the first profile of a fresh database,
  // never under a profile that does not exist.
  const auto result = home.Run("rate 500");
  // Run without --virtual-mouse, this exits 2 just like an unreachable mouse.
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_profile_data"), "3");
  EXPECT_EQ(home.Config(1, "report_rate"), "2");
  // No configuration row points at a profile number outside 1 to 3.
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_configdata WHERE profile NOT IN (1, 2, 3)"), "0");
}

TEST(CtlWake, SentOnlyThroughTheReceiverAndStoredUnderProfileOne) {
  CtlHome home;
  ASSERT_EQ(home.Mouse("cable", "profile activate 2").status, 0);
  EXPECT_EQ(home.Mouse("cable", "wake 2").status, 0);
  // The wake value lands in profile 1 though profile 2 is active, and profile 2 keeps 1.
  EXPECT_EQ(home.Config(1, "wakeupmethod"), "2");
  EXPECT_EQ(home.Config(2, "wakeupmethod"), "1");
  EXPECT_EQ(home.Mouse("receiver", "wake 1").status, 0);
  EXPECT_EQ(home.Config(1, "wakeupmethod"), "1");
  // Three commands ran but only two lines are expected, and the last carries the receiver prefix.
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 08 F7 02"), LogLine("OUT", "00 BB AA 99 88 09 FE 00")));
}

TEST(CtlProfile, ActivateListAndReset) {
  CtlHome home;
  EXPECT_EQ(home.Mouse("receiver", "profile activate 3").status, 0);
  // Status is 1 only for the active profile, giving 0,0,1 in row order.
  EXPECT_EQ(home.Query("SELECT group_concat(status, ',') FROM t_profile_data"), "0,0,1");
  const auto list = home.Run("--virtual-mouse profile");
  EXPECT_THAT(list.output, HasSubstr("* 3  Profile 3\n"));
  EXPECT_THAT(list.output, HasSubstr("  1  Profile 1\n"));

  ASSERT_EQ(home.Mouse("cable", "rate 250").status, 0);
  // 250 Hz is stored as 1 under profile 3, the profile made active above.
  EXPECT_EQ(home.Config(3, "report_rate"), "1");  // the active profile is the current one

  EXPECT_EQ(home.Mouse("cable", "--yes reset").status, 0);
  // The lines pile up over this test: the activation's receiver line, the rate line, then the
  // reset's single line.
  EXPECT_THAT(home.CommandLines(), ElementsAre(LogLine("OUT", "00 BB AA 99 88 09 F7 03"), LogLine("OUT", "00 08 F8 01"),
                                               LogLine("OUT", "00 08 FB")));
  EXPECT_EQ(home.Query("SELECT count(*) FROM t_profile_data"), "3");
  // Reset restores three profiles, makes profile 1 active again and puts profile 3's rate back to
  // 0.
  EXPECT_EQ(home.Query("SELECT profile FROM t_profile_data WHERE status = 1"), "1");
  EXPECT_EQ(home.Config(3, "report_rate"), "0");
}

TEST(CtlUpdate, WithoutAnUpdateServerTheLatestVersionIsUnknown) {
  CtlHome home;
  // The shipped catalogue names no update server.
  const auto software = home.Run("--virtual-mouse update");
  // Without a server the latest version stays unknown, and that exits 2.
  EXPECT_EQ(software.status, 2) << software.output;
  EXPECT_THAT(software.output, HasSubstr("installed: 1.0.0\n"));
  EXPECT_THAT(software.output, HasSubstr("latest: unknown\n"));
  EXPECT_EQ(home.Run("--virtual-mouse=receiver update firmware").status, 2);  // no release number known
  // An unknown update target is a usage error.
  EXPECT_EQ(home.Run("--virtual-mouse update everything").status, 1);
}

}  // namespace
}  // namespace corvid
