// The editing rules of the single-line editor, without any window: keys and characters in,
// text, caret and selection out.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tessel/window/EditModel.h"

namespace {

using Tessel::EditModel;
using R = EditModel::KeyResult;

// Keeps the clipboard in memory for the Tessel::TextClipboard interface: Get returns whatever Set
// stored last, so tests can seed the text before a paste and read it back after a copy or cut.
class MemoryClipboard : public Tessel::TextClipboard {
 public:
  std::wstring Get() override { return text; }
  void Set(const std::wstring& t) override { text = t; }
  std::wstring text;
};

// One step of a sequence: a key (with modifiers) or typed text.
struct Key {
  // Either a VK_ constant or an uppercase letter such as 'A', which OnKey takes as a shortcut when
  // control is set.
  Tessel::UINT vk;
  bool shift = false;
  bool control = false;
};
using Step = std::variant<Key, std::wstring>;

constexpr Tessel::UINT kLeft = Tessel::VK_LEFT, kRight = Tessel::VK_RIGHT, kHome = Tessel::VK_HOME,
                       kEnd = Tessel::VK_END, kBack = Tessel::VK_BACK, kDel = Tessel::VK_DELETE,
                       kIns = Tessel::VK_INSERT;

// One table row: the starting text, the steps, and the expected text, caret and anchor. The anchor
// is the fixed end of a selection, so caret equal to anchor means nothing is selected.
struct SequenceCase {
  const char* name;
  std::wstring start;
  std::vector<Step> steps;
  std::wstring text;
  size_t caret;
  size_t anchor;
  // Left empty, the clipboard is not checked (see the test loop), so only rows that copy or cut
  // need to give it.
  std::wstring clipboard = L"";
};

// Keys go to OnKey with the shared clipboard. Typed strings go to Type one wchar_t at a time, so
// where wchar_t is 16 bits a character outside the basic plane arrives as two calls.
void Apply(EditModel& model, MemoryClipboard& clipboard, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (const Key* key = std::get_if<Key>(&step)) {
      model.OnKey(key->vk, key->shift, key->control, clipboard);
    } else {
      for (wchar_t ch : std::get<std::wstring>(step)) model.Type(ch);
    }
  }
}

TEST(EditModel, KeySequencesGiveTextCaretAndSelection) {
  // Two traces. "typing replaces the selection": SetText leaves the caret at 4 in "abcd", two
  // shift+left steps move it to 2 with the anchor at 4, and typing "X" replaces "cd", giving "abX"
  // with both at 3. "control+insert copies, shift+insert pastes": Home, shift+right selects "a",
  // control+insert copies it, End moves to 2, shift+insert inserts "a", giving "aba" with the
  // caret at 3.
  const SequenceCase cases[] = {
      {"typing appends at the caret", L"", {L"abc"}, L"abc", 3, 3},
      {"home then type inserts in front", L"bc", {Key{kHome}, L"a"}, L"abc", 1, 1},
      {"left twice then type inserts inside", L"ac", {Key{kLeft}, L"b"}, L"abc", 2, 2},
      {"right stops at the end", L"ab", {Key{kRight}, Key{kRight}}, L"ab", 2, 2},
      {"left stops at the start", L"ab", {Key{kHome}, Key{kLeft}}, L"ab", 0, 0},
      {"backspace at the start does nothing", L"ab", {Key{kHome}, Key{kBack}}, L"ab", 0, 0},
      {"backspace removes before the caret", L"abc", {Key{kLeft}, Key{kBack}}, L"ac", 1, 1},
      {"delete removes after the caret", L"abc", {Key{kHome}, Key{kDel}}, L"bc", 0, 0},
      {"delete at the end does nothing", L"abc", {Key{kDel}}, L"abc", 3, 3},
      {"shift+left selects backwards", L"abcd", {Key{kLeft, true}, Key{kLeft, true}}, L"abcd", 2, 4},
      {"shift+home selects to the start", L"abcd", {Key{kLeft}, Key{kHome, true}}, L"abcd", 0, 3},
      {"shift+end from home selects all", L"abcd", {Key{kHome}, Key{kEnd, true}}, L"abcd", 4, 0},
      {"typing replaces the selection", L"abcd", {Key{kLeft, true}, Key{kLeft, true}, L"X"}, L"abX", 3, 3},
      {"backspace deletes only the selection", L"abcd", {Key{kHome}, Key{kRight, true}, Key{kBack}}, L"bcd", 0, 0},
      {"left collapses a selection to its start", L"abcd", {Key{kLeft, true}, Key{kLeft, true}, Key{kLeft}},
       L"abcd", 2, 2},
      {"right collapses a selection to its end", L"abcd", {Key{kHome}, Key{kRight, true}, Key{kRight}}, L"abcd", 1,
       1},
      {"control+left jumps a word", L"one two", {Key{kLeft, false, true}}, L"one two", 4, 4},
      {"control+backspace removes a word", L"one two", {Key{kBack, false, true}}, L"one ", 4, 4},
      {"control+a selects all", L"abc", {Key{'A', false, true}}, L"abc", 3, 0},
      {"control+c copies the selection", L"abc", {Key{'A', false, true}, Key{'C', false, true}}, L"abc", 3, 0,
       L"abc"},
      {"control+x cuts the selection", L"abcd", {Key{kLeft, true}, Key{kLeft, true}, Key{'X', false, true}},
       L"ab", 2, 2, L"cd"},
      {"cut then paste at home moves text", L"abcd",
       {Key{kLeft, true}, Key{'X', false, true}, Key{kHome}, Key{'V', false, true}}, L"dabc", 1, 1, L"d"},
      {"control+insert copies, shift+insert pastes", L"ab",
       {Key{kHome}, Key{kRight, true}, Key{kIns, false, true}, Key{kEnd}, Key{kIns, true}}, L"aba", 3, 3, L"a"},
      {"shift+delete cuts", L"ab", {Key{kLeft, true}, Key{kDel, true}}, L"a", 1, 1, L"b"},
      {"copy without a selection keeps the clipboard", L"ab", {Key{'C', false, true}}, L"ab", 2, 2, L"old"},
      {"control characters typed are no text", L"a", {std::wstring(L"\b\t\x1b\x7f")}, L"a", 1, 1},
      {"an emoji is one caret step", L"a\U0001F600b", {Key{kLeft}, Key{kLeft}, Key{kBack}}, L"\U0001F600b", 0, 0},
      {"CJK text types whole characters", L"", {std::wstring(L"名字"), Key{kLeft}, L"的"}, L"名的字", 2, 2},
  };
  // Each case gets a fresh model and clipboard. The clipboard is seeded with "old" so the
  // copy-without-selection row can show that it was left alone.
  for (const SequenceCase& c : cases) {
    EditModel model;
    model.SetText(c.start);
    MemoryClipboard clipboard;
    clipboard.text = L"old";
    Apply(model, clipboard, c.steps);
    EXPECT_EQ(model.GetText(), c.text) << c.name;
    EXPECT_EQ(model.GetCaret(), c.caret) << c.name;
    EXPECT_EQ(model.GetAnchor(), c.anchor) << c.name;
    if (!c.clipboard.empty()) {
      EXPECT_EQ(clipboard.text, c.clipboard) << c.name;
    }
  }
}

// Trace on "ab" with the caret at 2. Enter reports kEnter and changes nothing, left moves to 1,
// backspace removes "a", and Home moves to 0. A second backspace has nothing to remove, so it
// reports kHandled rather than kTextChanged. F1 is kIgnored. Paste from an empty clipboard is
// still kHandled, and the text stays "b".
TEST(EditModel, KeysReportWhatTheyDid) {
  EditModel model;
  model.SetText(L"ab");
  MemoryClipboard clipboard;
  EXPECT_EQ(model.OnKey(Tessel::VK_RETURN, false, false, clipboard), R::kEnter);
  EXPECT_EQ(model.OnKey(kLeft, false, false, clipboard), R::kHandled);
  EXPECT_EQ(model.OnKey(kBack, false, false, clipboard), R::kTextChanged);
  EXPECT_EQ(model.OnKey(kHome, false, false, clipboard), R::kHandled);
  EXPECT_EQ(model.OnKey(kBack, false, false, clipboard), R::kHandled) << "nothing to remove";
  EXPECT_EQ(model.OnKey(Tessel::VK_F1, false, false, clipboard), R::kIgnored);
  EXPECT_EQ(model.OnKey('V', false, true, clipboard), R::kHandled) << "an empty clipboard pastes nothing";
  EXPECT_EQ(model.GetText(), L"b");
}

// Insert returns whether the text changed, and a limit of 0 means no limit. Insert fills only the
// room left: "ab" with limit 5 takes three of "cdefg", giving "abcde". Two emoji with limit 3
// leave room for one more. A start text already over the limit is kept but takes no more.
TEST(EditModel, LimitStopsTypingAndCutsPastes) {
  struct Case {
    const char* name;
    std::wstring start;
    size_t limit;
    std::wstring input;
    bool changed;
    std::wstring text;
  };
  const Case cases[] = {
      {"room for all", L"ab", 5, L"cd", true, L"abcd"},
      {"a paste is cut to the room left", L"ab", 5, L"cdefg", true, L"abcde"},
      {"full: nothing goes in", L"abcde", 5, L"f", false, L"abcde"},
      {"limit counts code points, not bytes", L"\U0001F600\U0001F600", 3, L"\U0001F601\U0001F602", true,
       L"\U0001F600\U0001F600\U0001F601"},
      {"a text longer than the limit is kept", L"abcdef", 3, L"x", false, L"abcdef"},
      {"no limit", L"", 0, std::wstring(500, L'z'), true, std::wstring(500, L'z')},
  };
  for (const Case& c : cases) {
    EditModel model;
    model.SetText(c.start);
    model.SetLimit(c.limit);
    EXPECT_EQ(model.Insert(c.input), c.changed) << c.name;
    EXPECT_EQ(model.GetText(), c.text) << c.name;
  }
  // The limit is set before a text that fills it exactly. Shift+left selects "c", so typing "Z"
  // replaces one character and the length stays at 3.
  EditModel full;
  full.SetLimit(3);
  full.SetText(L"abc");
  MemoryClipboard clipboard;
  full.OnKey(kLeft, true, false, clipboard);
  EXPECT_TRUE(full.Type(L'Z')) << "a selection being replaced frees its room";
  EXPECT_EQ(full.GetText(), L"abZ");
}

// Every case starts from "5" with the caret at its end. An input holding any non-digit, including
// "-" and "٣", is refused whole. "42\r\nabc" is accepted as "42", so only the text before the line
// break is checked.
TEST(EditModel, DigitsOnlyRefusesOtherCharactersWhole) {
  struct Case {
    std::wstring input;
    bool changed;
    std::wstring text;
  };
  const Case cases[] = {
      {L"123", true, L"5123"}, {L"a", false, L"5"}, {L"12a", false, L"5"},
      {L"-1", false, L"5"},    {L"٣", false, L"5"}, {L"42\r\nabc", true, L"542"},
  };
  for (const Case& c : cases) {
    EditModel model;
    model.SetDigitsOnly(true);
    model.SetText(L"5");
    // Narrows each wchar_t to a char for the failure message only.
    EXPECT_EQ(model.Insert(c.input), c.changed) << std::string(c.input.begin(), c.input.end());
    EXPECT_EQ(model.GetText(), c.text);
  }
}

// A paste keeps the text up to the first line break and drops tab. A clipboard that starts with a
// line break pastes nothing, so the result is kHandled, not kTextChanged.
TEST(EditModel, PasteKeepsTheFirstLineWithoutControlCharacters) {
  EditModel model;
  MemoryClipboard clipboard;
  clipboard.text = L"first\tline\nsecond line";
  EXPECT_EQ(model.OnKey('V', false, true, clipboard), R::kTextChanged);
  EXPECT_EQ(model.GetText(), L"firstline");
  clipboard.text = L"\r\nonly later lines";
  EXPECT_EQ(model.OnKey('V', false, true, clipboard), R::kHandled);
  EXPECT_EQ(model.GetText(), L"firstline");
}

// MoveCaret clamps 99 to the length 5. Moving to 1 with extend keeps the anchor at 5 and selects
// "ello". SetText then clears the selection and puts the caret at the new end, 3.
TEST(EditModel, MoveCaretClampsAndExtends) {
  EditModel model;
  model.SetText(L"hello");
  model.MoveCaret(99, false);
  EXPECT_EQ(model.GetCaret(), 5u);
  model.MoveCaret(1, true);
  EXPECT_EQ(model.GetSelectedText(), L"ello");
  model.SetText(L"new");
  EXPECT_FALSE(model.HasSelection()) << "a new text starts without a selection";
  EXPECT_EQ(model.GetCaret(), 3u);
}

}  // namespace
