/*
 * Tests the INI reading chain. DecodeTextBytes turns file bytes in UTF-8 or UTF-16 into wide text.
 * FindIniValue looks one key up in that text. ParseIni with LookUpIni must give the same answers.
 * ReadIniValue does the whole path from disk. The expected rules come from the cases: the first
 * section of a name wins, and within it the first key wins. Section names ignore case, blanks and
 * enclosing quotes are dropped, and damaged or unreadable input gives no value instead of failing.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::TempDir;

// Builds UTF-16LE test bytes, with an optional FF FE byte-order mark. Code points above 0xFFFF
// become a surrogate pair: for U+1F600, 0x1F600 - 0x10000 = 0xF600, giving 0xD800 + 0x3D = 0xD83D
// and 0xDC00 + 0x200 = 0xDE00.
std::string Utf16Le(const std::wstring& text, bool bom = true) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (wchar_t c : text) {
    auto unit = static_cast<char32_t>(c);
    // Low byte first, as little-endian order requires.
    auto put = [&](char32_t u) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    if (unit >= 0x10000) {
      unit -= 0x10000;
      put(0xD800 + (unit >> 10));
      put(0xDC00 + (unit & 0x3FF));
    } else {
      put(unit);
    }
  }
  return out;
}

// One text exercises most lookup rules. Its traps are a key 10 in an earlier section, a later
// duplicate 10, a commented key, an empty value, a quoted value, a value holding "=", and a line
// with no "=".
constexpr wchar_t kLanguageText[] =
    L"; Corvid language file\r\n"
    L"[OTHER]\r\n"
    L"10=wrong section\r\n"
    L"[KB.DIALOG]\r\n"
    L"10=Settings\r\n"
    L"  11  =  Exit  \r\n"
    L"; 12=commented out\r\n"
    L"65=配置方案\r\n"
    L"66=\r\n"
    L"67=\"quoted\"\r\n"
    L"68=a=b\r\n"
    L"10=duplicate\r\n"
    L"no equals sign here\r\n";

TEST(FindIniValue, LooksUpKeysOfOneSection) {
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    std::optional<std::wstring> value;
  };
  const std::vector<Case> cases = {
      {L"KB.DIALOG", L"10", L"Settings"},        // first of two equal keys
      {L"KB.DIALOG", L"11", L"Exit"},            // blanks around key and value
      {L"kb.dialog", L"11", L"Exit"},            // section names ignore case
      {L"KB.DIALOG", L"12", std::nullopt},       // comment line
      {L"KB.DIALOG", L"65", L"配置方案"},
      {L"KB.DIALOG", L"66", L""},                // present but empty
      {L"KB.DIALOG", L"67", L"quoted"},          // enclosing quotes dropped
      {L"KB.DIALOG", L"68", L"a=b"},             // only the first "=" splits
      {L"KB.DIALOG", L"99", std::nullopt},
      {L"OTHER", L"10", L"wrong section"},
      {L"MISSING", L"10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindIniValue(kLanguageText, c.section, c.key), c.value)
        << WideToUtf8(c.section) << "/" << WideToUtf8(c.key);
  }
}

// Key 2 exists only in the second [S] block, so it is not found under S: a later block with a
// taken name is ignored.
TEST(FindIniValue, OnlyTheFirstSectionOfAName) {
  const wchar_t text[] = L"[S]\n1=a\n[T]\n2=t\n[S]\n2=b\n";
  EXPECT_EQ(FindIniValue(text, L"S", L"1"), L"a");
  EXPECT_EQ(FindIniValue(text, L"S", L"2"), std::nullopt);
  EXPECT_EQ(FindIniValue(text, L"T", L"2"), L"t");
}

TEST(FindIniValue, OddLinesDoNotConfuseIt) {
  // A header missing its "]" still opens the section, so the key below it is found.
  EXPECT_EQ(FindIniValue(L"[KB.DIALOG\n5=unclosed header\n", L"KB.DIALOG", L"5"), L"unclosed header");
  // A key above every header belongs to no named section.
  EXPECT_EQ(FindIniValue(L"5=before any section\n[KB.DIALOG]\n", L"KB.DIALOG", L"5"), std::nullopt);
  EXPECT_EQ(FindIniValue(L"[A]\r5=old mac line ends\r", L"A", L"5"), L"old mac line ends");
  EXPECT_EQ(FindIniValue(L"[A]\n5=last line without end", L"A", L"5"), L"last line without end");
  // The explicit length of 17 keeps the NUL and "hidden" inside the string; the value ends at the
  // NUL.
  EXPECT_EQ(FindIniValue(std::wstring(L"[A]\n5=cut\0hidden\n", 17), L"A", L"5"), L"cut");
  EXPECT_EQ(FindIniValue(L"", L"A", L"5"), std::nullopt);
}

TEST(ParseIni, HoldsWhatFindIniValueFinds) {
  const std::wstring text =
      L"top=ignored\n[KB.DIALOG]\n 10 = First \n10=second\nQuoted=\"a b\"\n[Other]\n10=other\n"
      L"[kb.dialog]\n11=later section\n; 12=comment\n[KB.DIALOG\n13=unclosed header\n";
  // ParseIni builds the sections once so that many lookups need no new scan of the text.
  const IniSections sections = ParseIni(text);
  const struct {
    const wchar_t* section;
    const wchar_t* key;
  } lookups[] = {{L"KB.DIALOG", L"10"}, {L" kb.dialog ", L"QUOTED"}, {L"Other", L"10"}, {L"KB.DIALOG", L"11"},
                 {L"KB.DIALOG", L"12"}, {L"KB.DIALOG", L"13"},      {L"", L"top"},     {L"Missing", L"10"}};
  for (const auto& lookup : lookups) {
    // Whatever FindIniValue answers, including for blanks around the section name and a key in
    // other case, the parsed form must answer the same.
    EXPECT_EQ(LookUpIni(sections, lookup.section, lookup.key), FindIniValue(text, lookup.section, lookup.key))
        << WideToUtf8(lookup.section) << "/" << WideToUtf8(lookup.key);
  }
  EXPECT_EQ(LookUpIni(sections, L"KB.DIALOG", L"10"), L"First");
  // Key 11 sits only in a later "[kb.dialog]" block, which counts as the same section name and is
  // therefore ignored.
  EXPECT_EQ(LookUpIni(sections, L"KB.DIALOG", L"11"), std::nullopt);
}

TEST(DecodeTextBytes, ReadsUtf8AndUtf16) {
  // The emoji lies above 0xFFFF, so the UTF-16 case also exercises a surrogate pair.
  const std::wstring text = L"[KB.DIALOG]\r\n65=配置方案 😀\r\n";
  EXPECT_EQ(DecodeTextBytes(WideToUtf8(text)), text);
  EXPECT_EQ(DecodeTextBytes("\xEF\xBB\xBF" + WideToUtf8(text)), text);
  EXPECT_EQ(DecodeTextBytes(Utf16Le(text)), text);

  std::string big_endian = "\xFE\xFF";
  // A big-endian mark, FE FF, puts the zero high byte before each ASCII byte.
  for (char c : std::string("[A]")) big_endian += std::string{'\0', c};
  EXPECT_EQ(DecodeTextBytes(big_endian), L"[A]");
}

TEST(DecodeTextBytes, DamagedUtf16NeverFails) {
  EXPECT_EQ(DecodeTextBytes(Utf16Le(L"ab") + "\x41"), L"ab");              // odd trailing byte
  // After the mark, 00 D8 is a high surrogate with no low one after it; it becomes U+FFFD and the
  // following "A" still decodes.
  EXPECT_EQ(DecodeTextBytes(std::string("\xFF\xFE\x00\xD8\x41\x00", 6)), L"\uFFFDA");  // lone surrogate
  EXPECT_EQ(DecodeTextBytes("\xFF\xFE"), L"");
}

TEST(ReadIniValue, ReadsEveryEncodingFromDisk) {
  TempDir dir;
  const std::wstring text = L"[KB.DIALOG]\r\n331=宏\r\n";
  const std::vector<std::pair<const char*, std::string>> files = {
      {"utf8.lan", WideToUtf8(text)},
      {"utf8bom.lan", "\xEF\xBB\xBF" + WideToUtf8(text)},
      {"utf16.lan", Utf16Le(text)},
  };
  for (const auto& [name, bytes] : files) {
    const auto path = Utf8ToWide(dir.Write(name, bytes).string());
    EXPECT_EQ(ReadIniValue(path, L"KB.DIALOG", L"331"), L"宏") << name;
  }
}

TEST(ReadIniValue, UnreadableOrDamagedFilesGiveNothingAndNeverCrash) {
  TempDir dir;
  const std::string good = "[KB.DIALOG]\n1=one\n2=two\n";
  EXPECT_EQ(ReadIniValue(Utf8ToWide((dir / "missing.lan").string()), L"KB.DIALOG", L"1"), std::nullopt);
  EXPECT_EQ(ReadIniValue(Utf8ToWide(dir.path().string()), L"KB.DIALOG", L"1"), std::nullopt);
  EXPECT_EQ(ReadIniValue(Utf8ToWide(dir.Write("empty.lan", "").string()), L"KB.DIALOG", L"1"), std::nullopt);

  // A file cut in the middle still gives the lines it holds completely.
  const auto cut = Utf8ToWide(dir.Write("cut.lan", good.substr(0, good.size() - 3)).string());
  EXPECT_EQ(ReadIniValue(cut, L"KB.DIALOG", L"1"), L"one");
  EXPECT_EQ(ReadIniValue(cut, L"KB.DIALOG", L"2"), L"t");

  std::string binary;
  // A fixed byte pattern that is no text, so the test repeats exactly.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  const auto noise = Utf8ToWide(dir.Write("noise.lan", binary).string());
  EXPECT_EQ(ReadIniValue(noise, L"KB.DIALOG", L"1"), std::nullopt);
  // The same noise behind a UTF-16LE mark must still give no value.
  const auto noisy_utf16 = Utf8ToWide(dir.Write("noise16.lan", "\xFF\xFE" + binary).string());
  EXPECT_EQ(ReadIniValue(noisy_utf16, L"KB.DIALOG", L"1"), std::nullopt);
}

}  // namespace
}  // namespace corvid
