#include "ui/HotplugWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace corvid::ui {

namespace {
// While a hand-over is outstanding the descriptor stays readable; look again this often.
constexpr int kPendingRecheckMs = 5;
}  // namespace

bool HotplugWatch::Start(int fd, std::function<void(std::function<void()>)> post, std::function<void()> dispatch) {
  Stop();
  if (fd < 0) return false;
  stop_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stop_fd_ < 0) return false;
  post_ = std::move(post);
  dispatch_ = std::move(dispatch);
  pending_ = false;
  thread_ = std::thread([this, fd] { Run(fd); });
  return true;
}

void HotplugWatch::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (stop_fd_ >= 0) close(stop_fd_);
  stop_fd_ = -1;
}

void HotplugWatch::Run(int fd) {
  pthread_setname_np(pthread_self(), "hotplug");
  for (;;) {
    const bool pending = pending_.load();
    pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {fd, POLLIN, 0}};
    // While the window has not taken the last batch, only the stop is awaited.
    const int ready = poll(fds, pending ? 1 : 2, pending ? kPendingRecheckMs : -1);
    if (ready < 0) continue;  // interrupted
    if (fds[0].revents) return;
    if (pending || !(fds[1].revents & POLLIN)) {
      if (!pending && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))) return;  // the monitor is gone
      continue;
    }
    pending_ = true;
    post_([this] {
      pending_ = false;
      dispatch_();
    });
  }
}

}  // namespace corvid::ui
