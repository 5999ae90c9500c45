// The light page's operations and the live-frame run over a device session: each stores
// first and then sends task 15 (or, for a live mode on the cable, nothing); refused values
// change nothing; a run sends exactly the frames asked for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "worker/WorkerBench.h"
#include "core/LightOperations.h"
#include "platform/audio/ScriptedLoopback.h"
#include "platform/screen/FakeScreen.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Line;

// Fixture that replaces the session's audio and screen sources with a scripted loopback and a
// 640x480 fake screen whose every pixel has one colour. It keeps raw pointers to both so tests can
// steer them.
class LightOperations : public testing::SessionFixture {
 protected:
  void Customize(SessionOptions& options) override {
    options.audio_source = [this] {
      auto audio = std::make_unique<audio::ScriptedLoopback>();
      // The session takes ownership of the returned object; the raw pointer stays usable only
      // while the session holds it.
      audio_ = audio.get();
      return audio;
    };
    options.screen_source = [this] {
      auto screen = std::make_unique<screen::FakeScreen>(640, 480, [](int, int) { return 0x102030u; });
      screen_ = screen.get();
      return screen;
    };
  }
  // Reads the stored light row of one mode for the session's current profile.
  LightRecord Row(int32_t mode) {
    LightRecord row;
    session_->Store().GetLight(session_->CurrentProfile(), mode, row);
    return row;
  }
  // Keeps only the sent lines that begin with the live-frame prefix (rfind at position 0 is a
  // prefix test), so other reports in the log are not counted as frames.
  std::vector<std::string> LiveFrames() const {
    std::vector<std::string> lines;
    for (const auto& line : Sent())
      if (line.rfind("OUT 00 08 FC 0B ", 0) == 0) lines.push_back(line);
    return lines;
  }

  audio::ScriptedLoopback* audio_ = nullptr;
  screen::FakeScreen* screen_ = nullptr;
};

TEST_F(LightOperations, ThePageListsTheModesWithTheirControls) {
  Start(VirtualArrangement::kCable);
  const LightModes modes = ReadLightModes(*session_);
  // Eight modes are listed, and only the entry at index 2 carries the active flag from the layout.
  ASSERT_EQ(modes.modes.size(), 8u);
  EXPECT_EQ(modes.modes[0].name, L"Static");
  EXPECT_TRUE(modes.modes[0].controls.colour);
  EXPECT_TRUE(modes.modes[2].active);  // the layout's default mode 3
  EXPECT_EQ(modes.areas[1], 65535u);
  const LightPage page = LoadLightPage(*session_);
  EXPECT_EQ(page.current_mode, 3);
  EXPECT_EQ(session_->State().active_light_flags, 3);
}

TEST_F(LightOperations, SelectingAndEditingStoreThenSend) {
  Start(VirtualArrangement::kCable);
  EXPECT_EQ(SelectLightMode(*session_, 4).status, OperationStatus::kDone);
  EXPECT_EQ(EditLight(*session_, LightField::kBrightness, 1).status, OperationStatus::kDone);
  EXPECT_EQ(EditLight(*session_, LightField::kDirection, 1).status, OperationStatus::kDone);
  EXPECT_EQ(EditLight(*session_, LightField::kScheme, kColourfulScheme).status, OperationStatus::kDone);
  // One report per operation, in call order; the scheme edit sends the same bytes as the direction
  // edit before it.
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 FC 03 03 01 07 00 0F A8 FD"), Line("OUT", "00 08 FC 03 01 01 07 00 0F A8 FD"),
                                  Line("OUT", "00 08 FC 03 01 01 07 01 0F A8 FD"), Line("OUT", "00 08 FC 03 01 01 07 01 0F A8 FD")));
  // The direction edit reached the store under mode 4, the mode selected first.
  EXPECT_EQ(Row(4).direction, 1);
}

TEST_F(LightOperations, RefusedValuesChangeNothing) {
  Start(VirtualArrangement::kCable);
  ASSERT_EQ(SelectLightMode(*session_, 3).status, OperationStatus::kDone);
  // Clears the selection's report, so the later check sees only what the refused calls sent.
  mouse_->ClearReports();
  const struct {
    const char* what;
    OperationResult result;
  } cases[] = {
      {"a colour on mode 3", EditLight(*session_, LightField::kColour, 0x112233)},
      {"brightness 4", EditLight(*session_, LightField::kBrightness, 4)},
      {"speed -1", EditLight(*session_, LightField::kSpeed, -1)},
      {"scheme on mode 3", EditLight(*session_, LightField::kScheme, 2)},
      {"mode 9", SelectLightMode(*session_, 9)},
      {"mode 2 with a colour out of range", SetLightMode(*session_, {2, 1, {}, {}, {}, 0x1000000})},
      {"mode 2 with speed 3", SetLightMode(*session_, {2, 1, 3, {}, {}, {}})},
      {"area 6", SetLightAreaColour(*session_, 6, 0)},
      {"music scheme 21", SetMusicScheme(*session_, 21)},
      {"sensitivity 601", SetMusicSensitivity(*session_, 601)},
  };
  for (const auto& c : cases) {
    // Either refusal status is accepted for every case, and each result must also carry text for
    // the user.
    EXPECT_TRUE(c.result.status == OperationStatus::kInvalid || c.result.status == OperationStatus::kNotFound) << c.what;
    EXPECT_FALSE(c.result.text.empty()) << c.what;
  }
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_EQ(session_->Store().GetActiveLightMode(1), 3);
  EXPECT_EQ(Row(2).brightness, 3);  // refused as a whole, nothing of it stored
  EXPECT_EQ(Row(3).brightness, 3);
}

TEST_F(LightOperations, ALiveModeIsNeverSentAsALightModeOnTheCable) {
  const struct {
    VirtualArrangement arrangement;
    OperationStatus status;
    std::vector<std::string> sent;
  } cases[] = {
      {VirtualArrangement::kCable, OperationStatus::kStoredOnly, {}},
      {VirtualArrangement::kReceiver, OperationStatus::kDone, {Line("OUT", "00 BB AA 99 88 09 FC 0B 03 01 07 00 0F A8 FD")}},
  };
  // Each case starts a fresh session and stops it, so the log holds only the mode 12 selection.
  // Both arrangements end with the same active_light_flags, so the state follows the selection
  // even when nothing is sent.
  for (const auto& c : cases) {
    Start(c.arrangement);
    EXPECT_EQ(SelectLightMode(*session_, 12).status, c.status);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(session_->State().active_light_flags, 0x200);
    session_->Stop();
  }
}

// The window's session does not wait: an edit posts task 15 unless one already waits.
TEST_F(LightOperations, TheWindowsEditsQueueOneTask) {
  Open(VirtualArrangement::kCable, false);
  session_->State().selected_device_type = testing::kBenchDeviceType;  // the selector's model
  ASSERT_TRUE(session_->OpenSettingsWithoutDevice());
  // Creates the light rows of the current profile, since no device selection ran to create them.
  EnsureLightRows(session_->Store(), session_->Layout(), session_->CurrentProfile());
  EXPECT_EQ(EditLight(*session_, LightField::kBrightness, 1).status, OperationStatus::kQueued);
  // The second edit is stored but finds a task already waiting, so it posts no other; Row(3) then
  // shows the later value 2 was kept.
  EXPECT_EQ(EditLight(*session_, LightField::kBrightness, 2).status, OperationStatus::kStoredOnly);
  EXPECT_EQ(session_->Worker().PendingTasks(), 1u);
  EXPECT_EQ(Row(3).brightness, 2);
}

TEST_F(LightOperations, AreaColoursAndMusicSettingsAreKeptPerProfile) {
  Start(VirtualArrangement::kCable);
  EXPECT_EQ(SetLightAreaColour(*session_, 0, 0x00ABCDEF).status, OperationStatus::kStoredOnly);
  // An area colour is kept as a per-profile config key that holds the colour as a decimal string.
  EXPECT_EQ(Config(1, L"lightmode5_area0_rgb"), std::to_wstring(0x00ABCDEF));
  EXPECT_EQ(SetMusicScheme(*session_, 17).status, OperationStatus::kStoredOnly);
  EXPECT_EQ(SetMusicSensitivity(*session_, 100).status, OperationStatus::kStoredOnly);
  // The music settings reach the live visualizer at once, with no report going out.
  EXPECT_EQ(session_->Live().Music().Effect(), (MusicEffect{500, 17, 0, 0}));
  EXPECT_THAT(Sent(), IsEmpty());

  // A status refresh makes the active profile current and gives the visualizer its settings.
  session_->Store().SetActiveProfile(2);
  session_->RunTask(WorkerTask::RefreshDeviceStatus);
  EXPECT_EQ(session_->CurrentProfile(), 2);
  // Profile 2's own music values replace profile 1's, and switching back restores them, so these
  // settings are stored per profile.
  EXPECT_EQ(session_->Live().Music().Effect(), (MusicEffect{300, 13, 0, 0}));
  session_->Store().SetActiveProfile(1);
  session_->RunTask(WorkerTask::RefreshDeviceStatus);
  EXPECT_EQ(session_->Live().Music().Effect(), (MusicEffect{500, 17, 0, 0}));
}

TEST_F(LightOperations, ALiveRunSendsExactlyTheFramesAskedFor) {
  Start(VirtualArrangement::kCable);
  std::atomic<bool> interrupted{false};
  // The interrupted flag is never set here; reports and events are cleared, so each source's
  // counts start at zero.
  for (const auto source : {LiveSource::kMusic, LiveSource::kScreen}) {
    mouse_->ClearReports();
    front_end_.Clear();
    const LiveRunResult run = RunLiveFrames(*session_, source, 5, interrupted);
    EXPECT_EQ(run.status, LiveRunStatus::kDone);
    EXPECT_EQ(run.sent, 5);
    EXPECT_EQ(run.delivered, 5);
    EXPECT_EQ(LiveFrames().size(), 5u);
    // The front end hears of each frame just after the run counted it.
    EXPECT_TRUE(testing::WaitFor([&] { return front_end_.All<LiveFrameSent>().size() >= 5; }));
    EXPECT_EQ(front_end_.All<LiveFrameSent>().size(), 5u);
    EXPECT_FALSE(session_->State().window_visible);
  }
  // The last frame comes from the screen run; the fake screen returns one colour for every pixel,
  // so the frame repeats one group of bytes.
  EXPECT_EQ(LiveFrames().back(), Line("OUT", "00 08 FC 0B 30 20 10 30 20 10 30 20 10 30 20 10 30 20 10 30 20 10 30 20 10"));
  // After the runs, profile 1's active light mode is 13, so a live run also changes the stored
  // mode.
  EXPECT_EQ(session_->Store().GetActiveLightMode(1), 13);
}

TEST_F(LightOperations, ALiveRunNeedsACableAScreenAndItsMode) {
  std::atomic<bool> interrupted{false};
  Start(VirtualArrangement::kReceiver);
  // Each refusal is checked on its own session: the receiver with the mouse on, the receiver with
  // the mouse off, then the cable with the screen made unreachable.
  EXPECT_EQ(RunLiveFrames(*session_, LiveSource::kMusic, 3, interrupted).status, LiveRunStatus::kNotOnCable);
  session_->Stop();
  Start(VirtualArrangement::kReceiverOff);
  EXPECT_EQ(RunLiveFrames(*session_, LiveSource::kMusic, 3, interrupted).status, LiveRunStatus::kNoMouse);
  session_->Stop();
  Start(VirtualArrangement::kCable);
  screen_->SetReachable(false);
  EXPECT_EQ(RunLiveFrames(*session_, LiveSource::kScreen, 3, interrupted).status, LiveRunStatus::kNoScreen);
  EXPECT_THAT(Sent(), IsEmpty());
  // With the flag set before the call, a run asked for 100000 frames stops early and reports
  // kInterrupted.
  interrupted = true;
  const LiveRunResult run = RunLiveFrames(*session_, LiveSource::kMusic, 100000, interrupted);
  EXPECT_EQ(run.status, LiveRunStatus::kInterrupted);
  EXPECT_LT(run.sent, 100000);
}

}  // namespace
}  // namespace corvid
