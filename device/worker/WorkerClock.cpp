/*
 * Supplies the one process-wide real clock: steady_clock time, real sleeps, and a step pause that
 * waits on the owner's condition variable.
 */
#include "device/worker/WorkerClock.h"

#include <thread>

namespace corvid {
namespace {

class SteadyClock : public WorkerClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  void WaitBetweenSteps(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                        std::chrono::milliseconds duration, const std::function<bool()>& stop) override {
    // The predicate form returns early once stop holds and ignores spurious wakeups.
    wake.wait_for(lock, duration, stop);
  }
};

}  // namespace

WorkerClock& SteadyWorkerClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace corvid
