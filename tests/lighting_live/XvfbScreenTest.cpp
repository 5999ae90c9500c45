// The screen-colour effect against Xvfb displays the tests start: known colours painted on
// the root window come back as live-frame bytes, the screen size is read every frame, and X
// errors from a screen that shrank while it was sampled end one frame, never the program.

#include <gtest/gtest.h>

// The program's headers come before Xlib's, whose macros (Status, None, ...) would rewrite them.
#include "commands/BytesTest.h"
#include "commands/MouseBench.h"
#include "lighting/LiveFrames.h"
#include "platform/screen/X11Screen.h"
#include "support/XvfbDisplay.h"

#include <X11/extensions/Xrandr.h>

namespace corvid {
namespace {

using screen::ScreenPoint;
using screen::X11Screen;
using testing::XvfbDisplay;

// Paints a 7-colour target: a rectangle around each LED's point in its own colour.
constexpr LedColours kColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x336699};

void PaintTargets(XvfbDisplay& display, int width, int height) {
  display.Fill(0, 0, width, height, 0x000000);
  const auto points = ScreenSamplePoints(width, height);
  for (int led = 0; led < kLiveLedCount; ++led)
    display.Fill(std::max(points[led].x - 2, 0), std::max(points[led].y - 2, 0), 5, 5, kColours[led]);
}

std::string LiveFrameLine(const LedColours& leds) {
  return testing::Line("OUT", testing::HexRange(BuildLiveFrame(leds), 0, 24));
}

TEST(X11Screen, KnownColoursOnTheRootWindowBecomeTheLiveFrame) {
  XvfbDisplay display(640, 480);
  ASSERT_TRUE(display.Start());
  PaintTargets(display, 640, 480);

  X11Screen screen(display.Name());
  int width = 0, height = 0;
  ASSERT_TRUE(screen.Size(width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  testing::MouseBench bench;
  LiveFrameSender sender(bench.devices, nullptr, &screen);
  sender.SendScreenFrame();
  ASSERT_EQ(bench.Lines().size(), 1u);
  EXPECT_EQ(bench.Lines()[0], LiveFrameLine(kColours));
  EXPECT_EQ(bench.Lines()[0].substr(0, 36), "OUT 00 08 FC 0B FF 00 00 00 FF 00 00");
  EXPECT_EQ(screen.Errors(), 0);
}

TEST(X11Screen, TinyAndVeryWideScreens) {
  const struct {
    int width, height;
  } cases[] = {{1, 1}, {16384, 8}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    XvfbDisplay display(c.width, c.height);
    ASSERT_TRUE(display.Start());
    display.Fill(0, 0, c.width, c.height, 0x204060);
    display.Fill(c.width / 2, 0, c.width - c.width / 2, c.height, 0x0A0B0C);  // right half

    X11Screen screen(display.Name());
    testing::MouseBench bench;
    LiveFrameSender sender(bench.devices, nullptr, &screen);
    sender.SendScreenFrame();
    ASSERT_EQ(bench.mouse->Model().live_frames, 1);
    LedColours expected;
    const auto points = ScreenSamplePoints(c.width, c.height);
    for (int led = 0; led < kLiveLedCount; ++led) expected[led] = points[led].x >= c.width / 2 ? 0x0A0B0C : 0x204060;
    EXPECT_EQ(bench.Lines()[0], LiveFrameLine(expected));
    EXPECT_EQ(screen.Errors(), 0);
  }
}

// Shrinks an Xvfb screen the way a monitor being unplugged does: its output switched off,
// then the screen made smaller.
void Shrink(const std::string& display_name, int width, int height) {
  Display* display = XOpenDisplay(display_name.c_str());
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  for (int i = 0; i < resources->ncrtc; ++i)
    XRRSetCrtcConfig(display, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
  XRRFreeScreenResources(resources);
  XRRSetScreenSize(display, root, width, height, 100, 100);
  XSync(display, False);
  XCloseDisplay(display);
}

// The X11 screen, with the display shrunk between taking its size and reading its pixels.
class ShrinkingScreen final : public screen::ScreenSource {
 public:
  ShrinkingScreen(X11Screen& screen, std::string display) : screen_(screen), display_(std::move(display)) {}
  bool Size(int& width, int& height) override { return screen_.Size(width, height); }
  bool Sample(std::span<const ScreenPoint> points, std::span<uint32_t> colours) override {
    if (shrink_) {
      Shrink(display_, 320, 240);
      shrink_ = false;
    }
    return screen_.Sample(points, colours);
  }
  void ShrinkNextTime() { shrink_ = true; }

 private:
  X11Screen& screen_;
  std::string display_;
  bool shrink_ = false;
};

TEST(X11Screen, AScreenShrinkingWhileSampledFailsOneFrameAndTheProgramGoesOn) {
  XvfbDisplay display(640, 480);
  ASSERT_TRUE(display.Start());
  display.Fill(0, 0, 640, 480, 0x00FF00);
  X11Screen screen(display.Name());
  ShrinkingScreen shrinking(screen, display.Name());
  testing::MouseBench bench;
  LiveFrameSender sender(bench.devices, nullptr, &shrinking);

  shrinking.ShrinkNextTime();
  sender.SendScreenFrame();  // the points of 640 x 480 are off the 320 x 240 screen
  EXPECT_EQ(bench.mouse->Model().live_frames, 0);
  EXPECT_GE(screen.Errors(), 1);

  sender.SendScreenFrame();  // the next frame reads the new size
  EXPECT_EQ(bench.mouse->Model().live_frames, 1);
  int width = 0, height = 0;
  ASSERT_TRUE(screen.Size(width, height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

TEST(X11Screen, PointsOffTheScreenAreCaughtOnItsOwnConnection) {
  XvfbDisplay display(64, 48);
  ASSERT_TRUE(display.Start());
  X11Screen screen(display.Name());
  uint32_t colour = 0;
  const ScreenPoint off[] = {{64, 0}};
  EXPECT_FALSE(screen.Sample(off, std::span<uint32_t>(&colour, 1)));
  const ScreenPoint negative[] = {{-1, -1}};
  EXPECT_FALSE(screen.Sample(negative, std::span<uint32_t>(&colour, 1)));
  EXPECT_EQ(screen.Errors(), 2);
  const ScreenPoint inside[] = {{63, 47}};
  EXPECT_TRUE(screen.Sample(inside, std::span<uint32_t>(&colour, 1)));
}

TEST(X11Screen, TheServerGoingAwayFailsTheSamplesAndNothingElse) {
  XvfbDisplay display(64, 48);
  ASSERT_TRUE(display.Start());
  X11Screen screen(display.Name());
  int width = 0, height = 0;
  ASSERT_TRUE(screen.Size(width, height));
  display.End();
  EXPECT_FALSE(screen.Size(width, height));
  uint32_t colour = 0;
  const ScreenPoint inside[] = {{1, 1}};
  EXPECT_FALSE(screen.Sample(inside, std::span<uint32_t>(&colour, 1)));
}

TEST(X11Screen, NoDisplayNoSize) {
  X11Screen screen(":31999");  // nobody serves it
  int width = 0, height = 0;
  EXPECT_FALSE(screen.Size(width, height));
  EXPECT_FALSE(screen.Connected());
}

}  // namespace
}  // namespace corvid
