// The Corvid program on its own Xvfb display, driven as a user would with xdotool, and read
// back through its screens, its trace lines, the settings database and the report log.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/CorvidOnXvfb.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::kCorvid;
using testing::kScreenHeight;
using testing::kScreenWidth;
using testing::kWindowHeight;
using testing::kWindowWidth;
using testing::Near;
using testing::Png;
using testing::ReadBytes;
using testing::SpawnedProcess;

const std::string kSkins = std::string(CORVID_PROGRAM_DIR) + "skins/theme1/";

class CorvidOnXvfbTest : public testing::CorvidOnXvfb {
 protected:
  void SetUp() override {
    if (!testing::OnPath("import")) GTEST_SKIP() << "ImageMagick's import is not installed";
    CorvidOnXvfb::SetUp();
  }
  // The screen as a PNG, after the window had time to paint what the last input changed.
  std::unique_ptr<Png> Screen(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path shot = Dir() / (name + ".png");
    Run("import -window root " + shot.string());
    auto png = std::make_unique<Png>(shot.string());
    EXPECT_NE(png->surface, nullptr) << name;
    return png;
  }
};

TEST_F(CorvidOnXvfbTest, MapsCentredShowsTheMouseAfterTheScanAndSwitchesPagesByItsTabs) {
  ASSERT_TRUE(StartScanned());
  const testing::WindowGeometry& g = window_;
  EXPECT_EQ(g.width, kWindowWidth);
  EXPECT_EQ(g.height, kWindowHeight);
  EXPECT_EQ(g.x, (kScreenWidth - kWindowWidth) / 2);
  EXPECT_EQ(g.y, (kScreenHeight - kWindowHeight) / 2);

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
    Tab(index);
    pages.push_back(Screen("tab" + std::to_string(index)));
  }
  const auto page_differences = [&](const Png& a, const Png& b) {
    return a.Differences(b, g.x + 62, g.y + 60, g.x + kWindowWidth - 2, g.y + kWindowHeight - 2);
  };
  for (size_t a = 0; a < pages.size(); ++a)
    for (size_t b = a + 1; b < pages.size(); ++b)
      EXPECT_GT(page_differences(*pages[a], *pages[b]), 50) << "tabs " << a + 1 << " and " << b + 1 << " show the same page";
  Tab(1);
  EXPECT_LT(page_differences(*Screen("keys-again"), *pages[0]), 20);

  // The home tab: the bar goes, the home logo shows.
  Tab(0);
  const auto home = Screen("home");
  int bar_left = 0;
  for (int y = 130; y < 420; y += 3)
    for (int x = 5; x < 58; x += 3) bar_left += !Near(home->Rgb(g.x + x, g.y + y), skin.Rgb(x, y), 8);
  EXPECT_LT(bar_left, 10) << "the tab bar is hidden on the home page";
}

TEST_F(CorvidOnXvfbTest, ASecondStartShowsTheFirstWindowEvenWhenHiddenAndEndsWithZero) {
  ASSERT_TRUE(StartScanned());
  const auto first = MainWindows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Finish({kCorvid}), 0);
  EXPECT_EQ(MainWindows(), first) << "still the one window";

  // Hidden (as in the tray): a second start brings it back.
  Run("xdotool windowunmap --sync " + first[0]);
  ASSERT_TRUE(MainWindows(true).empty());
  EXPECT_EQ(Finish({kCorvid, "--virtual-mouse"}), 0);
  EXPECT_TRUE(testing::WaitFor([&] { return MainWindows(true) == first; }, std::chrono::seconds(10)))
      << "the first window is shown again";
  EXPECT_EQ(MainWindows().size(), 1u);
}

TEST_F(CorvidOnXvfbTest, TheCloseButtonEndsWithZeroLeavingTheDatabaseAndTheReportLog) {
  // The close question was answered with "exit" before (unanswered, the close asks it).
  testing::StoreExitOnClose(SettingsFile());
  ASSERT_TRUE(StartScanned());
  // The selection after the scan makes the mouse's initial profiles.
  EXPECT_TRUE(testing::WaitFor([&] { return testing::QueryNumber(Database(), "SELECT COUNT(*) FROM t_profile_data") > 0; },
                               std::chrono::seconds(10)));
  EXPECT_EQ(CloseUntilEnded(), 0) << ReadBytes(Trace());
  EXPECT_TRUE(Said("closed", 1)) << ReadBytes(Trace());
  // The scan's status queries reached the virtual mouse.
  EXPECT_NE(ReadBytes(ReportLog()).find("OUT 00 08 FD"), std::string::npos) << ReadBytes(ReportLog());
}

TEST_F(CorvidOnXvfbTest, TheFirstCloseAsksOverTheWindowAndTheAnswerIsKept) {
  ASSERT_TRUE(StartScanned());
  const testing::WindowGeometry& g = window_;
  // Nothing stored yet: the close asks (clicked again while a task holds the window).
  std::vector<std::string> question;
  ASSERT_TRUE(Until([&] { Click(testing::kCloseX, testing::kCloseY); },
                    [&] { return !(question = testing::WindowIds(Display(), "^CloseWindowTipDlg$")).empty(); }))
      << "the close question shows";
  constexpr int kQuestionWidth = 360, kQuestionHeight = 200;
  const testing::WindowGeometry q = testing::GeometryOf(Display(), question[0]);
  EXPECT_EQ(q.width, kQuestionWidth);
  EXPECT_EQ(q.height, kQuestionHeight);
  EXPECT_EQ(q.x, g.x + (kWindowWidth - kQuestionWidth) / 2) << "centred over the main window";
  EXPECT_EQ(q.y, g.y + (kWindowHeight - kQuestionHeight) / 2);
  SpawnedProcess& corvid = Program();
  EXPECT_TRUE(corvid.Alive()) << "nothing happens before the answer";

  // "Exit" and apply: the choice is stored and the program ends in order.
  testing::ClickAt(Display(), q.x + 45, q.y + 110);
  testing::ClickAt(Display(), q.x + kQuestionWidth - 70, q.y + kQuestionHeight - 35);
  EXPECT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 0);
  EXPECT_NE(ReadBytes(SettingsFile()).find("exit_mode=2"), std::string::npos);
}

TEST_F(CorvidOnXvfbTest, QuitEndsTheRunningCorvidAndFailsWhenNoneRuns) {
  EXPECT_EQ(Finish({kCorvid, "--quit"}), 1) << "nothing runs yet";
  ASSERT_TRUE(StartScanned());
  EXPECT_EQ(Finish({kCorvid, "--quit"}), 0);
  SpawnedProcess& corvid = Program();
  EXPECT_TRUE(testing::WaitFor([&] { return !corvid.Alive(); }, std::chrono::seconds(10)));
  EXPECT_EQ(corvid.ExitStatus(), 0);
  EXPECT_TRUE(MainWindows().empty());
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
  EXPECT_EQ(corvid.ExitStatus(), 0) << ReadBytes(Trace());
  Png png(shot.string());
  ASSERT_NE(png.surface, nullptr);
  EXPECT_EQ(png.Width(), kWindowWidth);
  EXPECT_EQ(png.Height(), kWindowHeight);
}

}  // namespace
}  // namespace corvid
