// The gallery program end to end: headless, its screenshot option alone; on a private Xvfb
// server, the real X11 backend (window size, the skin on screen, clicks reaching controls, a
// modal child dialog, tooltips, key bursts, a popup, closing from outside). The display part
// skips when Xvfb, xdotool or ImageMagick's import is not installed.

#include "GalleryXvfb.h"

namespace tessel_test {
namespace {

TEST(GalleryTest, HeadlessScreenshotIsTheFirstFrameOfTheSkinnedDialog) {
  const std::string shot = TempPath("headless.png");
  const std::string log = TempPath("headless.log");
  Process gallery({kGallery, "--headless", "--screenshot", shot}, "", log);
  ASSERT_TRUE(gallery.Started());
  ASSERT_TRUE(WaitFor([&] { return gallery.Exited(); }, 20)) << ReadFile(log);
  EXPECT_EQ(gallery.ExitStatus(), 0) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("painted 1200x720"), std::string::npos);
  Png frame(shot), skin(kSkins + "main_bkg.png");
  ASSERT_TRUE(frame.surface && skin.surface);
  ASSERT_EQ(frame.Width(), kWidth);
  ASSERT_EQ(frame.Height(), kHeight);
  for (const Sample& s : kBackgroundSamples)
    EXPECT_TRUE(Near(frame.Rgb(s.x, s.y), skin.Rgb(s.x, s.y)))
        << s.what << std::hex << ": " << frame.Rgb(s.x, s.y) << " vs " << skin.Rgb(s.x, s.y);
  std::remove(shot.c_str());
  std::remove(log.c_str());
}

TEST(GalleryTest, ScreenshotToAnUnwritablePlaceFails) {
  const std::string log = TempPath("unwritable.log");
  Process gallery({kGallery, "--headless", "--screenshot", "/nonexistent-folder/shot.png"}, "", log);
  ASSERT_TRUE(gallery.Started());
  ASSERT_TRUE(WaitFor([&] { return gallery.Exited(); }, 20));
  EXPECT_EQ(gallery.ExitStatus(), 1) << ReadFile(log);
  std::remove(log.c_str());
}

TEST_F(GalleryOnXvfbTest, MapsAtItsSizePaintsTheSkinAndReactsToClicks) {
  StartGallery();
  ASSERT_TRUE(Said("painted 1200x720")) << Output();
  const std::string main = FindWindow("Tessel gallery");
  ASSERT_FALSE(main.empty()) << Output();
  const Geometry g = GeometryOf(main);
  EXPECT_EQ(g.width, kWidth);
  EXPECT_EQ(g.height, kHeight);
  // Centred in the 1280 x 800 work area.
  EXPECT_EQ(g.x, 40);
  EXPECT_EQ(g.y, 40);

  const std::string rootShot = TempPath("root.png");
  RunOn(display_, "import -window root " + rootShot);
  Png screen(rootShot), skin(kSkins + "main_bkg.png");
  ASSERT_TRUE(screen.surface && skin.surface);
  for (const Sample& s : kBackgroundSamples)
    EXPECT_TRUE(Near(screen.Rgb(g.x + s.x, g.y + s.y), skin.Rgb(s.x, s.y)))
        << s.what << std::hex << ": " << screen.Rgb(g.x + s.x, g.y + s.y) << " vs " << skin.Rgb(s.x, s.y);
  // Outside the window the server's black root shows.
  EXPECT_EQ(screen.Rgb(5, 5), 0u);

  Click(g.x + 730, g.y + 240);  // the live check box
  EXPECT_TRUE(Said("notify 101 2 0 0")) << Output();

  Click(g.x + 770, g.y + 177);  // "Open dialog"
  ASSERT_TRUE(Said("notify 100 1 0 0")) << Output();
  ASSERT_TRUE(Said("notify 100 2 0 0")) << Output();
  const std::string child = FindWindow("Gallery child");
  ASSERT_FALSE(child.empty()) << Output();
  const Geometry c = GeometryOf(child);
  EXPECT_EQ(c.width, 420);
  EXPECT_EQ(c.height, 220);
  // The owner is disabled while the child runs: a click on its check box goes nowhere.
  Click(g.x + 730, g.y + 240);
  Click(c.x + 346, c.y + 183);  // the child's OK
  ASSERT_TRUE(Said("child-result 1")) << Output();
  const std::string out = Output();
  EXPECT_EQ(out.find("notify 101"), out.rfind("notify 101")) << out;

  // Pressing the empty background drags the window; without a window manager the toolkit
  // moves it itself, step by step, and must end exactly where the pointer took it.
  std::string drag = "xdotool mousemove " + std::to_string(g.x + 900) + " " + std::to_string(g.y + 600) +
                     " mousedown 1";
  for (int step = 0; step < 10; ++step) drag += " sleep 0.02 mousemove_relative 6 4";
  drag += " sleep 0.1 mouseup 1";
  RunOn(display_, drag);
  Geometry moved;
  EXPECT_TRUE(WaitFor([&] {
    moved = GeometryOf(main);
    return moved.x == g.x + 60 && moved.y == g.y + 40;
  })) << moved.x << "," << moved.y;

  Click(moved.x + 1175, moved.y + 25);  // the close button
  EXPECT_TRUE(Said("closed")) << Output();
  int status = -1;
  EXPECT_TRUE(WaitFor([&] { return gallery_->Exited(&status); }));
  EXPECT_EQ(status, 0);
}

TEST_F(GalleryOnXvfbTest, SwitchesPagesMovesASliderAndTicksACheckBox) {
  StartGallery();
  ASSERT_TRUE(Said("painted 1200x720")) << Output();
  const Geometry g = GeometryOf(FindWindow("Tessel gallery"));
  const std::string shot = TempPath("root.png");
  // The notification comes before the repaint it causes: the screen is read again until the
  // frame shows or the deadline passes.
  auto expectFrame = [&](int x, int y, const std::string& skin, int frame, int w, int h, const char* what) {
    Png strip(kSkins + skin);
    ASSERT_TRUE(strip.surface) << what;
    int mismatches = -1, opaque = 0;
    WaitFor([&] {
      RunOn(display_, "import -window root " + shot);
      Png screen(shot);
      mismatches = screen.surface ? FrameMismatches(screen, g.x + x, g.y + y, strip, frame * w, w, h, &opaque) : -1;
      return mismatches == 0;
    });
    EXPECT_EQ(mismatches, 0) << what;
    EXPECT_GT(opaque, 20) << what;
  };

  // The check box of the first page: checked, with the pointer over it (frame 5).
  Click(g.x + 730, g.y + 240);
  ASSERT_TRUE(Said("notify 101 2 0 0")) << Output();
  expectFrame(720, 230, "btn_checkbox.png", 5, 20, 20, "the ticked check box");

  // The third tab (sliders): its page comes up and its icon shows the selected frame.
  Click(g.x + 31, g.y + 60 + 2 * 61 + 30);
  ASSERT_TRUE(Said("notify 20 2 2 0")) << Output();
  expectFrame(1, 182, "icon/tab_mousedpi.png", 2, 60, 60, "the selected tab");

  // The brightness slider (x 120 to 536, a 16-pixel thumb, 0..100): pressed at 320 (50),
  // dragged to 420 (75) and released there, where the thumb now is (hover frame 1).
  RunOn(display_, "xdotool mousemove " + std::to_string(g.x + 320) + " " + std::to_string(g.y + 150) +
                      " mousedown 1 sleep 0.2 mousemove " + std::to_string(g.x + 420) + " " +
                      std::to_string(g.y + 150) + " sleep 0.2 mouseup 1");
  ASSERT_TRUE(Said("notify 300 2 0 0")) << Output();
  const std::string out = Output();
  const size_t fifty = out.find("notify 300 8 50 0\n"), seventyFive = out.find("notify 300 8 75 0\n");
  EXPECT_NE(fifty, std::string::npos) << out;
  EXPECT_NE(seventyFive, std::string::npos) << out;
  EXPECT_LT(fifty, seventyFive) << out;
  EXPECT_LT(seventyFive, out.find("notify 300 2 0 0\n")) << out;
  expectFrame(420, 129, "img_thumb.png", 1, 16, 27, "the slider's thumb");
  std::remove(shot.c_str());
}

TEST_F(GalleryOnXvfbTest, TooltipsOnReEntryKeyBurstsAndAPopupThatClosesOnAClickOutsideAndOnEscape) {
  StartGallery();
  ASSERT_TRUE(Said("painted 1200x720")) << Output();
  const Geometry g = GeometryOf(FindWindow("Tessel gallery"));

  // The "Open dialog" button's tip shows on every entry.
  for (int entry = 1; entry <= 2; ++entry) {
    MoveTo(g.x + 770, g.y + 177);
    EXPECT_TRUE(Shown("tooltips_class32")) << "entry " << entry;
    MoveTo(g.x + 300, g.y + 600);
    EXPECT_TRUE(Shown("tooltips_class32", false)) << "after entry " << entry;
  }

  // Keys typed while the window is busy (F9 makes it wait) keep their Ctrl and Shift.
  RunOn(display_, "xdotool key --delay 0 F9 ctrl+a ctrl+b ctrl+c shift+d e");
  // (A key may reach the field along more than one route; each report must carry its own
  // modifier.)
  ASSERT_TRUE(Said("notify 105 14 69 0")) << Output();
  const struct {
    int vk, modifier;
  } typed[] = {{65, 17}, {66, 17}, {67, 17}, {68, 16}};
  for (const auto& key : typed) {
    const std::string prefix = "notify 105 14 " + std::to_string(key.vk) + " ";
    EXPECT_GE(Count(prefix + std::to_string(key.modifier)), 1u) << prefix << "\n" << Output();
    for (int other : {0, 16, 17, 18}) {
      if (other != key.modifier) {
        EXPECT_EQ(Count(prefix + std::to_string(other)), 0u) << prefix << other;
      }
    }
  }

  // The list closes on a click outside it (on the gallery, or outside every window of the
  // program), and on Escape.
  const std::function<void()> ways[] = {[&] { Click(g.x + 300, g.y + 600); }, [&] { Click(5, 5); },
                                        [&] { RunOn(display_, "xdotool key Escape"); }};
  for (size_t way = 0; way < std::size(ways); ++way) {
    Click(g.x + 890, g.y + 177);
    ASSERT_TRUE(WaitFor([&] { return Count("popup-shown") == way + 1; })) << Output();
    EXPECT_TRUE(Shown("Gallery popup"));
    ways[way]();
    EXPECT_TRUE(WaitFor([&] { return Count("popup-closed") == way + 1; })) << "way " << way << "\n" << Output();
    EXPECT_TRUE(Shown("Gallery popup", false));
  }
}

TEST_F(GalleryOnXvfbTest, TheWindowManagersCloseIsIgnoredByADisabledOwnerAndAnOutsideDestroyEndsADialog) {
  StartGallery();
  ASSERT_TRUE(Said("painted 1200x720")) << Output();
  const std::string main = FindWindow("Tessel gallery");
  const Geometry g = GeometryOf(main);

  Click(g.x + 770, g.y + 177);  // "Open dialog"
  std::string child = FindWindow("Gallery child");
  ASSERT_FALSE(child.empty()) << Output();
  AskToClose(main);   // its owner is disabled while the child runs: nothing happens
  AskToClose(child);  // the child's own close is its cancel
  ASSERT_TRUE(Said("child-result 2")) << Output();
  EXPECT_EQ(Count("closed"), 0u) << Output();

  Click(g.x + 770, g.y + 177);
  ASSERT_TRUE(WaitFor([&] {
    const std::string again = FindWindow("Gallery child");
    return !again.empty() && again != child ? (child = again, true) : false;
  })) << Output();
  DestroyFromOutside(child);
  ASSERT_TRUE(Said("child-result 0")) << Output();
  EXPECT_EQ(Count("closed"), 0u) << Output();

  AskToClose(main);
  EXPECT_TRUE(Said("closed")) << Output();
  int status = -1;
  EXPECT_TRUE(WaitFor([&] { return gallery_->Exited(&status); }));
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tessel_test
