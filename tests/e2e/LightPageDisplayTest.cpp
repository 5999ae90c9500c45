// The light page of the real Corvid on its own Xvfb display, used as a user would with
// xdotool: a mode clicked in the list, the brightness slider and the colour fields; then the
// settings database holds the mode's row and the report log the light command the virtual
// mouse received.

#include <chrono>
#include <string>
#include <thread>

#include "e2e/CorvidOnXvfb.h"

namespace corvid {
namespace {

using testing::ReadBytes;

constexpr int kBottom = testing::kWindowHeight - 1;

// Places on the window (client coordinates) of what the test touches.
constexpr int kModeX = 200, kStaticModeY = 60 + 15;                       // first row of the mode list
constexpr int kBrightnessLeftX = 402, kBrightnessY = kBottom - 205;       // the slider's left end
constexpr int kFieldX = 850, kRedY = kBottom - 235, kFieldStep = 40;      // red, green, blue fields

class LightPageOnXvfbTest : public testing::CorvidOnXvfb {
 protected:
  // Types a number into a field of the window (once its editor has opened on the click) and
  // ends the edit with Return.
  void TypeInto(int x, int y, const std::string& digits) {
    Xdo("mousemove " + std::to_string(window_.x + x) + " " + std::to_string(window_.y + y) + " click 1 sleep 0.4");
    Xdo("key --delay 40 End BackSpace BackSpace BackSpace");
    Xdo("type --delay 40 " + digits);
    Xdo("key Return");
  }
  // A value of the profile's static mode (mode 1), by an expression of its columns.
  long long StaticMode(const std::string& expression) {
    return testing::QueryNumber(Database(), "SELECT " + expression + " FROM t_light_data WHERE mode = 1 ORDER BY profile LIMIT 1");
  }
  // Does what the user does until the database shows it: a busy machine may lose an early
  // click (the window still mapping, a page still switching). Repeating it is harmless.
  bool Until(const std::function<void()>& act, const std::string& expression, long long value) {
    return CorvidOnXvfb::Until(act, [&] { return StaticMode(expression) == value; }, 4, 4);
  }
};

TEST_F(LightPageOnXvfbTest, AModeItsBrightnessAndColourAreStoredAndReachTheMouse) {
  ASSERT_TRUE(StartScanned());

  // The scan made the rows with the layout's default mode (3) active.
  ASSERT_TRUE(testing::WaitFor([&] { return StaticMode("status") == 0; }, std::chrono::seconds(15)));
  ASSERT_TRUE(Until([&] { Tab(4), Click(kModeX, kStaticModeY); }, "status", 1))
      << "the static mode became the active one";
  ASSERT_TRUE(Until([&] { Click(kBrightnessLeftX, kBrightnessY); }, "brightness", 0));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY, "200"); }, "color_value & 255", 200));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY + kFieldStep, "16"); }, "(color_value >> 8) & 255", 16));
  ASSERT_TRUE(Until([&] { TypeInto(kFieldX, kRedY + 2 * kFieldStep, "8"); }, "color_value", 0x0810C8))
      << std::hex << StaticMode("color_value");

  // The last edit's task sends within a few worker steps; the report log is written at the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  testing::StoreExitOnClose(SettingsFile());
  EXPECT_EQ(CloseUntilEnded(), 0) << ReadBytes(Trace());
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
