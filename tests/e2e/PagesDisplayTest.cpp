// The performance, mouse keys and settings pages of the real Corvid on its own Xvfb display,
// clicked with xdotool: after each step the settings database (sqlite3) shows the stored
// value, and at the end the report log holds the reports each step sent, in order.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/SpawnedServer.h"
#include "support/CloseChoice.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/XvfbDisplay.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedHome;
using testing::ReadBytes;
using testing::SpawnedProcess;
using testing::XvfbDisplay;

const std::string kCorvid = std::string(CORVID_PROGRAM_DIR) + "Corvid";
const std::string kProduct = "Ardenza V4 Max Gaming Mouse(209)";

// The first column of the first row of a query as text; "<none>" when nothing answers.
std::string Query(const fs::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value = "<none>";
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

// A report line of the log: "OUT" and 65 bytes, `leading` first and zeros after.
std::string ReportLine(const std::string& leading) {
  std::string line = "OUT " + leading;
  const size_t given = (leading.size() + 1) / 3;
  for (size_t i = given; i < 65; ++i) line += " 00";
  return line;
}

class PagesOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << tool << " is not installed";
    display_ = std::make_unique<XvfbDisplay>(1280, 800);
    ASSERT_TRUE(display_->Start());
  }
  void TearDown() override {
    if (corvid_) corvid_->End();
    display_.reset();
  }

  fs::path Dir() const { return home_.dir().path(); }
  fs::path Trace() const { return Dir() / "corvid.out"; }
  fs::path ReportLog() const { return Dir() / "reports.log"; }
  fs::path Database() const {
    return home_.documents() / (kProduct + " Files") / "db" / (kProduct + "_V2_data_v6.db");
  }
  fs::path SettingsFile() const { return Dir() / "config" / kProduct / "registry.ini"; }

  std::string Run(const std::string& command) {
    const std::string full = "DISPLAY=" + display_->Name() + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    return out;
  }
  // The position of the only window titled `title` (a regular expression); nothing yet
  // when there is none.
  std::optional<std::pair<int, int>> WindowAt(const std::string& title) {
    std::stringstream ids(Run("xdotool search --onlyvisible --name '" + title + "'"));
    std::string id;
    if (!std::getline(ids, id) || id.empty()) return std::nullopt;
    const std::string text = Run("xdotool getwindowgeometry " + id);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(Position: (-?\d+),(-?\d+))"))) return std::nullopt;
    return std::make_pair(std::stoi(m[1]), std::stoi(m[2]));
  }
  // A click at (x, y) of the main window's client area.
  void Click(int x, int y) {
    Run("xdotool mousemove " + std::to_string(x0_ + x) + " " + std::to_string(y0_ + y) + " click 1");
  }
  void Tab(int index) { Click(31, 60 + 60 * index + 30); }
  std::string Config(const std::string& key) {
    return Query(Database(), "SELECT value FROM t_configdata WHERE profile = (SELECT profile FROM t_profile_data "
                             "WHERE status = 1) AND key = '" + key + "'");
  }
  bool Becomes(const std::function<bool()>& done) { return testing::WaitFor(done, std::chrono::seconds(15)); }
  // Clicks the tab of page `tab` and then (x, y) until `done` holds: while the mouse takes
  // the previous step the window is disabled and a click is lost, as it would be for the
  // user.
  bool ClickUntil(int tab, int x, int y, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 15; ++attempt) {
      Tab(tab);
      Click(x, y);
      if (testing::WaitFor(done, std::chrono::seconds(1))) return true;
    }
    return false;
  }

  // Starts Corvid with the virtual mouse and waits for its first scan, its window and the
  // stored profiles.
  void Launch() {
    corvid_ = std::make_unique<SpawnedProcess>();
    ASSERT_TRUE(corvid_->Spawn({kCorvid, "--virtual-mouse", "--report-log", ReportLog().string(), "--trace"},
                               {"DISPLAY=" + display_->Name()}, Trace().string()));
    ASSERT_TRUE(Becomes([&] { return ReadBytes(Trace()).find("scanned\n") != std::string::npos; })) << ReadBytes(Trace());
    const auto main = WindowAt("^" + std::regex_replace(kProduct, std::regex(R"([()])"), R"(\$&)") + "$");
    ASSERT_TRUE(main);
    std::tie(x0_, y0_) = *main;
    ASSERT_TRUE(Becomes([&] { return Query(Database(), "SELECT COUNT(*) FROM t_profile_data") == "3"; }));
  }
  // Closes the window (answering the close question with "exit" beforehand) and reads the
  // report log it leaves. A reload may still hold the window: the close is clicked until it ends.
  std::string CloseAndReadLog() {
    testing::StoreExitOnClose(SettingsFile());
    for (int attempt = 0; attempt < 10 && corvid_->Alive(); ++attempt) {
      Click(1200 - 45, 25);
      testing::WaitFor([&] { return !corvid_->Alive(); }, std::chrono::seconds(2));
    }
    return ReadBytes(ReportLog());
  }
  static void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line << "\n" << log;
      if (found != std::string::npos) at = found + line.size();
    }
  }
  static std::string Hex(int v) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
  }

  // The mouse keys page: the fifth row of the button list (forward, 212), the function type
  // box, the value box (where the key field shows for a key), the assign button.
  struct Spot {
    int x, y;
  };
  static constexpr Spot kForwardRow{530, 459 + 4 * 32 + 13};
  static constexpr Spot kTypeBox{830, 514};
  static constexpr Spot kValueBox{830, 564};
  static constexpr Spot kAssign{910, 669};
  // Opens a combo box's list and clicks its row `row` (rows of 30 pixels, 6 pixels inside a
  // list that opens 2 pixels below the box); false when the list did not open.
  bool ChooseFromList(Spot box, int row) {
    Click(box.x, box.y);
    if (!testing::WaitFor([&] { return WindowAt("^ComboWnd$").has_value(); }, std::chrono::seconds(2))) return false;
    Click(box.x, box.y + 15 + 2 + 6 + 30 * row + 15);
    return testing::WaitFor([&] { return !WindowAt("^ComboWnd$").has_value(); }, std::chrono::seconds(2));
  }
  // The key field's editor is a window of its own while it is open.
  bool EditorOpen() { return WindowAt("^Edit Window$").has_value(); }

  IsolatedHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  std::unique_ptr<SpawnedProcess> corvid_;
  int x0_ = 0, y0_ = 0;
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
  std::optional<std::pair<int, int>> palette;
  ASSERT_TRUE(ClickUntil(3, 750, 604, [&] { return (palette = WindowAt("^Mouse PaletteDlg$")).has_value(); }))
      << "the colour dialog shows";
  for (const auto& [x, y] : {std::pair{159, 117}, std::pair{250, 225}})
    Run("xdotool mousemove " + std::to_string(palette->first + x) + " " + std::to_string(palette->second + y) +
        " click 1");
  EXPECT_TRUE(Becomes([&] { return Config("dpi_group4_rgb") == "65535"; })) << Config("dpi_group4_rgb");
  EXPECT_EQ(Config("dpi_color4_value"), "3");
  EXPECT_EQ(Config("dpi_index"), "4");
  const int level5_dpi = std::stoi(Config("dpi_group4_value"));

  // Mouse keys page (tab 1): the second profile of the list becomes the active one.
  ASSERT_TRUE(ClickUntil(1, 195, 90 + 30 + 15, [&] {
    return Query(Database(), "SELECT profile FROM t_profile_data WHERE status = 1") == "2";
  }));

  // Settings page (tab 5): restore factory settings, answered with OK in the message box.
  std::optional<std::pair<int, int>> box;
  ASSERT_TRUE(ClickUntil(5, 195, 378, [&] { return (box = WindowAt("^MessageBox$")).has_value(); }))
      << "the question shows";
  Run("xdotool mousemove " + std::to_string(box->first + 120) + " " + std::to_string(box->second + 175) + " click 1");
  EXPECT_TRUE(Becomes([&] { return Query(Database(), "SELECT profile FROM t_profile_data WHERE status = 1") == "1"; }));
  EXPECT_TRUE(Becomes([&] { return ReadBytes(SettingsFile()).find("exit_mode=0") != std::string::npos; }))
      << ReadBytes(SettingsFile());

  // Closing writes the report log (the restore made the close ask again: answered "exit").
  const std::string log = CloseAndReadLog();
  ASSERT_FALSE(corvid_->Alive()) << ReadBytes(Trace());
  // The reports of the steps, in order (the scan's status queries come between them); a
  // level goes as its number, its colour's index, its DPI step and its colour.
  const std::vector<std::string> in_order = {
      ReportLine("00 08 F8 02"),
      "OUT 00 08 F9 0" + level + " " + Hex(std::stoi(colour_index)) + " " + Hex(dpi / 100 - 1),
      "OUT 00 08 F9 04 03 " + Hex(level5_dpi / 100 - 1) + " FF FF 00",
      ReportLine("00 08 F7 02"),
      ReportLine("00 08 FB"),
  };
  ExpectInOrder(log, in_order);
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
    return Query(Database(), "SELECT macro_type || ' ' || macro_value || ' ' || macro_desc FROM t_mousekey_macro_data "
                             "WHERE key_code = 212 AND profile = (SELECT profile FROM t_profile_data WHERE status = 1)");
  };
  // A whole assignment is made again until it is stored: the window drops clicks while the
  // mouse takes a task, and a dropped click leaves a list or the editor in between.
  // `stored`: how the row begins (type, value, and the key's name).
  const auto assign = [&](const std::function<bool()>& choose, const std::string& stored) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      Tab(1);
      Click(kForwardRow.x, kForwardRow.y);
      if (!choose()) continue;
      Click(kAssign.x, kAssign.y);
      if (testing::WaitFor([&] { return forward().rfind(stored, 0) == 0; }, std::chrono::seconds(3))) return true;
    }
    return false;
  };

  ASSERT_TRUE(assign(
      [&] {
        if (!ChooseFromList(kTypeBox, 1)) return false;  // the keyboard key
        Click(kValueBox.x, kValueBox.y);  // the key field, in the value box's place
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
  ASSERT_FALSE(corvid_->Alive()) << ReadBytes(Trace());
  ExpectInOrder(log, {ReportLine("00 08 F6 01 D4 09"), ReportLine("00 08 F6 01 D4 EC")});
}

}  // namespace
}  // namespace corvid
