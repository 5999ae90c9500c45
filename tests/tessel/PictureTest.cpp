// Pictures, animated GIFs and texts: the six show modes, images that cannot be read, the
// GIF's frame stepping on the animation timer and with the mouse, and text that is too long
// for its place.

#include <chrono>
#include <thread>

#include "ControlFixture.h"
#include "tessel/controls/CGifPicture.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MTabLayout.h"
#include "tessel/controls/MText.h"

namespace tessel_test {
namespace {

// kBorder and kCentre are the two ARGB colours WriteFramed paints; checks against Rgb mask them
// with 0xFFFFFF, so only their RGB part is compared.
constexpr uint32_t kBorder = 0xFF00A0FF, kCentre = 0xFFFFE100;
// COLORREF keeps red in its low byte, so 0x302010 is red 0x10, green 0x20 and blue 0x30, which
// reads back as RGB 0x102030; IsBack compares against that form.
constexpr COLORREF kBack = 0x302010;  // shows as RGB 0x102030

class PictureTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    h = Open(dialog);
    // Both arguments get kBack, so any pixel no control paints reads back as 0x102030, wherever it
    // lies.
    dialog.GetPaintManager().SetBackColor(kBack, kBack);
  }
  // 12 x 12: a 4-pixel border around a 4 x 4 centre.
  void WriteFramed(const std::string& name) {
    // The whole 12 x 12 surface is painted in the border colour first, then the 4 x 4 square at
    // (4,4) is filled over it, which leaves 4 pixels of border on every side; the PNG goes into
    // the skin folder under the given name.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0xA0 / 255.0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0xE1 / 255.0, 0);
    cairo_rectangle(cr, 4, 4, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (skins / name).c_str());
    cairo_surface_destroy(s);
  }
  // Allows up to 2 steps of difference per channel, so a read of 0x112131 still counts as
  // background while 0x142030 does not; any blended or antialiased paint counts as ink.
  bool IsBack(int x, int y) {
    const uint32_t p = Rgb(h, x, y);
    for (int shift : {0, 8, 16})
      if (std::abs(int((p >> shift) & 0xFF) - int((0x102030 >> shift) & 0xFF)) > 2) return false;
    return true;
  }
  RecordingDialog dialog;
  HWND h = nullptr;
};

TEST_F(PictureTest, EachShowModePlacesTheFirstFrameItsOwnWay) {
  WriteFramed("framed.png");
  // The picture fills 100,100 to 180,140, an 80 x 40 box around a 12 x 12 image, so each mode puts
  // the image somewhere visibly different.
  auto* picture = static_cast<MPicture*>(dialog.CreateArea(L"MPicture", 30, CRect(100, 100, 180, 140)));
  ASSERT_EQ(picture->SetImage(L"framed.png", 1), 1);
  struct Probe {
    int x, y;
    uint32_t colour;  // 0: the window background
  };
  // Worked for mode 0: the image sits at x 100 to 112 and, centred in 40 rows, at y 114 to 126, so
  // its centre covers x 104-108 and y 118-122; (106,120) is centre, (101,115) border, and
  // (120,120) and (106,110) lie outside it. When tiled, (178,138) falls at (6,2) of its tile,
  // which is border.
  const struct {
    int mode;
    std::vector<Probe> probes;
    const char* what;
  } cases[] = {
      {0, {{106, 120, kCentre}, {101, 115, kBorder}, {120, 120, 0}, {106, 110, 0}}, "natural size, left, centred"},
      {1, {{106, 106, kCentre}, {113, 106, kBorder}, {118, 118, kCentre}, {178, 138, kBorder}}, "tiled"},
      {2, {{101, 101, kBorder}, {115, 120, kBorder}, {140, 120, kCentre}}, "stretched"},
      {3, {{101, 101, kBorder}, {115, 120, kCentre}, {177, 120, kBorder}}, "nine-grid, corner 4"},
      {4, {{101, 120, kBorder}, {115, 120, kBorder}, {140, 120, kCentre}}, "nine-grid, margins 2"},
      {5, {{101, 101, kCentre}, {179, 139, kCentre}}, "custom source rectangle"},
  };
  for (const auto& c : cases) {
    // Mode 4 is set only through SetShowModeMID, with the four margins of 2; every other mode goes
    // through SetShowMode with a corner of 4.
    if (c.mode == 4) picture->SetShowModeMID(2, 2, 2, 2);
    else picture->SetShowMode(static_cast<enumShowMode>(c.mode), 4);
    // The custom rectangle is set again on each pass. It covers exactly the image's 4 x 4 centre,
    // which is why mode 5 expects kCentre even at the box's corners.
    picture->SetCustomRect(CRect(4, 4, 8, 8));
    Repaint(h);
    for (const Probe& p : c.probes) {
      // A probe colour of 0 selects the tolerant background check instead of an exact match.
      if (p.colour) EXPECT_EQ(Rgb(h, p.x, p.y), p.colour & 0xFFFFFF) << c.what << " at " << p.x << "," << p.y;
      else EXPECT_TRUE(IsBack(p.x, p.y)) << c.what << " at " << p.x << "," << p.y << std::hex << " " << Rgb(h, p.x, p.y);
    }
  }
  picture->SetShowMode(SHOW_MODE_NORMAL, 4);
  // Right and bottom alignment place the image at x 168-180 and y 128-140, so its centre spans
  // 172-176 by 132-136 and (174,134) lands in it.
  picture->SetAlignment(DT_RIGHT, DT_BOTTOM);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 174, 134), kCentre & 0xFFFFFF);
}

TEST_F(PictureTest, AtNaturalSizeThePictureKeepsNoCopyOfItsImageAndStaysInsideItsRectangle) {
  WriteFramed("framed.png");
  // 6 x 6, the 12 x 12 image at the left and centred vertically: its columns 0 to 5 and rows
  // 3 to 8 show, the rest is cut off.
  auto* picture = static_cast<MPicture*>(dialog.CreateArea(L"MPicture", 30, CRect(100, 100, 106, 106)));
  ASSERT_EQ(picture->SetImage(L"framed.png", 1), 1);
  Repaint(h);
  // (100,100) maps to image pixel (0,3), which is border; (104,101) maps to (4,4), centre;
  // (105,105) maps to (5,8), the first border row below the centre.
  EXPECT_EQ(Rgb(h, 100, 100), kBorder & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 104, 101), kCentre & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 105, 104), kCentre & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 103, 102), kBorder & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 105, 105), kBorder & 0xFFFFFF);
  // Each point lies one or more pixels outside the 100-106 box, so none of the cut-off image may
  // spill past the rectangle.
  for (const auto& [x, y] : {std::pair{99, 103}, {106, 103}, {103, 99}, {103, 106}, {97, 97}, {108, 108}})
    EXPECT_TRUE(IsBack(x, y)) << x << "," << y << std::hex << " " << Rgb(h, x, y);
  // At natural size GetMemDC stays null, so no cached copy of the image is made.
  EXPECT_EQ(picture->GetMemDC(), nullptr);
  // A scaled picture is drawn once into its cache and copied from there.
  picture->SetShowMode(SHOW_MODE_STRETCH, 4);
  Repaint(h);
  EXPECT_NE(picture->GetMemDC(), nullptr);
  EXPECT_EQ(Rgb(h, 100, 100), kBorder & 0xFFFFFF);
  EXPECT_TRUE(IsBack(99, 103));
}

TEST_F(PictureTest, SetShowModeAnswersWhetherAnythingChanged) {
  auto* picture = static_cast<MPicture*>(dialog.CreateArea(L"MPicture", 30, CRect(0, 0, 10, 10)));
  const struct {
    int mode, corner, changed;
  } cases[] = {{0, 4, 0}, {0, 9, 0}, {3, 4, 1}, {3, 4, 0}, {3, 6, 1}, {2, 6, 1}, {2, 9, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(picture->SetShowMode(static_cast<enumShowMode>(c.mode), c.corner), c.changed)
        << c.mode << "/" << c.corner;
}

TEST_F(PictureTest, AnImageThatCannotBeReadLeavesOnlyTheBackground) {
  WriteFramed("framed.png");
  auto* picture = static_cast<MPicture*>(dialog.CreateArea(L"MPicture", 30, CRect(100, 100, 180, 140)));
  picture->SetShowMode(SHOW_MODE_STRETCH, 4);
  ASSERT_EQ(picture->SetImage(L"framed.png", 1), 1);
  Repaint(h);
  // The stretched image covers (140,120), so that pixel is not background while the image is
  // loaded.
  EXPECT_FALSE(IsBack(140, 120));
  // A failed load drops the earlier image rather than keeping it, as HasImage and the later
  // background check at (140,120) show.
  EXPECT_EQ(picture->SetImage(L"missing.png", 1), 0);
  EXPECT_FALSE(picture->HasImage());
  Repaint(h);
  EXPECT_TRUE(IsBack(140, 120));
  // An empty name and a numbered resource that is not found both return 0.
  EXPECT_EQ(picture->SetImage(L"", 1), 0);
  EXPECT_EQ(picture->SetImage(4711, L"PNG", 1), 0);
}

class GifTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // spin.gif is copied from the program's own skin folder and has 12 frames; still.png is a
    // one-frame image for the cases that must not run.
    std::filesystem::copy(std::string(CORVID_PROGRAM_DIR) + "skins/theme1/loading.gif", skins / "spin.gif");
    WriteFramed("still.png");
  }
};

TEST_F(GifTest, ARunningGifStepsOneFrameEveryFifthTickAndWraps) {
  auto* gif = static_cast<CGifPicture*>(dialog.CreateArea(L"CGifPicture", 30, CRect(1, 1, 101, 101)));
  EXPECT_EQ(gif->SetImage(L"spin.gif", 1), 1);
  ASSERT_EQ(gif->GetFrameCount(), 12);
  EXPECT_EQ(gif->OnControlTimer(), 0);  // not running yet
  EXPECT_EQ(gif->SetRunState(1, 0), 1);
  // Frames advance on every fifth tick: ticks 1 to 4 leave frame 0, and tick 5 moves to frame 1.
  for (int tick = 1; tick <= 4; ++tick) gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 0);
  gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 1);
  // 55 more ticks make 60 in all, which is 12 steps for 12 frames, so the GIF wraps back to frame
  // 0.
  for (int tick = 0; tick < 55; ++tick) gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 0);
  // Stopping with a frame index parks the GIF on that frame; ten more ticks leave it at 7.
  gif->SetRunState(0, 7);
  for (int tick = 0; tick < 10; ++tick) gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 7);
  Repaint(h);
  // An out-of-range frame is not drawn from and wraps to 0 at the next step.
  gif->SetRunState(1, 40);
  Repaint(h);
  for (int tick = 0; tick < 5; ++tick) gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 0);
}

TEST_F(GifTest, OnlyImagesOfSeveralFramesRun) {
  auto* gif = static_cast<CGifPicture*>(dialog.CreateArea(L"CGifPicture", 30, CRect(1, 1, 101, 101)));
  EXPECT_EQ(gif->SetImage(L"still.png", 1), 1);
  // A one-frame PNG refuses to run and returns 0, and so does a GIF whose load failed.
  EXPECT_EQ(gif->SetRunState(1, 0), 0);
  EXPECT_FALSE(gif->IsRunning());
  EXPECT_EQ(gif->SetImage(L"missing.gif", 1), 0);
  EXPECT_EQ(gif->SetRunState(1, 0), 0);
  Repaint(h);
}

TEST_F(GifTest, WithMouseActivationTheGifRunsWhileThePointerIsOverIt) {
  auto* gif = static_cast<CGifPicture*>(dialog.CreateControl(L"CGifPicture", 30, CRect(10, 10, 110, 110)));
  gif->SetImage(L"spin.gif", 1);
  // With mouse activation the GIF starts when the pointer enters it and stops back on frame 0 when
  // the pointer leaves. The 10 ticks in between, at one frame per five ticks, give frame 2.
  gif->SetMouseMoveActive(true);
  backend->MouseMove(h, 50, 50);
  Pump();
  EXPECT_TRUE(gif->IsRunning());
  for (int tick = 0; tick < 10; ++tick) gif->OnControlTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 2);
  backend->MouseMove(h, 200, 200);
  Pump();
  EXPECT_FALSE(gif->IsRunning());
  EXPECT_EQ(gif->GetCurrentFrame(), 0);
}

TEST_F(GifTest, TheAnimationTimerAdvancesAGifOnAVisiblePageOnly) {
  auto* page = static_cast<MTabLayout*>(dialog.CreateControl(L"MTabLayout", 60, CRect(0, 0, 400, 300)));
  auto* gif = static_cast<CGifPicture*>(page->CreateControl(L"CGifPicture", 61, CRect(1, 1, 101, 101), nullptr, 1, 1));
  gif->SetImage(L"spin.gif", 1);
  gif->SetRunState(1, 0);
  page->AddMTimer();
  // The page is registered with the animation timer and the dialog's timer is started, so frames
  // here come from real timer messages that waitForFrame pumps, not from direct OnControlTimer
  // calls.
  dialog.SetMTimer(2);
  auto waitForFrame = [&](auto done) {
    // Polls at most 400 times at 5 ms each, about two seconds, then returns the last result.
    for (int i = 0; i < 400 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Pump();
    }
    return done();
  };
  EXPECT_TRUE(waitForFrame([&] { return gif->GetCurrentFrame() >= 2; }));
  page->SetVisible(0);
  // The 20 ms wait lets a tick queued before the page was hidden land before the frame is sampled.
  // After that, 100 ms without a change shows the hidden page is skipped.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a tick in flight may still land
  const int stopped = gif->GetCurrentFrame();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(gif->GetCurrentFrame(), stopped);
  // Stops the dialog's animation timer started above.
  dialog.GetPaintManager().KillMTimer();
}

TEST_F(PictureTest, TextFormatsFollowTheLineModeAndAlignment) {
  auto* text = static_cast<MText*>(dialog.CreateArea(L"MText", 38, CRect(0, 0, 100, 20), L"Corvid"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetTitle(), L"Corvid");
  // A newly created MText reports itself disabled.
  EXPECT_FALSE(text->IsEnabled());
  EXPECT_EQ(text->GetFormat(), 0x40024u);
  // DT_CENTER is 1 among the DrawText flags, and the format rises by exactly that, from 0x40024 to
  // 0x40025.
  text->SetAlignment(DT_CENTER);
  EXPECT_EQ(text->GetFormat(), 0x40025u);
  text->EnableMultiLine(1);
  // Multi-line mode does more than add one bit: the whole value changes to 0x2015.
  EXPECT_EQ(text->GetFormat(), 0x2015u);
}

TEST_F(PictureTest, TooLongTextsStayInsideTheirRectangle) {
  // 400 'W's are far wider than the 100-pixel boxes, so any text that is not clipped would show to
  // the right of them or below them.
  const std::wstring longText(400, L'W');
  auto* single = static_cast<MText*>(dialog.CreateArea(L"MText", 38, CRect(50, 50, 150, 72), longText.c_str()));
  auto* multi = static_cast<MText*>(dialog.CreateArea(L"MText", 39, CRect(50, 100, 150, 140), longText.c_str()));
  multi->EnableMultiLine(1);
  // Opaque white is far from the dark background, so IsBack counts every glyph pixel as ink.
  for (MText* t : {single, multi}) t->SetTextColor(0xFFFFFFFF);
  Repaint(h);
  // Scans every pixel of r and returns true at the first one that is not background.
  auto inked = [&](CRect r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (!IsBack(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(inked(CRect(50, 50, 150, 72)));
  // The strip starts at x 150, where the single-line box ends, and runs to 400; its top at 40 also
  // covers rows just above the box.
  EXPECT_FALSE(inked(CRect(150, 40, 400, 72)));
  EXPECT_TRUE(inked(CRect(50, 100, 150, 140)));
  // Nothing may appear below the multi-line box's bottom at 140, so wrapped lines beyond its
  // height are cut off.
  EXPECT_FALSE(inked(CRect(40, 140, 400, 200)));
  EXPECT_FALSE(inked(CRect(150, 100, 400, 140)));
}

TEST_F(PictureTest, TextsNeverTakeTheMouse) {
  auto* text = static_cast<MText*>(dialog.CreateControl(L"MText", 38, CRect(0, 0, 400, 300), L"label"));
  // An opaque grey text background lets the final check at (390,290) see that the text painted
  // across the whole window.
  text->EnableTextBack(1, 0xFF404040);
  backend->MouseMove(h, 200, 150);
  backend->MouseDown(h, 200, 150);
  Pump();
  backend->MouseMove(h, 210, 160);
  backend->MouseUp(h, 210, 160);
  Pump();
  // The press and the 10-pixel drag moved the window to 110,110, so the mouse acted on the window
  // rather than on the text; no notes were recorded either.
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), CPoint(110, 110));  // the press dragged the window
  EXPECT_TRUE(dialog.notes.empty());
  EXPECT_EQ(Rgb(h, 390, 290), 0x404040u);
}

}  // namespace
}  // namespace tessel_test
