/*
 * Builds a language file's path from the program folder and an id, and reads numbered texts from
 * the current language's file.
 */
#include "app/LanguageText.h"

#include "app/ProcessEnv.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace corvid {

std::wstring LanguageFilePath(int language_id) {
  return GetProgramFolder() + L"language/" + IntToWide(language_id) + L".lan";
}

std::wstring GetLanguageText(const std::wstring& section, int number) {
  std::optional<std::wstring> text =
      ReadIniValue(LanguageFilePath(CurrentLanguageId()), section, IntToWide(number));
  if (!text) return {};
  // Longer values are cut, so a 300-character text comes back with 259 characters.
  if (text->size() > kLanguageTextMaxLength) text->resize(kLanguageTextMaxLength);
  return *std::move(text);
}

std::wstring Text(int number) { return GetLanguageText(kDialogSection, number); }

}  // namespace corvid
