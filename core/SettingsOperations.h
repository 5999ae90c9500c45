#pragma once
// The settings page's operations and the choice of the language: the wake-up method, the
// restore of factory settings, the language at start and a change of language.

#include <cstdint>

#include "core/OperationResult.h"
#include "platform/SettingsFile.h"

namespace corvid {

// Stores the wake-up method (1 or 2) under profile 1 and sends it on the caller's thread, in
// the receiver form to the receiver, even while the mouse behind it sleeps; with the cable in
// use nothing needs sending (kStoredOnly). kNotStored (nothing sent) when it cannot be stored.
OperationResult SetWakeUpMethod(DeviceSession& session, int32_t method);

// What the settings page's restore does after its confirmation: the close question is asked
// again ("exit_mode" 0), the desktop's language becomes current and is stored, the selected
// model's settings are emptied and its layout read again, and the mouse is reset (nothing is
// sent to a mouse that no connection reaches). The new language is the session's LanguageId()
// afterwards. A settings file or database that could not be written is named in
// storage_problem; the rest still runs.
OperationResult RestoreFactorySettings(DeviceSession& session);

// The window's start: the stored choice when it is one of the two languages; nothing stored:
// the desktop's language, stored for the next start; anything else stored: the desktop's
// language, the stored value left as it is.
int ChooseLanguageAtStart(const SettingsFile& settings, int desktop_language);

// corvidctl's start: the stored choice when it is one of the two languages, otherwise the
// desktop's. Nothing is stored: the command line leaves the choice to the window.
int LanguageForCommandLine(const SettingsFile& settings, int desktop_language);

// The language box: `language_id` becomes current and is stored.
void ChangeLanguage(DeviceSession& session, int language_id);

}  // namespace corvid
