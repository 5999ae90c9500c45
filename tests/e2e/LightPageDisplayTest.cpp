// The light page of the real Corvid on its own Xvfb display, used as a user would with
// xdotool: a mode clicked in the list, the brightness slider and the colour fields; then the
// settings database holds the mode's row and the report log the light command the virtual
// mouse received.

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/Shell.h"
#include "support/SpawnedServer.h"
#include "support/CloseChoice.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/XTyping.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedHome;
using testing::ReadBytes;
using testing::SpawnedProcess;
using testing::XdoTool;
using testing::XvfbDisplay;

const std::string kCorvid = std::string(CORVID_PROGRAM_DIR) + "Corvid";
constexpr int kWidth = 1200, kHeight = 720;
constexpr int kBottom = kHeight - 1;

// Places on the window (client coordinates) of what the test touches.
constexpr int kTabX = 31, kLightTabY = 60 + 60 * 4 + 30;                  // the light tab
constexpr int kModeX = 200, kStaticModeY = 60 + 15;                       // first row of the mode list
constexpr int kBrightnessLeftX = 402, kBrightnessY = kBottom - 205;       // the slider's left end
constexpr int kFieldX = 850, kRedY = kBottom - 235, kFieldStep = 40;      // red, green, blue fields
constexpr int kCloseX = kWidth - 45, kCloseY = 25;

// The first column of the first row of a query; -1 when nothing answers.
long long QueryNumber(const fs::path& database, const std::string& sql) {
  sqlite3* db = nullptr;
  long long value = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

class LightPageOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::OnPath("Xvfb") || !testing::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    display_ = std::make_unique<XvfbDisplay>(1280, 800);
    ASSERT_TRUE(display_->Start());
  }
  void TearDown() override {
    corvid_.End();
    display_.reset();
  }

  fs::path Dir() const { return home_.dir().path(); }
  fs::path Trace() const { return Dir() / "corvid.out"; }
  fs::path ReportLog() const { return Dir() / "reports.log"; }
  fs::path Database() const {
    return home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files" / "db" /
           "Ardenza V4 Max Gaming Mouse(209)_V2_data_v6.db";
  }
  bool Xdo(const std::string& script) { return XdoTool(display_->Name(), script); }
  // What xdotool prints (errors left out).
  std::string Run(const std::string& script) {
    return testing::RunShell("DISPLAY=" + display_->Name() + " xdotool " + script + " 2>/dev/null").output;
  }
  // A click at a place of the window.
  void Click(int x, int y) {
    Xdo("mousemove " + std::to_string(origin_x_ + x) + " " + std::to_string(origin_y_ + y) + " click 1");
  }
  // Types a number into a field of the window (once its editor has opened on the click) and
  // ends the edit with Return.
  void TypeInto(int x, int y, const std::string& digits) {
    Xdo("mousemove " + std::to_string(origin_x_ + x) + " " + std::to_string(origin_y_ + y) + " click 1 sleep 0.4");
    Xdo("key --delay 40 End BackSpace BackSpace BackSpace");
    Xdo("type --delay 40 " + digits);
    Xdo("key Return");
  }
  // A value of the profile's static mode (mode 1), by an expression of its columns.
  long long StaticMode(const std::string& expression) {
    return QueryNumber(Database(), "SELECT " + expression + " FROM t_light_data WHERE mode = 1 ORDER BY profile LIMIT 1");
  }
  // Does what the user does until the database shows it: a busy machine may lose an early
  // click (the window still mapping, a page still switching). Repeating it is harmless.
  bool Until(const std::function<void()>& act, const std::string& expression, long long value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      act();
      if (testing::WaitFor([&] { return StaticMode(expression) == value; }, std::chrono::seconds(4))) return true;
    }
    return false;
  }

  IsolatedHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  SpawnedProcess corvid_;
  int origin_x_ = 0, origin_y_ = 0;
};

TEST_F(LightPageOnXvfbTest, AModeItsBrightnessAndColourAreStoredAndReachTheMouse) {
  ASSERT_TRUE(corvid_.Spawn({kCorvid, "--virtual-mouse", "--report-log", ReportLog().string(), "--trace"},
                            {"DISPLAY=" + display_->Name()}, Trace().string()));
  ASSERT_TRUE(testing::WaitFor([&] { return ReadBytes(Trace()).find("scanned\n") != std::string::npos; },
                               std::chrono::seconds(30)))
      << ReadBytes(Trace());
  std::string id;
  ASSERT_TRUE(testing::WaitFor(
      [&] {
        const std::string out = Run("search --name '^Ardenza V4 Max Gaming Mouse\\(209\\)$'");
        id = out.substr(0, out.find('\n'));
        return !id.empty();
      },
      std::chrono::seconds(10)));
  const std::string geometry = Run("getwindowgeometry " + id);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(geometry, m, std::regex(R"(Position: (-?\d+),(-?\d+))"))) << geometry;
  origin_x_ = std::stoi(m[1]), origin_y_ = std::stoi(m[2]);

  // The scan made the rows with the layout's default mode (3) active.
  ASSERT_TRUE(testing::WaitFor([&] { return StaticMode("status") == 0; }, std::chrono::seconds(15)));
  ASSERT_TRUE(Until([&] { Click(kTabX, kLightTabY), Click(kModeX, kStaticModeY); }, "status", 1))
      << "the static mode became the active one";
  ASSERT_TRUE(Until([&] { Click(kBrightnessLeftX, kBrightnessY); }, "brightness", 0));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY, "200"); }, "color_value & 255", 200));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY + kFieldStep, "16"); }, "(color_value >> 8) & 255", 16));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY + 2 * kFieldStep, "8"); }, "color_value", 0x0810C8))
      << std::hex << StaticMode("color_value");

  // The last edit's task sends within a few worker steps; the report log is written at the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  testing::StoreExitOnClose(Dir() / "config" / "Ardenza V4 Max Gaming Mouse(209)" / "registry.ini");
  Click(kCloseX, kCloseY);
  ASSERT_TRUE(testing::WaitFor([&] { return !corvid_.Alive(); }, std::chrono::seconds(15)));
  EXPECT_EQ(corvid_.ExitStatus(), 0);
  const std::string log = ReadBytes(ReportLog());
  // Mode 1 (byte 0), brightness 0, the template's speed 1, scheme 7, direction 0, then the
  // colour as red, green, blue.
  const std::string command = "OUT 00 08 FC 00 00 01 07 00 C8 10 08 00";
  const size_t last = log.rfind("OUT 00 08 FC ");
  ASSERT_NE(last, std::string::npos) << log;
  EXPECT_EQ(log.substr(last, command.size()), command) << "the last light command carries the last edit";
}

}  // namespace
}  // namespace corvid
