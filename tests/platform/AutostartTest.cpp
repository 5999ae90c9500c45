/*
 * Tests the autostart entry code against a private home. Enabling writes a desktop entry into
 * config/autostart under that home. Querying classifies the file as absent, ours or foreign.
 * Disabling removes only a file the code itself wrote. The cases cover Exec quoting, checked by
 * undoing the escapes again in UnquoteExec; paths refused before any write; a hand-written file
 * that is kept; a folder that is unusable or read-only; and the choice between an installed
 * launcher and the program in its own folder.
 */
#include "platform/autostart/Autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Text.h"
#include "support/TempDir.h"

using namespace corvid;
using corvid::testing::IsolatedHome;
using corvid::testing::ReadBytes;

namespace {

// The entry file name is this name in UTF-8 plus ".desktop", spaces and parentheses kept, which
// EntryFile relies on.
const std::wstring kProduct = L"Ardenza V4 Max Gaming Mouse(209)";

class Autostart : public ::testing::Test {
 protected:
  // This is where entries must land while IsolatedHome is active; the first test checks that
  // AutostartFilePath computes the same path.
  std::filesystem::path Folder() const { return home_.dir().path() / "config" / "autostart"; }
  std::filesystem::path EntryFile() const { return Folder() / (WideToUtf8(kProduct) + ".desktop"); }
  // The third field is the icon, which the first test finds as the "Icon=corvid" line.
  AutostartEntry Entry(const std::wstring& exec = L"/usr/local/bin/corvid") const { return {kProduct, exec, L"corvid"}; }

  IsolatedHome home_;
};

// The Exec value as a desktop entry reader gets it back: string escapes first, then the
// quoted argument's own escapes.
std::string UnquoteExec(const std::string& value) {
  // First pass undoes the string escapes: a backslash is dropped and the next character is kept as
  // is, so "\\\\" becomes "\\". A lone backslash at the end is kept.
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    unescaped += value[i];
  }
  // After the first pass the value must be exactly one double-quoted argument.
  EXPECT_GE(unescaped.size(), 2u);
  EXPECT_EQ(unescaped.front(), '"');
  EXPECT_EQ(unescaped.back(), '"');
  std::string argument;
  // Second pass reads inside the quotes, where a backslash or percent makes the next character
  // literal. For example, "back\\slash" becomes "back\slash", and "100%%" becomes "100%".
  for (size_t i = 1; i + 1 < unescaped.size(); ++i) {
    if (unescaped[i] == '\\') ++i;
    else if (unescaped[i] == '%') ++i;  // "%%" is one "%"
    argument += unescaped[i];
  }
  return argument;
}

std::string ExecLine(const std::string& entry) {
  // The search starts at a newline, so a match is always a whole line. The [Desktop Entry] header
  // means Exec is never the first line.
  const size_t start = entry.find("\nExec=");
  if (start == std::string::npos) return {};
  const size_t end = entry.find('\n', start + 1);
  // 6 is the length of "\nExec=". If the Exec line is last with no newline, end is npos and substr
  // takes the rest.
  return entry.substr(start + 6, end - start - 6);
}

}  // namespace

// Writing creates the missing folder; the entry is ours, enabled for GNOME, and removing it
// leaves the box unchecked again.
TEST_F(Autostart, RoundTripCreatesTheFolderAndRemovesTheEntry) {
  // The folder must be missing at the start so the test proves that EnableAutostart creates it.
  ASSERT_FALSE(std::filesystem::exists(Folder()));
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kAbsent);
  EXPECT_EQ(AutostartFilePath(kProduct), Utf8ToWide(EntryFile().string()));

  ASSERT_EQ(EnableAutostart(Entry()), AutostartChange::kDone);
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kOurs);
  const std::string text = ReadBytes(EntryFile());
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nIcon=corvid\n"), std::string::npos);
  EXPECT_NE(text.find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);
  EXPECT_EQ(ExecLine(text), "\"/usr/local/bin/corvid\"");

  // Written again (the program moved): replaced, not appended to.
  ASSERT_EQ(EnableAutostart(Entry(L"/opt/corvid/bin/corvid")), AutostartChange::kDone);
  EXPECT_EQ(UnquoteExec(ExecLine(ReadBytes(EntryFile()))), "/opt/corvid/bin/corvid");

  EXPECT_EQ(DisableAutostart(kProduct), AutostartChange::kDone);
  EXPECT_FALSE(std::filesystem::exists(EntryFile()));
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kAbsent);
  // Disabling when there is no entry still counts as done, not as a failure.
  EXPECT_EQ(DisableAutostart(kProduct), AutostartChange::kDone);
}

// Paths with the characters the Exec quoting rules reserve come back unchanged, and the file
// passes the freedesktop validator.
TEST_F(Autostart, ExecPathsSurviveQuoting) {
  // Each path holds characters the quoting must survive: spaces, parentheses, quotes, $,
  // backticks, a backslash, %, non-ASCII letters, & and ;.
  const std::wstring paths[] = {
      L"/usr/bin/corvid",
      L"/home/a b/My Programs (x86)/corvid",
      L"/tmp/it's \"quoted\"/$HOME/`id`/back\\slash/100%/corvid",
      L"/tmp/Mäuse & Tasten; #1/corvid",
  };
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(WideToUtf8(path));
    ASSERT_EQ(EnableAutostart(Entry(path)), AutostartChange::kDone);
    const std::string text = ReadBytes(EntryFile());
    EXPECT_EQ(UnquoteExec(ExecLine(text)), WideToUtf8(path));
    // The validator runs only where it is installed. It checks the file after each rewrite.
    if (access("/usr/bin/desktop-file-validate", X_OK) == 0) {
      const std::string command = "/usr/bin/desktop-file-validate '" + EntryFile().string() + "' >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << text;
    }
  }
}

TEST_F(Autostart, UnwritablePathsAreRefusedBeforeAnythingIsWritten) {
  // An empty path, a relative path and a path with a newline all yield no entry text and
  // kInvalidEntry. The check at the end shows that not even the folder was created.
  for (const std::wstring& path : {std::wstring(L""), std::wstring(L"corvid"), std::wstring(L"/usr/bin/cor\nvid")}) {
    EXPECT_EQ(AutostartDesktopEntry(Entry(path)), "");
    EXPECT_EQ(EnableAutostart(Entry(path)), AutostartChange::kInvalidEntry);
  }
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

// A file of our name that we did not write stays exactly as it is; the box shows it checked.
TEST_F(Autostart, HandWrittenEntryIsLeftAlone) {
  // This file lacks whatever marks an entry as ours, so it counts as foreign. Both enabling and
  // disabling report kForeignKept and leave its bytes unchanged.
  const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=corvid --minimised\n";
  home_.dir().Write("config/autostart/" + WideToUtf8(kProduct) + ".desktop", own);
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kForeign);
  EXPECT_EQ(EnableAutostart(Entry()), AutostartChange::kForeignKept);
  EXPECT_EQ(DisableAutostart(kProduct), AutostartChange::kForeignKept);
  EXPECT_EQ(ReadBytes(EntryFile()), own);
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kForeign);
}

TEST_F(Autostart, FolderThatCannotBeUsedIsAFailure) {
  // A regular file sits where the folder belongs, so the folder cannot be created and nothing is
  // written.
  home_.dir().Write("config/autostart", "a file where the folder belongs");
  EXPECT_EQ(EnableAutostart(Entry()), AutostartChange::kFolderUnusable);
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kAbsent);
}

TEST_F(Autostart, ReadOnlyFolderIsAFailure) {
  // Root ignores the mode bits, so the write would succeed and the test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  std::filesystem::create_directories(Folder());
  // Mode 0500 lets the owner list the folder but not create files in it.
  chmod(Folder().c_str(), 0500);
  EXPECT_EQ(EnableAutostart(Entry()), AutostartChange::kWriteFailed);
  EXPECT_EQ(QueryAutostart(kProduct), AutostartState::kAbsent);
  chmod(Folder().c_str(), 0700);
}

// An installation starts its launcher on the PATH; a program folder elsewhere starts itself.
TEST(AutostartLauncher, InstalledLauncherElseTheFolderProgram) {
  corvid::testing::TempDir prefix;
  // The folder argument ends in "/", and the program name is appended straight onto it.
  const std::wstring folder = Utf8ToWide((prefix / "lib/corvid").string()) + L"/";
  std::filesystem::create_directories(prefix / "lib/corvid");
  EXPECT_EQ(AutostartLauncher(folder), folder + L"Corvid");
  EXPECT_EQ(ProgramAutostartEntry(kProduct, folder).icon, folder + L"skins/theme1/Corvid.png");
  // The launcher is placed at prefix/bin/corvid, two levels above the lib/corvid folder.
  const auto launcher = prefix.Write("bin/corvid", "#!/bin/sh\n");
  // The file exists but is not executable, so the folder's own program is still chosen.
  EXPECT_EQ(AutostartLauncher(folder), folder + L"Corvid") << "not executable yet";
  chmod(launcher.c_str(), 0755);
  EXPECT_EQ(AutostartLauncher(folder), Utf8ToWide(launcher.string()));
  const AutostartEntry installed = ProgramAutostartEntry(kProduct, folder);
  EXPECT_EQ(installed.exec_path, Utf8ToWide(launcher.string()));
  // With the launcher installed, the icon becomes a theme name instead of a file in the folder.
  EXPECT_EQ(installed.icon, L"corvid") << "the installation's theme icon";
  // prefix/build/Corvid is also two levels below prefix, yet the executable prefix/bin/corvid is
  // not used for it; the folder's own program is returned.
  EXPECT_EQ(AutostartLauncher(Utf8ToWide((prefix / "build/Corvid").string()) + L"/"),
            Utf8ToWide((prefix / "build/Corvid").string()) + L"/Corvid");
}
