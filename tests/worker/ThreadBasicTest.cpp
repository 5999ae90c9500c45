/*
 * Exercises the worker-thread base class, the task queue and the wait-dialog rule. CountingThread
 * counts each Step() call, so the tests can check how many steps ran before and after Start and
 * Stop. A manual clock shows that the pause between steps passes on the thread's own clock.
 * TaskQueue is checked for first-in-first-out order, for harmless reads and pops when empty, and
 * for no lost posts under concurrent posting. A table test lists the exact task codes that close
 * the wait dialog.
 */
#include "device/worker/ThreadBasic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "device/worker/WorkerTask.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"

namespace corvid {
namespace {

using testing::WaitFor;

class CountingThread : public CThreadBasic {
 public:
  using CThreadBasic::CThreadBasic;
  // Stopping here, before the members are destroyed, keeps the worker thread from calling Step on
  // a half-destroyed object. Tests that already called Stop are fine, since a second Stop is
  // harmless.
  ~CountingThread() override { Stop(); }
  // Atomic because the worker thread increments it while the test thread reads it.
  std::atomic<int> steps{0};

 protected:
  void Step() override { ++steps; }
};

TEST(CThreadBasic, RepeatsTheStepUntilStoppedAndSignalsDone) {
  CountingThread thread;
  EXPECT_FALSE(thread.Done());
  // The first argument is the pause between steps in milliseconds. Here it is 1 ms, so several
  // steps pass quickly.
  ASSERT_TRUE(thread.Start(1));
  EXPECT_FALSE(thread.Start(1));  // already running
  ASSERT_TRUE(WaitFor([&] { return thread.steps >= 3; }));
  EXPECT_TRUE(thread.Running());
  thread.Stop();
  EXPECT_FALSE(thread.Running());
  EXPECT_TRUE(thread.Done());
  EXPECT_EQ(thread.ExitCode(), thread.StartTick());
  const int steps = thread.steps;
  // Gives a thread that was still running 20 ms of real time to show itself by stepping again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(thread.steps, steps);  // nothing runs after Stop
  thread.Stop();                    // a second stop is harmless
}

TEST(CThreadBasic, WithoutLoopRunsTheStepOnce) {
  CountingThread thread;
  ASSERT_TRUE(thread.Start(1, false));
  // Expecting exactly one step right after Stop means Stop must not return before that single step
  // has run.
  thread.Stop();
  EXPECT_EQ(thread.steps, 1);
  EXPECT_TRUE(thread.Done());
}

TEST(CThreadBasic, StopWakesALongPause) {
  CountingThread thread;
  // An hour's pause. The test only finishes promptly if Stop interrupts the wait rather than
  // outlasting it.
  ASSERT_TRUE(thread.Start(60 * 60 * 1000));
  ASSERT_TRUE(WaitFor([&] { return thread.steps >= 1; }));
  thread.Stop();  // returns without waiting out the hour
  EXPECT_EQ(thread.steps, 1);
}

TEST(CThreadBasic, ThePauseBetweenStepsPassesOnItsClock) {
  testing::ManualClock clock;
  // With a manual clock, each pause advances that clock instead of sleeping in real time.
  CountingThread thread(clock);
  ASSERT_TRUE(thread.Start(33));
  ASSERT_TRUE(WaitFor([&] { return thread.steps >= 5; }));
  thread.Stop();
  // Every step was followed by its 33 ms pause, and only the clock waited them.
  EXPECT_EQ(clock.Now() - WorkerClock::TimePoint{}, thread.steps.load() * std::chrono::milliseconds(33));
}

TEST(TaskQueue, FirstInFirstOut) {
  TaskQueue queue;
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.Front());
  queue.PopFront();  // nothing to remove: no harm
  // The duplicate 16 is kept twice and not merged.
  for (int32_t code : {16, 16, 18, 99}) queue.Post(code);
  EXPECT_EQ(queue.Size(), 4u);
  std::vector<int32_t> taken;
  while (auto code = queue.Front()) taken.push_back(*code), queue.PopFront();
  EXPECT_EQ(taken, (std::vector<int32_t>{16, 16, 18, 99}));
}

TEST(TaskQueue, PostsFromSeveralThreadsAreAllKept) {
  TaskQueue queue;
  std::vector<std::thread> posters;
  // 4 threads × 1000 posts must all arrive: 4000 entries, none lost to a race.
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&queue] {
      for (int i = 0; i < 1000; ++i) queue.Post(i);
    });
  for (auto& p : posters) p.join();
  EXPECT_EQ(queue.Size(), 4000u);
}

TEST(WorkerTask, WaitDialogClosesAfterTheMarkedTasks) {
  // Checks codes 0 to 29. Exactly the eight listed codes close the dialog, and every other code in
  // the range does not.
  for (int32_t code = 0; code < 30; ++code) {
    const bool marked = code == 6 || code == 10 || code == 12 || code == 13 || code == 14 || code == 15 ||
                        code == 16 || code == 18;
    EXPECT_EQ(TaskClosesWaitDialog(code), marked) << code;
  }
}

}  // namespace
}  // namespace corvid
