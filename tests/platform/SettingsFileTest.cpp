/*
 * Tests SettingsFile against a real file in a temporary folder. Each test writes raw bytes with
 * WriteFile, then checks what ReadSettingInt, ReadLanguageId and WriteSettingString return, and
 * compares the bytes left on disk exactly. One object is built per test and reused after the file
 * changes, so every call must see the file as it is at that moment. A missing file is created
 * empty by a read and gives 0. A file that cannot be opened gives 0, or 2052 for the language id,
 * and nothing is created.
 */
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::ReadBytes;
using testing::TempDir;

namespace fs = std::filesystem;

// The file as the program keeps it: <config>/<product>/registry.ini, the folder being the key.
class Settings : public ::testing::Test {
 protected:
  // The file sits two folders below the temporary root, so a test can block the config level or
  // the product level on its own.
  fs::path Folder() const { return dir_.path() / "config" / "product"; }
  fs::path File() const { return Folder() / "registry.ini"; }
  // Creates the folders first because ofstream does not. Binary mode keeps \r\n and NUL bytes
  // unchanged, and the temporary stream flushes and closes at the end of the statement.
  void WriteFile(const std::string& bytes) const {
    fs::create_directories(Folder());
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  TempDir dir_;
  // Declared after dir_, so dir_ is already built when File() is evaluated in this initializer;
  // putting this member first would read an unconstructed TempDir.
  SettingsFile settings_{Utf8ToWide(File().string())};
};

TEST_F(Settings, AMissingFileIsAMissingKeyThatReadingCreates) {
  // A read of a missing file returns 0 and leaves an empty file behind.
  EXPECT_EQ(settings_.ReadSettingInt(L"exit_mode"), 0);
  ASSERT_TRUE(fs::is_regular_file(File()));
  EXPECT_EQ(fs::file_size(File()), 0u);

  // The file is removed again to show that ReadLanguageId takes the same create path and gives 0,
  // not the 2052 returned when the file cannot be opened.
  fs::remove(File());
  EXPECT_EQ(settings_.ReadLanguageId(), 0);  // created key: 0, first start
  EXPECT_TRUE(fs::is_regular_file(File()));
}

TEST_F(Settings, ValuesAreDecimalTextWithTheLeadingDigitsRule) {
  // Lines may end in \r\n or \n, blanks around = are tolerated, and names match without regard to
  // case, so lcid finds LCID.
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
  // Worked example: suffix=12abc reads as 12 because only the leading digits count. word=abc and
  // empty= both give 0, the same as an absent name, so 0 cannot tell a missing value from a stored
  // zero.
  for (const Case& c : cases) EXPECT_EQ(settings_.ReadSettingInt(c.name), c.value) << WideToUtf8(c.name);
  EXPECT_EQ(settings_.ReadLanguageId(), 2052);
}

TEST_F(Settings, LanguageIdOfAnExistingFileWithoutANumberIsZero) {
  // Each content replaces the file under the same object. A file that opens but holds no number
  // gives 0, not 2052.
  for (const char* content : {"", "exit_mode=1\n", "LCID=\n", "LCID=Chinese\n"}) {
    WriteFile(content);
    EXPECT_EQ(settings_.ReadLanguageId(), 0) << content;
  }
}

TEST_F(Settings, GarbageLinesAndOverlongValuesNeverBreakReading) {
  std::string content = "\xEF\xBB\xBF";
  // The explicit length of 52 covers the whole literal, including the embedded NUL and the junk
  // after it. The string before this line adds a UTF-8 byte order mark at the start.
  content += std::string("no equals sign\n=value without name\n\x01\x02\xFF\xFE binary\0junk\n", 52);
  content += "long=" + std::string(300, '9') + "\n";
  content += "long=7\n";  // a later line of the same name is never read
  content += "fits=" + std::string(251, '0') + "1234\n";  // exactly 255 bytes
  content += "LCID=1033";                                     // no line end at the end
  WriteFile(content);
  EXPECT_EQ(settings_.ReadSettingInt(L"long"), 0);  // too long for the value buffer
  // 251 zeros followed by 1234 parse as 1234, because leading zeros are ordinary digits. So a
  // 255-byte value fits, while the 300-digit value above does not.
  EXPECT_EQ(settings_.ReadSettingInt(L"fits"), 1234);
  // The last line has no line end and is still found.
  EXPECT_EQ(settings_.ReadLanguageId(), 1033);
  // The whole file still matches byte for byte, so none of the reads rewrote or normalised it.
  EXPECT_EQ(ReadBytes(File()), content);  // reading rewrote nothing
}

// Two unopenable setups share one object. Only in these cases does the language fall back to 2052
// instead of 0.
TEST_F(Settings, AFileThatCannotBeOpenedGivesZeroOr2052AndCreatesNothing) {
  // A folder where the file should be cannot be opened as a file, even by root.
  fs::create_directories(File());
  EXPECT_EQ(settings_.ReadSettingInt(L"exit_mode"), 0);
  EXPECT_EQ(settings_.ReadLanguageId(), 2052);
  // The write fails as well, and the blocking folder stays empty.
  EXPECT_FALSE(settings_.WriteSettingString(L"exit_mode", L"1"));
  EXPECT_TRUE(fs::is_empty(File()));

  // A config "folder" that is a regular file: not missing, just unusable.
  fs::remove_all(dir_.path() / "config");
  // Replaces config with a regular file, so config/product cannot be made; the unchanged content
  // checked below shows nothing was written into it.
  std::ofstream(dir_.path() / "config") << "not a folder";
  EXPECT_EQ(settings_.ReadLanguageId(), 2052);
  EXPECT_EQ(settings_.ReadSettingInt(L"LCID"), 0);
  EXPECT_EQ(ReadBytes(dir_.path() / "config"), "not a folder");
}

TEST_F(Settings, AnUnreadableFileCountsAsAnOpenFailure) {
  // Root can read a file even with no permissions, so there the open would not fail and the test
  // could not show anything.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile("LCID=1033\n");
  fs::permissions(File(), fs::perms::none);
  EXPECT_EQ(settings_.ReadLanguageId(), 2052);
  EXPECT_EQ(settings_.ReadSettingInt(L"LCID"), 0);
  // Owner read and write are restored so ReadBytes and the temporary folder cleanup can reach the
  // file. The unchanged bytes show the failed reads wrote nothing.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(File()), "LCID=1033\n");
}

TEST(SettingsWithoutAConfigFolder, AKeyThatCannotBeCreatedGives2052ForTheLanguage) {
  // /proc refuses new folders even to root, while the path itself does not exist.
  const std::string config = "/proc/corvid-no-such-folder-" + std::to_string(getpid());
  const SettingsFile settings(Utf8ToWide(config + "/product/registry.ini"));
  EXPECT_EQ(settings.ReadLanguageId(), 2052);
  EXPECT_EQ(settings.ReadSettingInt(L"exit_mode"), 0);
  EXPECT_FALSE(settings.WriteSettingString(L"exit_mode", L"1"));
  // No folder appears, so neither the reads nor the write left a half-made path.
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
  ASSERT_TRUE(settings_.WriteSettingString(L"exit_mode", L"2"));
  ASSERT_TRUE(settings_.WriteLanguageId(1033));
  ASSERT_TRUE(settings_.WriteSettingString(L"new_value", L"42"));
  // Traced result: the comment and garbage lines are kept, and LCID keeps its \r\n. The final
  // Exit_Mode=1, which had no line end, is matched without regard to case and rewritten as
  // exit_mode=2\n in the caller's spelling. new_value is appended at the end.
  EXPECT_EQ(ReadBytes(File()),
            "; kept comment\r\n"
            "LCID=1033\r\n"
            "garbage line \x01\x02\n"
            "other=5\n"
            "exit_mode=2\n"
            "new_value=42\n");
  EXPECT_EQ(settings_.ReadSettingInt(L"exit_mode"), 2);
  EXPECT_EQ(settings_.ReadLanguageId(), 1033);
  EXPECT_EQ(settings_.ReadSettingInt(L"other"), 5);
}

TEST_F(Settings, AWriteCreatesAMissingFile) {
  // A write to a missing file creates it holding just the one line.
  ASSERT_TRUE(settings_.WriteSettingString(L"exit_mode", L"1"));
  EXPECT_EQ(ReadBytes(File()), "exit_mode=1\n");
  EXPECT_EQ(settings_.ReadSettingInt(L"exit_mode"), 1);
}

TEST_F(Settings, WritesThatCannotBeKeptOnOneLineAreRefused) {
  WriteFile("LCID=2052\n");
  struct Case {
    std::wstring name;
    std::wstring text;
  };
  // Refused cases: an empty or blank name, a name containing =, a name or text holding \n, \r or
  // NUL, and text of 256 characters. The check after the loop shows that 255 characters are
  // accepted.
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
  for (const Case& c : cases) EXPECT_FALSE(settings_.WriteSettingString(c.name, c.text)) << WideToUtf8(c.name);
  // The file is unchanged after all the refusals, so no refused write was partly applied.
  EXPECT_EQ(ReadBytes(File()), "LCID=2052\n");
  EXPECT_TRUE(settings_.WriteSettingString(L"exit_mode", std::wstring(255, L'1')));
}

TEST_F(Settings, ConcurrentWritersLoseNoValue) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([this, t] {
      // Four threads each write 25 values to their own name through one shared object. Each name
      // must end at 24, its last value, so concurrent writes to the one file must not overwrite
      // each other's lines.
      for (int i = 0; i < 25; ++i) settings_.WriteSettingString(L"value" + IntToWide(t), IntToWide(i));
    });
  }
  for (std::thread& w : writers) w.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(settings_.ReadSettingInt(L"value" + IntToWide(t)), 24);
}

}  // namespace
}  // namespace corvid
