#include "core/SettingsOperations.h"

#include "device/commands/PerformanceCommands.h"
#include "platform/LanguageText.h"

namespace corvid {
namespace {

int OfferedLanguage(int language_id) { return language_id == kLanguageChinese ? kLanguageChinese : kLanguageEnglish; }

}  // namespace

OperationResult SetWakeUpMethod(DeviceSession& session, int32_t method) {
  if (method < kFirstWakeUpMethod || method > kLastWakeUpMethod) return {OperationStatus::kInvalid, {}, {}};
  const int32_t mode = session.Link().ConnectionMode();
  const SendOutcome sent = SetWakeUpMethod(session.Devices(), session.Store(), mode, method);
  if (mode == kModeCable) return {OperationStatus::kStoredOnly, sent, {}};
  return ResultOfSend(session.Link().DevicePresent(), sent);
}

OperationResult RestoreFactorySettings(DeviceSession& session) {
  const Environment environment = session.Env();
  const SettingsFile settings = environment.Settings();
  settings.WriteSettingString(L"exit_mode", L"0");
  const int language = OfferedLanguage(SystemDefaultLanguageId());
  session.SetLanguageId(language);
  settings.WriteLanguageId(language);
  if (session.Link().SelectedRow() >= 0) {
    session.Store().ResetDeviceDatabase(environment.data_folder, kDatabaseProductName);
    session.ReloadSelectedLayout();
  }
  return ResultOfTask(session.RunTask(WorkerTask::RestoreFactoryDefaults));
}

int ChooseLanguageAtStart(const SettingsFile& settings, int desktop_language) {
  const int stored = settings.ReadLanguageId();
  if (stored != 0) return stored;
  const int language = OfferedLanguage(desktop_language);
  settings.WriteLanguageId(language);
  return language;
}

int LanguageForCommandLine(const SettingsFile& settings, int desktop_language) {
  const int stored = settings.ReadSettingInt(L"LCID");
  if (stored == kLanguageChinese || stored == kLanguageEnglish) return stored;
  return OfferedLanguage(desktop_language);
}

void ChangeLanguage(DeviceSession& session, int language_id) {
  session.SetLanguageId(language_id);
  session.Env().Settings().WriteLanguageId(language_id);
}

}  // namespace corvid
