#pragma once
// The update tests' web server: tests/update/update_server.py on 127.0.0.1 with a free
// port, serving a private folder. Started by the constructor, ended by the destructor.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace corvid::testing {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    std::filesystem::create_directories(root());
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = std::string(CORVID_SOURCE_DIR) + "/tests/update/update_server.py";
    const std::string rootDir = root().string();
    const std::string log = logPath().string();
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(rootDir.c_str()), const_cast<char*>(log.c_str()), nullptr};
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c;
    while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
  }
  ~LocalHttpServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::wstring wbase() const {
    const std::string b = base();
    return std::wstring(b.begin(), b.end());
  }
  std::filesystem::path root() const { return dir_.path() / "www"; }

  std::filesystem::path Serve(const std::string& path, const std::string& bytes) const {
    const auto file = root() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

  // One line per request received so far: path, user agent, accept, pragma (tab-separated).
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path logPath() const { return dir_.path() / "requests.log"; }

  TempDir dir_;
  // Requests to 127.0.0.1 must never be routed through a proxy of the environment.
  ScopedEnv noProxy_{"no_proxy", "127.0.0.1,localhost"};
  ScopedEnv noProxyUpper_{"NO_PROXY", "127.0.0.1,localhost"};
  pid_t pid_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on (bound once, then released).
inline int UnusedLocalPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace corvid::testing
