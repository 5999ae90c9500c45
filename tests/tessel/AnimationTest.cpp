// The animation timer against the UI thread: an animated child inside a panel keeps asking
// for repaints while the wheel scrolls the panel and the scroll handlers add and remove
// timers and controls. Nothing may wait for a lock another thread holds while it waits.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "TesselFixture.h"
#include "tessel/framework/RKTimer.h"

namespace tessel_test {
namespace {

using namespace std::chrono_literals;

// Ends the test run when the body has not finished in time: a deadlock would otherwise hang
// until the runner's timeout, with no word of where.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock<std::mutex> g(mu_);
          if (!cv_.wait_for(g, limit, [&] { return done_; })) {
            std::fprintf(stderr, "watchdog: %s did not finish within %llds (deadlock?)\n", what,
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> g(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// Asks for a repaint on every animation tick.
class AnimatedProbe : public ProbeControl {
 public:
  using ProbeControl::ProbeControl;
  int OnControlTimer() override {
    ticks.fetch_add(1);
    UpdateControl(0);
    return 1;
  }
  std::atomic<int> ticks{0};
};

// Under the wheel, without being the child under the mouse (it ignores moves), so the panel
// reaches it while walking its children. Each step changes the timer and control lists.
class BusyScroller : public ProbeControl {
 public:
  BusyScroller(MObject* parent, UINT id, CRect rect) : ProbeControl(parent, id, rect) {}
  int OnControlMouseMove(UINT, CPoint) override { return 0; }
  int OnControlScroll(int, UINT, CPoint) override {
    auto* panel = static_cast<MControl*>(GetParantObject());
    ++steps;
    if (extra) {
      panel->RemoveControl(extra);
      extra = nullptr;
    } else {
      extra = AddChild<AnimatedProbe>(panel, 900, CRect(150, 150, 160, 160));
      extra->SetRunTimer(1);
      extra->AddMTimer();
    }
    if (steps % 2) GetManager()->SetTimer(this, 1, 1000);
    else GetManager()->KillTimer(this, 1);
    return 1;
  }
  int steps = 0;
  AnimatedProbe* extra = nullptr;
};

using AnimationTest = HeadlessTest;

TEST_F(AnimationTest, AnAnimatedChildInAPanelWhileTheWheelScrollsThePanel) {
  Watchdog watchdog(60s, "the animated panel");
  RecordingDialog dialog;
  HWND h = Open(dialog);
  MPanel* panel = AddPanel(dialog, 10, CRect(0, 0, 300, 200));
  auto* animated = AddChild<AnimatedProbe>(panel, 11, CRect(10, 10, 60, 60));
  auto* scroller = AddChild<BusyScroller>(panel, 12, CRect(100, 10, 200, 100));
  animated->SetRunTimer(1);
  animated->AddMTimer();
  dialog.SetMTimer(1);
  backend->MouseMove(h, 150, 50);
  Pump();
  const auto end = std::chrono::steady_clock::now() + 3s;
  MSG msg;
  while (std::chrono::steady_clock::now() < end) {
    backend->Wheel(h, 150, 50, -120);
    // Bounded: the animation keeps the queue busy, so pumping until it is empty may not end.
    for (int n = 0; n < 16 && Win::PeekMessageW(&msg, nullptr, true); ++n) {
      Win::TranslateMessage(&msg);
      Win::DispatchMessageW(&msg);
    }
  }
  EXPECT_GT(scroller->steps, 100);
  EXPECT_GT(animated->ticks.load(), 100);
  dialog.DestroyWindow();  // stops the timer and deletes the controls while ticks may be queued
}

TEST(TimerThreadTest, StoppingTheTimerItWaitsForAndStartingAnotherIsSafe) {
  // The timer thread sleeps until the earliest deadline; stopping that timer and waking the
  // thread with a new one must not leave it reading the stopped timer's entry (the
  // address sanitizer run catches that).
  struct Quiet : RKTimer {
    void OnMTimer(UINT) override {}
  } timers;
  for (int round = 0; round < 20; ++round) {
    const UINT waitedFor = timers.SetTimer(60000, L"", 0);
    std::this_thread::sleep_for(2ms);  // the thread is asleep on it now
    timers.KillTimer(waitedFor);
    const UINT next = timers.SetTimer(60000, L"", 0);  // wakes the thread
    std::this_thread::sleep_for(2ms);
    timers.KillTimer(next);
  }
  EXPECT_EQ(timers.KillTimer(0u), 0);
}

TEST(TimerThreadTest, AHeldTimerDoesNotTickUntilReleased) {
  // An idle window holds its animation timer; a held timer must not wake anyone.
  struct Counting : RKTimer {
    void OnMTimer(UINT) override { ++ticks; }
    std::atomic<int> ticks{0};
  } timers;
  const UINT id = timers.SetTimer(1, L"", 0);
  auto waitForTicks = [&](int atLeast) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (timers.ticks.load() < atLeast && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return timers.ticks.load() >= atLeast;
  };
  ASSERT_TRUE(waitForTicks(3));

  timers.HoldTimer(id, true);
  std::this_thread::sleep_for(20ms);  // a tick that was running when it was held has ended
  const int held = timers.ticks.load();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(timers.ticks.load(), held);
  EXPECT_EQ(timers.GetTimerIsRun(id), 1) << "held, not killed";

  timers.HoldTimer(id, false);
  EXPECT_TRUE(waitForTicks(held + 3));
  timers.KillTimer();
}

}  // namespace
}  // namespace tessel_test
