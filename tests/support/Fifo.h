#pragma once
// A FIFO where a file is expected: opening it for reading waits for a writer that never
// comes. ReturnsWithoutAWriter runs a read in a thread and, should the read still wait after
// a generous bound, opens the FIFO for writing itself so the thread ends and the test fails
// instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace corvid::testing {

inline bool MakeFifo(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  return ::mkfifo(path.c_str(), 0600) == 0;
}

inline bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& read) {
  std::packaged_task<void()> task(read);
  std::future<void> done = task.get_future();
  std::thread reader(std::move(task));
  const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!returned) {
    // Unblock the reader: a writer that opens and closes at once gives it an end of file.
    for (;;) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  reader.join();
  return returned;
}

}  // namespace corvid::testing
