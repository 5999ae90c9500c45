/*
 * Runs a reader thread over a FIFO and applies one virtual-mouse command per line. Start makes or
 * checks the FIFO, opens it and an eventfd, then starts Run. Run polls both descriptors, joins
 * bytes into lines across reads and hands each line to HandleLine. Stop signals the eventfd, joins
 * the thread and removes a FIFO it made. Start calls Stop first, so a second Start replaces the
 * first.
 */
#include "app/gui/VirtualMouseControl.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "emulator/VirtualControl.h"

namespace corvid::app {

bool VirtualMouseControl::Start(const std::string& path, std::shared_ptr<emulator::VirtualMouse> mouse, Hooks hooks,
                                std::string& error) {
  Stop();
  struct stat info {};
  // lstat does not follow links, so a symbolic link, even one to a FIFO, is refused as no FIFO.
  // Only a missing path (ENOENT) is made, with owner-only mode 0600.
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || mkfifo(path.c_str(), 0600) != 0) {
      error = "cannot make the FIFO " + path + ": " + std::strerror(errno);
      return false;
    }
    made_here_ = true;
  } else if (!S_ISFIFO(info.st_mode)) {
    error = path + " is there and is no FIFO";
    return false;
  }
  // Read and write: the FIFO always has a writer (this one), so a script's writer closing
  // does not leave the descriptor at end of file.
  fifo_fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  stop_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // fstat on the open descriptor checks the type again, since the path could have changed after
  // lstat. Its device and inode are what Stop later compares.
  if (fifo_fd_ < 0 || stop_fd_ < 0 || fstat(fifo_fd_, &info) != 0 || !S_ISFIFO(info.st_mode)) {
    error = "cannot open the FIFO " + path + ": " + std::strerror(errno);
    path_ = path;
    Stop();
    return false;
  }
  path_ = path;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  mouse_ = std::move(mouse);
  hooks_ = std::move(hooks);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void VirtualMouseControl::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    // Writing the eventfd wakes the poll in Run, which then returns.
    [[maybe_unused]] const ssize_t written = write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (fifo_fd_ >= 0) close(fifo_fd_);
  if (stop_fd_ >= 0) close(stop_fd_);
  fifo_fd_ = stop_fd_ = -1;
  // Only the FIFO made here, and only while it is still that one.
  struct stat info {};
  if (made_here_ && lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
    unlink(path_.c_str());
  made_here_ = false;
  mouse_.reset();
}

void VirtualMouseControl::Run() {
  pthread_setname_np(pthread_self(), "mouse control");
  std::string line;
  bool overlong = false;
  for (;;) {
    pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {fifo_fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;  // interrupted
    // The stop descriptor is checked first, so once Stop asks, FIFO data still waiting is not
    // read.
    if (fds[0].revents) return;
    if (fds[1].revents & (POLLERR | POLLNVAL)) return;
    char buffer[512];
    const ssize_t count = read(fifo_fd_, buffer, sizeof buffer);
    if (count <= 0) continue;  // nothing after all (another reader took it)
    // Bytes without a newline stay in `line` across reads, so a command split between writes is
    // joined. Past kMaxLine characters the rest is dropped and the line is flagged: 250 characters
    // and then '\n' give one rejection and no command.
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        if (line.size() < kMaxLine) line += buffer[i];
        else overlong = true;
        continue;
      }
      if (overlong) {
        if (hooks_.rejected) hooks_.rejected("a line longer than " + std::to_string(kMaxLine) + " characters");
      } else {
        HandleLine(line);
      }
      line.clear();
      overlong = false;
    }
  }
}

void VirtualMouseControl::HandleLine(const std::string& line) {
  const emulator::ControlParse parse = emulator::ParseControlCommand(line);
  // A parse with neither a command nor an error is dropped without a report.
  if (!parse.command) {
    if (!parse.error.empty() && hooks_.rejected) hooks_.rejected(parse.error);
    return;
  }
  emulator::ApplyControlCommand(*mouse_, *parse.command);
  // Both hooks run on this reader thread, not on the window's.
  if (hooks_.applied) hooks_.applied(emulator::FormatControlCommand(*parse.command));
}

}  // namespace corvid::app
