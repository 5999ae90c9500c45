// The X11 keyboard grab and a whole recording on a private Xvfb server, typed with xdotool:
// keys and their server-time gaps, auto-repeat, a window hidden while recording, and a
// keyboard another program holds. Skips when Xvfb or xdotool is not installed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "macros/MacroRecorder.h"
#include "store/StoreTestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace corvid::testing {
namespace {

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on the first free display, which it reports itself (-displayfd).
class XvfbServer {
 public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char number[16] = {};
    ssize_t got = 0, n = 0;
    while (pid_ > 0 && got < 15 && (n = read(fds[0], number + got, 15 - got)) > 0) {
      got += n;
      if (number[got - 1] == '\n') break;
    }
    close(fds[0]);
    if (got > 0) display_ = ":" + std::string(number, number + got - 1);
  }
  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A plain mapped window standing in for the main window.
class TestWindow {
 public:
  explicit TestWindow(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, 0, 0);
    XSelectInput(dpy_, window_, StructureNotifyMask);
    XMapWindow(dpy_, window_);
    for (XEvent e; XNextEvent(dpy_, &e) == 0;)
      if (e.type == MapNotify) break;
  }
  ~TestWindow() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Display* display() const { return dpy_; }
  Window window() const { return window_; }
  void Hide() {
    XUnmapWindow(dpy_, window_);
    XSync(dpy_, False);
  }

 private:
  Display* dpy_ = nullptr;
  Window window_ = 0;
};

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
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    window_ = std::make_unique<TestWindow>(server_.display());
    ASSERT_NE(window_->display(), nullptr);
    grab_ = std::make_unique<X11KeyboardGrab>(server_.display().c_str(), window_->window());
    macro_ = store_.AddMacro(L"recorded");
  }

  // xdotool with its own arguments; the keys go to whoever holds the keyboard.
  void Type(const std::string& script) {
    const std::string command = "DISPLAY=" + server_.display() + " xdotool " + script + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Reads the display until `done` holds; the deadline only bounds a broken run.
  void PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) grab_->ProcessEvents(20);
  }

  XvfbServer server_;
  std::unique_ptr<TestWindow> window_;
  std::unique_ptr<X11KeyboardGrab> grab_;
  NullView view_;
  int32_t macro_ = 0;
};

TEST_F(X11RecordingTest, RecordsKeysWithTheGapsTheyWereTypedWith) {
  MacroRecorder recorder(*grab_, store_, view_, [] { return KeyboardLayout{}; });
  ASSERT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
  // xdotool waits 12 ms after each key unless told not to.
  Type("keydown --delay 0 a sleep 0.3 keyup --delay 0 a sleep 0.15 keydown --delay 0 KP_Enter sleep 0.05 "
       "keyup --delay 0 KP_Enter");
  PumpUntil([&] { return recorder.events().size() >= 4; });
  ASSERT_TRUE(recorder.StopRecording());

  const std::vector<MacroEventItem> events = LoadMacroIntoEditor(store_, macro_).events;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].value, 65);
  EXPECT_EQ(events[0].type, kEventKeyDown);
  EXPECT_EQ(events[1].type, kEventKeyUp);
  EXPECT_EQ(events[2].value, 108) << "keypad Enter";
  EXPECT_NEAR(events[0].delay, 300, 10);
  EXPECT_NEAR(events[1].delay, 150, 10);
  EXPECT_NEAR(events[2].delay, 50, 10);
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
  X11KeyboardGrab stale(server_.display().c_str(), window_->window() + 0x1000);
  NullView view;
  MacroRecorder recorder(stale, store_, view, [] { return KeyboardLayout{}; });
  EXPECT_EQ(recorder.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kGrabFailed);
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
