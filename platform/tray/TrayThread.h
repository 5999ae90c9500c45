// What both desktop trays share: the thread that talks to the desktop, the pipe that wakes it
// when the owner asks for something, and what the owner asked for. Each backend's state
// derives from it and runs its own loop, polling `WakeFd()` beside its own connection.

#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/tray/TrayIcon.h"

namespace corvid {

class TrayThread {
 public:
  explicit TrayThread(TrayIconSetup setup) : setup(std::move(setup)) {}
  ~TrayThread();
  TrayThread(const TrayThread&) = delete;
  TrayThread& operator=(const TrayThread&) = delete;

  // Runs `loop` on the tray's thread; false (and no thread) when the wake pipe cannot be made.
  bool Start(std::function<void()> loop);
  // Asks the loop to end and waits for it. The loop watches `stop`.
  void Join();

  // What the owner asks for; the loop brings the desktop in line when woken.
  void WantShown(bool shown) {
    want_shown = shown;
    if (!shown) host_present = false;  // at once: the owner may hide nothing into it any more
    Wake();
  }
  void Wake() const;
  int WakeFd() const { return wake_[0]; }
  // Empties the wake pipe once poll() found it readable.
  void DrainWake() const;
  void Send(const TrayEvent& event) const {
    if (setup.on_event) setup.on_event(event);
  }

  TrayIconSetup setup;
  std::atomic<bool> stop{false};
  std::atomic<bool> want_shown{false};
  std::atomic<bool> host_present{false};

 private:
  std::thread thread_;
  int wake_[2] = {-1, -1};
};

}  // namespace corvid
