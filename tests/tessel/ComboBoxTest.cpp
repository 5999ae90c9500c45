// The combo box and its popup list: item operations and their failure answers, the popup's
// place and height, choosing a row, every way the popup closes without a choice (also in the
// middle of a click), a combo box removed while its popup is open, empty lists, long texts.

#include "ControlFixture.h"
#include "tessel/controls/CComboBoxList.h"
#include "tessel/controls/CComboBoxWnd.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MScroll.h"

namespace tessel_test {
namespace {

// The id of the fixture's combo box; ComboNotes filters the dialog's notes by it.
constexpr UINT kCombo = 30;
// The field at (20, 40) 200 x 34 in a dialog at (100, 100).
const CRect kField(20, 40, 220, 74);

// Sets up a black dialog with one skinned combo box that draws white text. ASSERT_TRUE in SetUp
// skips the test body when the control is not created.
class ComboBoxTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteStrip("img_combobox.png", 4, 120, 34);
    h = Open(dialog);
    dialog.GetPaintManager().SetBackColor(0x000000, 0x000000);
    combo = static_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", kCombo, kField));
    ASSERT_TRUE(combo);
    combo->SetImage(L"img_combobox.png", 4);
    combo->SetTextColor(0xFFFFFFFF);
  }
  // Item i gets data 100 + i, so data 102 belongs to the item added third.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
  }
  // Clicks the field; returns the popup window (null when none opened).
  HWND OpenPopup() {
    // (100, 57) is the middle of kField, which spans x 20 to 220 and y 40 to 74.
    backend->MouseMove(h, 100, 57);
    backend->Click(h, 100, 57);
    Pump();
    CComboBoxWnd* popup = combo->GetPopup();
    return popup ? popup->GetSafeHwnd() : nullptr;
  }
  // A point in the middle of visible row `row` of the popup, in its client coordinates.
  static POINT RowPoint(int row) { return {100, CComboBoxWnd::kInsetY + row * 30 + 15}; }
  void ClickRow(HWND popup, int row) {
    const POINT p = RowPoint(row);
    backend->MouseMove(popup, p.x, p.y);
    backend->Click(popup, p.x, p.y);
    Pump();
  }
  std::vector<Note> ComboNotes() const { return From(dialog, kCombo); }

  RecordingDialog dialog;
  HWND h = nullptr;
  MComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, IndexesOutOfRangeAnswerTheirFailureValueAndChangeNothing) {
  Fill(3);
  ASSERT_EQ(combo->SetCurSel(1), 1);
  const struct {
    const char* what;
    std::function<long(MComboBox&)> call;
    long expected;
  } cases[] = {
      {"InsertItem(-2)", [](MComboBox& c) { return c.InsertItem(-2, L"x"); }, -1},
      {"InsertItem(count)", [](MComboBox& c) { return c.InsertItem(3, L"x"); }, -1},
      {"SetItemText(-1)", [](MComboBox& c) { return c.SetItemText(-1, L"x"); }, 0},
      {"SetItemText(count)", [](MComboBox& c) { return c.SetItemText(3, L"x"); }, 0},
      {"SetItemData(count)", [](MComboBox& c) { return c.SetItemData(3, 7); }, 0},
      {"GetItemData(-1)", [](MComboBox& c) { return c.GetItemData(-1); }, 0},
      {"SetCurSel(-2)", [](MComboBox& c) { return c.SetCurSel(-2); }, 0},
      {"SetCurSel(count)", [](MComboBox& c) { return c.SetCurSel(3); }, 0},
      {"DeleteItem(-1)", [](MComboBox& c) { return c.DeleteItem(-1); }, 0},
      {"DeleteItem(count)", [](MComboBox& c) { return c.DeleteItem(3); }, 0},
      {"SelectData(absent)", [](MComboBox& c) { return c.SelectData(999); }, 0},
      {"FindData(absent)", [](MComboBox& c) { return c.FindData(999); }, -1},
  };
  // After each refused call, the test checks that the count, the selection, the title and every
  // text and data are exactly as they were.
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(*combo), c.expected) << c.what;
    EXPECT_EQ(combo->GetCount(), 3) << c.what;
    EXPECT_EQ(combo->GetCurSel(), 1) << c.what;
    EXPECT_EQ(combo->GetTitle(), L"Item 1") << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(combo->GetItemText(i), L"Item " + std::to_wstring(i)) << c.what;
      EXPECT_EQ(combo->GetItemData(i), 100 + i) << c.what;
    }
  }
  // Failed calls send no notes either.
  EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(ComboBoxTest, ItemOperationsKeepTheirAnswersAndTheSelectionsTitle) {
  Fill(3);
  // With 3 items, inserting makes 4 and the answer is 3: the answer is the new count minus one,
  // whatever the index.
  EXPECT_EQ(combo->InsertItem(0, L"Front", 7), 3) << "count - 1, not the index";
  EXPECT_EQ(combo->GetItemText(0), L"Front");
  // An index of -1 appends: the count is now 5, so the answer is 4.
  EXPECT_EQ(combo->InsertItem(-1, L"Back", 7), 4);
  // Data 7 is now at index 0 and at index 4, and SelectData picks index 0.
  EXPECT_EQ(combo->SelectData(7), 1);
  EXPECT_EQ(combo->GetCurSel(), 0) << "data present twice selects the first";
  EXPECT_EQ(combo->GetTitle(), L"Front");
  EXPECT_EQ(combo->SetItemText(0, L"Renamed"), 1);
  EXPECT_EQ(combo->GetTitle(), L"Renamed") << "the selected item's new text is the title";
  EXPECT_EQ(combo->SetItemText(2, L"Other"), 1);
  EXPECT_EQ(combo->GetTitle(), L"Renamed");
  // -1 is accepted, unlike -2: it clears the selection, which empties the title and makes
  // GetCurData answer 0.
  EXPECT_EQ(combo->SetCurSel(-1), 1);
  EXPECT_EQ(combo->GetTitle(), L"");
  EXPECT_EQ(combo->GetCurData(), 0);
  EXPECT_EQ(combo->DelAllItems(), 1);
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_TRUE(dialog.notes.empty()) << "only a choice in the popup is reported";
}

TEST_F(ComboBoxTest, ASelectionLeftStaleByDeleteItemIsReadAgainstTheListAsItIs) {
  Fill(3);
  combo->SetCurSel(2);
  ASSERT_EQ(combo->DeleteItem(2), 1);
  EXPECT_EQ(combo->GetCurSel(), 2) << "DeleteItem does not move the selection";
  // Selected index 2 is now past the two items that remain, so GetCurData answers 0.
  EXPECT_EQ(combo->GetCurData(), 0);
  Repaint(h);  // drawing with the stale index is harmless too
  combo->SetCurSel(0);
  ASSERT_EQ(combo->DeleteItem(0), 1);
  // Item 0 is deleted while index 0 is selected, so "Item 1" (data 101) moves into index 0 and is
  // read from there.
  EXPECT_EQ(combo->GetCurData(), 101) << "the item now at the selected index";
}

TEST_F(ComboBoxTest, ThePopupOpensBelowTheFieldWithOneRowPerItemUpToFive) {
  const struct {
    int count, height;
    bool scrollBar;
  } cases[] = {{0, 12, false}, {1, 42, false}, {4, 132, false}, {5, 162, false}, {8, 162, true}};
  for (const auto& c : cases) {
    combo->DelAllItems();
    Fill(c.count);
    // Height is 12 + 30 x min(count, 5). For 4 items: 12 + 120 = 132. For 8 items it is capped at
    // 162, and a scroll bar appears.
    EXPECT_EQ(MComboBox::PopupHeight(c.count), c.height) << c.count;
    HWND popup = OpenPopup();
    ASSERT_TRUE(popup) << c.count;
    const RECT r = backend->SurfaceOf(popup).rect;
    // The popup is placed in screen coordinates. Left: dialog 100 + field 20 = 120. Top: 100 + 74
    // + 2 = 176, two pixels below the field.
    EXPECT_EQ(r.left, 100 + kField.left) << c.count;
    EXPECT_EQ(r.top, 100 + kField.bottom + 2) << c.count;
    EXPECT_EQ(r.right - r.left, kField.Width()) << c.count;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.count;
    EXPECT_EQ(Win::GetActiveWindow(), popup) << c.count;
    CComboBoxList* list = combo->GetPopup()->GetList();
    ASSERT_TRUE(list);
    // The list sits 3 px in from each side and 6 px in from top and bottom. With one item that is
    // 6 to 36, exactly one 30 px row.
    EXPECT_EQ(list->GetRect(), CRect(3, 6, kField.Width() - 3, c.height - 6)) << c.count;
    EXPECT_EQ(list->GetCount(), c.count);
    EXPECT_EQ(list->GetScrollVertical()->IsVisible() != 0, c.scrollBar) << c.count;
    EXPECT_EQ(combo->GetShownState(), 2) << "an open list shows the field pressed";
    // Escape closes this round's popup, so the next round starts closed.
    backend->KeyDown(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Win::IsWindow(popup)) << c.count;
  }
}

TEST_F(ComboBoxTest, ChoosingARowSelectsItReportsItOnceAndClosesThePopup) {
  Fill(3);
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(Rgb(h, 100, 57), kFrameColours[2] & 0xFFFFFF) << "the open field shows frame 2";
  ClickRow(popup, 1);
  // The choice is reported once: code 2, with the row index 1 in the third field.
  EXPECT_EQ(ComboNotes(), (std::vector<Note>{{kCombo, 2, 1, 0}}));
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetTitle(), L"Item 1");
  EXPECT_FALSE(Win::IsWindow(popup));
  EXPECT_FALSE(combo->IsOpen());
  // Closing the popup gives activation back to the owner dialog.
  EXPECT_EQ(Win::GetActiveWindow(), h);
  backend->MouseMove(h, 300, 250);
  Pump();
  // (30, 50) is inside the field, which is neither open nor hovered now.
  EXPECT_EQ(Rgb(h, 30, 50), kFrameColours[0] & 0xFFFFFF) << "closed and not hovered: frame 0 again";
}

TEST_F(ComboBoxTest, ThePopupClosesWithoutAChoiceOnEachWayOut) {
  enum Way { kEscape, kPressOutside, kAnotherWindow, kActivationLostMidClick, kReleaseAfterPressElsewhere };
  const struct {
    Way way;
    const char* what;
  } cases[] = {{kEscape, "Escape"},
               {kPressOutside, "a press on the owner"},
               {kAnotherWindow, "another window activated"},
               {kActivationLostMidClick, "activation lost between press and release on a row"},
               {kReleaseAfterPressElsewhere, "a release on a row after a press outside the list"}};
  for (const auto& c : cases) {
    // A second dialog is opened on each round, so the "another window" cases have a window to
    // bring forward.
    RecordingDialog other;
    Open(other, CRect(900, 100, 1000, 200));
    combo->DelAllItems();
    Fill(4);
    // Selection 3 is set beforehand, so any way out that chose a row would show up in GetCurSel.
    combo->SetCurSel(3);
    dialog.notes.clear();
    HWND popup = OpenPopup();
    ASSERT_TRUE(popup) << c.what;
    const POINT row = RowPoint(1);
    switch (c.way) {
      case kEscape:
        backend->KeyDown(VK_ESCAPE);
        backend->KeyUp(VK_ESCAPE);
        break;
      case kPressOutside:
        backend->MouseMove(h, 350, 250);
        backend->Click(h, 350, 250);
        break;
      case kAnotherWindow:
        other.BringToTop();
        break;
      case kActivationLostMidClick:
        backend->MouseMove(popup, row.x, row.y);
        backend->MouseDown(popup, row.x, row.y);
        Pump();
        other.BringToTop();
        Pump();
        backend->MouseUp(popup, row.x, row.y);
        break;
      case kReleaseAfterPressElsewhere:
        // The frame around the list (inside the popup, outside the list) takes the press.
        backend->MouseMove(popup, 1, 1);
        backend->MouseDown(popup, 1, 1);
        backend->MouseMove(popup, row.x, row.y);
        backend->MouseUp(popup, row.x, row.y);
        Pump();
        // The press landed outside the list, so the release on a row does not close the popup.
        // Escape then closes it, and the round reaches the shared checks.
        EXPECT_TRUE(Win::IsWindow(popup)) << c.what;
        backend->KeyDown(VK_ESCAPE);
        break;
    }
    Pump();
    EXPECT_FALSE(Win::IsWindow(popup)) << c.what;
    EXPECT_FALSE(combo->IsOpen()) << c.what;
    EXPECT_TRUE(ComboNotes().empty()) << c.what;
    EXPECT_EQ(combo->GetCurSel(), 3) << c.what;
    // No popup may be left holding the pointer grab after it closes.
    EXPECT_EQ(backend->PopupGrab(), nullptr) << c.what;
  }
}

TEST_F(ComboBoxTest, AComboBoxRemovedWhileItsPopupIsOpenTakesThePopupAlong) {
  Fill(3);
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  // The control is removed while its popup is open and active.
  dialog.GetPaintManager().RemoveControl(combo);
  Pump();
  EXPECT_FALSE(Win::IsWindow(popup));
  EXPECT_EQ(Win::GetActiveWindow(), h);
  // Input meant for the popup lands nowhere.
  backend->MouseMove(h, 100, 150);
  backend->Click(h, 100, 150);
  backend->KeyDown(VK_ESCAPE);
  Pump();
  // Neither the click nor the Escape produces a note from the removed combo box.
  EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(ComboBoxTest, AParentThatRemovesTheComboBoxOnTheChoiceLeavesNothingDangling) {
  // Removes the combo box from inside its own choice report, that is, while the popup is still
  // handling the click on the row.
  struct Remover : RecordingDialog {
    LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override {
      RecordingDialog::OnMessage(id, code, wParam, lParam);
      if (id == kCombo && code == 2) GetPaintManager().RemoveControl(GetControl(kCombo));
      return 0;
    }
  } remover;
  HWND owner = Open(remover, CRect(100, 500, 500, 800));
  auto* removable = static_cast<MComboBox*>(remover.CreateControl(L"MComboBox", kCombo, kField));
  for (int i = 0; i < 3; ++i) removable->AddItem(L"row", i);
  backend->MouseMove(owner, 100, 57);
  backend->Click(owner, 100, 57);
  Pump();
  ASSERT_TRUE(removable->GetPopup());
  HWND popup = removable->GetPopup()->GetSafeHwnd();
  ClickRow(popup, 2);
  // The choice of row 2 is still reported once, before the removal.
  EXPECT_EQ(From(remover, kCombo), (std::vector<Note>{{kCombo, 2, 2, 0}}));
  EXPECT_EQ(remover.GetControl(kCombo), nullptr);
  EXPECT_FALSE(Win::IsWindow(popup));
  // This pump runs whatever was queued behind the removal after the control is gone.
  Pump();
}

TEST_F(ComboBoxTest, ARowDeletedWhileTheListIsOpenIsNoChoice) {
  Fill(3);
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  combo->DeleteItem(2);
  ClickRow(popup, 2);  // the open list still shows the row it copied
  EXPECT_TRUE(ComboNotes().empty());
  // Nothing was selected before the click, and nothing is selected after it.
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_FALSE(Win::IsWindow(popup));
  EXPECT_FALSE(combo->IsOpen());
}

TEST_F(ComboBoxTest, AnEmptyListOpensAsItsPaddingAndReportsNothing) {
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  // (50, 6) is in the 12 px popup of an empty list, above the list area that starts at y 6 and has
  // no height. The press hits no row, so the popup stays open.
  backend->MouseMove(popup, 50, 6);
  backend->Click(popup, 50, 6);
  Pump();
  EXPECT_TRUE(Win::IsWindow(popup));
  EXPECT_TRUE(ComboNotes().empty());
  EXPECT_EQ(combo->GetCurSel(), -1);
}

TEST_F(ComboBoxTest, AWheelNotchScrollsALongListAndRowsAreHitWhereTheyShow) {
  Fill(8);
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  CComboBoxList* list = combo->GetPopup()->GetList();
  const POINT top = RowPoint(0);
  backend->MouseMove(popup, top.x, top.y);
  backend->Wheel(popup, top.x, top.y, -120);
  Pump();
  const int oneNotch = list->GetTopOffset();
  EXPECT_GT(oneNotch, 0);
  for (int i = 0; i < 20; ++i) backend->Wheel(popup, top.x, top.y, -120);
  Pump();
  // 8 rows x 30 = 240, less the list height of 162 - 12 = 150, gives an end offset of 90.
  EXPECT_EQ(list->GetTopOffset(), 8 * 30 - list->GetRect().Height()) << "scrolled to the end, no further";
  ClickRow(popup, 0);
  // An offset of 90 is three rows, so the point of visible row 0 hits item 3.
  EXPECT_EQ(ComboNotes(), (std::vector<Note>{{kCombo, 2, 3, 0}})) << "the row shown at the top is row 3";
}

TEST_F(ComboBoxTest, ALongTextEndsInsideItsTextRectangle) {
  combo->AddItem(std::wstring(300, L'W').c_str(), 1);
  combo->SetCurSel(0);
  // The pointer is moved off the field, so it draws frame 0 and the pixels beyond the text can be
  // compared with that frame's colour.
  backend->MouseMove(h, 350, 250);
  Repaint(h);
  const CRect text = combo->GetTextRect();
  bool inked = false;
  for (int x = kField.left + text.left; x < kField.left + text.right; ++x)
    if (Rgb(h, x, kField.top + 17) == 0xFFFFFF) inked = true;
  EXPECT_TRUE(inked) << "the text is drawn";
  // Every pixel from the text rectangle's right edge to the field's right edge must still be the
  // frame 0 colour.
  for (int x = kField.left + text.right; x < kField.right; ++x)
    for (int y = kField.top; y < kField.bottom; ++y)
      ASSERT_EQ(Rgb(h, x, y), kFrameColours[0] & 0xFFFFFF) << "text beyond its rectangle at " << x << "," << y;
  // The same text in the popup's row stops short of the row's end.
  HWND popup = OpenPopup();
  ASSERT_TRUE(popup);
  backend->MouseMove(popup, 100, 150);  // no row hovered
  Repaint(popup);
  const int rowY = RowPoint(0).y;
  // The list ends kInsetX short of the popup's right edge, which is as wide as the field.
  const int listRight = kField.Width() - CComboBoxWnd::kInsetX;
  // The last 8 pixels of row 0 show only the row background 0x050505, so the row's text stops
  // before the list's end.
  for (int x = listRight - 8; x < listRight; ++x)
    EXPECT_EQ(Rgb(popup, x, rowY), 0x050505u) << "row text beyond its end at " << x;
}

}  // namespace
}  // namespace tessel_test
