/*
 * Implements the single-line edit model on top of `text_`, `caret_` and `anchor_`. The selection
 * is the span between `anchor_` and `caret_` in either order, so `SelectionStart` and
 * `SelectionEnd` sort the two. Every text change goes through `Insert`, `EraseSelection` or the
 * Backspace/Delete branches of `OnKey`, and each leaves both positions inside the text. `OnKey`
 * reports through `KeyResult` whether the text changed or only the caret moved. Cut, copy and
 * paste use whatever `TextClipboard` the caller passes in.
 */
#include "tessel/window/EditModel.h"

#include <algorithm>

#include "tessel/window/WindowSystem.h"

namespace Tessel {
namespace {

// C0 controls, DEL and the C1 range 0x80–0x9F count as control characters. Tab (0x09) is one of
// them, so `Insert` drops a pasted tab even though `IsSpace` treats it as a word separator.
bool IsControlCharacter(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }
bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }
// Word separators for Control+arrow and Control+Backspace/Delete: space, tab and the ideographic
// space U+3000.
bool IsSpace(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == 0x3000; }

}  // namespace

std::wstring SystemClipboard::Get() { return Win::GetClipboardText(); }
void SystemClipboard::Set(const std::wstring& text) { Win::SetClipboardText(text); }

void EditModel::SetText(std::wstring text) {
  text_ = std::move(text);
  // Caret and anchor at the same place means nothing is selected.
  caret_ = anchor_ = text_.size();
}

std::wstring EditModel::GetSelectedText() const {
  // With no selection, start equals end and the result is an empty string.
  return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void EditModel::MoveCaret(size_t pos, bool extend) {
  // The clamp is what stops `VK_RIGHT`'s `caret_ + 1` at the end of the text.
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
}

void EditModel::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

// The return value lets `OnKey` tell `kTextChanged` from `kHandled`. Afterwards the caret sits
// where the selection began, which is where `Insert` puts its text.
bool EditModel::EraseSelection() {
  if (!HasSelection()) return false;
  const size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  caret_ = anchor_ = start;
  return true;
}

bool EditModel::Insert(std::wstring_view input) {
  std::wstring clean;
  for (wchar_t ch : input) {
    // This is a break, not a continue, so "ab\r\ncd" inserts "ab" and nothing after the line
    // break.
    if (ch == L'\r' || ch == L'\n') break;  // one line: a pasted paragraph keeps its first line
    if (IsControlCharacter(ch)) continue;
    // One non-digit refuses the whole input before anything has been changed.
    if (digitsOnly_ && !IsDigit(ch)) return false;
    clean += ch;
  }
  if (clean.empty()) return false;
  // `kept` is the length the text will have once the selection has been replaced, because the
  // selection is erased before inserting.
  const size_t kept = text_.size() - (SelectionEnd() - SelectionStart());
  if (limit_) {
    // Example: limit 5 and text "abcd" with "bc" selected gives kept 2 and room 3, so pasting
    // "wxyz" inserts "wxy". A text already at or over the limit leaves room 0, and the input is
    // refused.
    const size_t room = limit_ > kept ? limit_ - kept : 0;
    if (room == 0) return false;
    if (clean.size() > room) clean.resize(room);
  }
  EraseSelection();
  text_.insert(caret_, clean);
  caret_ = anchor_ = caret_ + clean.size();
  return true;
}

bool EditModel::Type(wchar_t ch) {
  // Characters such as Backspace (0x08) also arrive as `WM_CHAR`. They are refused here and
  // handled as keys by `OnKey`.
  if (IsControlCharacter(ch)) return false;
  return Insert(std::wstring_view(&ch, 1));
}

// Skips the spaces before `from`, then the word before them. In "ab cd", from 5 gives 3, and from
// 3 gives 0.
size_t EditModel::WordLeft(size_t from) const {
  while (from > 0 && IsSpace(text_[from - 1])) --from;
  while (from > 0 && !IsSpace(text_[from - 1])) --from;
  return from;
}

// Skips the rest of the current word, then the spaces after it, so it lands at the next word's
// start. In "ab cd", from 0 gives 3.
size_t EditModel::WordRight(size_t from) const {
  while (from < text_.size() && !IsSpace(text_[from])) ++from;
  while (from < text_.size() && IsSpace(text_[from])) ++from;
  return from;
}

EditModel::KeyResult EditModel::OnKey(UINT vk, bool shift, bool control, TextClipboard& clipboard) {
  using R = KeyResult;
  // Maps the bool from `EraseSelection` or `Insert` onto the result: text changed, or key consumed
  // with nothing changed.
  const auto changed = [](bool c) { return c ? R::kTextChanged : R::kHandled; };
  switch (vk) {
    case VK_LEFT:
      // Without Shift a selection collapses to its start rather than moving past it.
      if (HasSelection() && !shift && !control) MoveCaret(SelectionStart(), false);
      else MoveCaret(control ? WordLeft(caret_) : caret_ > 0 ? caret_ - 1 : 0, shift);
      return R::kHandled;
    case VK_RIGHT:
      // Mirrors `VK_LEFT`: without Shift or Control, a selection collapses to its end.
      if (HasSelection() && !shift && !control) MoveCaret(SelectionEnd(), false);
      else MoveCaret(control ? WordRight(caret_) : caret_ + 1, shift);
      return R::kHandled;
    case VK_HOME:
      MoveCaret(0, shift);
      return R::kHandled;
    case VK_END:
      MoveCaret(text_.size(), shift);
      return R::kHandled;
    case VK_BACK:
      if (EraseSelection()) return R::kTextChanged;
      if (caret_ == 0) return R::kHandled;
      {
        // `caret_ > 0` was checked above, so `caret_ - 1` cannot wrap. With Control the erase
        // reaches back to the start of the previous word.
        const size_t from = control ? WordLeft(caret_) : caret_ - 1;
        text_.erase(from, caret_ - from);
        caret_ = anchor_ = from;
      }
      return R::kTextChanged;
    case VK_DELETE:
      if (shift && !control) {  // Shift+Delete cuts
        if (HasSelection()) clipboard.Set(GetSelectedText());
        return changed(EraseSelection());
      }
      if (EraseSelection()) return R::kTextChanged;
      if (caret_ >= text_.size()) return R::kHandled;
      // With Control the erase runs to the start of the next word. The caret keeps its index
      // because the text after it moves in.
      text_.erase(caret_, (control ? WordRight(caret_) : caret_ + 1) - caret_);
      return R::kTextChanged;
    case VK_INSERT:
      if (control && !shift) {
        if (HasSelection()) clipboard.Set(GetSelectedText());
        return R::kHandled;
      }
      // Shift+Insert pastes. Any other Insert combination is left to the window.
      if (shift && !control) return changed(Insert(clipboard.Get()));
      return R::kIgnored;
    case VK_RETURN:
      return R::kEnter;
    default:
      break;
  }
  // The letter shortcuts need Control without Shift. For example, Control+Shift+A comes back as
  // `kIgnored`.
  if (!control || shift) return R::kIgnored;
  switch (vk) {
    case 'A':
      SelectAll();
      return R::kHandled;
    case 'C':
      if (HasSelection()) clipboard.Set(GetSelectedText());
      return R::kHandled;
    case 'X':
      if (HasSelection()) clipboard.Set(GetSelectedText());
      return changed(EraseSelection());
    case 'V':
      return changed(Insert(clipboard.Get()));
    default:
      return R::kIgnored;
  }
}

}  // namespace Tessel
