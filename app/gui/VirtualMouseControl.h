#pragma once
// `--virtual-mouse-control PATH`: a FIFO through which a person or a script drives the running
// program's virtual mouse (`echo "pull cable" > PATH`), one command a line
// (emulator/VirtualControl.h). A thread of its own reads the FIFO and applies each command to
// the mouse; a plug or a pull then reaches the window through the ordinary hot-plug path.
//
// The FIFO is made when PATH does not exist (and removed again when the control stops, if it
// is still the one made here); an existing FIFO is used as it is; anything else at PATH is
// refused. A bad line is reported and skipped; a path removed while the program runs only
// stops new writers from finding it.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <sys/types.h>

namespace corvid::emulator {
class VirtualMouse;
}

namespace corvid::app {

class VirtualMouseControl {
 public:
  struct Hooks {
    // Each command applied, in its own syntax ("plug cable").
    std::function<void(const std::string& command)> applied;
    // Each line that is no command, with the reason.
    std::function<void(const std::string& complaint)> rejected;
  };

  VirtualMouseControl() = default;
  ~VirtualMouseControl() { Stop(); }
  VirtualMouseControl(const VirtualMouseControl&) = delete;
  VirtualMouseControl& operator=(const VirtualMouseControl&) = delete;

  // Opens (or makes) the FIFO and starts reading it. False, with the reason in `error`, when
  // PATH is no FIFO or cannot be made or opened.
  bool Start(const std::string& path, std::shared_ptr<emulator::VirtualMouse> mouse, Hooks hooks, std::string& error);
  void Stop();
  bool Running() const { return thread_.joinable(); }

  // The longest line taken; a longer one is rejected whole.
  static constexpr size_t kMaxLine = 200;

 private:
  void Run();
  void HandleLine(const std::string& line);

  std::string path_;
  bool made_here_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int fifo_fd_ = -1;
  int stop_fd_ = -1;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  Hooks hooks_;
  std::thread thread_;
};

}  // namespace corvid::app
