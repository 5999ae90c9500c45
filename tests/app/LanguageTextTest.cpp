/*
 * Tests for language text lookup: Text(n) and GetLanguageText(section, n) return the wording of
 * number n from the file "language/<id>.lan" in the program folder, chosen by the current language
 * id. The fixture writes English and Chinese files into a temporary folder, points the
 * program-folder override at it, and restores the override and language id in TearDown because
 * both are process-wide. The tests require a file change to show at the next lookup even though
 * decoded files are kept. They also cover the 259-character cut, the accepted encodings, damaged
 * or missing files giving empty texts, reading never writing, and lookups racing a language
 * change.
 */
#include "app/LanguageText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/ProcessEnv.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::TempDir;

using testing::ReadBytes;

// Writes the low 16 bits of each wide character, low byte first; the texts passed in lie in the
// Basic Multilingual Plane, so each fits in one unit.
std::string Utf16LeWithBom(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (wchar_t c : Utf8ToWide(utf8)) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

// A program folder of its own with both language files; the language and the folder are
// process-wide, so both are put back afterwards.
class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language id is saved before any test changes it, so TearDown can restore it.
    previous_language_ = CurrentLanguageId();
    WriteLanguage(1033, "[KB.DIALOG]\r\n10=Close button behavior\r\n11=Exit\r\n65=Profile\r\n");
    WriteLanguage(2052, "[KB.DIALOG]\r\n10=关闭按钮设置\r\n11=退出\r\n65=配置方案\r\n");
    SetProgramFolderOverride(Utf8ToWide(folder_.path().string()));
  }
  void TearDown() override {
    SetProgramFolderOverride(L"");
    SetCurrentLanguageId(previous_language_);
  }
  std::filesystem::path WriteLanguage(int id, const std::string& bytes) {
    return folder_.Write("language/" + std::to_string(id) + ".lan", bytes);
  }

  TempDir folder_;
  int previous_language_ = kLanguageEnglish;
};

TEST_F(LanguageFiles, TheFileIsNamedByTheLanguageId) {
  // The path is the program folder, then "/language/", then the id followed by ".lan".
  EXPECT_EQ(LanguageFilePath(2052), Utf8ToWide(folder_.path().string()) + L"/language/2052.lan");
}

TEST_F(LanguageFiles, TextsComeFromTheCurrentLanguage) {
  SetCurrentLanguageId(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"Exit");
  EXPECT_EQ(GetLanguageText(kDialogSection, 65), L"Profile");
  SetCurrentLanguageId(kLanguageChinese);
  EXPECT_EQ(Text(11), L"退出");  // the next lookup after a change reads the other file
  EXPECT_EQ(Text(65), L"配置方案");
}

TEST_F(LanguageFiles, MissingTextsAreEmpty) {
  SetCurrentLanguageId(kLanguageEnglish);
  EXPECT_EQ(Text(12), L"");                            // number the file does not hold
  EXPECT_EQ(Text(-1), L"");
  EXPECT_EQ(GetLanguageText(L"OTHER.SECTION", 11), L"");
  // The fixture wrote no file for 1031, so every lookup in that language is empty.
  SetCurrentLanguageId(1031);                          // a language without a file
  EXPECT_EQ(Text(11), L"");
  // The folder "elsewhere" is never created, so the English file cannot be found there either.
  SetProgramFolderOverride(Utf8ToWide((folder_ / "elsewhere").string()));
  SetCurrentLanguageId(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"");
}

TEST_F(LanguageFiles, EveryLookupReadsTheFileAgain) {
  SetCurrentLanguageId(kLanguageEnglish);
  EXPECT_EQ(Text(11), L"Exit");
  // The new contents, with LF line endings, must show at the very next lookup.
  WriteLanguage(1033, "[KB.DIALOG]\n11=Quit\n");
  EXPECT_EQ(Text(11), L"Quit");
  std::filesystem::remove(folder_ / "language/1033.lan");
  EXPECT_EQ(Text(11), L"");
}

// Each file is decoded once and kept (bench_language_text shows the gain); these are the
// changes that must still show at the next lookup.
TEST_F(LanguageFiles, AChangedFileShowsItsNewTexts) {
  SetCurrentLanguageId(kLanguageEnglish);
  const auto file = folder_ / "language/1033.lan";
  EXPECT_EQ(Text(11), L"Exit");
  const auto times = std::filesystem::last_write_time(file);
  // Edited in place with the same length and the old time put back: the size and time look
  // the same, the change time does not.
  {
    std::fstream edit(file, std::ios::in | std::ios::out | std::ios::binary);
    // Seeks to the start of "Exit" and overwrites it with "Exat", which has the same length, so
    // the file size stays the same.
    edit.seekp(std::string("[KB.DIALOG]\r\n10=Close button behavior\r\n11=").size());
    edit << "Exat";
  }
  std::filesystem::last_write_time(file, times);
  EXPECT_EQ(Text(11), L"Exat");

  // Replaced by another file (a new inode), as an installer does.
  const auto replacement = folder_.Write("language/new.lan", "[KB.DIALOG]\n11=Leave\n");
  // Renaming over the old path swaps in a different file; 65 then disappears because the
  // replacement holds only number 11.
  std::filesystem::rename(replacement, file);
  EXPECT_EQ(Text(11), L"Leave");
  EXPECT_EQ(Text(65), L"");
}

TEST_F(LanguageFiles, LongTextsAreCutTo259Characters) {
  SetCurrentLanguageId(kLanguageChinese);
  const std::wstring long_text(300, L'宏');
  // The 300 Chinese characters are cut to the first 259 characters rather than bytes, while the
  // 259-character line is already at the limit and stays whole.
  WriteLanguage(2052, "[KB.DIALOG]\n1=" + WideToUtf8(long_text) + "\n2=" + std::string(259, 'x') + "\n");
  EXPECT_EQ(Text(1), long_text.substr(0, 259));
  EXPECT_EQ(Text(2), std::wstring(259, L'x'));
}

TEST_F(LanguageFiles, EncodingsThatEditorsWrite) {
  SetCurrentLanguageId(kLanguageChinese);
  const std::string text = "[KB.DIALOG]\r\n331=宏\r\n";
  // Plain UTF-8, UTF-8 with a BOM and UTF-16LE with a BOM; each form overwrites 2052.lan before
  // the lookup.
  for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, Utf16LeWithBom(text)}) {
    WriteLanguage(2052, bytes);
    EXPECT_EQ(Text(331), L"宏");
  }
}

TEST_F(LanguageFiles, DamagedFilesGiveEmptyTextsWithoutCrashing) {
  SetCurrentLanguageId(kLanguageEnglish);
  const std::string good = "[KB.DIALOG]\n10=Close button behavior\n11=Exit\n";
  std::string binary;
  // A fixed 2048-byte pattern computed from the loop index.
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text10;
  };
  // The first 6 bytes stop inside "[KB.DIALOG]", so no section is read. The first 20 bytes end at
  // "10=Close": 12 for the header line, 3 for "10=" and 5 for "Close", so 10 reads "Close" and 11
  // is absent.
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
  // A directory standing at the file's path must also give an empty text.
  std::filesystem::create_directories(folder_ / "language/1033.lan");  // a folder in its place
  EXPECT_EQ(Text(10), L"");
}

TEST_F(LanguageFiles, ReadingNeverRewritesTheFile) {
  SetCurrentLanguageId(kLanguageEnglish);
  // The file mixes a BOM, a comment, spaces around the key and value, and a line starting with a
  // control byte; 20 lookups must leave both its bytes and its write time unchanged.
  const std::string bytes = "\xEF\xBB\xBF; comment\r\n[KB.DIALOG]\r\n11 = Exit \r\n\x01garbage";
  const auto path = WriteLanguage(1033, bytes);
  const auto written = std::filesystem::last_write_time(path);
  for (int n = 0; n < 20; ++n) Text(n);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

// Three readers each look up number 11 200 times while the main thread switches language 200
// times; every result must be one of the two full wordings.
TEST_F(LanguageFiles, LookupsFromSeveralThreadsWhileTheLanguageChanges) {
  std::vector<std::thread> readers;
  std::atomic<int> unexpected{0};
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        const std::wstring text = Text(11);
        if (text != L"Exit" && text != L"退出") ++unexpected;
      }
    });
  }
  for (int i = 0; i < 200; ++i) SetCurrentLanguageId(i % 2 ? kLanguageChinese : kLanguageEnglish);
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(unexpected, 0);
}

}  // namespace
}  // namespace corvid
