// The macro event list, the key grid and the keyboard picture: scrolling to the newest
// row, delays typed into the in-place editor, tile picks and tips, light frames, frame
// select and the colour toggle.

#include "ControlFixture.h"
#include "tessel/controls/MScroll.h"
#include "tessel/widgets/CKeyboardTips.h"
#include "tessel/widgets/CRecordList.h"
#include "tessel/widgets/KeyFuncControl.h"
#include "tessel/widgets/KeyboardCtrl.h"

namespace tessel_test {
namespace {

// Stands in for the edit window: remembers what it was opened with, gives back what the
// user "typed".
struct FakeEditor : RecordDelayEditor {
  void Open(CRect r, const CString& t) override { rect = r, text = t, open = true, ++opens; }
  CString GetText() const override { return text; }
  void Close() override { open = false; }
  CRect rect;
  CString text;
  bool open = false;
  int opens = 0;
};

class EventListTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    h = Open(dialog, CRect(100, 100, 1100, 700));
    page = AddPanel(dialog, 900, CRect(0, 0, 1000, 600));
  }
  CRecordList* List(CRect rect = CRect(0, 0, 440, 205)) {
    auto* list = static_cast<CRecordList*>(page->CreateControl(L"CRecordList", 50, rect, L"", 1, 1));
    auto editor = std::make_unique<FakeEditor>();
    fake = editor.get();
    list->SetDelayEditor(std::move(editor));
    return list;
  }
  void Press(int x, int y, int button = 0) {
    backend->MouseMove(h, x, y);
    backend->MouseDown(h, x, y, button);
    Pump();
  }
  void Release(int x, int y, int button = 0) {
    backend->MouseUp(h, x, y, button);
    Pump();
  }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  RecordingDialog dialog;
  HWND h = nullptr;
  MPanel* page = nullptr;
  FakeEditor* fake = nullptr;
};

TEST_F(EventListTest, RowsThatFitLeaveTheBarHiddenAndTheNextOneScrollsToTheEnd) {
  CRecordList* list = List();  // five rows of 41 fit exactly
  for (int i = 0; i < 5; ++i) list->AddString(L"A", 2 + i % 2, 4, 50);
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible());
  EXPECT_EQ(list->GetContentOffset(), 0);
  list->AddString(L"B", 2, 5, 60);
  EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
  EXPECT_EQ(list->GetContentOffset(), 6 * 41 - 205);  // the new row ends at the bottom
  // A macro as long as the mouse holds: the last of 254 rows is still the last one seen.
  for (int i = 6; i < 254; ++i) list->AddString(L"C", 3, 6, i);
  EXPECT_EQ(list->GetItemCount(), 254);
  EXPECT_EQ(list->GetContentOffset(), 254 * 41 - 205);
  Press(100, 200);
  Release(100, 200);
  EXPECT_EQ(list->GetCurSel(), 253);
}

TEST_F(EventListTest, TheWheelScrollsOnlyWhatDoesNotFitAndEndsAnEdit) {
  CRecordList* list = List();
  for (int i = 0; i < 5; ++i) list->AddString(L"A", 2, 4, 50);
  EXPECT_EQ(list->OnControlScroll(0, 1, CPoint(100, 100)), 0);  // fits: not taken
  for (int i = 0; i < 20; ++i) list->AddString(L"A", 3, 4, 60);
  const int bottom = list->GetContentOffset();
  Click(350, 180);  // the last visible row's delay
  ASSERT_TRUE(list->IsEditing());
  EXPECT_EQ(list->OnControlScroll(0, 0, CPoint(100, 100)), 1);  // up
  EXPECT_LT(list->GetContentOffset(), bottom);
  EXPECT_FALSE(list->IsEditing());
  for (int i = 0; i < 100; ++i) list->OnControlScroll(0, 0, CPoint(100, 100));
  EXPECT_EQ(list->GetContentOffset(), 0);
  EXPECT_EQ(list->OnControlScroll(0, 0, CPoint(100, 100)), 1);  // at the top: still taken
}

TEST_F(EventListTest, SelectionDeletionAndSwapRefuseBadRows) {
  CRecordList* list = List();
  EXPECT_FALSE(list->UpdateDelayTime(30));
  list->AddString(L"A", 2, 4, 10);
  list->AddString(L"A", 3, 4, 20);
  EXPECT_TRUE(list->UpdateDelayTime(30));
  EXPECT_EQ(list->GetRecordItems().back()->delay, 30);
  const struct { int row, result, selection; } cases[] = {{1, 1, 1}, {2, 0, 1}, {-2, 0, 1}, {-1, 1, -1}, {0, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(list->SetCurSel(c.row), c.result) << c.row;
    EXPECT_EQ(list->GetCurSel(), c.selection) << c.row;
  }
  list->SwapItem(0, 0);
  list->SwapItem(0, 5);
  EXPECT_EQ(list->GetRecordItems()[0]->type, 2);
  list->SwapItem(0, 1);
  EXPECT_EQ(list->GetRecordItems()[0]->type, 3);
  EXPECT_EQ(list->DeleteItem(2), 0);
  EXPECT_EQ(list->DeleteItem(0), 1);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(EventListTest, DelaysTypedIntoTheEditor) {
  const struct {
    const wchar_t* typed;
    int delay;
  } cases[] = {{L"0250", 250},
               {L"", 10},
               {L"99999999999", 99999},
               {L"abc", 0},
               {L"12ab", 12},
               {L"7", 7},
               {L"Lorem ipsum dolor sit amet, a long pasted text 123", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseDelayText(c.typed), c.delay) << c.typed;
}

TEST_F(EventListTest, APressOnTheDelayCellEditsItAndLeavingStoresTheNumber) {
  CRecordList* list = List();
  list->AddString(L"A", 2, 4, 50);
  list->AddString(L"A", 3, 4, 60);
  Click(350, 50);  // row 1, delay cell
  ASSERT_TRUE(fake->open);
  EXPECT_EQ(fake->text, L"60");
  EXPECT_EQ(list->GetEditingRow(), 1);
  const int s = list->GetFontWidth();
  const int top = 41 + (41 - s) / 2 - 3;
  EXPECT_EQ(fake->rect, CRect(300, top, 420, top + s + 3));
  // Unforced, the edit of the selected row stays open; a press on another row ends it.
  list->HideEdit(false);
  EXPECT_TRUE(fake->open);
  fake->text = L"0250";
  Click(50, 10);
  EXPECT_FALSE(fake->open);
  EXPECT_EQ(list->GetRecordItems()[1]->delay, 250);
  EXPECT_EQ(From(dialog, 50), (std::vector<Note>{{50, 1, 1, 0}, {50, 29, 0, 1}, {50, 1, 0, 0}}));
  // Leaving without a change sends no 29; clearing the text and losing the focus stores 10.
  Click(350, 10);
  list->SetControlFocus(0);
  EXPECT_EQ(From(dialog, 50).size(), 4u);
  Click(350, 10);
  fake->text = L"";
  list->SetControlFocus(0);
  EXPECT_EQ(list->GetRecordItems()[0]->delay, 10);
  EXPECT_EQ(From(dialog, 50).back(), (Note{50, 29, 0, 0}));
}

TEST_F(EventListTest, DeletingTheEditedRowDropsTheEdit) {
  CRecordList* list = List();
  list->AddString(L"A", 2, 4, 50);
  Click(350, 10);
  fake->text = L"999";
  list->DeleteAllItems();
  EXPECT_FALSE(fake->open);
  EXPECT_FALSE(list->IsEditing());
  list->SetControlFocus(0);
  for (const Note& n : From(dialog, 50)) EXPECT_NE(n.code, 29u);
}

TEST_F(EventListTest, TheKeyGridPicksTilesAndShowsTipsOnlyForDescribedFunctions) {
  auto* grid =
      static_cast<KeyFuncControl*>(page->CreateControl(L"KeyFuncControl", 60, CRect(0, 0, 910, 240), L"", 1, 1));
  int first = -7, code = 0, data2 = 1, data3 = 1;
  CString text;
  EXPECT_FALSE(grid->GetCurItemData(first, code, data2, data3, text));
  grid->InitItemInfo();
  EXPECT_EQ(grid->GetItemCount(), 122);
  Click(5, 300);  // below the grid, outside the control
  Click(45, 20);  // between function tiles 0 and 1: no tile
  EXPECT_FALSE(grid->GetCurItemData(first, code, data2, data3, text));
  Click(10, 50);  // Esc
  ASSERT_TRUE(grid->GetCurItemData(first, code, data2, data3, text));
  EXPECT_EQ(first, -7);
  EXPECT_EQ(code, 41);
  EXPECT_EQ(data2, 0);
  EXPECT_EQ(data3, 0);
  EXPECT_EQ(text, L"Esc");
  EXPECT_EQ(From(dialog, 60), (std::vector<Note>{{60, 1, 0xFFFFFFFFu, 0}, {60, 1, 18, 0}}));
  // The vol-up tile (position 9) has no text until it is described.
  const int volUp = grid->FindItem(234);
  EXPECT_EQ(grid->GetItemRect(volUp), CRect(432, 0, 475, 28));
  backend->MouseMove(h, 440, 10);
  Pump();
  EXPECT_EQ(grid->GetTooltip(), L"");
  backend->MouseMove(h, 10, 50);
  Pump();
  grid->SetItemDesc(234, L"Volume up");
  backend->MouseMove(h, 440, 10);
  Pump();
  EXPECT_EQ(grid->GetTooltip(), L"Volume up");
  grid->SetItemCheckByItemData(41, 0, 0);
  EXPECT_EQ(grid->GetCheckedItem(), 18);
  grid->SetItemCheckByItemData(41, 1, 0);
  EXPECT_EQ(grid->GetCheckedItem(), -1);
  grid->SetItemCheckByItemData(41, 0, 0);
  grid->SetItemCheckByItemData(0, 0, 0);
  EXPECT_EQ(grid->GetCheckedItem(), -1);
}

// The list's own editor, the toolkit's edit window: digits only, five at most, Enter keeps.
TEST_F(EventListTest, TheEditWindowEndsWithTheNewDelay) {
  auto* list = static_cast<CRecordList*>(page->CreateControl(L"CRecordList", 50, CRect(0, 0, 440, 205), L"", 1, 1));
  list->AddString(L"A", 2, 4, 50);
  list->AddString(L"A", 3, 4, 60);
  auto typeKeys = [&](const std::wstring& text) {
    for (wchar_t ch : text) {
      backend->KeyDown(0xE7, ch);
      backend->KeyUp(0xE7);
    }
    Pump();
  };
  auto key = [&](UINT vk, int times = 1) {
    for (int i = 0; i < times; ++i) backend->KeyDown(vk), backend->KeyUp(vk);
    Pump();
  };
  Click(350, 50);
  ASSERT_TRUE(list->IsEditing());
  key(VK_BACK, 2);
  typeKeys(L"0x2a5099999");  // the letter is refused, the rest stops at five characters
  EXPECT_EQ(list->GetTitle(), L"02509");
  key(VK_RETURN);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetRecordItems()[1]->delay, 2509);
  std::vector<UINT> codes;
  for (const Note& n : From(dialog, 50)) codes.push_back(n.code);
  EXPECT_EQ(codes.back(), 29u);
  EXPECT_EQ(From(dialog, 50).back().lParam, 1);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 26u), codes.end());
  // Escape drops what was typed.
  Click(350, 10);
  key(VK_BACK, 2);
  typeKeys(L"7");
  key(VK_ESCAPE);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetRecordItems()[0]->delay, 50);
}

class KeyboardTest : public EventListTest {
 protected:
  KeyboardCtrl* Keyboard(int keys = 3) {
    auto* kb = static_cast<KeyboardCtrl*>(page->CreateControl(L"KeyboardCtrl", 70, CRect(0, 0, 400, 200), L"", 1, 1));
    for (int i = 0; i < keys; ++i) kb->AddKeyItem(L"K", nullptr, 100 + i, CRect(40 * i, 0, 40 * i + 36, 30), L"");
    return kb;
  }
};

TEST_F(KeyboardTest, LightFramesCountWholeFramesAndWrap) {
  KeyboardCtrl* kb = Keyboard(3);
  const unsigned char bytes[10] = {10, 11, 12, 20, 21, 22, 30, 31, 32, 99};
  kb->SetLightModeData(bytes, 10);
  EXPECT_EQ(kb->GetFrameCount(), 3);
  kb->SetLightSpeed(7);
  EXPECT_EQ(kb->GetTicksPerFrame(), 1);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kLightFrames);
  std::vector<int> seen;
  for (int tick = 0; tick < 4; ++tick) {
    seen.push_back(kb->GetLightAlpha(1));
    kb->OnControlTimer();
  }
  EXPECT_EQ(seen, (std::vector<int>{11, 21, 31, 11}));  // the tenth byte never shows
  const struct { int speed, ticks; } speeds[] = {{0, 12}, {1, 9}, {2, 6}, {3, 3}, {-1, 1}};
  for (const auto& s : speeds) {
    kb->SetLightSpeed(s.speed);
    EXPECT_EQ(kb->GetTicksPerFrame(), s.ticks) << s.speed;
  }
}

// Only a picture playing light frames keeps the shared animation timer running.
TEST_F(KeyboardTest, TheAnimationTimerRunsOnlyWhileLightFramesPlay) {
  KeyboardCtrl* kb = Keyboard(2);
  PaintManager* manager = kb->GetManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->HasMTimer(kb)) << "a new picture";
  const unsigned char frames[4] = {255, 0, 0, 255};
  kb->SetLightModeData(frames, 4);
  EXPECT_FALSE(manager->HasMTimer(kb)) << "frames, another mode";
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kLightFrames);
  EXPECT_TRUE(manager->HasMTimer(kb)) << "frames in the light-frame mode";
  kb->SetLightModeData(nullptr, 0);
  EXPECT_FALSE(manager->HasMTimer(kb)) << "the frames gone";
  kb->SetLightModeData(frames, 4);
  EXPECT_TRUE(manager->HasMTimer(kb));
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kTiles);
  EXPECT_FALSE(manager->HasMTimer(kb)) << "back to tiles";
}

TEST_F(KeyboardTest, WithoutLightDataEveryKeyIsFullyLitAndNothingAdvances) {
  struct NoFrames : KeyboardLightFrames {
    std::vector<unsigned char> GetFrames(int) override { return {}; }
  } source;
  KeyboardCtrl* kb = Keyboard(3);
  EXPECT_FALSE(kb->LoadLightFrames(source, 5));
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kLightFrames);
  EXPECT_EQ(kb->OnControlTimer(), 0);
  EXPECT_EQ(kb->GetLightAlpha(0), 255);
  Repaint(h);  // draws the background only: no image, no data
  // Data for a list without keys gives no frames either.
  KeyboardCtrl* empty = Keyboard(0);
  const unsigned char bytes[4] = {1, 2, 3, 4};
  empty->SetLightModeData(bytes, 4);
  EXPECT_EQ(empty->GetFrameCount(), 0);
}

TEST_F(KeyboardTest, OutlinesShowTheLightFrameTheKeyColourAndNothingWithoutAPicture) {
  KeyboardCtrl* kb = Keyboard(2);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kLightFrames);
  Repaint(h);
  const uint32_t background = Rgb(h, 18, 0);
  WriteFrames("kb.png", {0xFF202020}, 400, 200);
  kb->SetKeyboardImage(L"kb.png");
  kb->SetWidthAndHeight(400, 200);
  const unsigned char frames[4] = {255, 0, 0, 255};  // frame 0: key 0 lit; frame 1: key 1 lit
  kb->SetLightModeData(frames, 4);
  kb->SetLightSpeed(7);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 18, 0), 0x00FFFFu);  // key 0's top edge, full cyan
  EXPECT_EQ(Rgb(h, 58, 0), 0x202020u);  // key 1 dark
  kb->OnControlTimer();
  Pump();
  EXPECT_EQ(Rgb(h, 18, 0), 0x202020u);
  EXPECT_EQ(Rgb(h, 58, 0), 0x00FFFFu);
  kb->SetKeyColor(100, 0x0000FF);  // red as COLORREF
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kKeyColours);
  Repaint(h);
  EXPECT_EQ(Rgb(h, 18, 0), 0xFF0000u);
  // A picture that cannot be read: the window background only, in every picture mode.
  kb->SetKeyboardImage(L"missing.png");
  for (int mode : {101, 102, 103, 104}) {
    kb->SetKeyboardCtrlMode(mode);
    Repaint(h);
    EXPECT_EQ(Rgb(h, 18, 0), background) << mode;
  }
}

TEST_F(KeyboardTest, HoverOutlinesShowAtOnceUnlessALightAnimationRuns) {
  KeyboardCtrl* kb = Keyboard(2);
  WriteFrames("kb.png", {0xFF202020}, 400, 200);
  kb->SetKeyboardImage(L"kb.png");
  kb->SetWidthAndHeight(400, 200);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kOutlined);
  kb->OnControlTimer();  // the animation timer ticks in every mode
  Repaint(h);
  backend->MouseMove(h, 18, 15);
  Pump();
  EXPECT_EQ(Rgb(h, 18, 0), 0x10A8FDu);  // key 0 outlined as soon as it is hovered
}

TEST_F(KeyboardTest, TipsNameTheHoveredKeyAndRefuseANullTitle) {
  KeyboardCtrl* kb = Keyboard(2);
  kb->SetKeyDesc(100, L"Q");
  kb->SetTipKey(101, L"Macro 1", L"W");
  kb->EnableKBTips(true);
  backend->MouseMove(h, 18, 15);
  Pump();
  CKeyboardTips* tips = kb->GetTipsWindow();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->IsShown());
  EXPECT_EQ(tips->GetTitle(), L"Q");
  EXPECT_EQ(tips->GetLine2(), L"Keyboard");
  EXPECT_EQ(tips->GetLine3(), L"Q");
  backend->MouseMove(h, 58, 15);
  Pump();
  EXPECT_EQ(tips->GetLine2(), L"Macro 1");
  EXPECT_EQ(tips->GetLine3(), L"W");
  backend->MouseMove(h, 300, 150);
  Pump();
  EXPECT_FALSE(tips->IsShown());
  // Failures are results: nothing is stored and nothing is thrown.
  EXPECT_EQ(tips->SetAirBladderMsg(nullptr, L"a", L"b", POINT{0, 0}), 0);
  EXPECT_EQ(tips->SetAirBladderMsg(L"", nullptr, L"b", POINT{0, 0}), 0);
  EXPECT_EQ(tips->GetTitle(), L"");
}

TEST_F(KeyboardTest, ColourToggleAndByKeyLookups) {
  KeyboardCtrl* kb = Keyboard(3);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kKeyColours);
  kb->SetKeyColor(101, 0);
  Press(50, 10);
  Release(50, 10);
  EXPECT_EQ(kb->GetKeyColor(101), 0x00FFFF00u);
  Press(50, 10);
  Release(50, 10);
  EXPECT_EQ(kb->GetKeyColor(101), 0u);
  EXPECT_EQ(kb->GetKeyColor(999), 0u);
  EXPECT_EQ(kb->GetCurrentKeyValue(), 101);
  Press(300, 150);
  Release(300, 150);
  EXPECT_EQ(From(dialog, 70).back(), (Note{70, 2, 0xFFFFFFFFu, 0}));
}

TEST_F(KeyboardTest, FrameSelectChecksKeysUnderTheRectangleAndATinyOneChecksNone) {
  KeyboardCtrl* kb = Keyboard(3);
  kb->EnableFrameSelect(1);
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kOutlined);
  Press(5, 60, 1);
  backend->MouseMove(h, 60, 20);  // more than 20 away: a drag over keys 0 and 1
  Pump();
  EXPECT_TRUE(kb->IsDragging());
  EXPECT_EQ(kb->GetCheckItemCount(), 2);
  Release(60, 20, 1);
  EXPECT_EQ(From(dialog, 70).back(), (Note{70, 24, 0, 0}));
  // 30 pixels wide but only 4 high: no selection, every key unchecked.
  Press(5, 20, 1);
  backend->MouseMove(h, 35, 24);
  Pump();
  backend->MouseMove(h, 100, 24);
  Pump();
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
  Release(100, 24, 1);
}

}  // namespace
}  // namespace tessel_test
