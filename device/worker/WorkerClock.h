#pragma once
// The worker's sense of time: the pause before a device scan, the 100 ms after a wait dialog
// closes, the 5 s between status queries and the 33 ms between steps. The program runs on the
// steady clock; tests put a manual clock in its place, so that a poll interval or a scan
// pause passes without anybody sleeping.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace corvid {

class WorkerClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~WorkerClock() = default;

  virtual TimePoint Now() = 0;
  // A protocol or settling pause of the worker thread.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // The pause between two steps: waits on `wake` (with `lock` held on entry and exit) until
  // `duration` has passed or `stop` holds. The thread's owner notifies `wake` to stop it.
  virtual void WaitBetweenSteps(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                std::chrono::milliseconds duration, const std::function<bool()>& stop) = 0;
};

// std::chrono::steady_clock and real waits; one for the whole process.
WorkerClock& SteadyWorkerClock();

}  // namespace corvid
