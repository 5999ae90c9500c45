// Sliders: the value rule of a press, drags that leave the control, the release report,
// SetProgress limits, an empty range, the text, the keyboard, and the drawn rows.

#include "ControlFixture.h"
#include "tessel/controls/MSlider.h"

namespace tessel_test {
namespace {

class SliderTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteStrip("img_thumb.png", 4, 16, 27);
    WriteFrames("img_slider_back.png", {0xFF00A0FF, 0xFF404040}, 200, 8, true);
    h = Open(dialog);
  }
  // The page's slider: range 0..10, 216 pixels wide, a 16-pixel thumb, at x = 50.
  MSlider* Slider(int minimum = 0, int maximum = 10) {
    auto* slider = static_cast<MSlider*>(dialog.CreateControl(L"MSlider", 551, CRect(50, 50, 266, 100)));
    slider->SetImage(L"img_slider_back.png", 1);
    slider->SetThumbImage(L"img_thumb.png");
    slider->SetMaxProgress(maximum);
    slider->SetMinProgress(minimum);
    return slider;
  }
  void Press(int x, int y = 60) {
    backend->MouseMove(h, x, y);
    backend->MouseDown(h, x, y);
    Pump();
  }
  void Release(int x, int y = 60) {
    backend->MouseUp(h, x, y);
    Pump();
  }
  RecordingDialog dialog;
  HWND h = nullptr;
};

TEST_F(SliderTest, APressSetsTheValueUnderThePointAndTheReleaseIsReported) {
  MSlider* slider = Slider();
  Press(150);
  EXPECT_EQ(slider->GetProgress(), 5);
  EXPECT_EQ(slider->GetThumbRect(), CRect(150, 50, 166, 77));
  EXPECT_EQ(slider->GetState(), 2);  // the thumb came under the point: dragging
  Release(150);
  EXPECT_EQ(From(dialog, 551), (std::vector<Note>{{551, 8, 5, 0}, {551, 2, 0, 0}}));
  EXPECT_EQ(slider->GetState(), 1);
}

TEST_F(SliderTest, ADragFollowsThePointerBeyondBothEndsOfTheControl) {
  MSlider* slider = Slider();
  Press(55);
  EXPECT_EQ(slider->GetState(), 2);
  backend->MouseMove(h, 390, 200);  // far right and below, still inside the window
  Pump();
  EXPECT_EQ(slider->GetProgress(), 10);
  backend->MouseMove(h, 5, 60);
  Pump();
  EXPECT_EQ(slider->GetProgress(), 0);
  Release(5);
  EXPECT_EQ(From(dialog, 551), (std::vector<Note>{{551, 8, 10, 0}, {551, 8, 0, 0}, {551, 2, 0, 0}}));
  // A release with no press before it (the press dragged the window) reports nothing.
  slider->OnControlLButtonUp(0, CPoint(60, 60));
  EXPECT_EQ(From(dialog, 551).size(), 3u);
}

TEST_F(SliderTest, SetProgressKeepsTheValueInsideTheRange) {
  MSlider* slider = Slider(2, 10);
  const struct {
    int asked, held;
  } cases[] = {{12, 10}, {7, 7}, {-1, 7}, {1, 2}, {0, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(slider->SetProgress(c.asked), c.held) << c.asked;
    EXPECT_EQ(slider->GetProgress(), c.held) << c.asked;
  }
  EXPECT_TRUE(dialog.notes.empty());  // only the mouse and the keys report changes
}

TEST_F(SliderTest, AnEmptyRangeKeepsTheThumbAtTheLeft) {
  MSlider* slider = Slider(5, 5);
  EXPECT_EQ(slider->GetProgress(), 5);
  EXPECT_EQ(slider->GetThumbRect().left, 50);
  Press(200);
  Release(200);
  EXPECT_EQ(slider->GetProgress(), 5);
  EXPECT_EQ(From(dialog, 551), (std::vector<Note>{{551, 2, 0, 0}}));
  // Too narrow for the thumb: the same.
  slider->SetRect(CRect(50, 50, 60, 80));
  slider->SetMinProgress(0);
  EXPECT_EQ(slider->MoveThumbPos(CPoint(58, 60)), 0);
  Repaint(h);
}

TEST_F(SliderTest, TheTextShowsThePercentSignOnlyForAMaximumOf100) {
  MSlider* slider = Slider(0, 100);
  slider->SetTitle(L"Brightness ");
  slider->SetProgress(50);
  EXPECT_EQ(slider->GetDisplayText(), L"Brightness 50%");
  slider->SetMaxProgress(10);
  EXPECT_EQ(slider->GetDisplayText(), L"Brightness 10");
}

TEST_F(SliderTest, WithTheFocusTheKeysMoveTheValueAndReportAWholeMove) {
  MSlider* slider = Slider();
  slider->SetProgress(3);
  backend->KeyDown(VK_RIGHT);
  Pump();
  EXPECT_EQ(slider->GetProgress(), 3);  // no focus yet
  Press(60);
  Release(60);
  dialog.notes.clear();
  const struct {
    UINT vk;
    int value;
  } keys[] = {{VK_RIGHT, 1}, {VK_UP, 2}, {VK_LEFT, 1}, {VK_END, 10}, {VK_RIGHT, 10}, {VK_HOME, 0}, {VK_DOWN, 0}};
  for (const auto& k : keys) {
    backend->KeyDown(k.vk);
    Pump();
    EXPECT_EQ(slider->GetProgress(), k.value) << k.vk;
  }
  EXPECT_EQ(From(dialog, 551), (std::vector<Note>{{551, 8, 1, 0}, {551, 2, 0, 0}, {551, 8, 2, 0}, {551, 2, 0, 0},
                                                  {551, 8, 1, 0}, {551, 2, 0, 0}, {551, 8, 10, 0}, {551, 2, 0, 0},
                                                  {551, 8, 0, 0}, {551, 2, 0, 0}}));
  // The wheel is taken and ignored.
  backend->Wheel(h, 60, 60, -120);
  Pump();
  EXPECT_EQ(slider->GetProgress(), 0);
}

TEST_F(SliderTest, TheThumbShowsTheFrameOfTheStateAndTheTrackFillsUpToIt) {
  MSlider* slider = Slider();
  slider->SetShowText(0);
  slider->SetProgress(5);  // thumb at x = 150
  Repaint(h);
  EXPECT_EQ(Rgb(h, 158, 60), kFrameColours[0] & 0xFFFFFF);
  EXPECT_EQ(Rgb(h, 100, 53), 0x00A0FFu);   // filled part, left of the thumb
  EXPECT_EQ(Rgb(h, 200, 57), 0x404040u);   // empty track, right of it
  backend->MouseMove(h, 158, 60);
  Pump();
  EXPECT_EQ(Rgb(h, 158, 60), kFrameColours[1] & 0xFFFFFF);
  backend->MouseDown(h, 158, 60);
  Pump();
  EXPECT_EQ(Rgb(h, 158, 60), kFrameColours[2] & 0xFFFFFF);
  Release(158);
}

}  // namespace
}  // namespace tessel_test
