// The X11 keyboard grab and a whole recording on a private Xvfb server, typed with xdotool:
// keys and their server-time gaps, auto-repeat, a window hidden while recording, and a
// keyboard another program holds. Skips when Xvfb or xdotool is not installed.

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "macros/MacroRecorder.h"
#include "ctl/CtlRun.h"
#include "store/StoreTestSupport.h"
#include "support/XTyping.h"

namespace corvid::testing {
namespace {

class NullView : public KeyCaptureView {
 public:
  void ShowRecording(bool) override {}
  void ClearEventList() override {}
  void AppendEventItem(const MacroEventItem&) override {}
  void SetEventDelay(size_t, int32_t) override {}
  void ShowCapturedKey(const std::wstring&) override {}
  PlaybackControls ReadPlaybackControls() override { return {}; }
  void PostMessageBox(int text, int) override { last_message = text; }
  int last_message = 0;
};

class X11RecordingTest : public StoreTest {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    StoreTest::SetUp();
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    window_ = std::make_unique<TestWindow>(server_.Name());
    ASSERT_NE(window_->display(), nullptr);
    grab_ = std::make_unique<X11KeyboardGrab>(server_.Name().c_str(), window_->window());
    macro_ = store_.AddMacro(L"recorded");
  }

  void Type(const std::string& script) { ASSERT_TRUE(XdoTool(server_.Name(), script)) << script; }

  // Reads the display until `done` holds; the deadline only bounds a broken run.
  void PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) grab_->ProcessEvents(20);
  }

  XvfbDisplay server_{640, 480};
  std::unique_ptr<TestWindow> window_;
  std::unique_ptr<X11KeyboardGrab> grab_;
  NullView view_;
  int32_t macro_ = 0;
};

TEST_F(X11RecordingTest, RecordsKeysWithTheGapsTheyWereTypedWith) {
  const int sent[] = {300, 150, 50};
  std::vector<MacroEventItem> events;
  bool stopped = false;
  // xdotool's sleeps run late on a busy machine, never early: a run counts when every gap is
  // within 10 ms of what was sent, and a late run is typed again (eight runs at most). A run
  // whose recording the server ended early (the grab lost while the machine was swamped) is
  // typed again too; the last run must record all four keys.
  for (int run = 0; run < 8; ++run) {
    MacroRecorder recorder(*grab_, store_, view_, [] { return KeyboardLayout{}; });
    ASSERT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
    // xdotool waits 12 ms after each key unless told not to.
    Type("keydown --delay 0 a sleep 0.3 keyup --delay 0 a sleep 0.15 keydown --delay 0 KP_Enter sleep 0.05 "
         "keyup --delay 0 KP_Enter");
    PumpUntil([&] { return recorder.events().size() >= 4; });
    stopped = recorder.StopRecording();
    if (!stopped) continue;
    events = LoadMacroIntoEditor(store_, macro_).events;
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_GE(events[i].delay, sent[i] - 3) << "shorter than the pause typed";
    if (std::abs(events[0].delay - sent[0]) <= 10 && std::abs(events[1].delay - sent[1]) <= 10 &&
        std::abs(events[2].delay - sent[2]) <= 10)
      break;
  }
  ASSERT_TRUE(stopped) << "the recording ended before the keys were typed";
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].value, 65);
  EXPECT_EQ(events[0].type, kEventKeyDown);
  EXPECT_EQ(events[1].type, kEventKeyUp);
  EXPECT_EQ(events[2].value, 108) << "keypad Enter";
  EXPECT_NEAR(events[0].delay, sent[0], 10);
  EXPECT_NEAR(events[1].delay, sent[1], 10);
  EXPECT_NEAR(events[2].delay, sent[2], 10);
  EXPECT_EQ(events[3].delay, 0);
}

TEST_F(X11RecordingTest, AHeldKeyIsOnePressAndOneRelease) {
  MacroRecorder recorder(*grab_, store_, view_, [] { return KeyboardLayout{}; });
  ASSERT_EQ(recorder.StartRecording(macro_, 2, L""), MacroRecorder::StartResult::kStarted);
  // Longer than the server's auto-repeat delay, so repeats are generated.
  Type("keydown b sleep 1.0 keyup b keydown c keyup c");
  PumpUntil([&] { return recorder.events().size() >= 4; });
  grab_->ProcessEvents(100);
  ASSERT_EQ(recorder.events().size(), 4u);
  EXPECT_EQ(recorder.events()[0].value, 66);
  EXPECT_EQ(recorder.events()[1].value, 66);
  EXPECT_EQ(recorder.events()[1].type, kEventKeyUp);
  EXPECT_EQ(recorder.events()[2].value, 67);
}

TEST_F(X11RecordingTest, AutoRepeatArrivesAsPressesOnly) {
  struct Counter : KeyboardGrabListener {
    void OnGrabbedKey(const GrabbedKey& key) override { ++(key.release ? releases : presses); }
    void OnGrabEnded(GrabEnd) override {}
    int presses = 0, releases = 0;
  } counter;
  ASSERT_EQ(grab_->Grab(counter), GrabResult::kGrabbed);
  Type("keydown b sleep 1.0 keyup b");
  PumpUntil([&] { return counter.releases >= 1; });
  grab_->ProcessEvents(100);
  EXPECT_GT(counter.presses, 1) << "the server repeats a held key";
  EXPECT_EQ(counter.releases, 1) << "a repeat is no release";
}

TEST_F(X11RecordingTest, AHiddenWindowEndsTheRecordingWithWhatItHas) {
  MacroRecorder recorder(*grab_, store_, view_, [] { return KeyboardLayout{}; });
  ASSERT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
  Type("key a");
  PumpUntil([&] { return recorder.events().size() >= 2; });
  window_->Hide();
  PumpUntil([&] { return recorder.mode() == CaptureMode::kIdle; });
  EXPECT_EQ(recorder.mode(), CaptureMode::kIdle);
  EXPECT_FALSE(grab_->Grabbed());
  EXPECT_EQ(LoadMacroIntoEditor(store_, macro_).events.size(), 2u);
}

TEST_F(X11RecordingTest, AKeyboardHeldElsewhereIsReportedNotIgnored) {
  ASSERT_EQ(XGrabKeyboard(window_->display(), window_->window(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(window_->display(), False);
  MacroRecorder recorder(*grab_, store_, view_, [] { return KeyboardLayout{}; });
  EXPECT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kGrabFailed);
  EXPECT_EQ(view_.last_message, kKeyboardGrabFailedText);

  XUngrabKeyboard(window_->display(), CurrentTime);
  XSync(window_->display(), False);
  EXPECT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
}

TEST_F(X11RecordingTest, AStaleWindowIdFailsTheGrabInsteadOfEndingTheProgram) {
  X11KeyboardGrab stale(server_.Name().c_str(), window_->window() + 0x1000);
  NullView view;
  MacroRecorder recorder(stale, store_, view, [] { return KeyboardLayout{}; });
  EXPECT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kGrabFailed);
}

// Recorded on the display into the user's database, then bound and sent by corvidctl: the
// keys typed are the bytes the mouse receives.
TEST(X11RecordingEndToEnd, ARecordedMacroReachesTheMouse) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  XvfbDisplay server(640, 480);
  ASSERT_TRUE(server.Start());
  TestWindow window(server.Name());
  X11KeyboardGrab grab(server.Name().c_str(), window.window());
  CtlHome home;
  ASSERT_EQ(home.Run("--virtual-mouse macro new Recorded").status, 0);
  {
    SettingsStore store;
    ASSERT_TRUE(store.OpenDatabaseFile(Utf8ToWide(home.Database().string())));
    NullView view;
    MacroRecorder recorder(grab, store, view, [] { return KeyboardLayout{}; });
    // A fixed delay makes the bytes exact: 50 ms is five units of 10 ms.
    ASSERT_EQ(recorder.StartRecording(1, 3, L"50"), MacroRecorder::StartResult::kStarted);
    ASSERT_TRUE(XdoTool(server.Name(), "key --delay 0 a b"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (recorder.events().size() < 4 && std::chrono::steady_clock::now() < end) grab.ProcessEvents(20);
    ASSERT_TRUE(recorder.StopRecording());
  }
  EXPECT_EQ(home.Query("SELECT group_concat(type || ' ' || desc || ' ' || value || ' ' || delay_time, '|') "
                       "FROM (SELECT * FROM t_macrorecord WHERE macro_id = 1 ORDER BY record_index)"),
            "2 A 65 50|3 A 65 50|2 B 66 50|3 B 66 0");
  const auto assigned = home.Mouse("cable", "macro assign 209 1");
  ASSERT_EQ(assigned.status, 0) << assigned.output;
  // Profile 1, button 209 (D1), once, 4 events: A (04) and B (05), presses and releases (bit 7).
  EXPECT_EQ(home.CommandLines().at(0), LogLine("OUT", "00 08 F0 01 D1 01 04 04 05 04 85 05 05 05 81"));
}

TEST(X11KeyboardGrab, WithoutADisplayItSaysSo) {
  X11KeyboardGrab grab("no-such-host:99", 1);
  struct : KeyboardGrabListener {
    void OnGrabbedKey(const GrabbedKey&) override {}
    void OnGrabEnded(GrabEnd) override {}
  } listener;
  EXPECT_EQ(grab.Grab(listener), GrabResult::kNoDisplay);
  EXPECT_EQ(grab.ConnectionFd(), -1);
  grab.ProcessEvents(0);
}

}  // namespace
}  // namespace corvid::testing
