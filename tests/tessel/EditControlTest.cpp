// MEdit: the field opens the edit window on a press, takes every change as its title, and
// reports the end of an edit only when the text changed.

#include "ControlFixture.h"
#include "tessel/controls/MEdit.h"

namespace tessel_test {
namespace {

class EditControlTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    hwnd = Open(dialog);
    // The MEdit has id 7, spans 20..220 by 20..50 and has the title "abc". Every test clicks
    // inside this rectangle to open the editor.
    edit = static_cast<MEdit*>(dialog.GetPaintManager().CreateControl(&dialog, L"MEdit", 7, CRect(20, 20, 220, 50), L"abc", 1, 1));
    ASSERT_NE(edit, nullptr);
    Pump();
  }
  // Returns only the notes from id 7 and then clears the log, so each call sees just what happened
  // since the last one.
  std::vector<UINT> Codes() {
    std::vector<UINT> codes;
    for (const Note& n : From(dialog, 7)) codes.push_back(n.code);
    dialog.notes.clear();
    return codes;
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      // The character travels as the key event's second argument, so characters with no key of
      // their own, such as 名, can be typed too.
      backend->KeyDown(0xE7, ch);
      backend->KeyUp(0xE7);
    }
    Pump();
  }
  void ClickAt(int x, int y) {
    backend->MouseMove(hwnd, x, y);
    backend->Click(hwnd, x, y);
    Pump();
  }
  void Press(UINT vk) {
    backend->KeyDown(vk);
    backend->KeyUp(vk);
    Pump();
  }

  RecordingDialog dialog;
  HWND hwnd = nullptr;
  MEdit* edit = nullptr;
};

TEST_F(EditControlTest, ClickOpensTheEditorTypingReportsEachChangeEnterReportsTheEnd) {
  ClickAt(60, 35);
  // Code 30 sits between the press and the click: the editor is shown before the click is
  // reported.
  EXPECT_EQ(Codes(), (std::vector<UINT>{1, 30, 2})) << "press, shown, click";
  EXPECT_TRUE(edit->IsEditFocused());
  Type(L"d名");
  // One 26 for each typed character.
  EXPECT_EQ(Codes(), (std::vector<UINT>{26, 26}));
  EXPECT_EQ(edit->GetTitle(), L"abcd名") << "each change is the title at once";
  EXPECT_EQ(edit->GetEditText(), L"abcd名");
  Press(VK_RETURN);
  EXPECT_EQ(Codes(), (std::vector<UINT>{29}));
  EXPECT_FALSE(edit->IsEditFocused());
}

// Three ways of leaving an edit without changing the text. None of them may report the end (29),
// and each one closes the editor and leaves the title "abc". The same field is reused, and each
// case reopens it with a click.
TEST_F(EditControlTest, AnEditThatChangesNothingReportsNoEnd) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"untouched, Enter", [] {}, [this] { Press(VK_RETURN); }},
      {"typed and deleted again, Enter", [this] {
         Type(L"x");
         Press(VK_BACK);
       }, [this] { Press(VK_RETURN); }},
      {"untouched, click elsewhere", [] {}, [this] {
         ClickAt(300, 250);
       }},
  };
  for (const Case& c : cases) {
    ClickAt(60, 35);
    c.edit();
    c.leave();
    const std::vector<UINT> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 29u), 0) << c.name;
    EXPECT_FALSE(edit->IsEditFocused()) << c.name;
    EXPECT_EQ(edit->GetTitle(), L"abc") << c.name;
  }
}

TEST_F(EditControlTest, LimitNumberOnlyAndCharacterMessages) {
  edit->SetEditText(L"1");
  edit->SetLimitText(3);
  edit->EnableNumber(1);
  ClickAt(60, 35);
  Type(L"2x345");
  // After "1", the 2 and 3 are kept, x is not a digit, and 4 and 5 would pass the limit of 3.
  EXPECT_EQ(edit->GetEditText(), L"123");
  Press(VK_RETURN);
  edit->EnableCharMessage(0);
  ClickAt(60, 35);
  Type(L"9");
  Press(VK_BACK);
  // With character messages off, the typed 9 is dropped, but Backspace still deletes the 3.
  EXPECT_EQ(edit->GetEditText(), L"12") << "typing is dropped, keys still edit";
}

TEST_F(EditControlTest, ReadOnlyAndDisabledFieldsOpenNoEditor) {
  edit->EnableReadOnly(1);
  ClickAt(60, 35);
  EXPECT_FALSE(edit->IsEditFocused());
  // A read-only field still reports its press and click, but never shows the editor (no 30).
  EXPECT_EQ(Codes(), (std::vector<UINT>{1, 2}));
  edit->EnableReadOnly(0);
  edit->SetEnabled(0);
  ClickAt(60, 35);
  EXPECT_FALSE(edit->IsEditFocused());
  // A disabled field reports nothing at all.
  EXPECT_TRUE(Codes().empty());
}

TEST_F(EditControlTest, IconAreaReportsItsOwnPressAndRelease) {
  edit->SetIconRect(CRect(190, 20, 220, 50));
  ClickAt(205, 35);
  // A press in the icon rectangle reports 9 and 31 instead of the field's 1 and 2, and no editor
  // opens.
  EXPECT_EQ(Codes(), (std::vector<UINT>{9, 31}));
  EXPECT_FALSE(edit->IsEditFocused());
}

TEST_F(EditControlTest, RemovedWhileEditingLeavesNoEditorBehind) {
  ClickAt(60, 35);
  Type(L"z");
  dialog.notes.clear();
  dialog.GetPaintManager().RemoveControl(edit);
  Pump();
  // Removing the field while it is being edited gives the keyboard focus back to the dialog
  // window.
  EXPECT_EQ(Win::GetFocus(), hwnd) << "the keyboard is back with the dialog";
  Type(L"q");
  Press(VK_RETURN);
  // Typing and Enter after the removal produce no notes, so no editor is left behind acting for
  // the removed field.
  EXPECT_TRUE(dialog.notes.empty());
}

}  // namespace
}  // namespace tessel_test
