#pragma once
// Installing the build with `cmake --install` into a fresh folder, the way a user or a
// package build does it, and finding the installed files again.

#include <filesystem>
#include <memory>
#include <string>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace corvid::testing {

class Installation {
 public:
  // Staged: DESTDIR is the fresh folder and the prefix is `prefix`, as a package build does.
  // Not staged: the prefix is `prefix` inside the fresh folder, as a user's own prefix is.
  // Either way a file installed to the absolute path P (for the prefix `prefix`) is At(P).
  Installation(const std::string& prefix, bool staged) : prefix_(prefix) {
    const std::string destdir = staged ? "DESTDIR=" + Quoted(root_.path()) : "-u DESTDIR";
    const std::string real_prefix = staged ? prefix : At(prefix).string();
    result_ = RunShell("env " + destdir + " " + Quoted(std::string(CORVID_CMAKE_COMMAND)) + " --install " +
                       Quoted(std::string(CORVID_BINARY_DIR)) + " --prefix " + Quoted(real_prefix));
  }

  const TempDir& root() const { return root_; }
  const ShellResult& result() const { return result_; }
  std::filesystem::path At(const std::filesystem::path& absolute) const {
    return root_.path() / absolute.relative_path();
  }
  std::filesystem::path Prefixed(const std::string& relative) const { return At(prefix_) / relative; }

 private:
  TempDir root_;
  std::string prefix_;
  ShellResult result_;
};

// The installation most tests look at: the default prefix, staged with DESTDIR. Made once per
// test process.
inline const Installation& StagedInstallation() {
  static const std::unique_ptr<Installation> installation = std::make_unique<Installation>("/usr/local", true);
  return *installation;
}

// The udev rules folder a system installation uses, or empty when CORVID_UDEV_RULES_DIR
// was set when configuring (then the tests of the automatic choice do not apply).
inline std::string SystemUdevRulesDir() {
  return std::string(CORVID_UDEV_RULES_OVERRIDE).empty() ? CORVID_SYSTEM_UDEV_RULES_DIR : "";
}

}  // namespace corvid::testing
