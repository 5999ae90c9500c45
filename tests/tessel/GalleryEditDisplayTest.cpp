// The gallery's page of edit fields and lists on a private Xvfb server: typing into an edit
// field (ASCII, a selection replaced, Chinese through xdotool's keysym typing), the clipboard,
// and renaming a list row, checked by what the gallery prints and by the screen.

#include "GalleryXvfb.h"

namespace tessel_test {
namespace {

constexpr int kEditPage = 4;
// Where the page puts its controls (window coordinates).
constexpr int kNameX = 450, kNameY = 147;       // the "Profile name" field (300,130)-(600,164)
constexpr int kNameRight = 600;
constexpr int kProfileRowX = 760, kRowTop = 130, kRowHeight = 30;  // the profile list

class GalleryEditOnXvfbTest : public GalleryOnXvfbTest {
 protected:
  void StartOnEditPage() {
    StartGallery({"--page", std::to_string(kEditPage)});
    ASSERT_TRUE(Said("painted 1200x720")) << Output();
    id_ = FindWindow("Tessel gallery");
    ASSERT_FALSE(id_.empty());
    g_ = GeometryOf(id_);
  }
  void Keys(const std::string& keys) { RunOn(display_, "xdotool key --delay 60 " + keys); }
  void TypeText(const std::string& utf8) { RunOn(display_, "xdotool type --delay 120 '" + utf8 + "'"); }
  // A screenshot of the whole screen.
  std::unique_ptr<Png> Screen() {
    const std::string shot = TempPath("root.png");
    RunOn(display_, "import -window root " + shot);
    auto png = std::make_unique<Png>(shot);
    return png->surface ? std::move(png) : nullptr;
  }

  std::string id_;
  Geometry g_;
};

TEST_F(GalleryEditOnXvfbTest, TypingIntoAnEditFieldReportsEveryChangeAndTheEnd) {
  StartOnEditPage();
  Click(g_.x + kNameX, g_.y + kNameY);
  ASSERT_TRUE(Said("notify 600 2 0 0")) << Output();
  EXPECT_TRUE(Said("notify 600 1 0 0"));
  EXPECT_TRUE(Said("notify 600 30 0 0"));

  // The editor lies over the field on its own background, right of the text: MEdit's COLORREF
  // 0x222527 is red 0x27, green 0x25, blue 0x22.
  auto screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Near(screen->Rgb(g_.x + kNameRight - 12, g_.y + kNameY), 0x272522))
      << std::hex << screen->Rgb(g_.x + kNameRight - 12, g_.y + kNameY);

  Keys("ctrl+a");
  TypeText("Ab");
  ASSERT_TRUE(WaitFor([&] { return Count("notify 600 26 0 0") >= 2; }, 20)) << Output();
  TypeText("名字");
  ASSERT_TRUE(WaitFor([&] { return Count("notify 600 26 0 0") >= 4; }, 20)) << Output();
  // Copy all, move to the end and paste: the text doubles through the CLIPBOARD selection.
  Keys("ctrl+a ctrl+c End ctrl+v");
  ASSERT_TRUE(WaitFor([&] { return Count("notify 600 26 0 0") >= 5; }, 20)) << Output();
  Keys("Return");
  ASSERT_TRUE(Said("notify 600 29 0 0")) << Output();
  EXPECT_TRUE(Said("text 600 Ab名字Ab名字")) << Output();
  EXPECT_EQ(Count("notify 600 29 0 0"), 1u);
}

TEST_F(GalleryEditOnXvfbTest, TheClipboardIsSharedWithOtherPrograms) {
  StartOnEditPage();
  Click(g_.x + kNameX, g_.y + kNameY);
  ASSERT_TRUE(Said("notify 600 30 0 0")) << Output();
  Keys("ctrl+a ctrl+c");
  EXPECT_TRUE(WaitFor([&] { return ReadClipboardFromOutside(display_) == "Profile 1"; }, 10))
      << "another program reads what the edit copied";
  {
    OutsideClipboardOwner other(display_, "配置 7");
    ASSERT_TRUE(other.Owns());
    Keys("ctrl+a ctrl+v Return");
    ASSERT_TRUE(Said("notify 600 29 0 0")) << Output();
  }
  EXPECT_TRUE(Said("text 600 配置 7")) << "the edit pasted another program's text: " << Output();
}

TEST_F(GalleryEditOnXvfbTest, AnEditLeftUnchangedReportsNoEnd) {
  StartOnEditPage();
  Click(g_.x + kNameX, g_.y + kNameY);
  ASSERT_TRUE(Said("notify 600 30 0 0")) << Output();
  Click(g_.x + 300, g_.y + 600);  // elsewhere on the page: the editor loses the keyboard
  Click(g_.x + kNameX, g_.y + kNameY);
  ASSERT_TRUE(WaitFor([&] { return Count("notify 600 30 0 0") >= 2; }, 20)) << Output();
  Keys("Return");
  Click(g_.x + kNameX, g_.y + kNameY);
  ASSERT_TRUE(WaitFor([&] { return Count("notify 600 30 0 0") >= 3; }, 20)) << Output();
  EXPECT_EQ(Count("notify 600 29 0 0"), 0u) << Output();
}

TEST_F(GalleryEditOnXvfbTest, RenamingAListRowInPlace) {
  StartOnEditPage();
  const int rowY = g_.y + kRowTop + kRowHeight + kRowHeight / 2;  // row 1, "Shooter"
  RunOn(display_, "xdotool mousemove " + std::to_string(g_.x + kProfileRowX) + " " + std::to_string(rowY) +
                      " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(Said("notify 610 3 1 0")) << Output();
  TypeText(" 2");
  Keys("Return");
  ASSERT_TRUE(Said("notify 610 29 0 1")) << Output();
  EXPECT_TRUE(Said("row 1 Shooter 2")) << Output();

  // The renamed row is the selected one: filled with the selection colour where no text is.
  auto screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Near(screen->Rgb(g_.x + 1100, rowY), 0x10A8FD, 8)) << std::hex << screen->Rgb(g_.x + 1100, rowY);
  EXPECT_FALSE(Near(screen->Rgb(g_.x + 1100, rowY + kRowHeight), 0x10A8FD, 8)) << "the next row is not selected";
}

}  // namespace
}  // namespace tessel_test
