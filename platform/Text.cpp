/*
 * Converts between UTF-8 and the program's wide strings, and parses leading numbers. Both
 * conversions decode one code point at a time and re-encode it. AppendWide produces UTF-16
 * surrogate pairs only where wchar_t is 16 bits. Anything undecodable becomes U+FFFD. The number
 * parsers share IsBlank and saturate instead of wrapping.
 */
#include "platform/Text.h"

#include <algorithm>
#include <climits>

namespace corvid {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void AppendWide(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // For U+1F600, 0xF600 splits into 0x3D and 0x200, giving D83D DE00.
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(cp));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9, for example, becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Space, plus tab, line feed, vertical tab, form feed and carriage return.
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

template <typename Char>
int32_t ParseLeadingIntImpl(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<wchar_t>(text[i]))) ++i;
  bool negative = false;
  // A sign with no digits after it gives 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping once past INT_MAX + 1 keeps the long long from overflowing on long digit runs. It
    // still lets "-2147483648" reach INT_MIN, while "99999999999" saturates to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(value);
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      // A stray continuation byte, or a byte from 0xF8 to 0xFF, becomes one U+FFFD on its own.
      AppendWide(out, kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= utf8.size() || !IsContinuation(static_cast<unsigned char>(utf8[j]))) break;
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    }
    const bool complete = j == i + 1 + static_cast<size_t>(extra);
    // Overlong forms (cp below min), surrogates and values past U+10FFFF are replaced; the bytes
    // C0 80 give one U+FFFD.
    const bool valid = complete && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    AppendWide(out, valid ? cp : kReplacement);
    // An incomplete sequence yields one U+FFFD, and decoding resumes at the byte that broke it: E2
    // 82 41 gives U+FFFD, then 'A'.
    i = complete ? j : std::max(j, i + 1);
  }
  return out;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = static_cast<char32_t>(wide[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      // Only a high surrogate followed by a low one is joined; a lone half falls to the
      // replacement below.
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
          wide[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
      }
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

int32_t ParseLeadingInt(std::wstring_view text) { return ParseLeadingIntImpl(text); }
int32_t ParseLeadingInt(std::string_view text) { return ParseLeadingIntImpl(text); }

uint32_t ParseLeadingHex(std::wstring_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The prefix is skipped only when both of its characters are present; no sign is accepted.
  if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) i += 2;
  uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    value = (value << 4) | static_cast<uint64_t>(HexDigit(text[i]));
    // Saturates as soon as the value leaves 32 bits; "0x1G" stops at G and gives 1.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

std::wstring IntToWide(long long value) { return std::to_wstring(value); }

}  // namespace corvid
