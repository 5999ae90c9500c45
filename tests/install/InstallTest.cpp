/*
 * Checks what `cmake --install` produces and how the installed launchers behave. The staged
 * installation is compared against installed-files.txt. Each line of that list is marks before a
 * '{' path pattern. LoadList fills the pattern's tokens for a given prefix, and GlobRegex turns it
 * into a regex matched against whole paths. Further tests check where the udev rule lands for
 * system and user prefixes, using their own Installation objects beside the shared
 * StagedInstallation. The remaining tests run bin/corvidctl and bin/corvid through PATH, a symlink
 * and a prefix with blanks in its name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "install/Installation.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Installation;
using testing::Quoted;
using testing::ReadBytes;
using testing::RunShell;
using testing::StagedInstallation;
using testing::SystemUdevRulesDir;
using testing::TempDir;

constexpr const char* kRuleName = "70-corvid.rules";
// The install output names this folder only when it tells the user to copy the rule by hand. Its
// presence or absence separates user prefixes from system prefixes below.
const std::string kByHandHint = "/etc/udev/rules.d/";

// `line` is kept verbatim so a missing entry is reported as written in the list. `path` must match
// a file's full path. An 'x' mark sets `executable`, and a '?' mark sets `optional`, meaning the
// file may be absent.
struct ListedFile {
  std::string line;
  std::regex path;
  bool executable = false;
  bool optional = false;
};

// The search resumes after the inserted value, so a value that contains the token is not expanded
// again. For example "{prefix}/bin" with "/usr/local" gives "/usr/local/bin".
std::string Replaced(std::string text, const std::string& token, const std::string& value) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

// "*" stays inside one name, "**" crosses folders; everything else is literal.
std::regex GlobRegex(const std::string& glob) {
  std::string pattern;
  for (size_t i = 0; i < glob.size(); ++i) {
    if (glob.compare(i, 2, "**") == 0) {
      pattern += ".*";
      ++i;
    } else if (glob[i] == '*') {
      pattern += "[^/]*";
    } else {
      if (std::string("\\^$.|?+()[]{}").find(glob[i]) != std::string::npos) pattern += '\\';
      pattern += glob[i];
    }
  }
  return std::regex(pattern);
}

// When the build chooses the folder automatically, the system folder is used even for other
// prefixes. Otherwise the configured folder is used, and a relative one is resolved against the
// prefix. For example "lib/udev/rules.d" with "/usr/local" gives "/usr/local/lib/udev/rules.d".
std::string RulesDirFor(const std::string& prefix) {
  const std::string system = SystemUdevRulesDir();
  if (!system.empty()) return system;
  const fs::path chosen = CORVID_UDEV_RULES_OVERRIDE;
  return chosen.is_absolute() ? chosen.string() : prefix + "/" + chosen.string();
}

std::vector<ListedFile> LoadList(const std::string& prefix) {
  std::vector<ListedFile> list;
  std::ifstream in(fs::path(CORVID_INSTALL_TEST_DIR) / "installed-files.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    ListedFile file;
    file.line = line;
    // Marks are everything before the first '{', so each listed path has to begin with a token
    // such as {prefix} or {udev}.
    const size_t path_at = line.find('{');
    const std::string marks = line.substr(0, path_at);
    file.executable = marks.find('x') != std::string::npos;
    file.optional = marks.find('?') != std::string::npos;
    std::string path = Replaced(line.substr(path_at), "{prefix}", prefix);
    // {udev} may expand to a folder outside the prefix, which is why it is a separate token.
    path = Replaced(path, "{udev}", RulesDirFor(prefix));
    path = Replaced(path, "{app-id}", CORVID_APP_ID);
    file.path = GlobRegex(path);
    list.push_back(std::move(file));
  }
  return list;
}

// Only the owner's execute bit decides, not the group or other bits.
bool IsExecutable(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// Every installed file is listed with its executable mark, every listed file is installed,
// and no folder is left empty: no READMEs, no build leftovers, nothing in the wrong place.
TEST(StagingInstall, InstallsExactlyTheListedFiles) {
  const Installation& install = StagedInstallation();
  ASSERT_EQ(install.result().status, 0) << install.result().output;
  std::vector<ListedFile> list = LoadList("/usr/local");
  ASSERT_FALSE(list.empty());
  // seen[i] records whether list entry i matched at least one installed file. Unseen entries that
  // are not optional are reported as missing.
  std::vector<bool> seen(list.size(), false);

  std::vector<std::string> unlisted, wrong_mode, empty_folders;
  for (const auto& entry : fs::recursive_directory_iterator(install.root().path())) {
    // Paths are made absolute relative to the DESTDIR root, so "/usr/local/bin/corvid" can match
    // patterns filled with the prefix "/usr/local".
    const std::string path = "/" + fs::relative(entry.path(), install.root().path()).string();
    // Folders are not listed themselves; they only have to be non-empty.
    if (entry.is_directory()) {
      if (fs::is_empty(entry.path())) empty_folders.push_back(path);
      continue;
    }
    size_t i = 0;
    while (i < list.size() && !std::regex_match(path, list[i].path)) ++i;
    if (i == list.size()) {
      unlisted.push_back(path);
      continue;
    }
    seen[i] = true;
    // Compares in both directions: an executable file without 'x' fails, and so does a
    // non-executable one with 'x'.
    if (IsExecutable(entry.path()) != list[i].executable) wrong_mode.push_back(path);
  }
  std::vector<std::string> missing;
  for (size_t i = 0; i < list.size(); ++i)
    if (!seen[i] && !list[i].optional) missing.push_back(list[i].line);

  EXPECT_THAT(unlisted, IsEmpty());
  EXPECT_THAT(missing, IsEmpty());
  EXPECT_THAT(wrong_mode, IsEmpty()) << "executable when not marked x, or not executable when marked";
  EXPECT_THAT(empty_folders, IsEmpty());
}

// A system prefix puts the rule into udev's own folder, even outside the prefix, and needs
// no instructions.
TEST(StagingInstall, TheUdevRuleGoesWhereUdevReadsItForSystemPrefixes) {
  const std::string rules_dir = SystemUdevRulesDir();
  if (rules_dir.empty()) GTEST_SKIP() << "CORVID_UDEV_RULES_DIR chooses the folder in this build";
  const std::string rule = ReadBytes(fs::path(CORVID_SOURCE_DIR) / "assets/install" / kRuleName);
  ASSERT_FALSE(rule.empty());

  // Each C string is copied into a std::string so it can be compared and passed to Installation.
  for (const std::string prefix : {"/usr/local", "/usr", "/opt/corvid"}) {
    SCOPED_TRACE(prefix);
    std::unique_ptr<Installation> own;
    const Installation* install = &StagedInstallation();
    // "/usr/local" reuses the shared staged installation. Every other prefix gets a staged
    // Installation that `own` keeps alive for this iteration only.
    if (prefix != "/usr/local") install = (own = std::make_unique<Installation>(prefix, true)).get();
    ASSERT_EQ(install->result().status, 0) << install->result().output;
    // At() places the system rules folder under the DESTDIR root, not under the prefix. The rule
    // must land there byte for byte as in the source tree.
    EXPECT_EQ(ReadBytes(install->At(rules_dir) / kRuleName), rule);
    const fs::path inside = install->Prefixed("lib/udev/rules.d");
    // When the prefix's own rules folder is the system folder, the rule belongs there, so the
    // absence check is skipped.
    if (inside != install->At(rules_dir)) {
      EXPECT_FALSE(fs::exists(inside / kRuleName));
    }
    EXPECT_THAT(install->result().output, Not(HasSubstr(kByHandHint)));
  }
}

// A prefix of one's own keeps everything inside it, says how to install the rule by hand,
// and the programs run from there.
TEST(UserPrefix, KeepsTheRuleInsideAndSaysHowToInstallIt) {
  if (SystemUdevRulesDir().empty()) GTEST_SKIP() << "CORVID_UDEV_RULES_DIR chooses the folder in this build";
  // Not staged, so the prefix sits inside the temporary root, and the system rules folder under
  // that root must stay absent.
  const Installation install("/home/someone/.local", false);
  ASSERT_EQ(install.result().status, 0) << install.result().output;

  const fs::path rule = install.Prefixed("lib/udev/rules.d") / kRuleName;
  EXPECT_TRUE(fs::is_regular_file(rule));
  EXPECT_THAT(install.result().output, HasSubstr(rule.string()));
  EXPECT_THAT(install.result().output, HasSubstr(kByHandHint));
  EXPECT_THAT(install.result().output, HasSubstr("udevadm control --reload"));
  EXPECT_FALSE(fs::exists(install.At(SystemUdevRulesDir())));

  testing::IsolatedHome home;
  // --virtual-mouse without '=' and an arrangement must report a cable connection, as the check
  // below expects.
  const auto run = RunShell(Quoted(install.Prefixed("bin/corvidctl")) + " --virtual-mouse status");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("connection: cable\n"));
}

// The launchers find the program folder from wherever they are reached: through the PATH
// and through a link in another folder.
TEST(Launchers, RunTheInstalledProgramsFromThePath) {
  const Installation& install = StagedInstallation();
  ASSERT_EQ(install.result().status, 0) << install.result().output;
  testing::IsolatedHome home;
  const fs::path bin = install.Prefixed("bin");
  // bin is put first in PATH, so the bare name "corvidctl" resolves to the installed launcher and
  // not to any other copy.
  const std::string path = "PATH=" + Quoted(bin.string() + ":" + std::getenv("PATH")) + " ";

  const auto status = RunShell(path + "corvidctl --virtual-mouse=receiver status");
  EXPECT_EQ(status.status, 0) << status.output;
  EXPECT_THAT(status.output, HasSubstr("connection: receiver\n"));

  // The link's folder has a blank in its name, and the launcher has to find the real lib folder
  // through the link.
  const fs::path links = home.dir().path() / "my bin";
  fs::create_directories(links);
  fs::create_symlink(bin / "corvidctl", links / "corvidctl");
  const auto linked = RunShell(Quoted(links / "corvidctl") + " --virtual-mouse status");
  EXPECT_EQ(linked.status, 0) << linked.output;

  // "sideways" is no arrangement, so corvidctl fails with status 1, and the launcher must return
  // that status unchanged.
  const auto usage = RunShell(path + "corvidctl --virtual-mouse=sideways status");
  EXPECT_EQ(usage.status, 1) << "the program's exit status passes through";

  // `corvid` is the window program; a corvidctl command is not its argument.
  ASSERT_TRUE(fs::exists(install.Prefixed("lib/corvid/Corvid")));
  // The window program rejects this corvidctl-style command line with status 1 and its own usage
  // text.
  const auto window = RunShell(path + "corvid --virtual-mouse status");
  EXPECT_EQ(window.status, 1) << window.output;
  EXPECT_THAT(window.output, HasSubstr("usage: Corvid"));
}

// `corvid` starts the window program with the arguments unchanged, and never corvidctl in
// its place: a folder without the window program is a broken installation, said as such.
// Stand-ins in a folder whose name has blanks print what they got.
TEST(Launchers, CorvidStartsTheWindowProgramAndNeverFallsBackToCorvidctl) {
  const Installation& install = StagedInstallation();
  ASSERT_EQ(install.result().status, 0) << install.result().output;
  struct Case {
    bool has_window_program;
    std::string started;  // empty: nothing may start
  };
  for (const Case& c : {Case{true, "Corvid"}, Case{false, ""}}) {
    SCOPED_TRACE(c.has_window_program ? "with Corvid" : "without Corvid");
    TempDir place;
    const fs::path prefix = place.path() / "a prefix";
    fs::create_directories(prefix / "bin");
    fs::copy_file(install.Prefixed("bin/corvid"), prefix / "bin/corvid");
    auto stand_in = [&](const std::string& name) {
      const fs::path file = place.Write("a prefix/lib/corvid/" + name,
                                        "#!/bin/sh\nprintf '" + name + "'; printf ' <%s>' \"$@\"\n");
      fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    };
    stand_in("corvidctl");
    if (c.has_window_program) stand_in("Corvid");

    const auto run = RunShell(Quoted(prefix / "bin/corvid") + " --report-log 'a b.log' --quit");
    if (c.has_window_program) {
      EXPECT_EQ(run.status, 0) << run.output;
      // With the window program present, for example: "Corvid <--report-log> <a b.log> <--quit>".
      EXPECT_EQ(run.output, c.started + " <--report-log> <a b.log> <--quit>");
    } else {
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_THAT(run.output, ::testing::Not(HasSubstr("corvidctl <")));
    }
  }
}

}  // namespace
}  // namespace corvid
