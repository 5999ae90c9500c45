// The mouse keys page inside the whole window, over a real device session with the virtual
// mouse: the key field takes its key from the keyboard through the headless grab (the field's
// own editor opened by a click), the assignment stores and sends that key, the keyboard is
// never kept once the edit is over, a grab that fails is said; and the profile import and
// export buttons write and read a file chosen by path, with the button page shown again.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "CaptureWindowFixture.h"
#include "commands/MouseBench.h"
#include "core/ButtonOperations.h"
#include "core/DeviceSession.h"
#include "emulator/VirtualMouse.h"
#include "keys/LinuxKeys.h"
#include "macros/ExchangeCommands.h"
#include "platform/Text.h"
#include "support/TempDir.h"
#include "tessel/controls/MEdit.h"
#include "ui/KeyboardDlg.h"

namespace corvid::ui {
namespace {

using namespace Tessel;
namespace fs = std::filesystem;

using emulator::VirtualArrangement;
using ::testing::Contains;
using ::testing::IsEmpty;
using testing::CaptureWindowTest;
using testing::Message;

// Linux input codes.
constexpr uint32_t kKeyF = 33, kKeyG = 34, kKeyF5 = 63, kKeyKeypad4 = 75;
constexpr int32_t kForward = 212;  // the fifth button of the list
constexpr int kForwardRow = 4;

GrabbedKey Down(uint32_t code) { return {false, code + kXKeycodeOffset, 0}; }
GrabbedKey Up(uint32_t code) { return {true, code + kXKeycodeOffset, 0}; }

class KeyFieldAndProfileFilesTest : public CaptureWindowTest {
 protected:
  void SetUp() override {
    CaptureWindowTest::SetUp();
    if (HasFatalFailure()) return;
    page_ = dynamic_cast<MouseKeysPage*>(window_->Page(kPageMouseKeys));
    ASSERT_NE(page_, nullptr);
    field_ = dynamic_cast<MEdit*>(page_->Find(MouseKeysPage::kKeyField));
    ASSERT_NE(field_, nullptr);
    mouse_->ClearReports();
  }

  void Notify(uint32_t id, uint32_t code, int32_t wParam = 0) {
    window_->OnMessage(id, code, static_cast<uint32_t>(wParam), 0);
    Pump();
  }
  void ChooseType(KeyFunctionType type) {
    const auto types = ButtonPageTypes();
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i].type == type) Notify(MouseKeysPage::kFunctionType, kCodeClick, static_cast<int>(i));
  }
  // The forward button with the key type: the key field shows.
  void ForwardAsKey() {
    Notify(MouseKeysPage::kButtonList, kCodePress, kForwardRow);
    ChooseType(KeyFunctionType::KeyboardKey);
    ASSERT_TRUE(page_->KeyFieldShown());
  }
  // A click on the key field, as the user makes it: its editor opens (code 30).
  void ClickKeyField() {
    const CPoint centre = field_->GetRect().CenterPoint();
    backend_->MouseMove(window_->GetSafeHwnd(), centre.x, centre.y);
    backend_->Click(window_->GetSafeHwnd(), centre.x, centre.y);
  }
  void OpenKeyField() {
    ClickKeyField();
    ASSERT_TRUE(PumpUntil([&] { return field_->IsEditFocused() != 0; })) << "the field's editor opened";
  }
  void Type(std::initializer_list<GrabbedKey> keys) {
    grab_.Type(std::vector<GrabbedKey>(keys));
    Pump();
  }
  void Assign() {
    Notify(MouseKeysPage::kAssign, kCodeClick);
    ASSERT_TRUE(session_->Worker().WaitUntilIdle(std::chrono::seconds(10)));
    Pump();
  }
  KeyAssignmentRecord Stored(int32_t button) {
    KeyAssignmentRecord row;
    if (!session_->Store().GetMouseKeyAssignment(session_->CurrentProfile(), button, row)) row.macro_type = -1;
    return row;
  }
  // Reports of the button command (0xF6) the mouse received.
  std::vector<std::string> ButtonCommands() {
    std::vector<std::string> lines;
    for (const auto& r : mouse_->Reports())
      if (r.bytes[1] == 0x08 && r.bytes[2] == 0xF6) lines.push_back(emulator::FormatReportLine(r));
    return lines;
  }
  std::string ButtonCommand(int32_t button, int code) {
    char line[64];
    std::snprintf(line, sizeof line, "OUT 00 08 F6 %02X %02X %02X", session_->CurrentProfile(), button, code);
    std::string full = line;
    for (int i = 6; i < 65; ++i) full += " 00";
    return full;
  }

  MouseKeysPage* page_ = nullptr;
  MEdit* field_ = nullptr;
};

TEST_F(KeyFieldAndProfileFilesTest, TheKeyFieldTakesTheNextKeyPressedAndTheAssignmentStoresAndSendsIt) {
  const struct {
    uint32_t key;
    int code;  // the keyboard usage the mouse receives
    const wchar_t* name;
  } cases[] = {{kKeyF, 0x09, L"F"}, {kKeyF5, 0x3E, L"F5"}, {kKeyKeypad4, 0x5C, L"Num 4"}};  // the keypad keeps its identity
  ForwardAsKey();
  for (const auto& c : cases) {
    OpenKeyField();
    EXPECT_TRUE(grab_.Grabbed()) << "the open field holds the keyboard";
    EXPECT_EQ(std::wstring(field_->GetEditText()), L"") << "the field starts empty";
    Type({Down(c.key), Up(c.key)});
    EXPECT_FALSE(grab_.Grabbed()) << c.key << ": the key ends the edit";
    EXPECT_FALSE(field_->IsEditFocused()) << c.key;
    const std::wstring name = c.name;
    EXPECT_EQ(window_->Capture().CapturedKeyName(), name) << c.key;
    EXPECT_EQ(std::wstring(field_->GetEditText()), name) << c.key;
    EXPECT_EQ(page_->KeyFieldKey().value, c.code) << c.key;

    Assign();
    const KeyAssignmentRecord row = Stored(kForward);
    EXPECT_EQ(row.macro_type, ToInt(KeyFunctionType::KeyboardKey)) << c.key;
    EXPECT_EQ(row.macro_value, c.code) << c.key;
    EXPECT_EQ(row.macro_desc, name) << c.key;
    EXPECT_EQ(page_->Buttons()[kForwardRow].function, name) << c.key;
    EXPECT_THAT(ButtonCommands(), Contains(ButtonCommand(kForward, c.code))) << c.key;
  }
  EXPECT_EQ(ButtonCommands().size(), std::size(cases)) << "one command per assignment";
  EXPECT_THAT(messages_, IsEmpty());
}

// The editor reports its end only for a text that changed since the page last set it: an
// edit closed without a key must not keep the keyboard, nor take a later key.
TEST_F(KeyFieldAndProfileFilesTest, TheKeyboardIsNotKeptOnceTheEditIsOver) {
  ForwardAsKey();
  OpenKeyField();
  Type({Down(kKeyF), Up(kKeyF)});
  Assign();
  ASSERT_EQ(Stored(kForward).macro_value, 0x09);

  OpenKeyField();
  field_->HideEdit();  // closed without a key: no code 29
  Pump();
  Type({Down(kKeyG), Up(kKeyG)});
  EXPECT_FALSE(grab_.Grabbed()) << "the stray key gave the keyboard back";
  EXPECT_EQ(page_->KeyFieldKey().value, 0) << "a key after the edit is no key of the field";
  EXPECT_EQ(std::wstring(field_->GetEditText()), L"");

  // Any other control of the window gives the keyboard back as well, before its own work.
  const struct {
    const char* what;
    uint32_t id, code;
    int32_t wParam;
  } elsewhere[] = {
      {"a row of the button list", MouseKeysPage::kButtonList, kCodePress, kForwardRow},
      {"the macro tab", kIdMouseTabs, kCodeClick, 2},
  };
  for (const auto& e : elsewhere) {
    Notify(kIdMouseTabs, kCodeClick, 1);  // the mouse keys page
    ForwardAsKey();
    OpenKeyField();
    field_->HideEdit();
    Pump();
    ASSERT_TRUE(grab_.Grabbed()) << e.what;
    Notify(e.id, e.code, e.wParam);
    EXPECT_FALSE(grab_.Grabbed()) << e.what;
  }
  Notify(kIdMouseTabs, kCodeClick, 1);

  // The field's own end (code 29) gives it back too.
  ForwardAsKey();
  OpenKeyField();
  Notify(MouseKeysPage::kKeyField, MouseKeysPage::kCodeEditDone);
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(Stored(kForward).macro_value, 0x09) << "no key was taken: the stored one stays";
  EXPECT_EQ(ButtonCommands().size(), 1u);
}

TEST_F(KeyFieldAndProfileFilesTest, AKeyboardThatCannotBeHadIsSaidAndTheFieldClosesWithoutAKey) {
  ForwardAsKey();
  grab_.FailNextGrab(GrabResult::kTakenElsewhere);
  ClickKeyField();
  ASSERT_TRUE(PumpUntil([&] { return !messages_.empty(); }));
  EXPECT_EQ(messages_, (std::vector<Message>{{kKeyboardGrabFailedText, kKeyboardGrabFailedCaption, false}}));
  EXPECT_FALSE(field_->IsEditFocused()) << "the field does not wait for a key";
  EXPECT_EQ(page_->KeyFieldKey().value, 0);
  EXPECT_EQ(Stored(kForward).macro_type, -1) << "nothing was stored";
  EXPECT_THAT(ButtonCommands(), IsEmpty());

  // The next try, with the keyboard free, works.
  OpenKeyField();
  Type({Down(kKeyF), Up(kKeyF)});
  Assign();
  EXPECT_EQ(Stored(kForward).macro_value, 0x09);
}

TEST_F(KeyFieldAndProfileFilesTest, TheProfileButtonsExportAndImportTheButtonsAndTheImportSendsThem) {
  ForwardAsKey();
  OpenKeyField();
  Type({Down(kKeyF), Up(kKeyF)});
  Assign();
  const fs::path file = dir_.path() / "Profil ü.xml";
  chooser_.path = Utf8ToWide(file.string());
  Notify(MouseKeysPage::kExportProfile, kCodeClick);
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(chooser_.asked.back().save);
  EXPECT_EQ(chooser_.asked.back().pattern, L"*.xml");

  // Another key on the button, then the file brings F back: stored, shown and sent.
  OpenKeyField();
  Type({Down(kKeyG), Up(kKeyG)});
  Assign();
  ASSERT_EQ(Stored(kForward).macro_value, 0x0A);
  Notify(MouseKeysPage::kButtonList, kCodePress, 1);  // the page shows another button meanwhile
  mouse_->ClearReports();
  Notify(MouseKeysPage::kImportProfile, kCodeClick);
  ASSERT_TRUE(session_->Worker().WaitUntilIdle(std::chrono::seconds(10)));
  Pump();
  EXPECT_FALSE(chooser_.asked.back().save);
  EXPECT_EQ(Stored(kForward).macro_value, 0x09);
  EXPECT_EQ(page_->Buttons()[kForwardRow].function, Stored(kForward).macro_desc) << "the button list is shown again";
  EXPECT_EQ(page_->CurrentButton(), kLeftButton) << "the page starts again at the left button";
  EXPECT_THAT(ButtonCommands(), Contains(ButtonCommand(kForward, 0x09))) << "task 14 sent the buttons";
  EXPECT_FALSE(window_->WaitSlot().Waiting());
  EXPECT_THAT(messages_, IsEmpty());

  // A broken file is said and changes nothing; a cancelled dialog says nothing.
  std::ofstream(file, std::ios::trunc) << "<profile><keyitems><item key_code=\"212\"";
  mouse_->ClearReports();
  Notify(MouseKeysPage::kImportProfile, kCodeClick);
  EXPECT_EQ(messages_, (std::vector<Message>{{kFileNotImportedText, kExchangeNoticeCaption, false}}));
  chooser_.path.clear();
  Notify(MouseKeysPage::kImportProfile, kCodeClick);
  Notify(MouseKeysPage::kExportProfile, kCodeClick);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Stored(kForward).macro_value, 0x09);
  EXPECT_THAT(ButtonCommands(), IsEmpty());
}

}  // namespace
}  // namespace corvid::ui
