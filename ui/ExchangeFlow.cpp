/*
 * Runs the import and export commands against a PageHost. Each export first checks that there is
 * something to export. Every command asks the host for a path in an xml file dialog, calls the
 * core exchange function on the session, and reports a failure in a one-button notice. A cancelled
 * dialog returns false or an empty list without any message. After a profile import, the host
 * reloads the pages the file changed.
 */
#include "ui/ExchangeFlow.h"

#include "core/DeviceSession.h"
#include "core/MacroOperations.h"
#include "macros/ExchangeCommands.h"
#include "platform/filechooser/FileChooser.h"
#include "ui/dialogs/CUIMessageBox.h"

namespace corvid::ui {
namespace {

// The title is read in the host's current language, and every dialog filters on *.xml whatever
// filter name is shown.
FileChoice Choice(bool save, int title, const wchar_t* filter, const std::wstring& suggested, PageHost& host) {
  FileChoice choice;
  choice.save = save;
  choice.title = host.Text(title);
  choice.filter_name = filter;
  choice.pattern = L"*.xml";
  choice.suggested_name = suggested;
  return choice;
}

void Notice(PageHost& host, int text) { host.ShowMessage(text, kExchangeNoticeCaption, kOneButtonStyle); }

// A file gone by the time it is read was not chosen in a dialog: nothing to say.
bool ReportImport(PageHost& host, const ExchangeFileResult& result) {
  if (result.file_ok) return true;
  if (result.read != ExchangeReadStatus::kMissing) Notice(host, kFileNotImportedText);
  return false;
}

bool ReportExport(PageHost& host, const ExchangeFileResult& result) {
  if (!result.file_ok) Notice(host, kFileNotSavedText);
  return result.file_ok;
}

// Button texts of the page: 26 import, 27 export.
constexpr int kImportTitle = 26, kExportTitle = 27;

}  // namespace

bool ExportMacroCommand(PageHost& host, int32_t selected_macro) {
  // A non-positive id and an id ReadMacro cannot find are treated alike: both give the
  // select-a-macro notice.
  const auto macro = selected_macro > 0 ? ReadMacro(host.Session(), selected_macro) : std::nullopt;
  if (!macro) {
    Notice(host, kSelectMacroFirstText);
    return false;
  }
  // The suggested file name is the macro's shown name followed by .xml.
  const auto path = host.ChooseFile(Choice(true, kExportTitle, L"Macro (*.xml)", macro->shown_name + L".xml", host));
  if (!path) return false;
  return ReportExport(host, ExportMacroFile(host.Session(), selected_macro, *path));
}

std::vector<ImportedMacro> ImportMacroCommand(PageHost& host) {
  const auto path = host.ChooseFile(Choice(false, kImportTitle, L"Macros (*.xml)", {}, host));
  if (!path) return {};
  const ExchangeFileResult result = ImportMacroFile(host.Session(), *path);
  if (!ReportImport(host, result)) return {};
  return result.macros;
}

bool ExportProfileCommand(PageHost& host) {
  if (host.Session().CurrentProfile() <= 0) {
    Notice(host, kSelectProfileFirstText);
    return false;
  }
  const auto path = host.ChooseFile(Choice(true, kExportTitle, L"Profile (*.xml)", {}, host));
  if (!path) return false;
  return ReportExport(host, ExportProfileFile(host.Session(), *path));
}

bool ImportProfileCommand(PageHost& host) {
  const auto path = host.ChooseFile(Choice(false, kImportTitle, L"Profile (*.xml)", {}, host));
  if (!path) return false;
  const ExchangeFileResult result = ImportProfileFile(host.Session(), *path);
  if (!ReportImport(host, result)) return false;
  // Only an import that assigned buttons reloads the button page. The wait dialog opens only when
  // sending them was queued, since an unqueued send has no task end to wait for.
  if (result.assignments > 0) {
    host.ReloadPage(PageReload::kButtonPage);
    if (result.sent.status == OperationStatus::kQueued) host.WaitForTask(static_cast<int32_t>(WorkerTask::DownloadAllButtons));
  }
  if (!result.macros.empty()) host.ReloadPage(PageReload::kMacroList);
  return true;
}

}  // namespace corvid::ui
