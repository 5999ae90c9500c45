/*
 * Runs a derived class's Step on its own named thread, once or repeatedly with a clock-driven
 * pause between steps, until Stop clears the running flag and wakes that pause; Stop waits for the
 * done flag, set under the mutex as the thread function ends, before joining.
 */
#include "device/worker/ThreadBasic.h"

#include <pthread.h>

#include <chrono>

namespace corvid {

uint32_t TickCount() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  // Truncating to 32 bits makes the count wrap about every 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

CThreadBasic::~CThreadBasic() { Stop(); }

bool CThreadBasic::Start(uint32_t pause_ms, bool loop) {
  // A thread that has finished still counts as started until Stop joins it.
  if (thread_.joinable()) return false;
  pause_ms_ = pause_ms;
  loop_ = loop;
  start_tick_ = TickCount();
  {
    std::lock_guard lock(mutex_);
    done_ = false;
  }
  running_ = true;
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "corvid-worker");
    Run();
  });
  return true;
}

void CThreadBasic::Run() {
  if (loop_) {
    while (running_) {
      Step();
      std::unique_lock lock(mutex_);
      // The stop predicate lets Stop's notify end the pause at once, and the loop then re-reads
      // running_.
      clock_.WaitBetweenSteps(lock, wake_, std::chrono::milliseconds(pause_ms_), [this] { return !running_; });
    }
  } else {
    Step();
  }
  std::lock_guard lock(mutex_);
  exit_code_ = start_tick_;
  done_ = true;
  wake_.notify_all();
}

void CThreadBasic::Stop() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    wake_.notify_all();
  }
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return done_; });
  }
  thread_.join();
}

bool CThreadBasic::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

}  // namespace corvid
