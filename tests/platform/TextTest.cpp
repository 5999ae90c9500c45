/*
 * Table-driven checks of the text helpers: UTF-8 to wide decoding and back, the leading-integer
 * and hex parsers, and integer formatting. Invalid input is expected to give U+FFFD rather than an
 * error, and numbers out of range are expected to clamp rather than wrap.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace corvid {
namespace {

TEST(Utf8ToWide, DecodesEveryLength) {
  EXPECT_EQ(Utf8ToWide("Profile 1"), L"Profile 1");
  EXPECT_EQ(Utf8ToWide("\xC3\xBC"), L"\u00FC");                 // 2 bytes
  EXPECT_EQ(Utf8ToWide("\xE9\x85\x8D\xE7\xBD\xAE"), L"配置");     // 3 bytes
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));  // 4 bytes
  // The embedded NUL survives, so conversion follows the view's length, not a terminator.
  EXPECT_EQ(Utf8ToWide(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3));
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(Utf8ToWide, InvalidInputBecomesReplacementCharactersWithoutLosingWhatFollows) {
  struct Case {
    std::string bytes;
    std::wstring wide;
  };
  // Each bad byte or cut-short sequence becomes one U+FFFD, and decoding resumes at the next byte.
  // In the 5-byte form the lead byte and each of its four continuation bytes give their own
  // U+FFFD, five in all, before z.
  const std::vector<Case> cases = {
      {"a\xFF" "b", L"a\uFFFDb"},                        // byte that never starts a sequence
      {"a\x80" "b", L"a\uFFFDb"},                        // stray continuation byte
      {"\xE9\x85" "A", L"\uFFFDA"},                      // sequence cut short by an ASCII byte
      {"A\xE9\x85", L"A\uFFFD"},                         // sequence cut short by the end
      {"\xC0\x80", L"\uFFFD"},                           // overlong NUL
      {"\xED\xA0\x80", L"\uFFFD"},                       // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD"},                   // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80" "z", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz"},  // 5-byte form
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.bytes;
}

TEST(WideToUtf8, EncodesAndRoundTrips) {
  const std::wstring text = L"宏 Macro — ü 😀";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(WideToUtf8(L"\u00FC"), "\xC3\xBC");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x1F600))), "\xF0\x9F\x98\x80");
}

TEST(WideToUtf8, ValuesThatAreNotCharactersBecomeReplacementCharacters) {
  // A lone surrogate, a value past U+10FFFF and -1 (all bits set) each encode as EF BF BD, the
  // UTF-8 form of U+FFFD.
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(-1))), "\xEF\xBF\xBD");
}

TEST(ParseLeadingInt, FollowsTheLeadingDigitsRule) {
  struct Case {
    const wchar_t* text;
    int32_t value;
  };
  // Leading whitespace and one sign are skipped, and digits stop at the first non-digit, so 3.9
  // gives 3 and 0x10 gives 0. Out-of-range values clamp: 2147483648 gives INT_MAX and -2147483649
  // gives INT_MIN.
  const std::vector<Case> cases = {
      {L"1033", 1033},        {L"  2052", 2052},     {L"\t\n7", 7},
      {L"-12", -12},          {L"+5", 5},            {L"12abc", 12},
      {L"3.9", 3},            {L"1 2", 1},           {L"", 0},
      {L"abc", 0},            {L"-", 0},             {L"- 5", 0},
      {L"0x10", 0},           {L"007", 7},           {L"2147483647", INT_MAX},
      {L"2147483648", INT_MAX}, {L"99999999999999999999", INT_MAX},
      {L"-2147483648", INT_MIN}, {L"-2147483649", INT_MIN},
      {L"-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLeadingInt(std::wstring_view(c.text)), c.value) << WideToUtf8(c.text);
    // The narrow overload must agree with the wide one on every case.
    EXPECT_EQ(ParseLeadingInt(std::string_view(WideToUtf8(c.text))), c.value) << WideToUtf8(c.text);
  }
}

TEST(ParseLeadingHex, AcceptsBothCasesWithOrWithoutPrefix) {
  struct Case {
    const wchar_t* text;
    uint32_t value;
  };
  // 1fz9 stops at z, giving 0x1F. 123456789 has nine hex digits and clamps to UINT32_MAX. A bare
  // 0x prefix gives 0.
  const std::vector<Case> cases = {
      {L"248a", 0x248A},   {L"0x248A", 0x248A}, {L"0X00ff", 0xFF},   {L"  5E", 0x5E},
      {L"1fz9", 0x1F},     {L"", 0},            {L"0x", 0},          {L"zz", 0},
      {L"FFFFFFFF", 0xFFFFFFFF}, {L"123456789", UINT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingHex(c.text), c.value) << WideToUtf8(c.text);
}

TEST(IntToWide, FormatsLikePercentD) {
  EXPECT_EQ(IntToWide(0), L"0");
  EXPECT_EQ(IntToWide(-42), L"-42");
  EXPECT_EQ(IntToWide(2052), L"2052");
}

}  // namespace
}  // namespace corvid
