#pragma once
// The program's own file dialog, for desktops with neither a file-chooser portal nor zenity or
// kdialog: 480 x 180, the dialog's title, one field for the path (a save suggests a name in the
// home folder) and two buttons, OK (text 23) and cancel (text 25). An empty path is a cancel.

#include <optional>
#include <string>

#include "platform/filechooser/FileChooser.h"
#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"
#include "ui/dialogs/DialogTexts.h"

namespace corvid::ui {

class PathDlg final : public Tessel::MDialog {
 public:
  static constexpr int kWidth = 480, kHeight = 180;
  static constexpr UINT kHeading = 31, kPathField = 32, kOk = 33, kCancel = 34;

  PathDlg(FileChoice choice, TextSource text) : choice_(std::move(choice)), text_(std::move(text)) {}

  bool Open(Tessel::MWindow* parent);
  // The path typed when the dialog ended by OK.
  const std::optional<std::wstring>& Chosen() const { return chosen_; }

  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect) override {}
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 private:
  FileChoice choice_;
  TextSource text_;
  std::optional<std::wstring> chosen_;
};

// Asks modally over `parent`; nothing when cancelled.
std::optional<std::wstring> AskForPath(Tessel::MWindow* parent, const FileChoice& choice, const TextSource& text);

}  // namespace corvid::ui
