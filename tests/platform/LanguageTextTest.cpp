/*
 * Tests how language texts reach the program: a text number is looked up in the KB.DIALOG section
 * of "language/<id>.lan" under the program folder, chosen by the environment's language id. The
 * fixture writes an English (1033) and a Chinese (2052) file in a temporary folder. Every lookup
 * must reflect the file as it is now, even across in-place edits and replacements. Missing,
 * damaged or unreadable files give empty texts, values are cut to 259 characters, and reading
 * never changes the file. SystemDefaultLanguageId picks Chinese only for Simplified Chinese
 * locales.
 */
#include "platform/LanguageText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Environment.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::ReadBytes;
using testing::ScopedEnv;
using testing::TempDir;

// Writes each character as one 16-bit unit, so it suits only text below U+10000, such as the
// Chinese used here.
std::string Utf16LeWithBom(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (wchar_t c : Utf8ToWide(utf8)) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

// A program folder of its own with both language files. Texts are looked up through an
// environment, as the program does; UseLanguage switches the environment's language.
class LanguageFiles : public ::testing::Test {
 protected:
  // Both files exist before each test; tests that need other content overwrite or remove them.
  void SetUp() override {
    WriteLanguage(1033, "[KB.DIALOG]\r\n10=Close button behavior\r\n11=Exit\r\n65=Profile\r\n");
    WriteLanguage(2052, "[KB.DIALOG]\r\n10=关闭按钮设置\r\n11=退出\r\n65=配置方案\r\n");
    environment_.program_folder = Folder();
  }
  std::filesystem::path WriteLanguage(int id, const std::string& bytes) {
    return folder_.Write("language/" + std::to_string(id) + ".lan", bytes);
  }
  // The trailing "/" matters: LanguageFilePath appends "language/..." directly, as the next test
  // shows.
  std::wstring Folder() const { return Utf8ToWide(folder_.path().string()) + L"/"; }
  void UseLanguage(int id) { environment_.language_id = id; }
  // The text comes from the file of whichever language UseLanguage set last.
  std::wstring Text(int number) const { return environment_.Text(number); }

  TempDir folder_;
  Environment environment_;
};

TEST_F(LanguageFiles, TheFileIsNamedByTheLanguageId) {
  EXPECT_EQ(LanguageFilePath(Folder(), 2052), Folder() + L"language/2052.lan");
}

TEST_F(LanguageFiles, TextsComeFromTheCurrentLanguage) {
  UseLanguage(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"Exit");
  EXPECT_EQ(GetLanguageText(Folder(), kLanguageEnglish, kDialogSection, 65), L"Profile");
  UseLanguage(kLanguageChinese);
  // The English lookup just before must not leave the Chinese lookup answered from the English
  // file.
  EXPECT_EQ(Text(11), L"退出");  // the next lookup after a change reads the other file
  EXPECT_EQ(Text(65), L"配置方案");
}

TEST_F(LanguageFiles, MissingTextsAreEmpty) {
  UseLanguage(kLanguageEnglish);
  EXPECT_EQ(Text(12), L"");                            // number the file does not hold
  EXPECT_EQ(Text(-1), L"");
  EXPECT_EQ(GetLanguageText(Folder(), kLanguageEnglish, L"OTHER.SECTION", 11), L"");
  UseLanguage(1031);                          // a language without a file
  EXPECT_EQ(Text(11), L"");
  // The folder "elsewhere" is never created, so no language file can be found there.
  environment_.program_folder = Utf8ToWide((folder_ / "elsewhere").string()) + L"/";
  UseLanguage(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"");
}

TEST_F(LanguageFiles, EveryLookupReadsTheFileAgain) {
  UseLanguage(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"Exit");
  // The file is overwritten between two lookups, so a kept copy of the old text would fail here.
  WriteLanguage(1033, "[KB.DIALOG]\n11=Quit\n");
  EXPECT_EQ(Text(11), L"Quit");
  std::filesystem::remove(folder_ / "language/1033.lan");
  EXPECT_EQ(Text(11), L"");
}

// Each file is decoded once and kept (bench_language_text shows the gain); these are the
// changes that must still show at the next lookup.
TEST_F(LanguageFiles, AChangedFileShowsItsNewTexts) {
  UseLanguage(kLanguageEnglish);
  const auto file = folder_ / "language/1033.lan";
  EXPECT_EQ(Text(11), L"Exit");
  const auto times = std::filesystem::last_write_time(file);
  // Edited in place with the same length and the old time put back: the size and time look
  // the same, the change time does not.
  {
    std::fstream edit(file, std::ios::in | std::ios::out | std::ios::binary);
    // The offset lands on the value of key 11; "Exit" becomes "Exat", so the file keeps its
    // length.
    edit.seekp(std::string("[KB.DIALOG]\r\n10=Close button behavior\r\n11=").size());
    edit << "Exat";
  }
  // The old modification time is put back, so only the change time tells the edit apart.
  std::filesystem::last_write_time(file, times);
  EXPECT_EQ(Text(11), L"Exat");

  // Replaced by another file (a new inode), as an installer does.
  const auto replacement = folder_.Write("language/new.lan", "[KB.DIALOG]\n11=Leave\n");
  // Renaming over the old name swaps in a different file under the same path.
  std::filesystem::rename(replacement, file);
  EXPECT_EQ(Text(11), L"Leave");
  // Key 65 existed only in the old file, so nothing from it may linger.
  EXPECT_EQ(Text(65), L"");
}

TEST_F(LanguageFiles, LongTextsAreCutTo259Characters) {
  UseLanguage(kLanguageChinese);
  const std::wstring long_text(300, L'宏');
  // The first value is 300 characters, each three bytes in UTF-8; the second is exactly at the
  // limit.
  WriteLanguage(2052, "[KB.DIALOG]\n1=" + WideToUtf8(long_text) + "\n2=" + std::string(259, 'x') + "\n");
  // The cut counts wide characters, not bytes: 259 of the 300 remain.
  EXPECT_EQ(Text(1), long_text.substr(0, 259));
  EXPECT_EQ(Text(2), std::wstring(259, L'x'));
}

TEST_F(LanguageFiles, EncodingsThatEditorsWrite) {
  UseLanguage(kLanguageChinese);
  const std::string text = "[KB.DIALOG]\r\n331=宏\r\n";
  // Plain UTF-8, UTF-8 behind a byte-order mark, and UTF-16LE behind FF FE must all give the same
  // text.
  for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, Utf16LeWithBom(text)}) {
    WriteLanguage(2052, bytes);
    EXPECT_EQ(Text(331), L"宏");
  }
}

TEST_F(LanguageFiles, DamagedFilesGiveEmptyTextsWithoutCrashing) {
  UseLanguage(kLanguageEnglish);
  const std::string good = "[KB.DIALOG]\n10=Close button behavior\n11=Exit\n";
  std::string binary;
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text10;
  };
  // The first 6 bytes are "[KB.DI", so no header closes. The first 20 end right after "10=Close",
  // so text 10 is "Close" and text 11 is never reached.
  const std::vector<Case> cases = {
      {"empty", "", L""},
      {"binary", binary, L""},
      {"truncated inside the section header", good.substr(0, 6), L""},
      {"truncated inside a value", good.substr(0, 20), L"Close"},
      {"UTF-16 BOM then an odd byte count", std::string("\xFF\xFE[\0K", 5), L""},
  };
  for (const Case& c : cases) {
    WriteLanguage(1033, c.bytes);
    EXPECT_EQ(Text(10), c.text10) << c.what;
    EXPECT_EQ(Text(11), L"") << c.what;
  }
  std::filesystem::remove(folder_ / "language/1033.lan");
  // A folder with the file's name cannot be read as a file and must give an empty text.
  std::filesystem::create_directories(folder_ / "language/1033.lan");  // a folder in its place
  EXPECT_EQ(Text(10), L"");
}

TEST_F(LanguageFiles, ReadingNeverRewritesTheFile) {
  UseLanguage(kLanguageEnglish);
  // A byte-order mark, a comment, blanks and a control-character tail give a reader every excuse
  // to normalise the file.
  const std::string bytes = "\xEF\xBB\xBF; comment\r\n[KB.DIALOG]\r\n11 = Exit \r\n\x01garbage";
  const auto path = WriteLanguage(1033, bytes);
  const auto written = std::filesystem::last_write_time(path);
  for (int n = 0; n < 20; ++n) Text(n);
  EXPECT_EQ(ReadBytes(path), bytes);
  // Both the bytes and the modification time must stay as written after twenty lookups.
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST(SystemDefaultLanguage, SimplifiedChineseLocalesOnly) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    int id;
  };
  // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable passes to the next. Only
  // zh_CN, zh_SG and zh_Hans forms, with any codeset or modifier, give 2052; "zh_CNX", traditional
  // Chinese and everything else give 1033.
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

}  // namespace
}  // namespace corvid
