// DListBox and MListBox: item access with its failure values, mouse selection and its
// notifications, renaming a row in place, and lists that are empty, long or hold long texts.

#include "ControlFixture.h"
#include "tessel/controls/DListBox.h"
#include "tessel/controls/MListBox.h"
#include "tessel/controls/MScroll.h"

namespace tessel_test {
namespace {

// Control id of the list under test; every note read in this file is filtered by it.
constexpr UINT kList = 40;
// A row index of -1 as it appears in a note's unsigned field, used when a press hits no row.
constexpr UINT kMinusOne = static_cast<UINT>(-1);

class ListBoxTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    hwnd = Open(dialog);
    // A black background lets the drawing checks treat any non-zero pixel as ink from the list.
    dialog.GetPaintManager().SetBackColor(0x000000, 0x000000);
    list = static_cast<MListBox*>(dialog.CreateControl(L"MListBox", kList, CRect(10, 10, 210, 160)));
    ASSERT_NE(list, nullptr);
    // Without this, ShowEdit opens no editor, and the rename tests depend on it.
    list->EnableShowEdit(1);
    Pump();
  }
  void Fill(std::initializer_list<const wchar_t*> texts) {
    // Item data counts up from 100, so Fill({a, b, c}) gives data 100, 101, 102 (sum 303).
    long data = 100;
    for (const wchar_t* t : texts) list->AddString(t, data++, 0);
    Pump();
  }
  std::vector<Note> Notes() {
    // Clearing after the copy makes each call return only the notes raised since the previous
    // call.
    std::vector<Note> out = From(dialog, kList);
    dialog.notes.clear();
    return out;
  }
  void ClickAt(int x, int y, int button = 0) {
    backend->MouseMove(hwnd, x, y);
    backend->Click(hwnd, x, y, button);
    Pump();
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      // Each character travels as a key down with the fixed key code 0xE7 and the character
      // itself, so an open editor receives it as text.
      backend->KeyDown(0xE7, ch);
      backend->KeyUp(0xE7);
    }
    Pump();
  }
  void Press(UINT vk) {
    backend->KeyDown(vk);
    backend->KeyUp(vk);
    Pump();
  }
  // Selects row `row` and opens its editor.
  void Rename(int row) {
    list->SetCurSel(row);
    list->ShowEdit();
    Pump();
    // A fatal assertion here ends only this helper, not the calling test.
    ASSERT_EQ(list->GetEditIndex(), row);
  }

  RecordingDialog dialog;
  HWND hwnd = nullptr;
  MListBox* list = nullptr;
};

TEST_F(ListBoxTest, IndexArgumentsOutOfRangeAnswerTheFailureValueAndChangeNothing) {
  Fill({L"a", L"b", L"c"});
  list->SetCurSel(1);
  struct Case {
    const char* name;
    std::function<long()> call;
    long failure;
  };
  // Each call gets a bad index or an unknown value. The loop below checks that the call returns
  // its failure value and that the count, selection, texts and data are all unchanged.
  const Case cases[] = {
      {"InsertString(3)", [this] { return list->InsertString(3, L"x", 0, 0); }, -1},
      {"InsertString(-2)", [this] { return list->InsertString(-2, L"x", 0, 0); }, -1},
      {"DeleteItem(3)", [this] { return list->DeleteItem(3); }, 0},
      {"DeleteItem(-1)", [this] { return list->DeleteItem(-1); }, 0},
      {"ModifyItemString(-1)", [this] { return list->ModifyItemString(-1, L"x"); }, 0},
      {"ModifyItemString(3)", [this] { return list->ModifyItemString(3, L"x"); }, 0},
      {"SetItemData(3)", [this] { return list->SetItemData(3, 9); }, 0},
      {"GetItemData(-1)", [this] { return list->GetItemData(-1); }, 0},
      {"GetItemText(3) is empty", [this] { return static_cast<long>(list->GetItemText(3).size()); }, 0},
      {"GetItemRect(-1) is empty", [this] { return list->GetItemRect(-1).IsRectEmpty() ? 0L : 1L; }, 0},
      {"SetCurSel(3)", [this] { return list->SetCurSel(3); }, 0},
      {"SetCurSel(-2)", [this] { return list->SetCurSel(-2); }, 0},
      {"SetCurData(unknown)", [this] { return list->SetCurData(555); }, -1},
      {"FindString(unknown)", [this] { return list->FindString(L"zz"); }, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.failure) << c.name;
    EXPECT_EQ(list->GetItemCount(), 3) << c.name;
    EXPECT_EQ(list->GetCurSel(), 1) << c.name;
    EXPECT_EQ(list->GetItemText(0) + list->GetItemText(1) + list->GetItemText(2), L"abc") << c.name;
    // 100 + 101 + 102 from Fill; any write through a bad index would change the sum.
    EXPECT_EQ(list->GetItemData(0) + list->GetItemData(1) + list->GetItemData(2), 303) << c.name;
  }
  // Index 3 is one past the last row.
  list->SwapItem(0, 3);
  EXPECT_EQ(list->GetItemText(0), L"a") << "a swap with a bad index swaps nothing";
}

TEST_F(ListBoxTest, InsertingReturnsTheLastIndexAndDeletingClearsTheSelection) {
  Fill({L"a", L"b", L"c"});
  // With three rows, inserting at 0 gives four rows and returns 4 - 1 = 3, the same as an append
  // would.
  EXPECT_EQ(list->InsertString(0, L"first", 0, 7), 3) << "count - 1, not the index";
  EXPECT_EQ(list->GetItemText(0), L"first");
  // -1 appends: five rows, so the return is 4.
  EXPECT_EQ(list->InsertString(-1, L"last", 0, 8), 4);
  EXPECT_EQ(list->SetCurData(8), 4);
  EXPECT_EQ(list->GetCurData(), 8);
  // Deleting the selected row 4 leaves nothing selected, and GetCurData then falls back to 0.
  EXPECT_EQ(list->DeleteItem(4), 1);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetCurData(), 0);
  // Rows are first, a, b, c before the swap and a, first, b, c after it.
  list->SwapItem(0, 1);
  EXPECT_EQ(list->GetItemText(0), L"a");
  // Rows are 30 pixels tall from the list's top at 10: row 1 spans 40 to 70 across the full width.
  EXPECT_EQ(list->GetItemRect(1), CRect(10, 40, 210, 70));
}

TEST_F(ListBoxTest, AnEmptyListAnswersEveryReaderSafely) {
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetCurData(), 0);
  // SetCurSel gives 0 on an empty list, the same failure value as an out-of-range index.
  EXPECT_EQ(list->SetCurSel(0), 0);
  EXPECT_EQ(list->InsertString(0, L"x", 0, 0), -1) << "only -1 appends to an empty list";
  list->ShowEdit();
  EXPECT_EQ(list->GetEditIndex(), -1) << "nothing selected, nothing to rename";
  ClickAt(50, 50);
  // (50, 50) lies inside the list but there are no rows, so the one note carries row -1.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kList, 1, kMinusOne, 0}})) << "a press on no row selects none";
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible());
}

TEST_F(ListBoxTest, MouseSelectsRowsAndReportsThem) {
  Fill({L"a", L"b", L"c"});
  // (45 - 10) / 30 = 1.
  ClickAt(50, 45);  // row 1
  // One click gives two notes for row 1. The test then reads the first code as a press.
  EXPECT_EQ(Notes(), (std::vector<Note>{{kList, 1, 1, 0}, {kList, 2, 1, 0}}));
  EXPECT_EQ(list->GetCurSel(), 1);
  // (130 - 10) / 30 = 4, past the three rows; button 1 is the right button.
  ClickAt(50, 130, 1);  // right click below the last row
  EXPECT_EQ(Notes(), (std::vector<Note>{{kList, 5, kMinusOne, 0}}));
  EXPECT_EQ(list->GetCurSel(), -1);
  ClickAt(50, 75);
  // The clock moves only a little between the two presses, so they pair up as a double click on
  // row 2 at y 75.
  backend->AdvanceClock(100);
  ClickAt(50, 75);
  const std::vector<Note> notes = Notes();
  EXPECT_NE(std::find(notes.begin(), notes.end(), Note{kList, 3, 2, 0}), notes.end())
      << "MListBox reports a double click on a row";
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.code == 1; }), 1)
      << "and does not count it as a second press";
}

TEST_F(ListBoxTest, RenamingARowReportsOnlyAChangedName) {
  // Each case renames row 1 ("beta"); row 0 is there so that deleting it can shift the edited row.
  Fill({L"alpha", L"beta"});
  struct Case {
    const char* name;
    std::function<void()> edit;
    const wchar_t* result;
    bool reported;
  };
  const Case cases[] = {
      {"typed and Enter", [this] {
         Type(L"2");
         Press(VK_RETURN);
       }, L"beta2", true},
      {"untouched and Enter", [this] { Press(VK_RETURN); }, L"beta", false},
      {"typed, then a click elsewhere in the window", [this] {
         // A character outside ASCII checks that the editor keeps wide characters.
         Type(L"名");
         // (300, 250) lies outside the list's 10..210 by 10..160 area and ends the edit the same
         // way Enter does.
         ClickAt(300, 250);
       }, L"beta名", true},
      {"typed and Escape", [this] {
         Type(L"x");
         Press(VK_ESCAPE);
       }, L"beta", false},
      {"typed, then the row deleted", [this] {
         Type(L"x");
         // Deleting row 0 moves the edited row. The expectation is that the edit closes and its
         // typed text is dropped.
         list->DeleteItem(0);
         // Putting "alpha" back at row 0 returns "beta" to row 1 for the checks and for the next
         // case.
         list->InsertString(0, L"alpha", 0, 100);
       }, L"beta", false},
  };
  for (const Case& c : cases) {
    // Earlier cases may have renamed the row, so each case starts again from "beta".
    list->ModifyItemString(1, L"beta");
    dialog.notes.clear();
    Rename(1);
    c.edit();
    EXPECT_EQ(list->GetItemText(1), c.result) << c.name;
    EXPECT_EQ(list->GetEditIndex(), -1) << c.name;
    const std::vector<Note> notes = Notes();
    // The exact note a changed name produces for this edit; the unchanged and cancelled cases must
    // not raise it.
    const bool reported = std::find(notes.begin(), notes.end(), Note{kList, 29, 0, 1}) != notes.end();
    EXPECT_EQ(reported, c.reported) << c.name;
  }
}

TEST_F(ListBoxTest, APressOnAnotherRowEndsTheRenameFirst) {
  Fill({L"alpha", L"beta", L"gamma"});
  Rename(0);
  Type(L"!");
  ClickAt(50, 75);  // row 2
  EXPECT_EQ(list->GetItemText(0), L"alpha!");
  const std::vector<Note> notes = Notes();
  ASSERT_GE(notes.size(), 2u);
  // The rename is reported before the press that ended it.
  EXPECT_EQ(notes[0], (Note{kList, 29, 0, 0}));
  EXPECT_EQ(notes[1], (Note{kList, 1, 2, 0}));
  EXPECT_EQ(list->GetCurSel(), 2);
}

TEST_F(ListBoxTest, ListRemovedWhileRenamingLeavesNothingBehind) {
  Fill({L"alpha"});
  Rename(0);
  HWND editor = list->GetEditWindow()->GetSafeHwnd();
  // The list is removed while its editor is open; the editor window must go with it, and focus
  // must return to the dialog.
  dialog.GetPaintManager().RemoveControl(list);
  Pump();
  EXPECT_FALSE(Win::IsWindow(editor));
  EXPECT_EQ(Win::GetFocus(), hwnd);
  // With the list gone, typing and Enter must reach no editor and raise no note.
  Type(L"x");
  Press(VK_RETURN);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ListBoxTest, TenThousandItemsScrollByTheWheelAndHitTheScrolledRow) {
  // Each item's data is its index.
  for (int i = 0; i < 10000; ++i) list->AddString((L"item " + std::to_wstring(i)).c_str(), i, 0);
  Pump();
  EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
  for (int notch = 0; notch < 10; ++notch) {
    backend->MouseMove(hwnd, 50, 50);
    // -120 is one wheel notch downward; the pointer stays inside the list so the list receives it.
    backend->Wheel(hwnd, 50, 50, -120);
    Pump();
  }
  const int offset = list->GetScrollOffset().cy;
  EXPECT_GT(offset, 200) << "ten notches move about ten rows";
  EXPECT_LT(offset, 400);
  ClickAt(50, 20);
  // y 20 in the window is 20 - 10 + offset in the content. With an offset of 300 that is 310 / 30
  // = row 10.
  const int expected = (offset + 10) / 30;
  EXPECT_EQ(list->GetCurSel(), expected) << "a press hits the row shown there";
  // Emptying the list must hide the bar and reset the scroll to the top.
  list->DeleteAllItems();
  Pump();
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible());
  EXPECT_EQ(list->GetScrollOffset().cy, 0);
}

TEST_F(ListBoxTest, LongTextsStopBeforeTheRightMargin) {
  // 400 wide characters reach far past the 200-pixel row.
  list->AddString(std::wstring(400, L'W').c_str(), 0);
  Pump();
  Repaint(hwnd);
  bool inked = false;
  for (int y = 10; y < 40; ++y)
    for (int x = 40; x < 180; ++x) inked |= Rgb(hwnd, x, y) != 0;
  EXPECT_TRUE(inked) << "the text is drawn";
  for (int y = 10; y < 40; ++y)
    for (int x = 181; x < 210; ++x) ASSERT_EQ(Rgb(hwnd, x, y), 0u) << "ink at " << x << "," << y;
}

TEST_F(ListBoxTest, TheFactoriesKnowTheirLists) {
  // The dialog's factory makes no DListBox, but a panel's factory makes both kinds.
  EXPECT_EQ(dialog.CreateControl(L"DListBox", 41, CRect(0, 0, 10, 10)), nullptr) << "DListBox: panels only";
  MPanel* panel = AddPanel(dialog, 50, CRect(220, 10, 390, 200));
  EXPECT_NE(panel->CreateControl(L"DListBox", 42, CRect(220, 10, 390, 200), nullptr, 1, 1), nullptr);
  EXPECT_NE(panel->CreateControl(L"MListBox", 43, CRect(220, 10, 390, 200), nullptr, 1, 1), nullptr);
}

}  // namespace
}  // namespace tessel_test
