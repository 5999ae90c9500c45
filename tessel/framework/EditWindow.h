#pragma once
// The toolkit's own single-line edit window: a small popup laid over a field (an edit
// control, a list row, a delay in a record list) while its text is edited. It takes the
// keyboard when it opens, keeps the text in an EditModel, draws it with a caret and a
// selection, and ends on Enter (kept), on losing the keyboard (kept: a press elsewhere,
// another window activated) or on Escape (cancelled).
//
// Use:
//   m_editor.SetChangeHandler([this](const std::wstring& text) { ... });          // every edit
//   m_editor.SetEndHandler([this](const std::wstring& text, EditEnd how) { ... });  // once
//   m_editor.Open(ownerHwnd, rectInOwnerClient, L"text", style);
// The end handler runs last, after the window is hidden, so it may close, reopen or destroy
// the editor (and its owner). Destroying an open editor ends it without calling anything.

#include <pango/pango.h>

#include <functional>
#include <string>

#include "tessel/framework/MWindow.h"
#include "tessel/render/Fonts.h"
#include "tessel/window/EditModel.h"

namespace Tessel {

enum class EditEnd {
  kEnter,      // Enter pressed
  kFocusLost,  // the keyboard went elsewhere, or the owner ended the edit keeping the text
  kCancelled,  // Escape, or the owner ended the edit dropping the text
};

struct EditWindowStyle {
  Font font;
  Color textColour = 0xFFE6E6E6;
  Color background = 0xFF080808;
  Color selection = 0xFF2F65CA;
  size_t limit = 0;  // code points; 0: none
  bool digitsOnly = false;
  wchar_t passwordChar = 0;  // non-zero: every character is shown as this one
  bool typing = true;        // false: characters typed are dropped (keys still work)
};

class EditWindow : public MWindow {
 public:
  using ChangeHandler = std::function<void(const std::wstring& text)>;
  using EndHandler = std::function<void(const std::wstring& text, EditEnd how)>;

  EditWindow() = default;
  ~EditWindow() override;

  const wchar_t* GetWindowClassName() const override { return L"FSEditWindow"; }

  void SetChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }
  void SetEndHandler(EndHandler handler) { m_onEnd = std::move(handler); }

  // Shows the editor over `rect` (client coordinates of `owner`) holding `text`, caret after
  // the last character, with the keyboard. An editor that is open already ends first
  // (kFocusLost). False when the window cannot be made.
  bool Open(HWND owner, CRect rect, const std::wstring& text, const EditWindowStyle& style);
  // Ends an open edit from outside, reporting `how`.
  void End(EditEnd how);
  bool IsOpen() const { return m_open; }
  // Replaces the text of an open editor (caret at the end); no change is reported.
  void SetText(const std::wstring& text);
  std::wstring GetText() const { return m_model.GetText(); }
  const EditModel& GetModel() const { return m_model; }

  // The caret's x in client pixels (for tests and for placing an input method's window).
  int GetCaretX();

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  static constexpr int kPadding = 3;

 private:
  PangoLayout* MakeLayout();
  // Pixel x of position `index` in the unscrolled text, and the position nearest to a
  // client x.
  int TextX(PangoLayout* layout, size_t index) const;
  size_t IndexAt(int clientX);
  void KeepCaretVisible();
  void Paint();
  void AfterEdit(bool changed);
  std::wstring Shown() const;

  EditModel m_model;
  EditWindowStyle m_style;
  ChangeHandler m_onChange;
  EndHandler m_onEnd;
  PangoContext* m_context = nullptr;
  bool m_open = false;
  bool m_selecting = false;
  int m_scroll = 0;
};

}  // namespace Tessel
