#pragma once
// Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) into the window's
// own exit request, so that a terminal's ^C or a session logout ends the program by the
// same orderly path as the close button. A thread waits for them with sigwait; Stop ends it
// before the window goes.

#include <functional>
#include <thread>

namespace corvid::app {

class SignalWatcher {
 public:
  // Blocks the watched signals in the calling thread. Call first in main, before any other
  // thread starts, so that every thread inherits the mask and only the watcher takes them.
  static void BlockSignals();

  SignalWatcher() = default;
  ~SignalWatcher() { Stop(); }
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // `on_signal` runs on the watcher's thread for each ending signal.
  void Start(std::function<void()> on_signal);
  void Stop();

 private:
  std::thread thread_;
};

}  // namespace corvid::app
