#include "app/ProcessEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::IsolatedHome;
using testing::ScopedEnv;
using testing::TempDir;

namespace fs = std::filesystem;

using testing::ReadBytes;

class Settings : public ::testing::Test {
 protected:
  fs::path Folder() const { return home_.dir() / "config" / WideToUtf8(kProductName); }
  fs::path File() const { return Folder() / "registry.ini"; }
  void WriteFile(const std::string& bytes) const {
    fs::create_directories(Folder());
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  IsolatedHome home_;
};

TEST_F(Settings, TheFileLivesUnderTheConfigFolder) {
  EXPECT_EQ(GetSettingsFilePath(), Utf8ToWide(File().string()));
  ScopedEnv no_config("XDG_CONFIG_HOME", "");
  EXPECT_EQ(GetSettingsFilePath(),
            Utf8ToWide((home_.dir() / ".config").string()) + L"/" + kProductName + L"/registry.ini");
}

TEST_F(Settings, AMissingFileIsAMissingKeyThatReadingCreates) {
  EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
  ASSERT_TRUE(fs::is_regular_file(File()));
  EXPECT_EQ(fs::file_size(File()), 0u);

  fs::remove(File());
  EXPECT_EQ(ReadLanguageId(), 0);  // created key: 0, first start
  EXPECT_TRUE(fs::is_regular_file(File()));
}

TEST_F(Settings, ValuesAreDecimalTextWithTheLeadingDigitsRule) {
  WriteFile(
      "LCID=2052\r\n"
      "exit_mode=2\n"
      "blanks =  7\n"
      "suffix=12abc\n"
      "word=abc\n"
      "negative=-3\n"
      "empty=\n");
  struct Case {
    const wchar_t* name;
    int value;
  };
  const std::vector<Case> cases = {
      {L"LCID", 2052}, {L"lcid", 2052}, {L"exit_mode", 2}, {L"blanks", 7}, {L"suffix", 12},
      {L"word", 0},    {L"negative", -3}, {L"empty", 0},  {L"absent", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSettingInt(c.name), c.value) << WideToUtf8(c.name);
  EXPECT_EQ(ReadLanguageId(), 2052);
}

TEST_F(Settings, LanguageIdOfAnExistingFileWithoutANumberIsZero) {
  for (const char* content : {"", "exit_mode=1\n", "LCID=\n", "LCID=Chinese\n"}) {
    WriteFile(content);
    EXPECT_EQ(ReadLanguageId(), 0) << content;
  }
}

TEST_F(Settings, GarbageLinesAndOverlongValuesNeverBreakReading) {
  std::string content = "\xEF\xBB\xBF";
  content += std::string("no equals sign\n=value without name\n\x01\x02\xFF\xFE binary\0junk\n", 52);
  content += "long=" + std::string(300, '9') + "\n";
  content += "long=7\n";  // a later line of the same name is never read
  content += "fits=" + std::string(251, '0') + "1234\n";  // exactly 255 bytes
  content += "LCID=1033";                                     // no line end at the end
  WriteFile(content);
  EXPECT_EQ(ReadSettingInt(L"long"), 0);  // too long for the value buffer
  EXPECT_EQ(ReadSettingInt(L"fits"), 1234);
  EXPECT_EQ(ReadLanguageId(), 1033);
  EXPECT_EQ(ReadBytes(File()), content);  // reading rewrote nothing
}

TEST_F(Settings, AFileThatCannotBeOpenedGivesZeroOr2052AndCreatesNothing) {
  // A folder where the file should be cannot be opened as a file, even by root.
  fs::create_directories(File());
  EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_FALSE(WriteSettingString(L"exit_mode", L"1"));
  EXPECT_TRUE(fs::is_empty(File()));

  // A config "folder" that is a regular file: not missing, just unusable.
  fs::remove_all(home_.dir() / "config");
  std::ofstream(home_.dir() / "config") << "not a folder";
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_EQ(ReadSettingInt(L"LCID"), 0);
  EXPECT_EQ(ReadBytes(home_.dir() / "config"), "not a folder");
}

TEST_F(Settings, AnUnreadableFileCountsAsAnOpenFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile("LCID=1033\n");
  fs::permissions(File(), fs::perms::none);
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_EQ(ReadSettingInt(L"LCID"), 0);
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(File()), "LCID=1033\n");
}

TEST(SettingsWithoutAConfigFolder, AKeyThatCannotBeCreatedGives2052ForTheLanguage) {
  // /proc refuses new folders even to root, while the path itself does not exist.
  const std::string config = "/proc/corvid-no-such-folder-" + std::to_string(getpid());
  ScopedEnv env("XDG_CONFIG_HOME", config);
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
  EXPECT_FALSE(WriteSettingString(L"exit_mode", L"1"));
  EXPECT_FALSE(fs::exists(config));
}

TEST_F(Settings, WritesReplaceOneValueAndKeepEverythingElse) {
  const std::string before =
      "; kept comment\r\n"
      "LCID=2052\r\n"
      "garbage line \x01\x02\n"
      "other=5\n"
      "Exit_Mode=1";
  WriteFile(before);
  ASSERT_TRUE(WriteSettingString(L"exit_mode", L"2"));
  WriteLanguageId(1033);
  ASSERT_TRUE(WriteSettingString(L"new_value", L"42"));
  EXPECT_EQ(ReadBytes(File()),
            "; kept comment\r\n"
            "LCID=1033\r\n"
            "garbage line \x01\x02\n"
            "other=5\n"
            "exit_mode=2\n"
            "new_value=42\n");
  EXPECT_EQ(ReadSettingInt(L"exit_mode"), 2);
  EXPECT_EQ(ReadLanguageId(), 1033);
  EXPECT_EQ(ReadSettingInt(L"other"), 5);
}

TEST_F(Settings, AWriteCreatesAMissingFile) {
  ASSERT_TRUE(WriteSettingString(L"exit_mode", L"1"));
  EXPECT_EQ(ReadBytes(File()), "exit_mode=1\n");
  EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
}

TEST_F(Settings, WritesThatCannotBeKeptOnOneLineAreRefused) {
  WriteFile("LCID=2052\n");
  struct Case {
    std::wstring name;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {L"", L"1"},
      {L"  ", L"1"},
      {L"a=b", L"1"},
      {L"exit_mode", L"1\nLCID=1033"},
      {L"exit_mode", L"1\r"},
      {L"exit\nmode", L"1"},
      {L"exit_mode", std::wstring(L"1\0", 2)},
      {L"exit_mode", std::wstring(256, L'1')},
  };
  for (const Case& c : cases) EXPECT_FALSE(WriteSettingString(c.name, c.text)) << WideToUtf8(c.name);
  EXPECT_EQ(ReadBytes(File()), "LCID=2052\n");
  EXPECT_TRUE(WriteSettingString(L"exit_mode", std::wstring(255, L'1')));
}

TEST_F(Settings, ConcurrentWritersLoseNoValue) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 25; ++i) WriteSettingString(L"value" + IntToWide(t), IntToWide(i));
    });
  }
  for (std::thread& w : writers) w.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(ReadSettingInt(L"value" + IntToWide(t)), 24);
}

TEST(SystemDefaultLanguage, SimplifiedChineseLocalesOnly) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    int id;
  };
  const std::vector<Case> cases = {
      {"", "", "zh_CN.UTF-8", 2052},
      {"", "", "zh_SG", 2052},
      {"", "", "zh_Hans_CN.UTF-8", 2052},
      {"", "", "zh_CN@stroke", 2052},
      {"", "", "zh_TW.UTF-8", 1033},
      {"", "", "zh_HK.UTF-8", 1033},
      {"", "", "zh_Hant_TW", 1033},
      {"", "", "zh_CNX", 1033},
      {"", "", "de_DE.UTF-8", 1033},
      {"", "", "C", 1033},
      {"", "", "", 1033},
      {"de_DE.UTF-8", "", "zh_CN.UTF-8", 1033},      // LC_ALL wins
      {"", "zh_CN.UTF-8", "en_US.UTF-8", 2052},      // then LC_MESSAGES
      {"zh_CN.GB18030", "en_US.UTF-8", "en_US", 2052},
  };
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.lc_all), messages("LC_MESSAGES", c.lc_messages), lang("LANG", c.lang);
    EXPECT_EQ(SystemDefaultLanguageId(), c.id) << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
  }
}

TEST(CurrentLanguage, StartsEnglishAndFollowsChanges) {
  EXPECT_EQ(CurrentLanguageId(), kLanguageEnglish);
  SetCurrentLanguageId(kLanguageChinese);
  EXPECT_EQ(CurrentLanguageId(), kLanguageChinese);
  SetCurrentLanguageId(kLanguageEnglish);
}

TEST(Folders, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
  SetProgramFolderOverride(L"");
  const std::wstring folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_TRUE(fs::exists(WideToUtf8(folder) + "test_app"));
  EXPECT_EQ(GetSkinFolder(), folder + L"skins/theme1/");

  SetProgramFolderOverride(L"/opt/corvid");
  EXPECT_EQ(GetProgramFolder(), L"/opt/corvid/");
  EXPECT_EQ(GetSkinFolder(), L"/opt/corvid/skins/theme1/");
  SetProgramFolderOverride(L"");
  EXPECT_EQ(GetProgramFolder(), folder);
}

TEST(Folders, DataFolderIsBelowTheDocumentsFolder) {
  IsolatedHome home;
  const std::wstring documents = Utf8ToWide(home.documents().string());
  EXPECT_EQ(GetDocumentsFolder(), documents);
  EXPECT_EQ(GetDataFolder(), documents + L"/Ardenza V4 Max Gaming Mouse(209) Files/");
}

class EnsureDirectoryTest : public ::testing::Test {
 protected:
  std::wstring Path(const std::string& relative) const { return Utf8ToWide((dir_ / relative).string()); }
  TempDir dir_;
};

TEST_F(EnsureDirectoryTest, CreatesTheMissingLevelsInOrder) {
  fs::create_directories(dir_ / "a/b");
  EXPECT_TRUE(EnsureDirectory(Path("a/b/c/d/db")));
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c/d/db"));
  EXPECT_TRUE(EnsureDirectory(Path("x/文件/")));  // trailing "/" and non-ASCII
  EXPECT_TRUE(fs::is_directory(dir_ / "x/文件"));
  EXPECT_TRUE(EnsureDirectory(Path("y//z")));
  EXPECT_TRUE(fs::is_directory(dir_ / "y/z"));
}

TEST_F(EnsureDirectoryTest, AnExistingFolderIsTrueWithoutChanges) {
  fs::create_directories(dir_ / "Documents/data");
  const auto before = fs::last_write_time(dir_ / "Documents/data");
  EXPECT_TRUE(EnsureDirectory(Path("Documents/data")));
  EXPECT_EQ(fs::last_write_time(dir_ / "Documents/data"), before);
  EXPECT_TRUE(fs::is_empty(dir_ / "Documents/data"));
}

TEST_F(EnsureDirectoryTest, AFileInTheWayIsFalse) {
  dir_.Write("file", "x");
  EXPECT_FALSE(EnsureDirectory(Path("file")));  // exists, but is no folder
  EXPECT_FALSE(EnsureDirectory(Path("file/below")));
  EXPECT_EQ(ReadBytes(dir_ / "file"), "x");
  EXPECT_FALSE(EnsureDirectory(L""));
}

TEST_F(EnsureDirectoryTest, RelativePathsCreateTheirFirstLevelToo) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_.path());
  const bool created = EnsureDirectory(L"rel/one/two");
  fs::current_path(old);
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_directory(dir_ / "rel/one/two"));
}

TEST(Privilege, NothingToEnableOnLinux) { EXPECT_TRUE(EnableDebugPrivilege()); }

}  // namespace
}  // namespace corvid
