/*
 * Routes ending signals to one thread. BlockSignals masks them before other threads start, Start's
 * thread takes them with sigwait and calls the callback, and Stop sends SIGUSR2 to that thread
 * alone to end its loop.
 */
#include "app/gui/SignalWatcher.h"

#include <pthread.h>
#include <signal.h>

namespace corvid::app {
namespace {

// SIGUSR2 only wakes the watcher to end it.
sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR2}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void SignalWatcher::BlockSignals() {
  const sigset_t set = WatchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SignalWatcher::Start(std::function<void()> on_signal) {
  thread_ = std::thread([on_signal = std::move(on_signal)] {
    pthread_setname_np(pthread_self(), "corvid-signals");
    const sigset_t set = WatchedSignals();
    for (;;) {
      int signal = 0;
      // A failed sigwait is retried rather than ending the watcher.
      if (sigwait(&set, &signal) != 0) continue;
      if (signal == SIGUSR2) return;
      on_signal();
    }
  });
}

void SignalWatcher::Stop() {
  if (!thread_.joinable()) return;
  // SIGUSR2 is aimed at the watcher itself; because it is blocked there, sigwait takes it instead
  // of its default action running.
  pthread_kill(thread_.native_handle(), SIGUSR2);
  thread_.join();
}

}  // namespace corvid::app
