/*
 * Tests pointer settings at three levels. The mapping functions convert between the speed slider
 * positions and two backend scales: a -1 to 1 unit scale and the X server's acceleration fraction
 * with threshold. PointerSettings offers each value to its backends in order and keeps it in a
 * settings file, which also answers when no backend is present. Two real backends are run against
 * a virtual X display and GLib's key-file store, and each is skipped when its service cannot be
 * had.
 */
#include "platform/pointer/PointerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Text.h"
#include "support/FakePointer.h"
#include "support/TempDir.h"
// Xlib's macros (None, Bool) last, after every header that uses those words.
#include "support/XvfbDisplay.h"

using namespace corvid;
using corvid::testing::IsolatedHome;
using corvid::testing::FakeDesktop;
using corvid::testing::FakePointerBackend;
using corvid::testing::ScopedEnv;

namespace {

// File and Settings build new objects on every call, but the fake backends report into first_ and
// second_, and the settings file stays in the isolated home. Values therefore outlive each
// PointerSettings, the way a later session would see them.
class PointerSettingsTest : public ::testing::Test {
 protected:
  SettingsFile File() const { return SettingsFile(Utf8ToWide((home_.dir().path() / "registry.ini").string())); }
  PointerSettings Settings() {
    std::vector<std::unique_ptr<PointerBackend>> backends;
    backends.push_back(std::make_unique<FakePointerBackend>("first", first_));
    backends.push_back(std::make_unique<FakePointerBackend>("second", second_));
    return PointerSettings(File(), std::move(backends));
  }

  IsolatedHome home_;
  FakeDesktop first_, second_;
};

}  // namespace

// Every slider position comes back as itself through each backend's range; the ends and the
// middle land where the backends put their own ends and default.
TEST(PointerMapping, EverySpeedSurvivesEachRange) {
  // Position 1 maps to -1, position 10 to 0 and position 20 to 1: nine steps lie below the middle
  // and ten above.
  EXPECT_DOUBLE_EQ(SpeedToUnitScale(1), -1.0);
  EXPECT_DOUBLE_EQ(SpeedToUnitScale(10), 0.0);
  EXPECT_DOUBLE_EQ(SpeedToUnitScale(20), 1.0);
  for (int speed = kPointerSpeedMin; speed <= kPointerSpeedMax; ++speed) {
    SCOPED_TRACE(speed);
    const double unit = SpeedToUnitScale(speed);
    EXPECT_EQ(SpeedFromUnitScale(unit), speed);
    // The same value narrowed to float must still give back the position.
    EXPECT_EQ(SpeedFromUnitScale(static_cast<float>(unit)), speed) << "libinput keeps a float";
    if (speed > kPointerSpeedMin) {
      // Each position maps strictly above the one before, so no two positions share a unit value.
      EXPECT_GT(unit, SpeedToUnitScale(speed - 1));
    }
    for (const bool precision : {true, false}) {
      const PointerMotion motion{speed, precision};
      // Both precision settings must survive the trip through an X acceleration fraction and
      // threshold.
      EXPECT_EQ(MotionFromXPointerControl(MotionToXPointerControl(motion)), motion);
    }
  }
}

// Values a desktop may hold that no slider position makes still read as a position.
TEST(PointerMapping, ForeignValuesReadAsTheNearestPosition) {
  // Values beyond either end clamp to positions 1 and 20, and NaN reads as the middle position 10.
  const std::pair<double, int> unit_cases[] = {{-5.0, 1}, {5.0, 20}, {0.04, 10}, {0.06, 11}, {-0.5, 6}, {NAN, 10}};
  for (const auto& [value, speed] : unit_cases) EXPECT_EQ(SpeedFromUnitScale(value), speed) << value;
  const struct {
    XPointerControl control;
    PointerMotion motion;
  } x_cases[] = {
      {{2, 1, 4}, {20, true}},  // the X default: double speed past 4 pixels
      {{1, 1, 0}, {10, false}}, {{30, 1, 2}, {20, true}}, {{1, 100, 4}, {1, true}}, {{0, 0, 0}, {10, false}},
  };
  // Too large or too small a fraction clamps to an end, and a zero fraction reads as position 10
  // without precision.
  for (const auto& c : x_cases) {
    EXPECT_EQ(MotionFromXPointerControl(c.control), c.motion) << c.control.numerator << "/" << c.control.denominator;
  }
}

TEST_F(PointerSettingsTest, FirstBackendThatWorksTakesTheMotion) {
  const struct {
    const char* name;
    bool first_available, first_works, second_available, second_works;
    const char* applied_by;
  } cases[] = {
      {"first available", true, true, true, true, "first"},
      {"first absent", false, true, true, true, "second"},
      {"first fails", true, false, true, true, "second"},
      {"both fail", true, false, true, false, ""},
      {"none present", false, true, false, true, ""},
  };
  // The motion goes to the first backend that is available and accepts it, and applied_by names
  // it; it stays empty when none does. Each case builds a new PointerSettings after setting the
  // fakes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    first_ = {c.first_available, c.first_works};
    second_ = {c.second_available, c.second_works};
    const PointerMotion wanted{17, true};
    PointerSettings settings = Settings();
    const PointerWrite write = settings.SetMotion(wanted);
    EXPECT_EQ(write.applied_by, c.applied_by);
    // The settings file is writable here, so the value is kept in every case, even when a backend
    // took it.
    EXPECT_TRUE(write.kept);
    EXPECT_EQ(first_.motion == wanted, std::string(c.applied_by) == "first");
    EXPECT_EQ(second_.motion == wanted, std::string(c.applied_by) == "second");
    EXPECT_EQ(first_.writes, c.first_available ? 1 : 0) << "an absent backend is never written";
    if (!c.first_available && !c.second_available) {
      // With no backend present, a fresh object must read the motion back from the file and name
      // the file as its source.
      EXPECT_EQ(Settings().Read().motion, wanted) << "kept in the settings file";
      EXPECT_EQ(Settings().MotionBackend(), "settings file");
    }
  }
}

// Without any desktop backend everything lives in the settings file, across sessions.
TEST_F(PointerSettingsTest, SettingsFileKeepsEveryValueWhenNoBackendIsThere) {
  first_.available = second_.available = false;
  EXPECT_EQ(Settings().Read(), PointerValues{}) << "nothing kept yet: the defaults";
  Settings().SetMotion({3, false});
  Settings().SetWheel(7, true);
  Settings().SetDoubleClick(650);
  // The fields are motion, wheel lines, page scroll and double-click time.
  const PointerValues expected{{3, false}, 7, true, 650};
  EXPECT_EQ(Settings().Read(), expected);
  // Unchecking the page scroll brings the lines back; values beyond the sliders are pulled in.
  Settings().SetWheel(3, false);
  Settings().SetDoubleClick(5000);
  const PointerValues values = Settings().Read();
  EXPECT_FALSE(values.page_scroll);
  EXPECT_EQ(values.wheel_lines, 3);
  EXPECT_EQ(values.double_click_ms, kDoubleClickMaxMs);
}

TEST_F(PointerSettingsTest, DoubleClickFollowsTheDesktopWhereItKeepsOne) {
  second_.keeps_double_click = true;
  second_.double_click_ms = 300;
  // Only the second fake keeps a double-click time, so the read skips the first and takes 300 from
  // the second.
  EXPECT_EQ(Settings().Read().double_click_ms, 300);
  // The first backend keeps no double-click time, so the write goes straight to the second.
  EXPECT_EQ(Settings().SetDoubleClick(800).applied_by, "second");
  EXPECT_EQ(second_.double_click_ms, 800);
  second_.available = false;
  // With the second backend gone, the value written to the file as well still answers.
  EXPECT_EQ(Settings().Read().double_click_ms, 800) << "kept in the file too";
}

// Hand-edited or damaged values read as the defaults, never as out-of-range positions.
TEST_F(PointerSettingsTest, GarbageInTheSettingsFileReadsAsDefaults) {
  first_.available = second_.available = false;
  // Each value is out of range or not a number. Every one reads as its default rather than being
  // clamped to an end, so speed 99 does not become 20.
  home_.dir().Write("registry.ini",
                    "pointer_kept=1\npointer_speed=99\npointer_precision=x\nwheel_scroll_lines=-4\n"
                    "wheel_page_scroll=7\ndouble_click_time=12\n");
  const PointerValues values = Settings().Read();
  EXPECT_EQ(values.motion.speed, kPointerSpeedDefault);
  EXPECT_FALSE(values.motion.enhanced_precision);
  EXPECT_EQ(values.wheel_lines, 3);
  EXPECT_FALSE(values.page_scroll);
  EXPECT_EQ(values.double_click_ms, 500);
}

// A settings file that cannot be written: the desktop still takes the value and the result
// says it was not kept.
TEST_F(PointerSettingsTest, UnwritableSettingsFileIsReported) {
  // Writing a file inside "registry.ini/" makes registry.ini a folder, so the settings file cannot
  // be written.
  home_.dir().Write("registry.ini/blocked", "a folder where the file belongs");
  const PointerWrite write = Settings().SetMotion({12, true});
  // The backend still takes the motion; only kept reports the failed file write.
  EXPECT_EQ(write.applied_by, "first");
  EXPECT_FALSE(write.kept);
  EXPECT_FALSE(Settings().SetWheel(4, false).kept);
}

// The X server's own pointer control, on a virtual display without libinput devices.
TEST(X11PointerBackendTest, CorePointerControlRoundTrip) {
  // A small virtual display serves as the X server; the test is skipped where Xvfb cannot start.
  corvid::testing::XvfbDisplay xvfb(320, 240);
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started";
  auto backend = MakeX11PointerBackend(xvfb.Name());
  ASSERT_TRUE(backend->Available());
  for (int speed = kPointerSpeedMin; speed <= kPointerSpeedMax; ++speed) {
    for (const bool precision : {true, false}) {
      const PointerMotion motion{speed, precision};
      ASSERT_TRUE(backend->WriteMotion(motion));
      EXPECT_EQ(backend->ReadMotion(), motion);
    }
  }
  // Another client sees the acceleration the server now applies.
  backend->WriteMotion({15, true});
  // A separate client connection shows the server itself holds the new acceleration, not just the
  // backend.
  Display* display = XOpenDisplay(xvfb.Name().c_str());
  ASSERT_NE(display, nullptr);
  int numerator = 0, denominator = 0, threshold = 0;
  XGetPointerControl(display, &numerator, &denominator, &threshold);
  XCloseDisplay(display);
  // Speed 15 reads back as an acceleration of 15/10; cross-multiplying accepts any equal fraction
  // the server stores.
  EXPECT_EQ(numerator * 10, 15 * denominator);
  EXPECT_EQ(threshold, 4);
  // The core X pointer control keeps no double-click time.
  EXPECT_FALSE(backend->ReadDoubleClick());

  // No server answers at this display name, and every call must fail quietly.
  auto absent = MakeX11PointerBackend(":97531");
  EXPECT_FALSE(absent->Available());
  EXPECT_FALSE(absent->ReadMotion());
  EXPECT_FALSE(absent->WriteMotion({5, true}));
}

// GNOME's schema through GSettings, with GLib's key-file backend in a private home.
TEST(GnomePointerBackendTest, SchemaRoundTrip) {
  IsolatedHome home;
  // GSettings is sent to GLib's key-file backend, so values land in a file under the isolated
  // home.
  ScopedEnv backend_choice("GSETTINGS_BACKEND", "keyfile");
  {
    // A non-GNOME desktop makes the backend unavailable even if the schema exists.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    auto elsewhere = MakeGnomePointerBackend();
    EXPECT_FALSE(elsewhere->Available()) << "no GNOME to read the values";
    EXPECT_FALSE(elsewhere->ReadMotion());
    EXPECT_FALSE(elsewhere->WriteMotion({4, true}));
  }
  // The desktop list holds GNOME among colon-separated names, which must be enough to select it.
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  auto backend = MakeGnomePointerBackend();
  if (!backend->Available()) GTEST_SKIP() << "the GNOME pointer schema is not installed";
  for (int speed = kPointerSpeedMin; speed <= kPointerSpeedMax; ++speed) {
    for (const bool precision : {true, false}) {
      const PointerMotion motion{speed, precision};
      ASSERT_TRUE(backend->WriteMotion(motion));
      EXPECT_EQ(backend->ReadMotion(), motion);
    }
  }
  ASSERT_TRUE(backend->WriteDoubleClick(700));
  EXPECT_EQ(backend->ReadDoubleClick(), 700);
  // The key file's text must show the written value, proving it reached GSettings storage.
  const std::string keyfile = corvid::testing::ReadBytes(home.dir().path() / "config/glib-2.0/settings/keyfile");
  EXPECT_NE(keyfile.find("double-click=700"), std::string::npos) << keyfile;
}
