// The window's key capture as the mouse keys page's key field uses it: the next key pressed
// is taken (its name shown, its key code kept) while the keyboard is held; the field's end or
// focus loss gives the keyboard back; a grab that fails is said; and a key field started
// during a recording stops the recording and stores what it has.

#include "ui/KeyCapture.h"

#include <gtest/gtest.h>

#include "keys/KeyCodes.h"
#include "store/StoreTestSupport.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kA = 30, kKeypad4 = 75, kF5 = 63;  // Linux input codes

GrabbedKey Key(uint32_t code, bool release, uint64_t ms = 0) { return {release, code + kXKeycodeOffset, ms}; }

class NoRecordingView : public RecordingView {
 public:
  void ShowRecording(bool on) override { shown.push_back(on); }
  void ClearEventList() override {}
  void AppendEventItem(const MacroEventItem&) override {}
  void SetEventDelay(size_t, int32_t) override {}
  PlaybackControls ReadPlaybackControls() override { return {}; }
  std::vector<bool> shown;
};

class KeyCaptureTest : public corvid::testing::StoreTest {
 protected:
  HeadlessKeyboardGrab grab_;
  std::vector<std::pair<int, int>> messages_;
  KeyCapture capture_{grab_, store_, [this](int text, int caption) { messages_.emplace_back(text, caption); },
                      [] { return KeyboardLayout{}; }};
  std::vector<std::wstring> field_;
  std::function<void(const std::wstring&)> show_ = [this](const std::wstring& name) { field_.push_back(name); };
};

TEST_F(KeyCaptureTest, TheKeyFieldTakesTheLastKeyPressedWhileItEdits) {
  ASSERT_TRUE(capture_.StartKeyField(show_));
  EXPECT_TRUE(capture_.KeyboardHeld());
  EXPECT_EQ(capture_.Mode(), CaptureMode::kKeyField);
  ASSERT_EQ(field_, std::vector<std::wstring>{L""}) << "the field starts empty";
  const struct {
    uint32_t code;
    uint32_t virtual_key;
  } keys[] = {{kA, 0x41}, {kF5, 0x74}, {kKeypad4, 0x64}};  // the keypad keeps its identity
  for (const auto& k : keys) {
    grab_.Type(Key(k.code, false));
    grab_.Type(Key(k.code, true));
    EXPECT_EQ(capture_.CapturedKeyCode(), VirtualKeyToKeyCode(k.virtual_key)) << k.code;
    EXPECT_FALSE(capture_.CapturedKeyName().empty()) << k.code;
    EXPECT_EQ(field_.back(), capture_.CapturedKeyName()) << k.code;
  }
  capture_.StopKeyField();
  EXPECT_FALSE(capture_.KeyboardHeld());
  const uint8_t kept = capture_.CapturedKeyCode();
  grab_.Type(Key(kA, false));
  EXPECT_EQ(capture_.CapturedKeyCode(), kept) << "keys after the field's end are not taken";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(KeyCaptureTest, FocusLossAndDialogsGiveTheKeyboardBack) {
  ASSERT_TRUE(capture_.StartKeyField(show_));
  grab_.LoseFocus();
  EXPECT_FALSE(capture_.KeyboardHeld());
  ASSERT_TRUE(capture_.StartKeyField(show_));
  EXPECT_EQ(capture_.CapturedKeyCode(), 0) << "a new edit starts without a key";
  capture_.EndForDialog();
  EXPECT_FALSE(capture_.KeyboardHeld());
  EXPECT_EQ(grab_.grabs(), 2);
}

TEST_F(KeyCaptureTest, AKeyboardThatCannotBeHadIsSaid) {
  grab_.FailNextGrab(GrabResult::kTakenElsewhere);
  EXPECT_FALSE(capture_.StartKeyField(show_));
  EXPECT_FALSE(capture_.KeyboardHeld());
  EXPECT_EQ(messages_, (std::vector<std::pair<int, int>>{{kKeyboardGrabFailedText, kKeyboardGrabFailedCaption}}));
}

TEST_F(KeyCaptureTest, TheKeyFieldEndsARecordingAndTheRecordingIsStored) {
  NoRecordingView view;
  capture_.SetRecordingView(&view);
  const int32_t macro = store_.AddMacro(L"m");
  ASSERT_EQ(capture_.StartRecording(macro, 1, L""), MacroRecorder::StartResult::kStarted);
  grab_.Type(Key(kA, false, 100));
  grab_.Type(Key(kA, true, 160));
  ASSERT_TRUE(capture_.StartKeyField(show_));
  EXPECT_EQ(view.shown, (std::vector<bool>{true, false}));
  std::vector<MacroEventRecord> stored;
  store_.LoadMacroEvents(macro, stored);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].delay_time, 60);
  grab_.Type(Key(kA, false, 300));
  store_.LoadMacroEvents(macro, stored);
  EXPECT_EQ(stored.size(), 2u) << "the field's key is no event";
  EXPECT_EQ(field_.back(), capture_.CapturedKeyName());
  EXPECT_FALSE(capture_.StopRecording()) << "nothing records any more";
}

}  // namespace
}  // namespace corvid::ui
