// corvidctl's autostart and pointer commands: what lands on disk and on the X server, and the
// exit status of each way they can fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ctl/CtlRun.h"
#include "support/TempDir.h"
// Xlib's macros last, after every header that uses their words.
#include "support/XvfbDisplay.h"

namespace corvid {
namespace {

using ::testing::HasSubstr;
using testing::CtlHome;
using testing::ScopedEnv;

// The autostart entry's file name, which Entry() joins to the private home's autostart folder.
const std::string kEntryName = "Ardenza V4 Max Gaming Mouse(209).desktop";

// No desktop around: neither GNOME's settings nor an X server take the pointer values.
class CtlDesktop : public ::testing::Test {
 protected:
  // The path corvidctl writes under the private home, so the tests never touch the real user's
  // autostart folder.
  std::filesystem::path Entry() const { return ctl_.Dir() / "config/autostart" / kEntryName; }

  // A display number that nothing is expected to serve, so pointer settings cannot reach an X
  // server.
  ScopedEnv no_display_{"DISPLAY", ":97531"};
  // With no GNOME desktop named, the GNOME settings route is not taken either, leaving the
  // settings file as the only store.
  ScopedEnv no_gnome_{"XDG_CURRENT_DESKTOP", "none"};
  CtlHome ctl_;
};

// The bare command reports the state. "on" writes an entry whose Exec and Icon point into the
// build's program folder. "off" removes the file again.
TEST_F(CtlDesktop, AutostartRoundTrip) {
  EXPECT_THAT(ctl_.Run("autostart").output, HasSubstr("autostart off"));
  auto run = ctl_.Run("autostart on");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string entry = testing::ReadBytes(Entry());
  // Not installed: the program folder's own program starts.
  EXPECT_THAT(entry, HasSubstr("Exec=\"" + std::string(CORVID_PROGRAM_DIR) + "Corvid\"\n"));
  EXPECT_THAT(entry, HasSubstr("Icon=" + std::string(CORVID_PROGRAM_DIR) + "skins/theme1/Corvid.png\n"));
  EXPECT_THAT(ctl_.Run("autostart status").output, HasSubstr("autostart on"));
  run = ctl_.Run("autostart off");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(Entry()));
}

// Each failure has its own exit status. A foreign entry makes "off" exit 3 and stay untouched, and
// is reported as not written by Corvid. A file in the folder's place makes "on" exit 4. An unknown
// word exits 1.
TEST_F(CtlDesktop, AutostartFailuresHaveTheirExitStatus) {
  {
    const std::string own = "[Desktop Entry]\nExec=mine\n";
    std::filesystem::create_directories(Entry().parent_path());
    std::ofstream(Entry()) << own;
    const auto run = ctl_.Run("autostart off");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_THAT(run.output, HasSubstr("left as it is"));
    EXPECT_EQ(testing::ReadBytes(Entry()), own);
    EXPECT_THAT(ctl_.Run("autostart").output, HasSubstr("was not written by Corvid"));
    // Removing the folder frees its path for the next case, which puts a plain file there.
    std::filesystem::remove_all(Entry().parent_path());
  }
  std::ofstream(Entry().parent_path()) << "a file where the folder belongs";
  const auto run = ctl_.Run("autostart on");
  EXPECT_EQ(run.status, 4) << run.output;
  EXPECT_EQ(ctl_.Run("autostart maybe").status, 1);
}

// Without a desktop each value is accepted with status 0 and listed back. Speeds 0 and 21 are
// refused, as are wheel 21, double-click 100, unknown words and a missing value, all with status
// 1.
TEST_F(CtlDesktop, PointerValuesKeptWithoutADesktop) {
  auto run = ctl_.Run("pointer speed 12");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("kept in the settings file"));
  EXPECT_EQ(ctl_.Run("pointer precision off").status, 0);
  EXPECT_EQ(ctl_.Run("pointer wheel page").status, 0);
  EXPECT_EQ(ctl_.Run("pointer double-click 750").status, 0);
  run = ctl_.Run("pointer");
  EXPECT_EQ(run.output,
            "speed 12\nenhanced precision off\nwheel one screen per notch\ndouble-click 750 ms\n"
            "speed and precision kept by: settings file\n");
  for (const char* wrong : {"pointer speed 0", "pointer speed 21", "pointer wheel 21", "pointer double-click 100",
                            "pointer precision maybe", "pointer colour 3", "pointer speed"}) {
    EXPECT_EQ(ctl_.Run(wrong).status, 1) << wrong;
  }
}

TEST_F(CtlDesktop, PointerSpeedReachesTheXServer) {
  testing::XvfbDisplay xvfb(320, 240);
  // Machines without Xvfb skip this test rather than fail it.
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started";
  ScopedEnv display("DISPLAY", xvfb.Name());
  const auto run = ctl_.Run("pointer speed 15");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("(X server pointer)"));
  Display* x = XOpenDisplay(xvfb.Name().c_str());
  ASSERT_NE(x, nullptr);
  int numerator = 0, denominator = 0, threshold = 0;
  XGetPointerControl(x, &numerator, &denominator, &threshold);
  XCloseDisplay(x);
  // Cross-multiplying avoids integer division: speed 15 must set an acceleration of 15/10, so a
  // numerator of 3 over 2 passes.
  EXPECT_EQ(numerator * 10, 15 * denominator);
  EXPECT_THAT(ctl_.Run("pointer").output, HasSubstr("speed 15\n"));
}

}  // namespace
}  // namespace corvid
