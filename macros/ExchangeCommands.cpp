/*
 * Runs the page-level import and export commands. Each command checks its selection where it needs
 * one, asks the FileChooser for an .xml path, and passes that path to the ExchangeFiles functions.
 * It then turns their result into an ExchangeOutcome for the page to act on. A cancelled dialog
 * gives a default outcome, so nothing is shown and nothing changes. Failures become a message box
 * under the shared notice caption.
 */
#include "macros/ExchangeCommands.h"

#include "platform/filechooser/FileChooser.h"

namespace corvid {
namespace {

// Every command uses the same pattern; only the direction and the filter label differ.
FileChoice Choice(bool save, const wchar_t* filter, unsigned long parent_window) {
  FileChoice choice;
  choice.save = save;
  choice.filter_name = filter;
  choice.pattern = L"*.xml";
  choice.parent_window = parent_window;
  return choice;
}

// Used both for refusals before the dialog and for failed writes or imports; done stays false and
// no macros are carried.
ExchangeOutcome Message(int text) { return {false, text, kExchangeNoticeCaption, {}, false}; }

ExchangeOutcome Written(bool written) { return written ? ExchangeOutcome{true, 0, 0, {}, false} : Message(kFileNotSavedText); }

// A file that is gone by now was never chosen in a dialog: nothing to say. Anything else that
// could not be stored is said, and changed nothing.
ExchangeOutcome Imported(const ImportResult& result) {
  if (result.read == ExchangeReadStatus::kMissing) return {};
  if (!result.ok()) return Message(kFileNotImportedText);
  // send_assignments depends only on assignments > 0. ImportProfile checks no selection, so with
  // current_profile 0, or no matching buttons, an import only adds macros.
  return {true, 0, 0, result.macros, result.assignments > 0};
}

}  // namespace

ExchangeOutcome ExportProfile(SettingsStore& store, FileChooser& chooser, int32_t selected_profile,
                              const std::wstring& shown_name, unsigned long parent_window) {
  if (selected_profile <= 0) return Message(kSelectProfileFirstText);
  const auto path = chooser.Choose(Choice(true, L"Profile (*.xml)", parent_window));
  if (!path) return {};
  return Written(ExportProfileFile(store, selected_profile, shown_name, *path));
}

ExchangeOutcome ImportProfile(SettingsStore& store, FileChooser& chooser, int32_t current_profile,
                              std::span<const int32_t> button_codes, unsigned long parent_window) {
  const auto path = chooser.Choose(Choice(false, L"Profile (*.xml)", parent_window));
  if (!path) return {};
  return Imported(ImportProfileFile(store, *path, current_profile, button_codes));
}

ExchangeOutcome ExportMacro(SettingsStore& store, FileChooser& chooser, int32_t selected_macro,
                            unsigned long parent_window) {
  if (selected_macro <= 0) return Message(kSelectMacroFirstText);
  const auto path = chooser.Choose(Choice(true, L"Macro (*.xml)", parent_window));
  if (!path) return {};
  return Written(ExportMacroFile(store, selected_macro, *path));
}

ExchangeOutcome ImportMacro(SettingsStore& store, FileChooser& chooser, unsigned long parent_window) {
  const auto path = chooser.Choose(Choice(false, L"Macros (*.xml)", parent_window));
  if (!path) return {};
  return Imported(ImportMacroFile(store, *path));
}

}  // namespace corvid
