// The edit window on the headless window system: it takes the keyboard when it opens,
// reports every change, and ends on Enter, on losing the keyboard or on Escape.

#include <memory>

#include "TesselFixture.h"
#include "tessel/framework/EditWindow.h"

namespace tessel_test {
namespace {

// One call of the end handler: the text at that moment and the way the edit ended.
struct Ended {
  std::wstring text;
  EditEnd how;
};

// The dialog serves as the owner window. The handlers append to changes and ends, so tests can
// check how many reports arrived and in what order.
class EditWindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    owner = Open(dialog);
    editor = std::make_unique<EditWindow>();
    editor->SetChangeHandler([this](const std::wstring& text) { changes.push_back(text); });
    editor->SetEndHandler([this](const std::wstring& text, EditEnd how) { ends.push_back({text, how}); });
  }
  void OpenEditor(const std::wstring& text, EditWindowStyle style = {}) {
    // ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(editor->Open(owner, CRect(20, 30, 220, 60), text, style));
    Pump();
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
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

  RecordingDialog dialog;
  HWND owner = nullptr;
  std::unique_ptr<EditWindow> editor;
  std::vector<std::wstring> changes;
  std::vector<Ended> ends;
};

TEST_F(EditWindowTest, OpensOverTheRectangleWithTheKeyboard) {
  OpenEditor(L"name");
  HWND hwnd = editor->GetSafeHwnd();
  EXPECT_TRUE(Win::IsWindowVisible(hwnd));
  EXPECT_EQ(Win::GetFocus(), hwnd);
  RECT r;
  Win::GetWindowRect(hwnd, &r);
  EXPECT_EQ(CRect(r), CRect(120, 130, 320, 160)) << "owner client (20, 30) is screen (120, 130)";
  EXPECT_EQ(editor->GetModel().GetCaret(), 4u) << "caret after the last character";
  EXPECT_TRUE(editor->IsOpen());
}

TEST_F(EditWindowTest, EveryEditIsReportedAndEnterEndsKeepingTheText) {
  OpenEditor(L"ab");
  Type(L"c");
  Press(VK_LEFT);  // moves only: no change reported
  Press(VK_BACK);
  EXPECT_EQ(changes, (std::vector<std::wstring>{L"abc", L"ac"}));
  Press(VK_RETURN);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].text, L"ac");
  EXPECT_EQ(ends[0].how, EditEnd::kEnter);
  EXPECT_FALSE(editor->IsOpen());
  EXPECT_FALSE(Win::IsWindowVisible(editor->GetSafeHwnd()));
  EXPECT_EQ(Win::GetFocus(), owner) << "the keyboard goes back to the owner";
}

// The same editor is reopened for each case, which also shows it can open again after ending.
// Enter after each end must not add a second report.
TEST_F(EditWindowTest, EndsOnceByEachWayOut) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    EditEnd how;
  };
  const Case cases[] = {
      {"a press on the owner outside the editor", [this] {
         // (300, 200) lies outside the editor's rectangle, 20..220 by 30..60 in the owner's client
         // area.
         backend->Click(owner, 300, 200);
         Pump();
       }, EditEnd::kFocusLost},
      {"another window activated", [this] {
         backend->Activate(editor->GetSafeHwnd(), false);
         Pump();
       }, EditEnd::kFocusLost},
      {"escape", [this] { Press(VK_ESCAPE); }, EditEnd::kCancelled},
      {"the owner ending it", [this] { editor->End(EditEnd::kCancelled); }, EditEnd::kCancelled},
  };
  for (const Case& c : cases) {
    ends.clear();
    OpenEditor(L"x");
    Type(L"y");
    c.leave();
    ASSERT_EQ(ends.size(), 1u) << c.name;
    EXPECT_EQ(ends[0].text, L"xy") << c.name;
    EXPECT_EQ(ends[0].how, c.how) << c.name;
    EXPECT_FALSE(editor->IsOpen()) << c.name;
    Press(VK_RETURN);
    EXPECT_EQ(ends.size(), 1u) << c.name << ": a closed editor ends nothing more";
  }
}

// Trace: "3" gives "123", "a" is refused by digits-only, "4" gives "1234", and "5" is refused by
// the limit of 4. Only the two accepted characters produce change reports.
TEST_F(EditWindowTest, LimitAndDigitsApplyToTyping) {
  EditWindowStyle style;
  style.limit = 4;
  style.digitsOnly = true;
  OpenEditor(L"12", style);
  Type(L"3a45");
  EXPECT_EQ(editor->GetText(), L"1234");
  EXPECT_EQ(changes, (std::vector<std::wstring>{L"123", L"1234"})) << "refused characters report nothing";
}

TEST_F(EditWindowTest, ClipboardRoundTripThroughTheWindowSystem) {
  OpenEditor(L"copy me");
  // Control stays down across both presses so they arrive as control+A and control+C. Later, shift
  // is held around insert to paste from the window system's clipboard, including CJK and a
  // character outside the basic plane.
  backend->KeyDown(VK_CONTROL);
  Press('A');
  Press('C');
  backend->KeyUp(VK_CONTROL);
  EXPECT_EQ(Win::GetClipboardText(), L"copy me");
  Win::SetClipboardText(L"名字\U0001F600");
  Press(VK_END);
  backend->KeyDown(VK_SHIFT);
  Press(VK_INSERT);
  backend->KeyUp(VK_SHIFT);
  EXPECT_EQ(editor->GetText(), L"copy me名字\U0001F600");
}

TEST_F(EditWindowTest, MouseSelectsFromPressToDrag) {
  OpenEditor(L"abcdef");
  HWND hwnd = editor->GetSafeHwnd();
  // x = 1 lies left of where the text starts inside the editor.
  backend->MouseDown(hwnd, 1, 15);
  Pump();
  EXPECT_EQ(editor->GetModel().GetCaret(), 0u) << "a press left of the text puts the caret first";
  backend->MouseMove(hwnd, 190, 15);
  backend->MouseUp(hwnd, 190, 15);
  Pump();
  EXPECT_EQ(editor->GetModel().GetSelectedText(), L"abcdef");
  EXPECT_TRUE(editor->IsOpen()) << "pressing inside the editor keeps it open";
}

TEST_F(EditWindowTest, CaretStaysInsideALongText) {
  // 300 wide characters cannot fit in the 200-pixel-wide editor, so the caret, placed at the end,
  // has to be scrolled into view.
  OpenEditor(std::wstring(300, L'W'));
  const int x = editor->GetCaretX();
  EXPECT_GE(x, EditWindow::kPadding);
  EXPECT_LE(x, 200 - EditWindow::kPadding) << "the text scrolls to keep the caret in view";
  Press(VK_HOME);
  EXPECT_EQ(editor->GetCaretX(), EditWindow::kPadding);
}

// The handler destroys the editor from inside its own end callback. The test expects no further
// use of it, and the keyboard still returns to the owner.
TEST_F(EditWindowTest, EndHandlerMayDestroyTheEditor) {
  editor->SetEndHandler([this](const std::wstring& text, EditEnd how) {
    ends.push_back({text, how});
    editor.reset();
  });
  OpenEditor(L"gone");
  Press(VK_RETURN);
  EXPECT_EQ(editor, nullptr);
  ASSERT_EQ(ends.size(), 1u);
  Pump();
  EXPECT_EQ(Win::GetFocus(), owner);
}

// Destroying an open editor calls no end handler, destroys its window and hands the keyboard back
// to the owner.
TEST_F(EditWindowTest, DestroyingAnOpenEditorReportsNothing) {
  OpenEditor(L"x");
  HWND hwnd = editor->GetSafeHwnd();
  editor.reset();
  Pump();
  EXPECT_TRUE(ends.empty());
  EXPECT_FALSE(Win::IsWindow(hwnd));
  EXPECT_EQ(Win::GetFocus(), owner);
}

}  // namespace
}  // namespace tessel_test
