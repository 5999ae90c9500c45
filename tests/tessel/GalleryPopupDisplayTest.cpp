// The combo box and the popup menu on a real display (the gallery's "combo and menu" page on
// a private Xvfb server): the list opens below its field at its height, a row is picked with
// the mouse, the menu opens below its button and is driven by the keyboard; what the gallery
// prints and what the screen shows are compared with what is expected.

#include "GalleryXvfb.h"

namespace tessel_test {
namespace {

constexpr int kPopupPage = 5;
// In the gallery's client area: the profile combo (8 items) and the menu button.
constexpr int kComboLeft = 120, kComboTop = 190, kComboRight = 360, kComboBottom = 224;
constexpr int kMenuButtonLeft = 720, kMenuButtonBottom = 164;
// The combo skin: four frames of 120 x 34; its right 32 columns (the arrow) are drawn as
// they are, so they compare pixel for pixel.
constexpr int kComboFrameWidth = 120, kComboHeight = 34, kArrowWidth = 32;

class GalleryPopupsOnXvfbTest : public GalleryOnXvfbTest {
 protected:
  // Waits until the screen shows `frame` of the combo skin's arrow in the field.
  void ExpectComboArrowFrame(int gx, int gy, int frame, const char* what) {
    Png strip(kSkins + "img_combobox.png");
    ASSERT_TRUE(strip.surface) << what;
    const std::string shot = TempPath("popups.png");
    int mismatches = -1, opaque = 0;
    WaitFor([&] {
      RunOn(display_, "import -window root " + shot);
      Png screen(shot);
      mismatches = screen.surface ? FrameMismatches(screen, gx + kComboRight - kArrowWidth, gy + kComboTop, strip,
                                                    frame * kComboFrameWidth + kComboFrameWidth - kArrowWidth,
                                                    kArrowWidth, kComboHeight, &opaque)
                                  : -1;
      return mismatches == 0;
    });
    EXPECT_EQ(mismatches, 0) << what;
    EXPECT_GT(opaque, 100) << what;
    std::remove(shot.c_str());
  }
  // The screen's colour at a point, waited for until it is near `expected`.
  uint32_t ScreenColourNear(int x, int y, uint32_t expected) {
    const std::string shot = TempPath("pixel.png");
    uint32_t seen = 0;
    WaitFor([&] {
      RunOn(display_, "import -window root " + shot);
      Png screen(shot);
      seen = screen.surface ? screen.Rgb(x, y) : 0;
      return Near(seen, expected, 8);
    });
    std::remove(shot.c_str());
    return seen;
  }
};

TEST_F(GalleryPopupsOnXvfbTest, PicksAComboItemAndChoosesFromTheMenuByKeyboard) {
  StartGallery({"--page", std::to_string(kPopupPage)});
  ASSERT_TRUE(Said("painted 1200x720")) << Output();
  const Geometry g = GeometryOf(FindWindow("Tessel gallery"));
  ExpectComboArrowFrame(g.x, g.y, 0, "the closed field");

  // The list: below the field, as wide, five rows of 30 plus 12.
  Click(g.x + (kComboLeft + kComboRight) / 2, g.y + (kComboTop + kComboBottom) / 2);
  ASSERT_TRUE(Shown("ComboWnd")) << Output();
  const Geometry list = GeometryOf(FindWindow("ComboWnd"));
  EXPECT_EQ(list.x, g.x + kComboLeft);
  EXPECT_EQ(list.y, g.y + kComboBottom + 2);
  EXPECT_EQ(list.width, kComboRight - kComboLeft);
  EXPECT_EQ(list.height, 5 * 30 + 12);
  ExpectComboArrowFrame(g.x, g.y, 2, "the field while its list is open");
  // The row under the pointer is highlighted; the list's border and fill around it.
  const int rowY = list.y + 6 + 2 * 30 + 15;
  MoveTo(list.x + 60, rowY);
  EXPECT_TRUE(Near(ScreenColourNear(list.x + 5, rowY, 0x0FA8FD), 0x0FA8FD, 8)) << "hovered row";
  EXPECT_TRUE(Near(ScreenColourNear(list.x, list.y + 40, 0x515151), 0x515151, 8)) << "border";
  EXPECT_TRUE(Near(ScreenColourNear(list.x + 5, list.y + 6 + 15, 0x050505), 0x050505, 8)) << "fill";
  Click(list.x + 60, rowY);
  ASSERT_TRUE(Said("notify 501 2 2 0")) << Output();
  EXPECT_TRUE(Shown("ComboWnd", false)) << "the list closes on the choice";
  ExpectComboArrowFrame(g.x, g.y, 0, "the field after the choice");

  // The list closes on a press outside it, and that press chooses nothing.
  Click(g.x + (kComboLeft + kComboRight) / 2, g.y + (kComboTop + kComboBottom) / 2);
  ASSERT_TRUE(Shown("ComboWnd")) << Output();
  Click(g.x + 900, g.y + 600);
  EXPECT_TRUE(Shown("ComboWnd", false));
  EXPECT_EQ(Count("notify 501 2 2 0"), 1u) << Output();

  // The menu: below its button, 300 wide, three items and a separator; Down moves over
  // the items (past the separator), Enter chooses.
  Click(g.x + kMenuButtonLeft + 60, g.y + kMenuButtonBottom - 17);
  ASSERT_TRUE(Said("menu-shown")) << Output();
  ASSERT_TRUE(Shown("Menu Window")) << Output();
  const Geometry menu = GeometryOf(FindWindow("Menu Window"));
  EXPECT_EQ(menu.x, g.x + kMenuButtonLeft);
  EXPECT_EQ(menu.y, g.y + kMenuButtonBottom + 2);
  EXPECT_EQ(menu.width, 300);
  EXPECT_EQ(menu.height, 6 + 3 * 35 + 4 + 6);
  MoveTo(g.x + 900, g.y + 600);  // the pointer away from the menu: the keyboard alone hovers
  RunOn(display_, "xdotool key Down Down");
  const int autostartY = menu.y + 6 + 35 + 17;
  EXPECT_TRUE(Near(ScreenColourNear(menu.x + 4, autostartY, 0xC95100), 0xC95100, 8)) << "the hovered item";
  RunOn(display_, "xdotool key Down Return");
  ASSERT_TRUE(Said("menu-result 523")) << Output();
  EXPECT_TRUE(Said("menu-notify 0 523")) << Output();
  EXPECT_TRUE(Shown("Menu Window", false));

  // Escape cancels: the result is 0 and nothing is posted.
  Click(g.x + kMenuButtonLeft + 60, g.y + kMenuButtonBottom - 17);
  ASSERT_TRUE(Shown("Menu Window")) << Output();
  RunOn(display_, "xdotool key Escape");
  ASSERT_TRUE(Said("menu-result 0")) << Output();
  EXPECT_EQ(Count("menu-notify 0 523"), 1u) << Output();
}

}  // namespace
}  // namespace tessel_test
