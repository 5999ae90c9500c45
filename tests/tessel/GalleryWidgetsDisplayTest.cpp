// The device and macro pages of the gallery on a real display (a private Xvfb server): a
// call-out, a DPI tile's value area and swatch, the colour wheel's ring, a key tile and a
// delay edited in place, compared by what the gallery prints and what the screen shows.

#include <fstream>
#include <regex>

#include "GalleryXvfb.h"

namespace tessel_test {
namespace {

// A page's tab position: the gallery adds its pages in the order its main dialog builds them.
int PagePosition(const std::string& builder) {
  std::ifstream source(std::string(CORVID_SOURCE_DIR) + "/tessel/gallery/GalleryDialog.cpp");
  int position = 0;
  for (std::string line; std::getline(source, line);) {
    if (line.find("*AddPage(") == std::string::npos) continue;
    if (line.find(builder + "(") != std::string::npos) return position;
    ++position;
  }
  return -1;
}
const int kDevicePage = PagePosition("BuildDevice"), kMacroPage = PagePosition("BuildMacro");

class GalleryWidgetsOnXvfbTest : public GalleryOnXvfbTest {
 protected:
  Geometry Start(int page) {
    StartGallery({"--page", std::to_string(page)});
    EXPECT_TRUE(Said("painted 1200x720")) << Output();
    return GeometryOf(FindWindow("Tessel gallery"));
  }
  uint32_t ScreenRgb(int x, int y) {
    const std::string shot = TempPath("widgets.png");
    RunOn(display_, "import -window root " + shot);
    Png screen(shot);
    const uint32_t rgb = screen.surface ? screen.Rgb(x, y) : 0xFFFFFFFF;
    std::remove(shot.c_str());
    return rgb;
  }
  // The lParam of the last "notify <id> <code> ..." line, -1 when there is none.
  long LastLParam(int id, int code) {
    const std::regex line("notify " + std::to_string(id) + " " + std::to_string(code) + R"( \d+ (-?\d+)\n)");
    long value = -1;
    const std::string out = Output();
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) value = std::stol((*it)[1]);
    return value;
  }
};

TEST_F(GalleryWidgetsOnXvfbTest, CalloutDpiTileAndWheelReport) {
  const Geometry g = Start(kDevicePage);
  // The "Right" call-out: its label lies right of the line's end at (380, 70) on the picture
  // at (90, 75).
  Click(g.x + 90 + 414, g.y + 75 + 70);
  EXPECT_TRUE(Said("notify 701 1 1 0")) << Output();
  EXPECT_TRUE(Said("notify 701 2 1 0")) << Output();
  // The second DPI tile (225, 460)-(350, 560): its value area, then its swatch.
  Click(g.x + 270, g.y + 520);
  EXPECT_TRUE(Said("notify 711 1 0 3")) << Output();
  EXPECT_TRUE(Said("notify 711 2 0 3")) << Output();
  Click(g.x + 340, g.y + 520);
  EXPECT_TRUE(Said("notify 711 1 0 2")) << Output();
  EXPECT_TRUE(Said("notify 31 1 0 0")) << Output();
  // The wheel (930, 75)-(1070, 215): a click at 50 pixels right of its centre lands on the
  // ring and picks the colour shown there; the centre disc then shows it.
  const uint32_t ring = ScreenRgb(g.x + 1050, g.y + 145);
  Click(g.x + 1050, g.y + 145);
  ASSERT_TRUE(WaitFor([&] { return LastLParam(704, 27) >= 0; })) << Output();
  const long picked = LastLParam(704, 27);
  const uint32_t pickedRgb = ((picked & 0xFF) << 16) | (picked & 0xFF00) | ((picked >> 16) & 0xFF);
  EXPECT_TRUE(Near(pickedRgb, ring, 8)) << std::hex << pickedRgb << " vs " << ring;
  EXPECT_TRUE(WaitFor([&] { return Near(ScreenRgb(g.x + 1000, g.y + 145), pickedRgb, 8); }))
      << std::hex << ScreenRgb(g.x + 1000, g.y + 145) << " vs " << pickedRgb;
  // A click near the centre is not on the ring: nothing more is picked.
  const size_t picks = Count("notify 704 27 0 " + std::to_string(picked));
  Click(g.x + 1010, g.y + 145);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Count("notify 704 27 0 " + std::to_string(picked)), picks);
}

TEST_F(GalleryWidgetsOnXvfbTest, KeyTileAndADelayEditedInPlace) {
  const Geometry g = Start(kMacroPage);
  // Esc in the key grid at (80, 420): tile 18, x 0-36, y 38-66.
  Click(g.x + 98, g.y + 472);
  EXPECT_TRUE(Said("notify 830 1 18 0")) << Output();
  // The event list (85, 75)-(525, 395) is scrolled to its 60th row, the last 41 pixels; its
  // delay cell runs from x 385 to 505.
  Click(g.x + 445, g.y + 374);
  EXPECT_TRUE(Said("notify 800 1 59 0")) << Output();
  RunOn(display_, "xdotool key BackSpace BackSpace type 0250");
  RunOn(display_, "xdotool key Return");
  EXPECT_TRUE(Said("notify 800 29 0 59")) << Output();
  EXPECT_GT(Count("notify 800 26 0 0"), 0u) << Output();
}

}  // namespace
}  // namespace tessel_test
