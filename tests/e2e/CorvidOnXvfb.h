#pragma once
// The real Corvid on a display of the test's own (Xvfb), as the window tests drive it: started
// with the virtual mouse, its trace and report log in the test's home, xdotool as the user's
// hands, and the settings database and files read back. Skips when Xvfb or xdotool is missing.

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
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
  std::filesystem::path Database() const {
    return home_.documents() / (kProduct + " Files") / "db" / (kProduct + "_V2_data_v6.db");
  }
  std::filesystem::path SettingsFile() const { return Dir() / "config" / kProduct / "registry.ini"; }
  // What the n-th start printed (its trace lines among them).
  std::filesystem::path Trace(size_t n = 1) const { return Dir() / ("corvid-" + std::to_string(n) + ".out"); }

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
  // Starts Corvid, waits for its first scan and finds its window (see Window()).
  ::testing::AssertionResult StartScanned(const std::vector<std::string>& extra_args = {},
                                          const std::vector<std::string>& extra_env = {}) {
    Start(extra_args, extra_env);
    const size_t n = programs_.size();
    if (!Said("scanned", 30, n)) return ::testing::AssertionFailure() << "no scan: " << ReadBytes(Trace(n));
    const auto ids = WindowIds(Display(), kMainWindowTitle, false);
    if (ids.size() != 1) return ::testing::AssertionFailure() << ids.size() << " main windows";
    window_ = GeometryOf(Display(), ids[0]);
    return ::testing::AssertionSuccess();
  }
  SpawnedProcess& Program(size_t n = 1) { return *programs_.at(n - 1); }
  // Whether the n-th start printed `line` (a whole line) within `seconds`.
  bool Said(const std::string& line, int seconds = 30, size_t n = 1) {
    return WaitFor([&] { return ReadBytes(Trace(n)).find(line + "\n") != std::string::npos; },
                   std::chrono::seconds(seconds));
  }

  // What a command printed, run with this display.
  std::string Run(const std::string& command) { return RunOn(Display(), command); }
  // A click at a point of the main window (as StartScanned found it).
  void Click(int x, int y) { ClickAt(Display(), window_.x + x, window_.y + y); }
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
  // Clicks the close button until the n-th start has ended (the close question answered with
  // "exit" beforehand); its exit status, -1 when it did not end.
  int CloseUntilEnded(size_t n = 1) {
    SpawnedProcess& program = Program(n);
    if (!Until([&] { Click(kCloseX, kCloseY); }, [&] { return !program.Alive(); })) return -1;
    return program.ExitStatus();
  }

  IsolatedHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  std::vector<std::unique_ptr<SpawnedProcess>> programs_;
  WindowGeometry window_;  // the main window on the screen
};

}  // namespace corvid::testing
