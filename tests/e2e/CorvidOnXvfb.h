#pragma once
// The real Corvid on a display of the test's own (Xvfb), as the window tests drive it: started
// with the virtual mouse, its trace and report log in the test's home, xdotool as the user's
// hands, and the settings database and files read back. Skips when Xvfb or xdotool is missing.

#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CloseChoice.h"
#include "support/SpawnedServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/XScreen.h"
// Last: with Xlib's macros (None, Bool, Status), which would clash with headers after it.
#include "support/XTyping.h"

namespace corvid::testing {

inline const std::string kCorvid = std::string(CORVID_PROGRAM_DIR) + "Corvid";
inline const std::string kProduct = "Ardenza V4 Max Gaming Mouse(209)";
// The main window's title as xdotool matches it.
inline const std::string kMainWindowTitle = "^Ardenza V4 Max Gaming Mouse\\(209\\)$";
inline constexpr int kScreenWidth = 1280, kScreenHeight = 800;
inline constexpr int kWindowWidth = 1200, kWindowHeight = 720;
// The close button, in the window.
inline constexpr int kCloseX = kWindowWidth - 45, kCloseY = 25;

// A point of the main window.
struct Spot {
  int x, y;
};
// The mouse tab bar's item `index` (0 is home, 1 the mouse keys page, 2 the macro page, ...):
// items 60 pixels high from y = 60.
constexpr Spot TabSpot(int index) { return {31, 60 + 60 * index + 30}; }
// The mouse keys page: the fifth row of the button list (forward, 212), the function type
// box, the value box (where the key field shows for a key), the assign button.
inline constexpr Spot kForwardRow{530, 459 + 4 * 32 + 13};
inline constexpr Spot kTypeBox{830, 514};
inline constexpr Spot kValueBox{830, 564};
inline constexpr Spot kAssign{910, 669};

// Where Corvid keeps a user's settings database and settings file, below the user's home
// (its documents and configuration folders as IsolatedHome makes them).
inline std::filesystem::path DatabaseBelow(const std::filesystem::path& home) {
  return home / "Documents" / (kProduct + " Files") / "db" / (kProduct + "_V2_data_v6.db");
}
inline std::filesystem::path SettingsFileBelow(const std::filesystem::path& home) {
  return home / "config" / kProduct / "registry.ini";
}

// The first column of the first row of a query as text; "<none>" when nothing answers.
inline std::string QueryText(const std::filesystem::path& database, const std::string& sql) {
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

// The same as a number; -1 when nothing answers.
inline long long QueryNumber(const std::filesystem::path& database, const std::string& sql) {
  const std::string text = QueryText(database, sql);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return end != text.c_str() && *end == '\0' ? value : -1;
}

// Expects `lines` in `log` in this order (other lines may come between them).
inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line << "\n" << log;
    if (found != std::string::npos) at = found + line.size();
  }
}

class CorvidOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    display_ = std::make_unique<XvfbDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(display_->Start());
  }
  void TearDown() override {
    for (auto& program : programs_) program->End();
    programs_.clear();
    display_.reset();
  }

  const std::string& Display() const { return display_->Name(); }
  std::filesystem::path Dir() const { return home_.dir().path(); }
  std::filesystem::path ReportLog() const { return Dir() / "reports.log"; }
  std::filesystem::path Database() const { return DatabaseBelow(Dir()); }
  std::filesystem::path SettingsFile() const { return SettingsFileBelow(Dir()); }
  // What the n-th start printed (its trace lines among them); n = 0 is the latest start.
  std::filesystem::path Trace(size_t n = 0) const {
    return Dir() / ("corvid-" + std::to_string(n ? n : std::max<size_t>(programs_.size(), 1)) + ".out");
  }

  // Starts Corvid with the virtual mouse, the report log and the trace; the n-th start prints
  // into Trace(n).
  SpawnedProcess& Start(const std::vector<std::string>& extra_args = {}, const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> argv = {kCorvid, "--virtual-mouse", "--report-log", ReportLog().string(), "--trace"};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    std::vector<std::string> env = {"DISPLAY=" + Display()};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    programs_.push_back(std::make_unique<SpawnedProcess>());
    EXPECT_TRUE(programs_.back()->Spawn(argv, env, Trace(programs_.size()).string()));
    return *programs_.back();
  }
  // Starts Corvid, waits for its first scan and for its one main window (see window_).
  ::testing::AssertionResult StartScanned(const std::vector<std::string>& extra_args = {},
                                          const std::vector<std::string>& extra_env = {}) {
    Start(extra_args, extra_env);
    if (!Said("scanned", 30)) return ::testing::AssertionFailure() << "no scan: " << ReadBytes(Trace());
    std::vector<std::string> ids;
    if (!WaitFor([&] { return (ids = MainWindows()).size() == 1; }, std::chrono::seconds(10)))
      return ::testing::AssertionFailure() << ids.size() << " main windows";
    window_ = GeometryOf(Display(), ids[0]);
    return ::testing::AssertionSuccess();
  }
  // The n-th start; n = 0 is the latest.
  SpawnedProcess& Program(size_t n = 0) { return *programs_.at((n ? n : programs_.size()) - 1); }
  // Whether the n-th start (0: the latest) printed `line` (a whole line) within `seconds`.
  bool Said(const std::string& line, int seconds = 30, size_t n = 0) {
    return WaitFor([&] { return ReadBytes(Trace(n)).find(line + "\n") != std::string::npos; },
                   std::chrono::seconds(seconds));
  }
  // Runs another start of Corvid (`argv`, the program first) to its end, its output left out;
  // its exit status, -1 when it did not end within 30 seconds.
  int Finish(const std::vector<std::string>& argv) {
    std::string line = "DISPLAY=" + Display() + " timeout 30";
    for (const auto& arg : argv) line += " '" + arg + "'";
    const int raw = std::system((line + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // What a command printed, run with this display.
  std::string Run(const std::string& command) { return RunOn(Display(), command); }
  // xdotool with its arguments on this display (keys go to whoever holds the keyboard).
  bool Xdo(const std::string& script) { return XdoTool(Display(), script); }
  // The main windows' ids, all or only the mapped ones.
  std::vector<std::string> MainWindows(bool visible_only = false) {
    return WindowIds(Display(), kMainWindowTitle, visible_only);
  }
  // The first window titled `title` (a regular expression) on the screen, with its place.
  std::optional<WindowGeometry> Shown(const std::string& title) { return ShownWindow(Display(), title); }

  // A click at a point of the main window (as StartScanned found it); the pointer then moves
  // to where ParkPointerAt put it, if anywhere.
  void Click(int x, int y) {
    std::string script = "mousemove " + std::to_string(window_.x + x) + " " + std::to_string(window_.y + y) + " click 1";
    if (park_)
      script += " mousemove " + std::to_string(window_.x + park_->x) + " " + std::to_string(window_.y + park_->y);
    Run("xdotool " + script);
  }
  void Click(Spot spot) { Click(spot.x, spot.y); }
  void Tab(int index) { Click(TabSpot(index)); }
  // After each click the pointer rests at `spot` of the window, away from what hovering changes.
  void ParkPointerAt(Spot spot) { park_ = spot; }

  // Does what the user does until `done` holds, at most `attempts` times with `seconds` each:
  // while the mouse works through a task the window is disabled and drops clicks, as it would
  // for the user, so a lost click is simply made again.
  bool Until(const std::function<void()>& act, const std::function<bool()>& done, int attempts = 10,
             int seconds = 2) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      act();
      if (WaitFor(done, std::chrono::seconds(seconds))) return true;
    }
    return false;
  }
  // Clicks the close button until the n-th start (0: the latest) has ended (the close question
  // answered with "exit" beforehand); its exit status, -1 when it did not end.
  int CloseUntilEnded(size_t n = 0) {
    SpawnedProcess& program = Program(n);
    if (!Until([&] { Click(kCloseX, kCloseY); }, [&] { return !program.Alive(); })) return -1;
    return program.ExitStatus();
  }

  // Whether a combo box's list is open (a "ComboWnd" window of its own).
  bool ListShows() { return Shown("^ComboWnd$").has_value(); }
  // Opens a combo box's list and clicks its row `row` (rows of 30 pixels, 6 pixels inside a
  // list that opens 2 pixels below the box); false when the list did not open or stayed open.
  bool ChooseFromList(Spot box, int row) {
    Click(box);
    if (!WaitFor([&] { return ListShows(); }, std::chrono::seconds(2))) return false;
    Click(box.x, box.y + 15 + 2 + 6 + 30 * row + 15);
    return WaitFor([&] { return !ListShows(); }, std::chrono::seconds(2));
  }
  // Gives the mouse keys page's forward button a function: its row, then `choose` (the boxes,
  // the key field), then the assign button. The whole assignment is made again until `stored`
  // holds: the window drops clicks while the mouse takes a task, and a dropped click leaves a
  // list or the editor in between.
  bool AssignToForward(const std::function<bool()>& choose, const std::function<bool()>& stored) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      Tab(1);
      Click(kForwardRow);
      if (!choose()) continue;
      Click(kAssign);
      if (WaitFor(stored, std::chrono::seconds(3))) return true;
    }
    return false;
  }

  IsolatedHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  std::vector<std::unique_ptr<SpawnedProcess>> programs_;
  WindowGeometry window_;  // the main window on the screen
  std::optional<Spot> park_;
};

}  // namespace corvid::testing
