// The Corvid program on its own Xvfb display, driven as a user would with xdotool, and read
// back through its screens, its trace lines, the settings database and the report log.

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/SpawnedServer.h"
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
const std::string kSkins = std::string(CORVID_PROGRAM_DIR) + "skins/theme1/";
const std::string kTitle = "Ardenza V4 Max Gaming Mouse(209)";
constexpr int kScreenWidth = 1280, kScreenHeight = 800;
constexpr int kWidth = 1200, kHeight = 720;

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a short command against the display and answers its standard output.
std::string RunOn(const std::string& display, const std::string& command) {
  const std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

struct Png {
  cairo_surface_t* surface = nullptr;
  explicit Png(const std::string& path) {
    surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }
  ~Png() {
    if (surface) cairo_surface_destroy(surface);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  uint32_t Rgb(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // How many pixels of a rectangle differ from the same ones of another picture.
  int Differences(const Png& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += Rgb(x, y) != other.Rgb(x, y);
    return n;
  }
};

// The first column of the first row of a query as a number; -1 when nothing answers.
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

bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

class CorvidOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import"))
      GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    display_ = std::make_unique<XvfbDisplay>(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(display_->Start());
  }
  void TearDown() override {
    for (auto& p : programs_) p->End();
    programs_.clear();
    display_.reset();
  }

  fs::path Dir() const { return home_.dir().path(); }
  fs::path Trace(size_t n) const { return Dir() / ("corvid-" + std::to_string(n) + ".out"); }
  fs::path ReportLog() const { return Dir() / "reports.log"; }
  fs::path Database() const {
    return home_.documents() / "Ardenza V4 Max Gaming Mouse(209) Files" / "db" /
           "Ardenza V4 Max Gaming Mouse(209)_V2_data_v6.db";
  }

  // Starts Corvid with the virtual mouse; its trace goes to Trace(n).
  SpawnedProcess& Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {kCorvid, "--virtual-mouse", "--report-log", ReportLog().string(), "--trace"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    programs_.push_back(std::make_unique<SpawnedProcess>());
    const fs::path out = Trace(programs_.size());
    EXPECT_TRUE(programs_.back()->Spawn(argv, {"DISPLAY=" + display_->Name()}, out.string()));
    return *programs_.back();
  }
  bool Said(size_t n, const std::string& line, int seconds = 20) {
    return testing::WaitFor([&] { return ReadBytes(Trace(n)).find(line + "\n") != std::string::npos; },
                            std::chrono::seconds(seconds));
  }
  // Runs a start to its end; answers the exit status (-1 when it did not end in time).
  int Finish(const std::vector<std::string>& argv) {
    std::string line = "DISPLAY=" + display_->Name() + " timeout 30";
    for (const auto& arg : argv) line += " '" + arg + "'";
    const int raw = std::system((line + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::vector<std::string> Windows(bool visible_only = false) {
    const std::string out = RunOn(display_->Name(), std::string("xdotool search ") + (visible_only ? "--onlyvisible " : "") +
                                                       "--name '^Ardenza V4 Max Gaming Mouse\\(209\\)$'");
    std::vector<std::string> ids;
    std::stringstream lines(out);
    for (std::string id; std::getline(lines, id);)
      if (!id.empty()) ids.push_back(id);
    return ids;
  }
  struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
  };
  Geometry GeometryOf(const std::string& id) {
    const std::string text = RunOn(display_->Name(), "xdotool getwindowgeometry " + id);
    std::smatch m;
    Geometry g;
    if (std::regex_search(text, m, std::regex(R"(Position: (-?\d+),(-?\d+))"))) g.x = std::stoi(m[1]), g.y = std::stoi(m[2]);
    if (std::regex_search(text, m, std::regex(R"(Geometry: (\d+)x(\d+))"))) g.width = std::stoi(m[1]), g.height = std::stoi(m[2]);
    return g;
  }
  void Click(int x, int y) {
    RunOn(display_->Name(), "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // The screen as a PNG, after the window had time to paint what the last input changed.
  std::unique_ptr<Png> Screen(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path shot = Dir() / (name + ".png");
    RunOn(display_->Name(), "import -window root " + shot.string());
    auto png = std::make_unique<Png>(shot.string());
    EXPECT_NE(png->surface, nullptr) << name;
    return png;
  }

  IsolatedHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  std::vector<std::unique_ptr<SpawnedProcess>> programs_;
};

TEST_F(CorvidOnXvfbTest, MapsCentredShowsTheMouseAfterTheScanAndSwitchesPagesByItsTabs) {
  Start();
  ASSERT_TRUE(Said(1, "scanned")) << ReadBytes(Trace(1));
  const auto windows = Windows();
  ASSERT_EQ(windows.size(), 1u);
  const Geometry g = GeometryOf(windows[0]);
  EXPECT_EQ(g.width, kWidth);
  EXPECT_EQ(g.height, kHeight);
  EXPECT_EQ(g.x, (kScreenWidth - kWidth) / 2);
  EXPECT_EQ(g.y, (kScreenHeight - kHeight) / 2);

  // The tab bar is up with the mouse keys tab selected: its column differs from the plain
  // background there, and the mouse keys page's import button shows.
  Png skin(kSkins + "main_bkg.png");
  ASSERT_NE(skin.surface, nullptr);
  const auto keys = Screen("keys");
  int bar_pixels = 0;
  for (int y = 70; y < 420; y += 3)
    for (int x = 5; x < 58; x += 3) bar_pixels += !Near(keys->Rgb(g.x + x, g.y + y), skin.Rgb(x, y), 8);
  EXPECT_GT(bar_pixels, 100) << "the mouse tab bar shows";

  // Each tab (items 6 to 10 at indexes 1 to 5, 60 px each from y = 60) shows a page of its
  // own; going back to a tab shows the same page again.
  std::vector<std::unique_ptr<Png>> pages;
  for (int index = 1; index <= 5; ++index) {
    Click(g.x + 31, g.y + 60 + 60 * index + 30);
    pages.push_back(Screen("tab" + std::to_string(index)));
  }
  for (size_t a = 0; a < pages.size(); ++a)
    for (size_t b = a + 1; b < pages.size(); ++b)
      EXPECT_GT(pages[a]->Differences(*pages[b], g.x + 62, g.y + 60, g.x + kWidth - 2, g.y + kHeight - 2), 50)
          << "tabs " << a + 1 << " and " << b + 1 << " show the same page";
  Click(g.x + 31, g.y + 60 + 60 * 1 + 30);
  const auto again = Screen("keys-again");
  EXPECT_LT(again->Differences(*pages[0], g.x + 62, g.y + 60, g.x + kWidth - 2, g.y + kHeight - 2), 20);

  // The home tab: the bar goes, the home logo shows.
  Click(g.x + 31, g.y + 60 + 30);
  const auto home = Screen("home");
  int bar_left = 0;
  for (int y = 130; y < 420; y += 3)
    for (int x = 5; x < 58; x += 3) bar_left += !Near(home->Rgb(g.x + x, g.y + y), skin.Rgb(x, y), 8);
  EXPECT_LT(bar_left, 10) << "the tab bar is hidden on the home page";
}

TEST_F(CorvidOnXvfbTest, ASecondStartShowsTheFirstWindowEvenWhenHiddenAndEndsWithZero) {
  Start();
  ASSERT_TRUE(Said(1, "scanned")) << ReadBytes(Trace(1));
  const auto first = Windows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Finish({kCorvid}), 0);
  EXPECT_EQ(Windows(), first) << "still the one window";

  // Hidden (as in the tray): a second start brings it back.
  RunOn(display_->Name(), "xdotool windowunmap --sync " + first[0]);
  ASSERT_TRUE(Windows(true).empty());
  EXPECT_EQ(Finish({kCorvid, "--virtual-mouse"}), 0);
  EXPECT_TRUE(testing::WaitFor([&] { return Windows(true) == first; }, std::chrono::seconds(10)))
      << "the first window is shown again";
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(CorvidOnXvfbTest, TheCloseButtonEndsWithZeroLeavingTheDatabaseAndTheReportLog) {
  // The close question was answered with "exit" before (unanswered, the close asks it).
  fs::create_directories(Dir() / "config" / kTitle);
  std::ofstream(Dir() / "config" / kTitle / "registry.ini") << "exit_mode=2\n";
  SpawnedProcess& corvid = Start();
  ASSERT_TRUE(Said(1, "scanned")) << ReadBytes(Trace(1));
  const auto windows = Windows();
  ASSERT_EQ(windows.size(), 1u);
  const Geometry g = GeometryOf(windows[0]);
  // The selection after the scan makes the mouse's initial profiles.
  EXPECT_TRUE(testing::WaitFor([&] { return QueryNumber(Database(), "SELECT COUNT(*) FROM t_profile_data") > 0; },
                               std::chrono::seconds(10)));
  // The window takes no clicks while the mouse works through a task (the pages' first reloads
  // may still run): the click is repeated until the window says it closed.
  bool closed = false;
  for (int attempt = 0; attempt < 10 && !closed; ++attempt) {
    Click(g.x + kWidth - 45, g.y + 25);
    closed = Said(1, "closed", 2);
  }
  ASSERT_TRUE(closed) << ReadBytes(Trace(1));
  EXPECT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 0);
  // The scan's status queries reached the virtual mouse.
  EXPECT_NE(ReadBytes(ReportLog()).find("OUT 00 08 FD"), std::string::npos) << ReadBytes(ReportLog());
}

TEST_F(CorvidOnXvfbTest, TheFirstCloseAsksOverTheWindowAndTheAnswerIsKept) {
  SpawnedProcess& corvid = Start();
  ASSERT_TRUE(Said(1, "scanned")) << ReadBytes(Trace(1));
  const auto windows = Windows();
  ASSERT_EQ(windows.size(), 1u);
  const Geometry g = GeometryOf(windows[0]);
  // Nothing stored yet: the close asks (clicked again while a task holds the window).
  std::string question;
  for (int attempt = 0; attempt < 10 && question.empty(); ++attempt) {
    Click(g.x + kWidth - 45, g.y + 25);
    testing::WaitFor([&] {
      question = RunOn(display_->Name(), "xdotool search --onlyvisible --name '^CloseWindowTipDlg$'");
      return !question.empty();
    }, std::chrono::seconds(2));
  }
  ASSERT_FALSE(question.empty()) << "the close question shows";
  constexpr int kQuestionWidth = 360, kQuestionHeight = 200;
  const Geometry q = GeometryOf(question.substr(0, question.find('\n')));
  EXPECT_EQ(q.width, kQuestionWidth);
  EXPECT_EQ(q.height, kQuestionHeight);
  EXPECT_EQ(q.x, g.x + (kWidth - kQuestionWidth) / 2) << "centred over the main window";
  EXPECT_EQ(q.y, g.y + (kHeight - kQuestionHeight) / 2);
  EXPECT_TRUE(corvid.Alive()) << "nothing happens before the answer";

  // "Exit" and apply: the choice is stored and the program ends in order.
  Click(q.x + 45, q.y + 110);
  Click(q.x + kQuestionWidth - 70, q.y + kQuestionHeight - 35);
  EXPECT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 0);
  EXPECT_NE(ReadBytes(Dir() / "config" / kTitle / "registry.ini").find("exit_mode=2"), std::string::npos);
}

TEST_F(CorvidOnXvfbTest, QuitEndsTheRunningCorvidAndFailsWhenNoneRuns) {
  EXPECT_EQ(Finish({kCorvid, "--quit"}), 1) << "nothing runs yet";
  SpawnedProcess& corvid = Start();
  ASSERT_TRUE(Said(1, "scanned")) << ReadBytes(Trace(1));
  EXPECT_EQ(Finish({kCorvid, "--quit"}), 0);
  EXPECT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 0);
  EXPECT_TRUE(Windows().empty());
}

TEST_F(CorvidOnXvfbTest, WithoutADisplayItSaysSoAndEndsWithOne) {
  SpawnedProcess corvid;
  const fs::path out = Dir() / "no-display.out";
  ASSERT_TRUE(corvid.Spawn({kCorvid, "--virtual-mouse"}, {"DISPLAY="}, out.string()));
  ASSERT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 1);
  EXPECT_NE(ReadBytes(out).find("cannot open the display"), std::string::npos) << ReadBytes(out);
}

TEST_F(CorvidOnXvfbTest, HeadlessScreenshotModeWritesTheScannedWindowAndEndsWithZero) {
  const fs::path shot = Dir() / "first.png";
  SpawnedProcess& corvid = Start({"--screenshot", shot.string()});
  ASSERT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(30)));
  EXPECT_EQ(corvid.ExitStatus(), 0) << ReadBytes(Trace(1));
  Png png(shot.string());
  ASSERT_NE(png.surface, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(png.surface), kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(png.surface), kHeight);
}

}  // namespace
}  // namespace corvid
