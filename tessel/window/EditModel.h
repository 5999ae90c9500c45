#pragma once
// The editing model of the toolkit's single-line edit window: text, caret, selection, length
// limit and the digits-only rule, with the keys an edit field answers. It knows nothing of
// windows or pixels, so every editing rule can be exercised without a display; the edit
// window feeds it keys and characters and draws what it holds.
//
// Positions count code points (one wchar_t each), so an emoji or a CJK character is one step
// of the caret and one unit of the limit, and is never split.

#include <cstddef>
#include <string>
#include <string_view>

#include "tessel/base/WinTypes.h"

namespace Tessel {

// Where cut, copy and paste go. The edit window uses the system clipboard (Win's); tests
// may use their own.
class TextClipboard {
 public:
  virtual ~TextClipboard() = default;
  virtual std::wstring Get() = 0;
  virtual void Set(const std::wstring& text) = 0;
};

// The window system's clipboard (the X CLIPBOARD selection, or the headless one).
class SystemClipboard : public TextClipboard {
 public:
  std::wstring Get() override;
  void Set(const std::wstring& text) override;
};

class EditModel {
 public:
  // What a key did.
  enum class KeyResult {
    kIgnored,      // not an editing key (left to the window)
    kHandled,      // caret or selection moved, or the clipboard was written
    kTextChanged,  // the text is different now
    kEnter,        // Enter: the edit is over
  };

  // 0: no limit.
  void SetLimit(size_t limit) { limit_ = limit; }
  size_t GetLimit() const { return limit_; }
  void SetDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }
  bool IsDigitsOnly() const { return digitsOnly_; }

  // Replaces the text as given (an existing text longer than the limit is kept: the limit
  // only stops typing and pasting), caret after the last character, nothing selected.
  void SetText(std::wstring text);
  const std::wstring& GetText() const { return text_; }

  size_t GetCaret() const { return caret_; }
  size_t GetAnchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::wstring GetSelectedText() const;

  // Caret to `pos` (clamped to the text); with `extend` the selection grows from its anchor.
  void MoveCaret(size_t pos, bool extend);
  void SelectAll();

  // Typing or pasting: replaces the selection with `input` up to its first line break,
  // without control characters, cut to what the limit leaves room for. In digits-only mode
  // input holding anything but 0-9 is refused whole. True when the text changed.
  bool Insert(std::wstring_view input);
  // A character from the keyboard (WM_CHAR): control characters are keys, not text.
  bool Type(wchar_t ch);

  // A key press: arrows (Shift extends, Control moves by word), Home/End, Backspace/Delete,
  // Control+A/C/X/V, Control+Insert, Shift+Insert, Shift+Delete, Enter.
  KeyResult OnKey(UINT vk, bool shift, bool control, TextClipboard& clipboard);

 private:
  bool EraseSelection();
  size_t WordLeft(size_t from) const;
  size_t WordRight(size_t from) const;

  std::wstring text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t limit_ = 0;
  bool digitsOnly_ = false;
};

}  // namespace Tessel
