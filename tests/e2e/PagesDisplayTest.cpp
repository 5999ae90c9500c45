// The performance, mouse keys and settings pages of the real Corvid on its own Xvfb display,
// clicked with xdotool: after each step the settings database (sqlite3) shows the stored
// value, and at the end the report log holds the reports each step sent, in order.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/CorvidOnXvfb.h"

namespace corvid {
namespace {

using testing::kTypeBox;
using testing::kValueBox;
using testing::QueryText;
using testing::ReadBytes;
using testing::WindowGeometry;

// A report line of the log: "OUT" and 65 bytes, `leading` first and zeros after.
std::string ReportLine(const std::string& leading) {
  std::string line = "OUT " + leading;
  const size_t given = (leading.size() + 1) / 3;
  for (size_t i = given; i < 65; ++i) line += " 00";
  return line;
}

std::string Hex(int v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", v);
  return text;
}

class PagesOnXvfbTest : public testing::CorvidOnXvfb {
 protected:
  std::string Config(const std::string& key) {
    return QueryText(Database(), "SELECT value FROM t_configdata WHERE profile = (SELECT profile FROM t_profile_data "
                                 "WHERE status = 1) AND key = '" + key + "'");
  }
  bool Becomes(const std::function<bool()>& done) { return testing::WaitFor(done, std::chrono::seconds(15)); }
  // Clicks the tab of page `tab` and then (x, y) until `done` holds: while the mouse takes
  // the previous step the window is disabled and a click is lost, as it would be for the
  // user.
  bool ClickUntil(int tab, int x, int y, const std::function<bool()>& done) {
    return Until([&] { Tab(tab), Click(x, y); }, done, 15, 1);
  }

  // Starts Corvid with the virtual mouse and waits for its first scan, its window and the
  // stored profiles.
  void Launch() {
    ASSERT_TRUE(StartScanned());
    ASSERT_TRUE(Becomes([&] { return QueryText(Database(), "SELECT COUNT(*) FROM t_profile_data") == "3"; }));
  }
  // Closes the window (answering the close question with "exit" beforehand) and reads the
  // report log it leaves. A reload may still hold the window: the close is clicked until it ends.
  std::string CloseAndReadLog() {
    testing::StoreExitOnClose(SettingsFile());
    CloseUntilEnded();
    return ReadBytes(ReportLog());
  }
  // The key field's editor is a window of its own while it is open.
  bool EditorOpen() { return Shown("^Edit Window$").has_value(); }
};

TEST_F(PagesOnXvfbTest, RateDpiColourProfileAndRestoreAreStoredAndSent) {
  Launch();
  if (HasFatalFailure()) return;

  // Performance page (tab 3): the 500 Hz radio stores code 2 and sends it.
  ASSERT_TRUE(ClickUntil(3, 150, 240, [&] { return Config("report_rate") == "2"; })) << Config("report_rate");

  // The DPI slider: a click on its track moves the selected level's value (stored while it
  // moves) and the release sends the level.
  const std::string level = Config("dpi_index");
  ASSERT_TRUE(level.size() == 1 && level[0] >= '0' && level[0] <= '5') << level;
  const std::string key = "dpi_group" + level + "_value";
  const std::string before = Config(key);
  ASSERT_TRUE(ClickUntil(3, 460 + 300, 719 - 65, [&] { return Config(key) != before; })) << key << " stays " << before;
  const int dpi = std::stoi(Config(key));
  const std::string colour_index = Config("dpi_color" + level + "_value");
  EXPECT_EQ(dpi % 100, 0);
  EXPECT_GT(dpi, 5000) << "the track's right part";

  // The colour swatch of level 5 (tile 548) opens the colour dialog; yellow and apply give
  // the level its colour and select it.
  std::optional<WindowGeometry> palette;
  ASSERT_TRUE(ClickUntil(3, 750, 604, [&] { return (palette = Shown("^Mouse PaletteDlg$")).has_value(); }))
      << "the colour dialog shows";
  for (const auto& [x, y] : {std::pair{159, 117}, std::pair{250, 225}}) testing::ClickAt(Display(), palette->x + x, palette->y + y);
  EXPECT_TRUE(Becomes([&] { return Config("dpi_group4_rgb") == "65535"; })) << Config("dpi_group4_rgb");
  EXPECT_EQ(Config("dpi_color4_value"), "3");
  EXPECT_EQ(Config("dpi_index"), "4");
  const int level5_dpi = std::stoi(Config("dpi_group4_value"));

  // Mouse keys page (tab 1): the second profile of the list becomes the active one.
  ASSERT_TRUE(ClickUntil(1, 195, 90 + 30 + 15, [&] {
    return QueryText(Database(), "SELECT profile FROM t_profile_data WHERE status = 1") == "2";
  }));

  // Settings page (tab 5): restore factory settings, answered with OK in the message box.
  std::optional<WindowGeometry> box;
  ASSERT_TRUE(ClickUntil(5, 195, 378, [&] { return (box = Shown("^MessageBox$")).has_value(); }))
      << "the question shows";
  testing::ClickAt(Display(), box->x + 120, box->y + 175);
  EXPECT_TRUE(Becomes([&] { return QueryText(Database(), "SELECT profile FROM t_profile_data WHERE status = 1") == "1"; }));
  EXPECT_TRUE(Becomes([&] { return ReadBytes(SettingsFile()).find("exit_mode=0") != std::string::npos; }))
      << ReadBytes(SettingsFile());

  // Closing writes the report log (the restore made the close ask again: answered "exit").
  const std::string log = CloseAndReadLog();
  ASSERT_FALSE(Program().Alive()) << ReadBytes(Trace());
  // The reports of the steps, in order (the scan's status queries come between them); a
  // level goes as its number, its colour's index, its DPI step and its colour.
  const std::vector<std::string> in_order = {
      ReportLine("00 08 F8 02"),
      "OUT 00 08 F9 0" + level + " " + Hex(std::stoi(colour_index)) + " " + Hex(dpi / 100 - 1),
      "OUT 00 08 F9 04 03 " + Hex(level5_dpi / 100 - 1) + " FF FF 00",
      ReportLine("00 08 F7 02"),
      ReportLine("00 08 FB"),
  };
  testing::ExpectInOrder(log, in_order);
}

// The mouse keys page: the forward button gets the key F through the key field (its editor
// holds the keyboard until a key is typed) and then the media function "Stop" through the
// type and value boxes' lists. Each is stored for the active profile and sent as the button
// command: profile, button code 0xD4, and the function code (the key's keyboard usage 0x09,
// the media code 0xEC).
TEST_F(PagesOnXvfbTest, AKeyAndAMediaFunctionAreAssignedThroughTheKeyFieldAndTheBoxes) {
  Launch();
  if (HasFatalFailure()) return;
  const auto forward = [&] {
    return QueryText(Database(), "SELECT macro_type || ' ' || macro_value || ' ' || macro_desc FROM t_mousekey_macro_data "
                                 "WHERE key_code = 212 AND profile = (SELECT profile FROM t_profile_data WHERE status = 1)");
  };
  // `stored`: how the row begins (type, value, and the key's name).
  const auto assign = [&](const std::function<bool()>& choose, const std::string& stored) {
    return AssignToForward(choose, [&] { return forward().rfind(stored, 0) == 0; });
  };

  ASSERT_TRUE(assign(
      [&] {
        if (!ChooseFromList(kTypeBox, 1)) return false;  // the keyboard key
        Click(kValueBox);  // the key field, in the value box's place
        if (!testing::WaitFor([&] { return EditorOpen(); }, std::chrono::seconds(2))) return false;
        Run("xdotool key f");
        // The key ends the edit: the editor closes only once the key was taken.
        return testing::WaitFor([&] { return !EditorOpen(); }, std::chrono::seconds(2));
      },
      "2 9 F"))
      << forward();

  ASSERT_TRUE(assign(
      [&] {
        return ChooseFromList(kTypeBox, 3) &&  // the media functions
               ChooseFromList(kValueBox, 1);   // Stop, code 236
      },
      "6 236 "))
      << forward();

  const std::string log = CloseAndReadLog();
  ASSERT_FALSE(Program().Alive()) << ReadBytes(Trace());
  testing::ExpectInOrder(log, {ReportLine("00 08 F6 01 D4 09"), ReportLine("00 08 F6 01 D4 EC")});
}

}  // namespace
}  // namespace corvid
