/*
 * Handles the settings page and the language choice: the wake-up method, the factory restore, the
 * start-up language for the window and the command line, and language changes. OfferedLanguage
 * narrows any language id to the two the program offers. RestoreFactorySettings resets the
 * settings file, then the device database, then runs the device reset task; it collects write
 * failures into one text instead of stopping.
 */
#include "core/SettingsOperations.h"

#include "device/commands/PerformanceCommands.h"
#include "platform/LanguageText.h"

namespace corvid {
namespace {

// Any id other than Chinese becomes English, including 0.
int OfferedLanguage(int language_id) { return language_id == kLanguageChinese ? kLanguageChinese : kLanguageEnglish; }

}  // namespace

OperationResult SetWakeUpMethod(DeviceSession& session, int32_t method) {
  // Validates the method before checking usability, so bad input is always kInvalid.
  if (method < kFirstWakeUpMethod || method > kLastWakeUpMethod) return Outcome(OperationStatus::kInvalid);
  if (auto unusable = UnusableSettings(session)) return *unusable;
  const int32_t mode = session.Link().ConnectionMode();
  // Calls the lower-level overload with the device set and store, which both stores and sends.
  const WakeUpOutcome outcome = SetWakeUpMethod(session.Devices(), session.Store(), mode, method);
  if (outcome.stored != ConfigWrite::kStored) {
    return Outcome(OperationStatus::kNotStored, L"the wake-up method could not be stored, nothing was sent: " +
                                                    DescribeStoreStatus(session.Store().LastFailure()));
  }
  // By cable the send outcome is passed on but the status stays kStoredOnly.
  if (mode == kModeCable) return {OperationStatus::kStoredOnly, outcome.sent, {}, {}};
  return ResultOfSend(session.Link().DevicePresent(), outcome.sent);
}

OperationResult RestoreFactorySettings(DeviceSession& session) {
  const Environment environment = session.Env();
  const SettingsFile settings = environment.Settings();
  std::wstring problem;
  const int language = OfferedLanguage(SystemDefaultLanguageId());
  // The session language changes before the file write, so it is current even if the file cannot
  // be written.
  session.SetLanguageId(language);
  if (!settings.WriteSettingString(L"exit_mode", L"0") || !settings.WriteLanguageId(language)) {
    problem = L"cannot write the settings file " + settings.Path() + L": the close behaviour and the language were not reset";
  }
  if (session.Link().SelectedRow() >= 0) {
    // Only done once a catalogue row is selected; otherwise there is no model database to reset.
    if (!session.Store().ResetDeviceDatabase(environment.data_folder, kDatabaseProductName)) {
      const StoreStatus failure = session.Store().LastFailure();
      if (!problem.empty()) problem += L"; ";
      problem += L"the settings database could not be reset: " +
                 DescribeStoreStatus(failure.Usable() ? session.Store().Status() : failure);
    }
    // The layout is reloaded whether or not the reset succeeded.
    session.ReloadSelectedLayout();
  }
  // The device task runs in every case, and file or database problems are attached to its result.
  OperationResult result = ResultOfTask(session.RunTask(WorkerTask::RestoreFactoryDefaults));
  result.storage_problem = problem;
  return result;
}

int ChooseLanguageAtStart(const SettingsFile& settings, int desktop_language) {
  const int stored = settings.ReadLanguageId();
  if (stored == kLanguageChinese || stored == kLanguageEnglish) return stored;
  // A value that names no language file of ours would leave every text empty; it is kept
  // as it is (another program may have written it) and the desktop's language is shown.
  if (stored != 0) return OfferedLanguage(desktop_language);
  const int language = OfferedLanguage(desktop_language);
  settings.WriteLanguageId(language);
  return language;
}

int LanguageForCommandLine(const SettingsFile& settings, int desktop_language) {
  // Reads the raw "LCID" setting and never writes, unlike ChooseLanguageAtStart.
  const int stored = settings.ReadSettingInt(L"LCID");
  if (stored == kLanguageChinese || stored == kLanguageEnglish) return stored;
  return OfferedLanguage(desktop_language);
}

void ChangeLanguage(DeviceSession& session, int language_id) {
  session.SetLanguageId(language_id);
  session.Env().Settings().WriteLanguageId(language_id);
}

}  // namespace corvid
