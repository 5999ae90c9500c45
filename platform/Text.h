#pragma once
// Text at the program's boundaries: the program works in wide strings, every file, database,
// X11 and pango boundary speaks UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvid {

// Invalid UTF-8 sequences become U+FFFD; conversion never fails.
std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates and values outside Unicode become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

// Decimal conversion with the C runtime's leading-digits rule: optional blanks, an optional
// sign, then as many digits as follow; anything else ends the number. Text without leading
// digits gives 0, and values beyond the 32-bit range saturate instead of wrapping.
int32_t ParseLeadingInt(std::wstring_view text);
int32_t ParseLeadingInt(std::string_view text);

// Hexadecimal with or without "0x"/"0X", digits of either case, leading-digits rule as above.
uint32_t ParseLeadingHex(std::wstring_view text);

// printf-style "%d".
std::wstring IntToWide(long long value);

}  // namespace corvid
