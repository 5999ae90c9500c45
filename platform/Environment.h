#pragma once
// Where this run finds its installation and keeps the user's files, and the language its
// texts are in: one value the front end builds at start-up and hands down. Nothing below
// the front ends asks the process for a folder or a language; tests build their own.

#include <string>

#include "platform/LanguageText.h"
#include "platform/SettingsFile.h"

namespace corvid {

struct Environment {
  // config.xml, layouts/, language/, skins/ and the light-frame store; ends with "/".
  std::wstring program_folder;
  // db/ (the settings database) and temp/ (downloads); ends with "/".
  std::wstring data_folder;
  // The per-user values (language choice, close behaviour).
  std::wstring settings_file;
  // 2052 or 1033: the language of every numbered text.
  int language_id = kLanguageEnglish;

  // Program folder + "skins/theme1/".
  std::wstring SkinFolder() const { return program_folder + L"skins/theme1/"; }
  SettingsFile Settings() const { return SettingsFile(settings_file); }
  // Text `number` of section KB.DIALOG in this environment's language.
  std::wstring Text(int number) const {
    return GetLanguageText(program_folder, language_id, kDialogSection, number);
  }
};

}  // namespace corvid
