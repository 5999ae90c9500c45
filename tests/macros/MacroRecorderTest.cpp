// Recording a macro and capturing the key field's key, with keys typed through the headless
// keyboard grab: repeats, the three delay modes, the 31 s cap, the 60-event limit, focus loss
// and a grab that fails.

#include "macros/MacroRecorder.h"

#include <gtest/gtest.h>

#include "store/StoreTestSupport.h"

namespace corvid::testing {
namespace {

// Linux input codes of a few keys.
constexpr uint32_t kA = 30, kB = 48, kF5 = 63, kKeypad4 = 75, kKeypadEnter = 96, kEnter = 28;

// Feeds keys to MacroRecorder through HeadlessKeyboardGrab and observes the results through
// FakeCaptureView, the events saved in the store and the recorder's own state. The recorder holds
// the grab while it records or captures the key field. The grab's Type returns how many keys it
// delivered, which is 0 once the grab has been released. Down and Up turn a Linux input code and a
// millisecond stamp into a GrabbedKey, adding kXKeycodeOffset to form the grab's keycode, with the
// bool marking a release. Each test starts a recording or a key-field capture, types, and then
// checks the delays, the rows shown, the messages posted and whether the keyboard is still held.
GrabbedKey Down(uint32_t input_code, uint64_t time_ms) { return {false, input_code + kXKeycodeOffset, time_ms}; }
GrabbedKey Up(uint32_t input_code, uint64_t time_ms) { return {true, input_code + kXKeycodeOffset, time_ms}; }

// A view that records every call the recorder makes to it, so tests can check what the page would
// show.
class FakeCaptureView : public KeyCaptureView {
 public:
  explicit FakeCaptureView(const KeyboardGrab& grab) : grab_(grab) {}

  void ShowRecording(bool on) override { recording_shown.push_back(on); }
  // The comma operator lets one statement both empty the rows and count the clear.
  void ClearEventList() override { rows.clear(), ++clears; }
  void AppendEventItem(const MacroEventItem& item) override { rows.push_back(item); }
  void SetEventDelay(size_t index, int32_t delay) override { rows.at(index).delay = delay; }
  void ShowCapturedKey(const std::wstring& name) override { key_field = name; }
  PlaybackControls ReadPlaybackControls() override { return playback; }
  void PostMessageBox(int text, int caption) override {
    messages.emplace_back(text, caption);
    // Noting the grab state when a message is posted lets a test require that the keyboard is
    // released before any message box appears.
    grabbed_at_message.push_back(grab_.Grabbed());
  }

  std::vector<bool> recording_shown;
  std::vector<MacroEventItem> rows;
  int clears = 0;
  std::wstring key_field = L"untouched";
  PlaybackControls playback;
  std::vector<std::pair<int, int>> messages;
  std::vector<bool> grabbed_at_message;

 private:
  const KeyboardGrab& grab_;
};

class RecorderTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    macro_ = store_.AddMacro(L"m");
  }

  // LoadMacroIntoEditor takes a non-const store, so the const helper casts its constness away.
  std::vector<MacroEventItem> Stored() const { return LoadMacroIntoEditor(const_cast<SettingsStore&>(store_), macro_).events; }

  std::vector<std::pair<int32_t, int32_t>> TypesAndDelays(const std::vector<MacroEventItem>& items) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& i : items) out.emplace_back(i.type, i.delay);
    return out;
  }

  // Members are built in declaration order. The grab therefore exists before the view and the
  // recorder take references to it, and store_ from the base is ready before the recorder.
  HeadlessKeyboardGrab grab_;
  FakeCaptureView view_{grab_};
  // The layout callback returns a default KeyboardLayout, and every key name and value asserted
  // here comes from it.
  MacroRecorder recorder_{grab_, store_, view_, [] { return KeyboardLayout{}; }};
  int32_t macro_ = 0;
};

TEST_F(RecorderTest, HeldKeysRecordOnePressAndOneReleaseWithTheRealGap) {
  ASSERT_EQ(recorder_.StartRecording(macro_, 1, L"10"), MacroRecorder::StartResult::kStarted);
  EXPECT_TRUE(grab_.Grabbed());
  // A held down with auto-repeat, released 500 ms after the press.
  grab_.Type(std::vector<GrabbedKey>{Down(kA, 1000), Down(kA, 1250), Down(kA, 1283), Down(kA, 1316), Up(kA, 1500),
                                     Down(kB, 1520), Up(kB, 1600)});
  // Each event's delay is the gap to the next event, and the last gets 0. Auto-repeated presses at
  // 1250 to 1316 are dropped. A's press therefore holds 1500 - 1000 = 500, A's release holds 1520
  // - 1500 = 20, and B's press holds 1600 - 1520 = 80.
  const std::vector<MacroEventItem> expected = {
      {L"A", kEventKeyDown, 65, 500}, {L"A", kEventKeyUp, 65, 20}, {L"B", kEventKeyDown, 66, 80}, {L"B", kEventKeyUp, 66, 0}};
  EXPECT_EQ(recorder_.events(), expected);
  EXPECT_EQ(view_.rows, expected) << "the page shows what is recorded";

  EXPECT_TRUE(recorder_.StopRecording());
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(view_.recording_shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(recorder_.mode(), CaptureMode::kIdle);
}

TEST_F(RecorderTest, DelayModes) {
  struct Case {
    int option;
    const wchar_t* fixed;
    std::vector<int32_t> delays;
  };
  // The gaps between the typed keys are 40, 39860 and -10. Mode 1 keeps 40, holds 39860 to 31000,
  // and turns the negative gap into 0. Mode 2 stores zeros. Mode 3 gives every event but the last
  // the fixed text, which is held to 0 to 31000. Option 7 falls back to real gaps.
  const Case cases[] = {
      {1, L"10", {40, 31000, 0, 0}},  // a pause over 31 s is held to 31000; a key stamped earlier is no pause
      {2, L"10", {0, 0, 0, 0}},
      {3, L"10", {10, 10, 10, 0}},
      {3, L"250", {250, 250, 250, 0}},
      {3, L"-5", {0, 0, 0, 0}},
      {3, L"99999", {31000, 31000, 31000, 0}},
      {7, L"250", {40, 31000, 0, 0}},  // no option chosen: real gaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ASSERT_EQ(recorder_.StartRecording(macro_, c.option, c.fixed), MacroRecorder::StartResult::kStarted);
    grab_.Type(std::vector<GrabbedKey>{Down(kA, 100), Up(kA, 140), Down(kB, 40000), Up(kB, 39990)});
    std::vector<int32_t> delays;
    for (const auto& e : recorder_.events()) delays.push_back(e.delay);
    EXPECT_EQ(delays, c.delays);
    // Stopping ends this round's grab, so the next Start can grab again and clears the previous
    // events.
    recorder_.StopRecording();
  }
}

TEST_F(RecorderTest, TheSixtiethEventStopsTheRecordingOnceItIsInTheList) {
  // These controls are read when the limit stops the recording, which is why play_times 3 and loop
  // while held end up saved.
  view_.playback = {L"3", 1, L"10", 2};
  ASSERT_EQ(recorder_.StartRecording(macro_, 2, L""), MacroRecorder::StartResult::kStarted);
  std::vector<GrabbedKey> keys;
  for (int i = 0; i < 31; ++i) {
    keys.push_back(Down(kA, 10 * i));
    keys.push_back(Up(kA, 10 * i + 5));
  }
  ASSERT_EQ(keys.size(), 62u);
  // One batch, as the display may send it: the grab is released inside the 60th delivery and
  // the keys after it reach nobody.
  EXPECT_EQ(grab_.Type(keys), 60u);
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(recorder_.mode(), CaptureMode::kIdle);
  ASSERT_EQ(recorder_.events().size(), 60u);
  EXPECT_EQ(recorder_.events().back().type, kEventKeyUp);
  EXPECT_EQ(Stored().size(), 60u) << "the sixtieth event is saved with the others";
  // The limit message is posted exactly once, after the grab is released.
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{369, 370}}));
  EXPECT_EQ(view_.grabbed_at_message, std::vector<bool>{false}) << "no message while the keyboard is held";
  MacroRecord macro;
  ASSERT_TRUE(store_.GetMacro(macro_, macro));
  EXPECT_EQ(macro.play_times, 3) << "the playback settings are saved with the events";
  EXPECT_EQ(macro.loop_type, kLoopWhileHeld);

  EXPECT_EQ(grab_.Type(Down(kB, 1000)), 0u) << "a later key is not recorded";
  EXPECT_EQ(view_.messages.size(), 1u);
}

TEST_F(RecorderTest, StartingClearsTheListAndAReleaseWithoutPressIsKept) {
  // The store starts with three events and the page with one row. Start must clear the page, and
  // Stop must replace the stored three.
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro_, std::vector<MacroEventRecord>(3)));
  view_.rows = {{L"old", 2, 1, 0}};
  ASSERT_EQ(recorder_.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
  EXPECT_TRUE(view_.rows.empty()) << "cleared before the first key";
  grab_.Type(Up(kA, 5));
  recorder_.StopRecording();
  EXPECT_EQ(Stored(), (std::vector<MacroEventItem>{{L"A", kEventKeyUp, 65, 0}}));
}

TEST_F(RecorderTest, KeypadKeysKeepTheirIdentity) {
  ASSERT_EQ(recorder_.StartRecording(macro_, 2, L""), MacroRecorder::StartResult::kStarted);
  // The fourth key is main Enter, pressed after keypad Enter without a release. It is recorded as
  // a separate key with its own value.
  grab_.Type(std::vector<GrabbedKey>{Down(kKeypad4, 1), Up(kKeypad4, 2), Down(kKeypadEnter, 3), Down(kEnter, 4)});
  ASSERT_EQ(recorder_.events().size(), 4u);
  EXPECT_EQ(recorder_.events()[0].value, 100) << "keypad 4 with Num Lock off is not Left";
  EXPECT_EQ(recorder_.events()[0].desc, L"Num 4");
  EXPECT_EQ(recorder_.events()[2].value, 108);
  EXPECT_EQ(recorder_.events()[2].desc, L"Num Enter");
  EXPECT_EQ(recorder_.events()[3].value, 13);
}

TEST_F(RecorderTest, NoMacroOrNoKeyboardStartsNothing) {
  // Macro 0 stops the start before any grab is attempted and posts nothing.
  EXPECT_EQ(recorder_.StartRecording(0, 1, L""), MacroRecorder::StartResult::kNoMacro);
  EXPECT_EQ(grab_.grabs(), 0);
  EXPECT_TRUE(view_.messages.empty()) << "no macro selected: ignored silently";

  view_.rows = {{L"kept", 2, 1, 0}};
  grab_.FailNextGrab(GrabResult::kTakenElsewhere);
  EXPECT_EQ(recorder_.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kGrabFailed);
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{kKeyboardGrabFailedText, kKeyboardGrabFailedCaption}}));
  EXPECT_EQ(recorder_.mode(), CaptureMode::kIdle);
  EXPECT_EQ(view_.rows.size(), 1u) << "the page keeps its events";
  EXPECT_TRUE(view_.recording_shown.empty());
  // Nothing is recording, so Stop reports false.
  EXPECT_FALSE(recorder_.StopRecording());
}

TEST_F(RecorderTest, FocusLossStopsAndKeepsWhatWasRecorded) {
  ASSERT_EQ(recorder_.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
  grab_.Type(std::vector<GrabbedKey>{Down(kA, 10), Up(kA, 60)});
  // Losing focus ends the recording as Stop would: the view is told, and the two events are saved.
  grab_.LoseFocus();
  EXPECT_EQ(recorder_.mode(), CaptureMode::kIdle);
  EXPECT_EQ(view_.recording_shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(grab_.Type(Down(kB, 100)), 0u);
}

TEST_F(RecorderTest, AModalDialogEndsEveryCapture) {
  ASSERT_EQ(recorder_.StartRecording(macro_, 1, L""), MacroRecorder::StartResult::kStarted);
  grab_.Type(Down(kA, 10));
  // The dialog ends the recording and saves the single press typed so far. The same call also ends
  // a key-field capture.
  recorder_.EndForDialog();
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(Stored().size(), 1u);

  ASSERT_TRUE(recorder_.StartKeyCapture());
  recorder_.EndForDialog();
  EXPECT_FALSE(grab_.Grabbed());
}

TEST_F(RecorderTest, TheKeyFieldTakesTheLastKeyPressedOrReleased) {
  ASSERT_TRUE(recorder_.StartKeyCapture());
  EXPECT_EQ(view_.key_field, L"") << "the field is emptied when editing starts";
  // A repeated press of F5 still leaves F5 as the captured key.
  grab_.Type(std::vector<GrabbedKey>{Down(kF5, 1), Down(kF5, 2)});
  EXPECT_EQ(recorder_.captured_key_code(), 62);
  EXPECT_EQ(recorder_.captured_key_name(), L"F5");
  EXPECT_EQ(view_.key_field, L"F5");
  // A release alone also replaces the captured key.
  grab_.Type(Up(kKeypad4, 3));
  EXPECT_EQ(recorder_.captured_key_code(), 92);
  EXPECT_EQ(view_.key_field, L"Num 4");
  EXPECT_TRUE(recorder_.events().empty()) << "nothing is recorded";

  // Stopping releases the keyboard but leaves the mode as kKeyField.
  recorder_.StopKeyCapture();
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(recorder_.mode(), CaptureMode::kKeyField) << "the mode stays until another capture starts";

  ASSERT_TRUE(recorder_.StartKeyCapture());
  // The restarted capture emptied the field again. Losing focus gives the keyboard back before any
  // key arrives, so the field stays empty.
  grab_.LoseFocus();
  EXPECT_FALSE(grab_.Grabbed()) << "focus loss gives the keyboard back";
  EXPECT_EQ(grab_.Type(Down(kA, 9)), 0u);
  EXPECT_EQ(view_.key_field, L"") << "the restarted field stays empty";

  grab_.FailNextGrab(GrabResult::kNotViewable);
  // This is the test's first message: the failed grab posts it, and the capture does not start.
  EXPECT_FALSE(recorder_.StartKeyCapture());
  EXPECT_EQ(view_.messages.size(), 1u);
}

}  // namespace
}  // namespace corvid::testing
