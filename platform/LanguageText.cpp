#include "platform/LanguageText.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/Text.h"

namespace corvid {
namespace {

bool IsSimplifiedChineseLocale(std::string locale) {
  for (char& c : locale) {
    if (c == '-') c = '_';
  }
  for (std::string_view prefix : {"zh_CN", "zh_SG", "zh_Hans"}) {
    if (locale.compare(0, prefix.size(), prefix) != 0) continue;
    const char next = locale.size() > prefix.size() ? locale[prefix.size()] : '\0';
    if (next == '\0' || next == '.' || next == '@' || next == '_') return true;
  }
  return false;
}

}  // namespace

int SystemDefaultLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return IsSimplifiedChineseLocale(value) ? kLanguageChinese : kLanguageEnglish;
  }
  return kLanguageEnglish;
}

std::wstring LanguageFilePath(const std::wstring& program_folder, int language_id) {
  return program_folder + L"language/" + IntToWide(language_id) + L".lan";
}

std::wstring GetLanguageText(const std::wstring& program_folder, int language_id, const std::wstring& section,
                             int number) {
  std::optional<std::wstring> text =
      ReadIniValue(LanguageFilePath(program_folder, language_id), section, IntToWide(number));
  if (!text) return {};
  if (text->size() > kLanguageTextMaxLength) text->resize(kLanguageTextMaxLength);
  return *std::move(text);
}

}  // namespace corvid
