/*
 * Checks how DocumentsFolder, ConfigHomeFolder, RuntimeFolder and HomeFolder pick a path from
 * environment variables, user-dirs.dirs and fallbacks. The fixture uses ScopedEnv to point HOME at
 * a temporary folder, point XDG_CONFIG_HOME at its cfg subfolder and empty XDG_DOCUMENTS_DIR, so
 * each test starts from a known environment. Documents are looked up in the environment first,
 * then user-dirs.dirs, then HOME/Documents, and trailing slashes are expected to be dropped.
 */
#include "platform/XdgDirs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// A home with its own config folder and no XDG_DOCUMENTS_DIR, so that user-dirs.dirs and
// the fallback are what decides.
class XdgHome : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ exists before the ScopedEnv members read its
  // path.
  XdgHome()
      : home_("HOME", dir_.path().string()),
        config_("XDG_CONFIG_HOME", (dir_ / "cfg").string()),
        documents_("XDG_DOCUMENTS_DIR", "") {}
  std::wstring Home() const { return Utf8ToWide(dir_.path().string()); }
  TempDir dir_;
  ScopedEnv home_, config_, documents_;
};

TEST_F(XdgHome, DocumentsFromTheEnvironmentFirst) {
  // A non-empty XDG_DOCUMENTS_DIR wins over the file, and its trailing slash is dropped.
  ScopedEnv direct("XDG_DOCUMENTS_DIR", "/srv/docs/");
  dir_.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(DocumentsFolder(), L"/srv/docs");
}

TEST_F(XdgHome, DocumentsFromUserDirs) {
  struct Case {
    const char* content;
    std::wstring expected;
  };
  // Covers $HOME and ${HOME} expansion, \r\n endings, a quoted path with a space, an unquoted
  // value cut at #, and escaped quotes. Only the exact key counts, so XDG_DOCUMENTS_DIRX falls
  // back.
  const std::vector<Case> cases = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       Home() + L"/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/文档\"\r\n", Home() + L"/文档"},
      {"XDG_DOCUMENTS_DIR=\"/data/My Documents/\"\n", L"/data/My Documents"},
      {"XDG_DOCUMENTS_DIR=$HOME/Plain # comment\n", Home() + L"/Plain"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Say \\\"hi\\\"\"\n", Home() + L"/Say \"hi\""},
      // Relative, empty or missing entries fall back to ~/Documents.
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", Home() + L"/Documents"},
      {"XDG_DOCUMENTS_DIR=\n", Home() + L"/Documents"},
      {"XDG_DOCUMENTS_DIRX=\"/nope\"\n", Home() + L"/Documents"},
      {"\x01\x02\xFF garbage\n", Home() + L"/Documents"},
  };
  for (const Case& c : cases) {
    dir_.Write("cfg/user-dirs.dirs", c.content);
    EXPECT_EQ(DocumentsFolder(), c.expected) << c.content;
  }
}

TEST_F(XdgHome, DocumentsFallBackToHome) { EXPECT_EQ(DocumentsFolder(), Home() + L"/Documents"); }

TEST_F(XdgHome, ConfigAndRuntimeFolders) {
  EXPECT_EQ(ConfigHomeFolder(), Home() + L"/cfg");
  {
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");
    // A relative XDG_CONFIG_HOME is ignored, and HOME/.config is used instead.
    EXPECT_EQ(ConfigHomeFolder(), Home() + L"/.config");
  }
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000/");
    EXPECT_EQ(RuntimeFolder(), L"/run/user/1000");
  }
  ScopedEnv no_runtime("XDG_RUNTIME_DIR", "");
  // An empty XDG_RUNTIME_DIR falls back to /tmp.
  EXPECT_EQ(RuntimeFolder(), L"/tmp");
}

TEST(HomeFolder, FallsBackToThePasswordDatabase) {
  ScopedEnv home("HOME", "");
  // Even with HOME empty, the result must be a non-empty absolute path.
  EXPECT_FALSE(HomeFolder().empty());
  EXPECT_EQ(HomeFolder().front(), L'/');
}

}  // namespace
}  // namespace corvid
