/*
 * Runs a tray loop on its own thread beside a non-blocking wake pipe; Join sets stop and writes
 * one byte so a loop waiting in poll() returns, and the destructor joins before closing the pipe.
 */
#include "platform/tray/TrayThread.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvid {

TrayThread::~TrayThread() {
  Join();
  for (const int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

bool TrayThread::Start(std::function<void()> loop) {
  // Non-blocking ends keep Wake from stalling on a full pipe and DrainWake from stalling on an
  // empty one.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  thread_ = std::thread(std::move(loop));
  return true;
}

void TrayThread::Join() {
  stop = true;
  if (!thread_.joinable()) return;
  Wake();
  thread_.join();
}

void TrayThread::Wake() const {
  const char c = 0;
  if (wake_[1] >= 0) (void)!write(wake_[1], &c, 1);
}

void TrayThread::DrainWake() const {
  char drain[64];
  (void)!read(wake_[0], drain, sizeof drain);
}

}  // namespace corvid
