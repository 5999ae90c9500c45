// The Debian package, installed into this very system: it runs only as root with dpkg (the CI
// machine), takes turns with the same test of other builds, and leaves a corvid package that
// was installed before it alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install/Installation.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Quoted;
using testing::RunShell;
using testing::ShellResult;
using testing::SystemUdevRulesDir;
using testing::TempDir;

constexpr const char* kPackage = "corvid";

// Held for the whole test: the package goes into the one system all builds share.
class MachineLock {
 public:
  MachineLock() : fd_(open("/tmp/corvid-package-test.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~MachineLock() {
    if (fd_ >= 0) close(fd_);
  }
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;

 private:
  int fd_;
};

// dpkg refuses while apt or another dpkg holds its lock; that is someone else's turn.
ShellResult Dpkg(const std::string& arguments) {
  ShellResult result;
  for (int attempt = 0; attempt < 60; ++attempt) {
    result = RunShell("dpkg " + arguments);
    if (result.output.find("lock") == std::string::npos || result.status == 0) break;
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  return result;
}

// "installed", "half-configured", ...; empty when dpkg does not know the package.
std::string PackageState() {
  return RunShell(std::string("{ dpkg-query -W -f='${db:Status-Status}' ") + kPackage + " 2>/dev/null; }").output;
}

// The files (not folders) in the package, as absolute paths.
std::vector<fs::path> PackageFiles(const fs::path& deb) {
  std::vector<fs::path> files;
  std::istringstream in(RunShell("dpkg-deb --fsys-tarfile " + Quoted(deb) + " | tar -t").output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.back() != '/') files.push_back(fs::path("/") / fs::path(line).lexically_normal());
  return files;
}

// Purges the package when the test stops half-way, so the machine is left as it was.
struct PurgeOnExit {
  ~PurgeOnExit() {
    const std::string state = PackageState();
    if (!state.empty() && state != "not-installed") Dpkg(std::string("--purge ") + kPackage);
  }
};

TEST(DebianPackage, InstallsRunsAndPurgesWithoutLeftovers) {
  if (geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
  for (const char* tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps"})
    if (RunShell(std::string("command -v ") + tool).status != 0) GTEST_SKIP() << tool << " is not installed";
  MachineLock turn;
  if (PackageState() == "installed") GTEST_SKIP() << "a corvid package is installed on this machine; it stays untouched";

  TempDir out;
  const auto built = RunShell(Quoted(std::string(CORVID_CPACK_COMMAND)) + " -G DEB --config " +
                              Quoted(fs::path(CORVID_BINARY_DIR) / "CPackConfig.cmake") + " -B " + Quoted(out.path()));
  const std::string arch = RunShell("dpkg --print-architecture | tr -d '\\n'").output;
  const fs::path deb = out.path() / (std::string(kPackage) + "_" + CORVID_VERSION + "_" + arch + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << built.output;

  // dpkg-shlibdeps worked out the libraries' packages.
  const std::string depends = RunShell("dpkg-deb -f " + Quoted(deb) + " Depends").output;
  for (const char* library : {"libc6", "libstdc++6", "libudev1", "libhidapi-hidraw0", "libsqlite3-0", "libcurl4"})
    EXPECT_THAT(depends, HasSubstr(library));
  const std::vector<fs::path> files = PackageFiles(deb);
  for (const char* file : {"/usr/bin/corvid", "/usr/bin/corvidctl", "/usr/lib/corvid/corvidctl"})
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path(file)), files.end()) << file;
  if (!SystemUdevRulesDir().empty()) {
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path(SystemUdevRulesDir()) / "70-corvid.rules"), files.end());
  }

  PurgeOnExit purge_anyway;
  const auto installed = Dpkg("-i " + Quoted(deb));
  ASSERT_EQ(installed.status, 0) << installed.output;
  ASSERT_EQ(PackageState(), "installed");
  {
    testing::IsolatedHome home;
    const auto status = RunShell("/usr/bin/corvidctl --virtual-mouse status");
    EXPECT_EQ(status.status, 0) << status.output;
    EXPECT_THAT(status.output, HasSubstr("connection: cable\n"));
  }

  const auto purged = Dpkg(std::string("--purge ") + kPackage);
  EXPECT_EQ(purged.status, 0) << purged.output;
  EXPECT_NE(RunShell(std::string("dpkg-query -W ") + kPackage).status, 0) << "dpkg still knows the package";
  std::vector<std::string> left;
  for (const auto& file : files)
    if (fs::exists(fs::symlink_status(file))) left.push_back(file.string());
  if (fs::exists("/usr/lib/corvid")) left.push_back("/usr/lib/corvid");
  EXPECT_THAT(left, IsEmpty());
}

}  // namespace
}  // namespace corvid
