#pragma once
// The gallery program as the display tests drive it: a child process with its output in a
// file, a private Xvfb server, xdotool commands, and screenshots read back as PNGs. The
// fixture skips when Xvfb, xdotool or ImageMagick's import is not installed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "XOutsider.h"
#include "support/XScreen.h"
// Last: with Xlib's macros (None, Bool, Status), which would clash with headers after it.
#include "support/XvfbDisplay.h"

extern char** environ;

namespace tessel_test {

inline const std::string kGallery = std::string(CORVID_PROGRAM_DIR) + "tessel-gallery";
inline const std::string kSkins = std::string(CORVID_PROGRAM_DIR) + "skins/theme1/";
inline constexpr int kWidth = 1200, kHeight = 720;

inline std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Polls `done` until it holds or the deadline passes; the deadline only bounds a broken run.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A child process with its output in a file; killed when the object goes.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::string& display, const std::string& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("TESSEL_BACKEND=", 0) == 0) continue;
      env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() { Kill(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  // True once the process has ended; its exit status is then in `status`.
  bool Exited(int* status = nullptr) {
    if (pid_ <= 0) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
    pid_ = -1;
    exitStatus_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    if (status) *status = exitStatus_;
    return true;
  }
  int ExitStatus() const { return exitStatus_; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitFor([&] { return Exited(); }, 3)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

using corvid::testing::Near;
using corvid::testing::Png;
using corvid::testing::RunOn;
using Geometry = corvid::testing::WindowGeometry;

// Points of the gallery where only the background image shows: the logo, the accent line
// under the header, the sidebar, and the honeycomb. The pointer (Xvfb puts it in the middle
// of the screen) is on none of them.
struct Sample {
  int x, y;
  const char* what;
};
inline constexpr Sample kBackgroundSamples[] = {
    {30, 30, "logo"}, {600, 52, "header accent line"}, {20, 500, "sidebar"}, {900, 600, "honeycomb"},
};

// Compares a region of the screen with one frame of a skin strip wherever the frame is opaque
// (elsewhere the window's background shows through). Answers the mismatches; `opaque`
// receives how many pixels were compared.
inline int FrameMismatches(const Png& screen, int x, int y, const Png& strip, int frameX, int w, int h, int* opaque) {
  int mismatches = 0;
  *opaque = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if ((strip.Argb(frameX + i, j) >> 24) != 0xFF) continue;
      ++*opaque;
      if (!Near(screen.Rgb(x + i, y + j), strip.Rgb(frameX + i, j))) ++mismatches;
    }
  return mismatches;
}

inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tessel-" + std::to_string(getpid()) + "-" + name)).string();
}

class GalleryOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = FindTool("Xvfb");
    if (xvfb.empty() || FindTool("xdotool").empty() || FindTool("import").empty())
      GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    // The server takes a free display number itself and says which (-displayfd): tests that
    // run at the same time never share one.
    server_ = std::make_unique<corvid::testing::XvfbDisplay>(1280, 800);
    ASSERT_TRUE(server_->Start()) << "Xvfb did not start";
    display_ = server_->Name();
  }

  void TearDown() override {
    gallery_.reset();
    server_.reset();
    std::remove(TempPath("gallery.log").c_str());
    std::remove(TempPath("root.png").c_str());
  }

  // `extra`: more arguments (a page to start on).
  void StartGallery(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{kGallery, "--exit-after", "30000"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    gallery_ = std::make_unique<Process>(argv, display_, TempPath("gallery.log"));
    ASSERT_TRUE(gallery_->Started());
  }
  std::string Output() const { return ReadFile(TempPath("gallery.log")); }
  // Sanitizer builds on a busy machine start slowly; the deadline only bounds a broken run.
  bool Said(const std::string& line) {
    return WaitFor([&] { return Output().find(line + "\n") != std::string::npos; }, 20);
  }
  // The id of the window with exactly this title, empty while there is none.
  std::string FindWindow(const std::string& title) {
    std::string id;
    WaitFor([&] {
      id = RunOn(display_, "xdotool search --name '^" + title + "$'");
      return !id.empty();
    });
    return id.substr(0, id.find('\n'));
  }
  Geometry GeometryOf(const std::string& id) { return corvid::testing::GeometryOf(display_, id); }
  void Click(int x, int y) { corvid::testing::ClickAt(display_, x, y); }
  void MoveTo(int x, int y) { RunOn(display_, "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }
  // Whether a window with exactly this title is mapped and viewable, waited for.
  bool Shown(const std::string& title, bool shown = true) {
    return WaitFor([&] {
      return RunOn(display_, "xdotool search --onlyvisible --name '^" + title + "$'").empty() != shown;
    });
  }
  size_t Count(const std::string& line) {
    const std::string out = Output();
    size_t n = 0;
    for (size_t at = out.find(line + "\n"); at != std::string::npos; at = out.find(line + "\n", at + 1)) ++n;
    return n;
  }
  // What a window manager does: ask a window to close; or another client destroys it.
  void AskToClose(const std::string& id) { ASSERT_TRUE(AskWindowToClose(display_, std::stoul(id))); }
  void DestroyFromOutside(const std::string& id) { ASSERT_TRUE(DestroyWindowFromOutside(display_, std::stoul(id))); }

  std::string display_;
  std::unique_ptr<corvid::testing::XvfbDisplay> server_;
  std::unique_ptr<Process> gallery_;
};

}  // namespace tessel_test
