/*
 * Checks the folder helpers of the process environment against the real test executable and an
 * isolated home. The program folder ends in a slash and holds the test binary. The data and
 * settings paths are built under the home's documents and config folders. ProcessEnvironment
 * bundles those same values with the chosen language.
 */
#include "app/ProcessEnv.h"

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::IsolatedHome;
using testing::ScopedEnv;

namespace fs = std::filesystem;

TEST(Folders, ProgramFolderIsTheExecutablesFolder) {
  const std::wstring folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The trailing slash lets a file name be appended directly, as the next check does with the test
  // binary's name.
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_TRUE(fs::exists(WideToUtf8(folder) + "test_app"));
}

TEST(Folders, DataFolderIsBelowTheDocumentsFolder) {
  IsolatedHome home;
  const std::wstring documents = Utf8ToWide(home.documents().string());
  EXPECT_EQ(GetDocumentsFolder(), documents);
  EXPECT_EQ(GetDataFolder(), documents + L"/Ardenza V4 Max Gaming Mouse(209) Files/");
}

TEST(Folders, TheSettingsFileLivesUnderTheConfigFolder) {
  IsolatedHome home;
  EXPECT_EQ(GetSettingsFilePath(),
            Utf8ToWide((home.dir() / "config").string()) + L"/" + kProductName + L"/registry.ini");
  // Before this, the path used the config folder that the isolated home provides; an empty
  // XDG_CONFIG_HOME makes GetSettingsFilePath fall back to .config under the home folder.
  ScopedEnv no_config("XDG_CONFIG_HOME", "");
  EXPECT_EQ(GetSettingsFilePath(),
            Utf8ToWide((home.dir() / ".config").string()) + L"/" + kProductName + L"/registry.ini");
}

TEST(Folders, TheProcessEnvironmentCarriesThemWithTheLanguage) {
  IsolatedHome home;
  const Environment environment = ProcessEnvironment(kLanguageChinese);
  EXPECT_EQ(environment.program_folder, GetProgramFolder());
  EXPECT_EQ(environment.data_folder, GetDataFolder());
  EXPECT_EQ(environment.settings_file, GetSettingsFilePath());
  EXPECT_EQ(environment.language_id, kLanguageChinese);
  EXPECT_EQ(environment.SkinFolder(), GetProgramFolder() + L"skins/theme1/");
}

// On this platform EnableDebugPrivilege has nothing to do and reports success.
TEST(Privilege, NothingToEnableOnLinux) { EXPECT_TRUE(EnableDebugPrivilege()); }

}  // namespace
}  // namespace corvid
