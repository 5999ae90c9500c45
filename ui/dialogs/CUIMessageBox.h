#pragma once
// The skinned message box, 380 x 200: a title, a wrapped message and one button (style 0,
// text 20) or two (style 4, texts 23 and 25). The first button ends it with 1, the second
// and the window manager's close with 2 (cancel).

#include <string>

#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"
#include "ui/dialogs/DialogTexts.h"

namespace corvid::ui {

inline constexpr int kOneButtonStyle = 0;
inline constexpr int kTwoButtonStyle = 4;

class CUIMessageBox final : public Tessel::MDialog {
 public:
  static constexpr int kWidth = 380, kHeight = 200;
  static constexpr UINT kTitle = 31, kMessage = 32, kFirstButton = 33, kSecondButton = 34;

  CUIMessageBox(std::wstring title, std::wstring message, int style, TextSource text);

  // Creates the window centred over `parent` (over the work area while the parent is
  // hidden or minimised). False when the window could not be made.
  bool Open(Tessel::MWindow* parent);

  int OnInitDialog() override;
  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect) override {}
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 private:
  std::wstring title_;
  std::wstring message_;
  int style_;
  TextSource text_;
};

// Shows the message box modally over `parent` and answers its result: 1 for the first
// button, 2 for the second (or a close from outside).
UINT ShowMessageBox(Tessel::MWindow* parent, const std::wstring& message, const std::wstring& title, int style,
                    const TextSource& text);

}  // namespace corvid::ui
