#pragma once
// Waiting for what another thread does: in real time, in short steps, and never longer than a
// bound. Never for the passing of worker time; that is the manual clock's job.

#include <chrono>
#include <thread>

namespace corvid::testing {

// Returns whether `done` held before `limit` passed.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace corvid::testing
