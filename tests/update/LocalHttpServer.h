#pragma once
// The update tests' web server: tests/update/update_server.py on 127.0.0.1 with a free
// port, serving a private folder. Started by the constructor, ended by the destructor.
// An https server gets a self-signed certificate for 127.0.0.1 made with openssl when it
// starts; nothing trusts it unless told to through caFile().

#include <arpa/inet.h>
#include <fcntl.h>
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

// Runs a program to its end; true when it exited with 0.
inline bool RunQuietly(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class Scheme { kHttp, kHttps };

class LocalHttpServer {
 public:
  explicit LocalHttpServer(Scheme scheme = Scheme::kHttp) : scheme_(scheme) {
    std::filesystem::create_directories(root());
    std::vector<std::string> tls;
    if (scheme_ == Scheme::kHttps) {
      if (!MakeCertificate()) return;
      tls = {caFile(), keyPath().string()};
    }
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
                               const_cast<char*>(rootDir.c_str()), const_cast<char*>(log.c_str())};
    for (std::string& arg : tls) argv.push_back(arg.data());
    argv.push_back(nullptr);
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
  std::string base() const {
    return (scheme_ == Scheme::kHttps ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + "/";
  }
  // The certificate an https server presents, for FetchOptions::caFile.
  std::string caFile() const { return (dir_.path() / "cert.pem").string(); }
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

  // Answers a request for `path` with a redirect to `target`, any address.
  void Redirect(const std::string& path, const std::string& target) const { Serve(path + ".redirect", target); }

  // One line per request received so far: path, user agent, accept, pragma (tab-separated).
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path logPath() const { return dir_.path() / "requests.log"; }
  std::filesystem::path keyPath() const { return dir_.path() / "key.pem"; }

  bool MakeCertificate() const {
    return RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", keyPath().string(), "-out", caFile()});
  }

  Scheme scheme_;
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
