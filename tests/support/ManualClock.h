#pragma once
// A worker clock that only moves when something moves it: a sleep of the worker (a protocol
// or settling pause) and the pause between two steps move it on at once, and tests move it
// with Advance. A 5 s poll interval or a 1 s scan pause therefore passes without anybody
// waiting for it, and tests can read how long the worker paused.

#include <chrono>
#include <mutex>

#include "device/worker/WorkerClock.h"

namespace corvid::testing {

class ManualClock : public WorkerClock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return TimePoint{} + elapsed_;
  }

  void Sleep(std::chrono::milliseconds duration) override {
    std::lock_guard lock(mutex_);
    elapsed_ += duration;
    slept_ += duration;
  }

  // The pause passes at once; the thread then gives way for at most a millisecond, so that
  // an idle worker on this clock does not keep a core busy.
  void WaitBetweenSteps(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                        std::chrono::milliseconds duration, const std::function<bool()>& stop) override {
    {
      std::lock_guard own(mutex_);
      elapsed_ += duration;
    }
    wake.wait_for(lock, std::chrono::milliseconds(1), stop);
  }

  void Advance(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    elapsed_ += duration;
  }

  // The sum of the worker's sleeps (not the pauses between steps).
  std::chrono::milliseconds Slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
  }

 private:
  mutable std::mutex mutex_;
  std::chrono::milliseconds elapsed_{0};
  std::chrono::milliseconds slept_{0};
};

}  // namespace corvid::testing
