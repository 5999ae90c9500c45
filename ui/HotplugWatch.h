#pragma once
// Watches the device link's change descriptor (udev's monitor, or the virtual mouse's) on a
// thread of its own and hands each batch of arrivals and removals to the window's thread,
// where the link turns them into scans. One hand-over is outstanding at a time, so a mouse
// plugged and pulled in quick succession never floods the window's queue.

#include <atomic>
#include <functional>
#include <thread>

namespace corvid::ui {

class HotplugWatch {
 public:
  HotplugWatch() = default;
  ~HotplugWatch() { Stop(); }
  HotplugWatch(const HotplugWatch&) = delete;
  HotplugWatch& operator=(const HotplugWatch&) = delete;

  // `post` runs a call on the window's thread (or drops it when the window is gone);
  // `dispatch` takes the waiting changes there. False when `fd` is -1 (no monitor) or the
  // thread cannot be set up: the window then only sees the devices of its scans.
  bool Start(int fd, std::function<void(std::function<void()>)> post, std::function<void()> dispatch);
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  void Run(int fd);

  std::function<void(std::function<void()>)> post_;
  std::function<void()> dispatch_;
  std::atomic<bool> pending_{false};
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace corvid::ui
