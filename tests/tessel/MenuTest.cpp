// Popup menus shown modally: the layout of items and separators, the widening rule, every
// way a menu ends (mouse, keyboard, cancel by Escape, a press outside or another window),
// checkable items that stay open, the owner's notification messages, and the menu deleting
// itself when its window is gone.

#include "ControlFixture.h"
#include "tessel/controls/MenuItem.h"
#include "tessel/controls/MenuWnd.h"
#include "tessel/render/MRender.h"

namespace tessel_test {
namespace {

// Message the menus post to their owner for each notification.
constexpr UINT kMenuMessage = WM_APP + 7;
constexpr UINT kOpen = 11, kSettings = 12, kLocked = 13, kExit = 14, kAutostart = 15;

// The owner: it records the menu's posted notifications.
class MenuOwner : public RecordingDialog {
 public:
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // lParam is stored as the item id and wParam in the third field; the other fields stay 0.
    if (msg == kMenuMessage) posted.push_back({static_cast<UINT>(lParam), 0, static_cast<UINT>(wParam), 0});
    return RecordingDialog::OnWindowMessage(msg, wParam, lParam);
  }
  std::vector<Note> posted;  // {item id, -, wParam, -}
};

// Counts its deletions: menus delete themselves when their window is gone.
class CountedMenu : public MenuWnd {
 public:
  explicit CountedMenu(int* deleted) : m_deleted(deleted) {}
  // The counter rises only when the object is actually deleted, so a test can see a menu free
  // itself.
  ~CountedMenu() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class MenuTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    h = Open(owner);
  }
  // Open, Settings, a separator, a disabled item, Exit at (200, 200) on the screen.
  MenuWnd* MakeMenu() {
    // The menu is never deleted by the test; it is expected to delete itself when its window goes.
    auto* menu = new CountedMenu(&deleted);
    EXPECT_EQ(menu->Create(h, CPoint(200, 200), kMenuMessage), 1);
    EXPECT_EQ(menu->AddMenu(L"Open", kOpen, L"", 0, 0), -1);
    EXPECT_EQ(menu->AddMenu(L"Settings", kSettings, L"", 0, 0), -1);
    menu->AddSeparator(0, L"");
    menu->AddMenu(L"Locked", kLocked, 0, 0, 0);
    // Disabling by text; Locked stays in the layout but cannot be chosen.
    menu->SetItemEnable(L"Locked", 0);
    menu->AddMenu(L"Exit", kExit, 0, 0, 0);
    return menu;
  }
  // Runs the menu modally; `during` runs inside its loop once it is shown.
  UINT Show(MenuWnd* menu, std::function<void(HWND)> during) {
    HWND hwnd = menu->GetSafeHwnd();
    // The call is posted, so it runs from inside ShowModal's loop after the window is shown and
    // active, not before.
    Win::PostCall(hwnd, [this, hwnd, during] {
      EXPECT_EQ(Win::GetActiveWindow(), hwnd) << "a shown menu is active";
      during(hwnd);
    });
    // Blocks until the menu ends and returns the chosen item id, or 0.
    return menu->ShowModal(SW_SHOWNORMAL);
  }
  void ClickItem(HWND menu, CRect item) {
    // 20 pixels in from the item's left edge, halfway down. For Settings (2, 41, 298, 76) that is
    // (22, 58).
    const int x = item.left + 20, y = item.top + item.Height() / 2;
    backend->MouseMove(menu, x, y);
    backend->Click(menu, x, y);
  }

  MenuOwner owner;
  HWND h = nullptr;
  int deleted = 0;
};

TEST_F(MenuTest, ItemsAndSeparatorsStackUnderThePaddingAndSizeTheWindow) {
  MenuWnd* menu = MakeMenu();
  const struct {
    UINT id;
    CRect rect;
  } cases[] = {{kOpen, CRect(2, 6, 298, 41)},
               {kSettings, CRect(2, 41, 298, 76)},
               {kLocked, CRect(2, 80, 298, 115)},  // after the separator's 4 pixels
               {kExit, CRect(2, 115, 298, 150)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(menu->GetItem(c.id)) << c.id;
    EXPECT_EQ(menu->GetItem(c.id)->GetRect(), c.rect) << c.id;
  }
  EXPECT_EQ(menu->GetWindowRect(), CRect(200, 200, 500, 356)) << "300 x (150 + 6)";
  // With Settings hidden: Open 6..41, separator 41..45, Locked 45..80, Exit 80..115, window 115 +
  // 6 = 121 tall.
  EXPECT_EQ(menu->SetItemVisible(L"Settings", 0), 1);
  EXPECT_TRUE(menu->GetItem(kSettings)->GetRect().IsRectEmpty());
  EXPECT_EQ(menu->GetItem(kExit)->GetRect(), CRect(2, 80, 298, 115));
  EXPECT_EQ(menu->GetWindowRect().Height(), 121);
  // An unknown text changes nothing and returns 0.
  EXPECT_EQ(menu->SetItemVisible(L"No such item", 0), 0);
  menu->DestroyWindow();
  // Destroying the window deletes the menu exactly once.
  EXPECT_EQ(deleted, 1);
}

TEST_F(MenuTest, AnItemWiderThanTheMenuWidensTheWholeMenu) {
  MenuWnd* menu = MakeMenu();
  const CString longText = L"Restore every setting of this profile to the factory defaults";
  const int textWidth = menu->MeasureText(longText);
  // 300 minus the two margins of 5 and 4 in the width rule; only a text wider than 291 widens the
  // menu.
  ASSERT_GT(textWidth, 300 - 5 - 4) << "the case needs a text wider than the menu";
  menu->AddMenu(longText, 20, L"", 0, 0);
  EXPECT_EQ(menu->GetMenuWidth(), textWidth + 5 + 4);
  EXPECT_EQ(menu->GetWindowRect().Width(), textWidth + 9);
  // Every item, including those added before, is stretched to the new width less the 2-pixel right
  // margin.
  for (UINT id : {kOpen, kExit, 20u}) EXPECT_EQ(menu->GetItem(id)->GetRect().right, textWidth + 9 - 2) << id;
  // A narrower text afterwards never narrows it.
  menu->AddMenu(L"Short", 21, L"", 0, 0);
  EXPECT_EQ(menu->GetMenuWidth(), textWidth + 9);
  menu->DestroyWindow();
}

TEST_F(MenuTest, ShownModallyItReturnsTheChosenIdOrZeroWhenCancelled) {
  enum Way { kMouse, kKeyboard, kKeyboardWraps, kEscape, kPressOutside, kAnotherWindow, kDisabledItem };
  const struct {
    Way way;
    const char* what;
    UINT result;
  } cases[] = {{kMouse, "a click on Settings", kSettings},
               {kKeyboard, "Down, Down, Enter", kSettings},
               {kKeyboardWraps, "Up from nothing, then Enter: the last enabled item", kExit},
               {kEscape, "Escape", 0},
               {kPressOutside, "a press on the owner", 0},
               {kAnotherWindow, "another window activated", 0},
               {kDisabledItem, "a click on a disabled item, then Escape", 0}};
  RecordingDialog other;
  // This window exists for the whole loop; bringing it to the top is the "another window" case.
  Open(other, CRect(900, 100, 1000, 200));
  for (const auto& c : cases) {
    owner.posted.clear();
    deleted = 0;
    MenuWnd* menu = MakeMenu();
    // The rects are read before showing, while the layout is settled, and the lambda captures
    // them.
    const CRect settings = menu->GetItem(kSettings)->GetRect(), locked = menu->GetItem(kLocked)->GetRect();
    const UINT result = Show(menu, [&](HWND m) {
      switch (c.way) {
        case kMouse:
          ClickItem(m, settings);
          break;
        case kKeyboard:
          // The comma operator sends each key's down and then its up. Two Downs from no selection
          // land on Open and then Settings.
          for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN}) backend->KeyDown(vk), backend->KeyUp(vk);
          break;
        case kKeyboardWraps:
          for (UINT vk : {VK_UP, VK_RETURN}) backend->KeyDown(vk), backend->KeyUp(vk);
          break;
        case kEscape:
          backend->KeyDown(VK_ESCAPE);
          break;
        case kPressOutside:
          // (20, 20) is on the owner window, outside the menu at (200, 200).
          backend->MouseDown(h, 20, 20);
          backend->MouseUp(h, 20, 20);
          break;
        case kAnotherWindow:
          other.BringToTop();
          break;
        case kDisabledItem:
          ClickItem(m, locked);
          // Processes the queued click before the check, so a closed menu would show as a dead
          // window here.
          HeadlessBackend::PumpPending();
          EXPECT_TRUE(Win::IsWindow(m)) << c.what;
          backend->KeyDown(VK_ESCAPE);
          break;
      }
    });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(deleted, 1) << c.what << ": the menu deletes itself";
    // The owner receives its posted notifications only once messages run after ShowModal returns.
    Pump();
    if (c.result) {
      // A chosen item posts exactly one notification: its id with wParam 0.
      EXPECT_EQ(owner.posted, (std::vector<Note>{{c.result, 0, 0, 0}})) << c.what;
    } else {
      EXPECT_TRUE(owner.posted.empty()) << c.what;
    }
    // The modal run must give input back to the owner whichever way it ended.
    EXPECT_TRUE(Win::IsWindowEnabled(h)) << c.what << ": the owner is enabled again";
  }
}

TEST_F(MenuTest, ACheckableItemReportsItsPressTogglesAndKeepsTheMenuOpen) {
  MenuWnd* menu = MakeMenu();
  menu->AddMenu(L"Start with the system", kAutostart, L"", 0, 0);
  // Set on before showing, so the click below is expected to turn it off.
  ASSERT_EQ(menu->SetItemCheck(L"Start with the system", 1), 1);
  MenuItem* item = menu->GetItem(kAutostart);
  EXPECT_EQ(item->GetCheck(), 1);
  const CRect rect = item->GetRect();
  std::vector<int> checksSeen;
  const UINT result = Show(menu, [&](HWND m) {
    ClickItem(m, rect);
    HeadlessBackend::PumpPending();
    EXPECT_TRUE(Win::IsWindow(m)) << "a checkable item does not close the menu";
    checksSeen.push_back(item->GetCheck());
    item->SetEnabled(0);
    // A disabled item ignores SetCheck and returns its current state, still 0.
    checksSeen.push_back(item->SetCheck(1));  // disabled: unchanged
    backend->KeyDown(VK_ESCAPE);
  });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(checksSeen, (std::vector<int>{0, 0}));
  Pump();
  // Escape after the toggle posts nothing more, so the toggle's note is the only one.
  EXPECT_EQ(owner.posted, (std::vector<Note>{{kAutostart, 0, 1, 0}})) << "code 7 with the old check";
}

TEST_F(MenuTest, AMenuNearTheScreensCornerOpensInward) {
  auto* menu = new MenuWnd;
  // (1900, 1070) is near the bottom-right corner; the window must be moved so it fits inside the
  // work area.
  ASSERT_EQ(menu->Create(h, CPoint(1900, 1070), kMenuMessage), 1);
  menu->AddMenu(L"Exit", kExit, L"", 0, 0);
  const CRect r = menu->GetWindowRect();
  const RECT work = Win::GetWorkArea();
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  // One item of 35 between the top and bottom paddings of 6.
  EXPECT_EQ(r.Height(), 6 + 35 + 6);
  menu->DestroyWindow();
}

}  // namespace
}  // namespace tessel_test
