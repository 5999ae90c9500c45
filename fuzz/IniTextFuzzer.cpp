// Text decoding and the INI lookup over any bytes, as a language file or registry.ini could
// hold them: never a crash, and UTF-8 that comes out of a conversion goes back in unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::wstring decoded = corvid::DecodeTextBytes(bytes);
  for (const wchar_t* key : {L"1", L"331", L"LCID", L""}) {
    const auto value = corvid::FindIniValue(decoded, L"KB.DIALOG", key);
    if (value) FUZZ_CHECK(value->find(L'\0') == std::wstring::npos);
  }

  const std::wstring wide = corvid::Utf8ToWide(bytes);
  const std::string utf8 = corvid::WideToUtf8(wide);
  FUZZ_CHECK(corvid::Utf8ToWide(utf8) == wide);
  FUZZ_CHECK(corvid::WideToUtf8(corvid::Utf8ToWide(utf8)) == utf8);

  corvid::ParseLeadingInt(bytes);
  corvid::ParseLeadingInt(wide);
  corvid::ParseLeadingHex(wide);
  return 0;
}
