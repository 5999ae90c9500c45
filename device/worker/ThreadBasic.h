#pragma once
// A thread that repeats one step with a pause between steps until it is told to stop. The
// done event is signalled when the thread function returns, so an owner can wait for the
// last step to finish before it tears down what the step uses.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "device/worker/WorkerClock.h"

namespace corvid {

class CThreadBasic {
 public:
  static constexpr uint32_t kDefaultPauseMs = 33;

  // The pause between steps is waited on `clock`.
  explicit CThreadBasic(WorkerClock& clock = SteadyWorkerClock()) : clock_(clock) {}
  // Stops the thread if it still runs: a derived class must Stop() in its own destructor,
  // because its step may not run once its members are gone.
  virtual ~CThreadBasic();
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // Sets the pause, the loop flag and the start tick, creates the done event unsignalled and
  // starts the thread. False when it is already started.
  bool Start(uint32_t pause_ms = kDefaultPauseMs, bool loop = true);
  // Clears running, wakes a pause in progress, waits for the done event and joins. A step in
  // progress is finished first. Safe to call more than once.
  void Stop();

  bool Running() const { return running_; }
  bool Done() const;
  // The tick count the thread was started at; what the thread function returns.
  uint32_t StartTick() const { return start_tick_; }
  uint32_t ExitCode() const { return exit_code_; }

 protected:
  // One pass of the thread's work; runs on the thread only.
  virtual void Step() = 0;

  WorkerClock& Clock() const { return clock_; }

 private:
  void Run();

  WorkerClock& clock_;
  std::atomic<bool> running_{false};
  std::atomic<bool> loop_{true};
  uint32_t pause_ms_ = kDefaultPauseMs;
  uint32_t start_tick_ = 0;
  uint32_t exit_code_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;  // the done event
  std::thread thread_;
};

// Milliseconds of a monotonic clock, wrapping like a 32-bit tick count.
uint32_t TickCount();

}  // namespace corvid
