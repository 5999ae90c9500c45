// The range and picture controls the program does not use: progress bars, level rows, framed
// and sliding pictures, and the loading popup.

#include "ControlFixture.h"
#include "tessel/controls/CPhotoFrame.h"
#include "tessel/controls/CSliderPicture.h"
#include "tessel/controls/LoadingWnd.h"
#include "tessel/controls/MLevelCtrl.h"
#include "tessel/controls/MProgress.h"

namespace tessel_test {
namespace {

using OutlineControlsTest = SkinTest;

TEST_F(OutlineControlsTest, AProgressBarStaysInItsRangeAndCountsUpWhileRunning) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* progress = static_cast<MProgress*>(dialog.CreateControl(L"MProgress", 5, CRect(10, 10, 210, 30)));
  ASSERT_TRUE(progress);
  // Values above 100 are held at 100 and negatives at 0; the return is the value held.
  for (auto [asked, held] : {std::pair{150, 100}, std::pair{-4, 0}, std::pair{40, 40}})
    EXPECT_EQ(progress->SetProgress(asked), held) << asked;
  progress->EnableShowText(1);
  progress->SetTitle(L"Loading ");
  // The title followed by the value and a percent sign.
  EXPECT_EQ(progress->GetDisplayText(), L"Loading 40%");
  progress->SetEnabled(0);
  // A disabled bar keeps its value and returns it.
  EXPECT_EQ(progress->SetProgress(70), 40);
  progress->SetEnabled(1);
  // Lowering the maximum to 10 pulls the current 40 down to 10.
  progress->SetMaxProgress(10);
  EXPECT_EQ(progress->GetProgress(), 10);
  // Starts the running count at 8 with a maximum of 10.
  progress->SetRun(1, 8);
  for (int tick = 0; tick < 6; ++tick) progress->OnControlTimer();
  EXPECT_EQ(progress->GetProgress(), 0);  // 8, 9, then wrapped at the maximum
  // Without images: a yellow bar along the bottom, as wide as the value.
  progress->SetRun(0, 5);
  Repaint(h);
  // y 28 lies in the bottom rows of the 10..30 control; x 50 is inside the filled half and x 150
  // beyond it.
  EXPECT_EQ(Rgb(h, 50, 28), 0xFFE100u);
  EXPECT_NE(Rgb(h, 150, 28), 0xFFE100u);
}

TEST_F(OutlineControlsTest, ALevelRowSetsTheClickedSegment) {
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* level = static_cast<MLevelCtrl*>(dialog.CreateControl(L"MLevelCtrl", 6, CRect(10, 10, 110, 40)));
  level->SetRangeValue(1, 5);  // five segments of (100 - 25) / 5 = 15 pixels, 5 apart
  // x is measured from the control's left edge at 10: 0 is segment 0, 16 falls in the gap after
  // 15, and 60 / 20 gives segment 3 at its start.
  EXPECT_EQ(level->SegmentAt(CPoint(10, 15)), 0);
  EXPECT_EQ(level->SegmentAt(CPoint(26, 15)), -1);
  EXPECT_EQ(level->SegmentAt(CPoint(70, 15)), 3);
  backend->MouseMove(h, 70, 15);
  backend->Click(h, 70, 15);
  // The second click hits the same segment, and only one note is expected for the two clicks.
  backend->Click(h, 71, 15);
  Pump();
  EXPECT_EQ(level->GetLevelValue(), 3);
  EXPECT_EQ(From(dialog, 6), (std::vector<Note>{{6, 2, 3, 0}}));
  // The displayed text is one more than the held value.
  EXPECT_EQ(level->GetDisplayText(), L"4");
  // Out-of-range values are held to 0..4; the return is the value kept.
  EXPECT_EQ(level->SetLevelValue(99), 4);
  EXPECT_EQ(level->SetLevelValue(-3), 0);
  Repaint(h);
}

TEST_F(OutlineControlsTest, AFramedPictureReportsItsClicksAndAMissingFrameIsNoFailureToDraw) {
  WriteStrip("photo.png", 1, 20, 20);
  RecordingDialog dialog;
  HWND h = Open(dialog);
  auto* photo = static_cast<CPhotoFrame*>(dialog.CreateControl(L"CPhotoFrame", 7, CRect(10, 10, 60, 60)));
  EXPECT_EQ(photo->SetImage(L"photo.png", 1), 1);
  // A frame image that cannot be loaded returns 0, but the picture is still drawn.
  EXPECT_EQ(photo->SetPhotoFrame(L"missing.png"), 0);
  Repaint(h);
  // The pixel at the centre is compared without its top byte.
  EXPECT_EQ(Rgb(h, 35, 35), kFrameColours[0] & 0xFFFFFF);
  backend->MouseMove(h, 30, 30);
  backend->MouseDown(h, 30, 30);
  Pump();
  // Pressed is set on the mouse-down and reported before the release.
  EXPECT_TRUE(photo->IsPressed());
  backend->MouseUp(h, 30, 30);
  Pump();
  EXPECT_EQ(From(dialog, 7), (std::vector<Note>{{7, 1, 0, 0}, {7, 2, 0, 0}}));
}

TEST_F(OutlineControlsTest, ASlidingPictureArrivesInTenTicks) {
  WriteStrip("photo.png", 1, 20, 20);
  RecordingDialog dialog;
  Open(dialog);
  auto* slide = static_cast<CSliderPicture*>(dialog.CreateControl(L"CSliderPicture", 8, CRect(0, 0, 100, 50)));
  slide->SetImage(L"photo.png", 1);
  slide->SetRun(1, SLIDER_MODE_LEFT);
  // A run from the left starts at the full width, 100 pixels.
  EXPECT_EQ(slide->GetOffset(), 100);
  // Each tick moves 10 pixels: after 9 ticks, 100 - 90 = 10 remains.
  for (int tick = 0; tick < 9; ++tick) slide->OnControlTimer();
  EXPECT_EQ(slide->GetOffset(), 10);
  EXPECT_TRUE(slide->IsRunning());
  // The tenth tick reaches 0, and the run stops by itself.
  slide->OnControlTimer();
  EXPECT_EQ(slide->GetOffset(), 0);
  EXPECT_FALSE(slide->IsRunning());
}

TEST_F(OutlineControlsTest, TheLoadingPopupAnimatesAndItsCloseButtonClosesIt) {
  std::filesystem::create_directories(skins / "loading");
  // The loading animation is copied from the program's own skins into the test skin folder, where
  // the window looks for it.
  std::filesystem::copy(std::string(CORVID_PROGRAM_DIR) + "skins/theme1/loading/loading.gif",
                        skins / "loading" / "loading.gif");
  WriteStrip("img_sys_close.png", 4, 24, 24);
  LoadingWnd loading;
  HWND h = loading.CreateDlg(nullptr, CRect(100, 100, 500, 300));
  ASSERT_TRUE(h);
  CString title;
  loading.GetWindowTextW(title);
  EXPECT_EQ(title, L"Loading Window");
  // Time advances in steps of 18 over 72 in total; the animation is then expected at frame 2.
  backend->RunFor(18 * 4, 18);
  EXPECT_EQ(loading.GetGifFrame(), 2);
  const CRect close = loading.GetCloseRect();
  // A 24-pixel button 10 from the top and 15 from the right of the 400-pixel-wide window.
  EXPECT_EQ(close, CRect(361, 10, 385, 34));
  backend->MouseMove(h, 370, 20);
  // (370, 20) is inside the close button, so the click must destroy the window.
  backend->Click(h, 370, 20);
  Pump();
  EXPECT_FALSE(Win::IsWindow(h));
}

}  // namespace
}  // namespace tessel_test
