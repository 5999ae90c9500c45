// The macro editor's saves over the session: playback controls stored with the editor's
// clamps and shown as stored, the event list replaced as a whole, and nothing written for a
// macro that is not there.

#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "core/MacroEditorOperations.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using testing::SessionFixture;

// Fixture that starts a cable session and adds one macro before each test; setup fails if the
// store gives no positive id.
class MacroEditorOperations : public SessionFixture {
 protected:
  void SetUp() override {
    Start(VirtualArrangement::kCable);
    macro_ = session_->Store().AddMacro(L"Macro 1");
    ASSERT_GT(macro_, 0);
  }
  // Reads the fixture's macro back; a failed lookup is flagged without aborting the test.
  MacroRecord Stored() {
    MacroRecord macro;
    EXPECT_TRUE(session_->Store().GetMacro(macro_, macro));
    return macro;
  }
  // Loads a macro's events by id; tests also pass ids with no macro, to show that nothing was
  // written under them.
  std::vector<MacroEventRecord> StoredEvents(int32_t macro_id) {
    std::vector<MacroEventRecord> events;
    session_->Store().LoadMacroEvents(macro_id, events);
    return events;
  }
  int32_t macro_ = 0;
};

TEST_F(MacroEditorOperations, PlaybackControlsAreStoredWithTheEditorsClampsAndShownAsStored) {
  const struct {
    PlaybackControls controls;
    int32_t play_times, delay_type, delay_time, loop_type;
    std::wstring shown_count;
  } cases[] = {
      {{L"0", 1, L"10", 1}, 1, 1, 10, 0, L"1"},
      {{L"150", 1, L"10", 2}, 99, 1, 10, 16, L"99"},
      {{L"abc", 1, L"10", 3}, 1, 1, 10, 32, L"1"},
      {{L"7", 2, L"500", 1}, 7, 2, 10, 0, L"7"},       // the delay text counts only with option 3
      {{L"12", 3, L"500", 0}, 12, 3, 500, 0, L"12"},   // no playback option: the first
      {{L"5", 3, L"99999", 1}, 5, 3, 31000, 0, L"5"},  // the longest pause the mouse holds
      {{L"3", 0, L"500", 1}, 3, 1, 10, 0, L"3"},       // no delay option: the first
  };
  // Every case saves over the same macro, so each check sees that case alone. In these cases a
  // play count of 150 becomes 99, "abc" and "0" become 1, a delay of 99999 becomes 31000, and
  // delay option 0 becomes 1. The fourth control maps 0 or 1 to loop type 0, 2 to 16 and 3 to 32.
  for (const auto& c : cases) {
    const PlaybackSaveResult saved = SaveMacroPlaybackControls(*session_, macro_, c.controls);
    EXPECT_EQ(saved.result.status, OperationStatus::kStoredOnly) << c.controls.play_count_text;
    EXPECT_EQ(saved.shown.play_count_text, c.shown_count) << c.controls.play_count_text;
    const MacroRecord stored = Stored();
    EXPECT_EQ(stored.play_times, c.play_times) << c.controls.play_count_text;
    EXPECT_EQ(stored.delay_type, c.delay_type) << c.controls.play_count_text;
    EXPECT_EQ(stored.delay_time, c.delay_time) << c.controls.play_count_text;
    EXPECT_EQ(stored.loop_type, c.loop_type) << c.controls.play_count_text;
    // What the editor loads shows the stored values again.
    const MacroEditorContent loaded = LoadMacroEditor(*session_, macro_);
    // The loaded text is the stored count, not the typed one, so "150" comes back as "99".
    EXPECT_EQ(loaded.playback.play_count_text, std::to_wstring(c.play_times));
  }
}

TEST_F(MacroEditorOperations, TheEventListReplacesTheStoredEventsInListOrder) {
  const std::vector<MacroEventItem> first = {
      {L"A", kEventKeyDown, 0x41, 20}, {L"A", kEventKeyUp, 0x41, 30}, {L"B", kEventKeyDown, 0x42, 0}};
  ASSERT_EQ(SaveMacroEventList(*session_, macro_, first).status, OperationStatus::kStoredOnly);
  const std::vector<MacroEventItem> second = {{L"B", kEventKeyDown, 0x42, 5}, {L"B", kEventKeyUp, 0x42, 0}};
  ASSERT_EQ(SaveMacroEventList(*session_, macro_, second).status, OperationStatus::kStoredOnly);
  // The shorter second list must replace the first entirely. Its record_index runs 0, 1 in list
  // order, and each item's description, type, value and delay are carried over.
  const auto stored = StoredEvents(macro_);
  ASSERT_EQ(stored.size(), 2u) << "nothing of the longer list is left";
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].record_index, static_cast<int32_t>(i));
    EXPECT_EQ(stored[i].desc, second[i].desc);
    EXPECT_EQ(stored[i].type, second[i].type);
    EXPECT_EQ(stored[i].value, second[i].value);
    EXPECT_EQ(stored[i].delay_time, second[i].delay);
  }
  EXPECT_EQ(LoadMacroEditor(*session_, macro_).events, second);
}

TEST_F(MacroEditorOperations, AMacroThatIsNotThereGetsNothingWritten) {
  const std::vector<MacroEventItem> events = {{L"A", kEventKeyDown, 0x41, 0}};
  ASSERT_EQ(SaveMacroEventList(*session_, macro_, events).status, OperationStatus::kStoredOnly);
  const MacroRecord before = Stored();
  // The ids 0, -1 and one 100 past the real macro all name no macro; each save must be refused,
  // and no events may appear under that id.
  for (int32_t id : {0, -1, macro_ + 100}) {
    EXPECT_EQ(SaveMacroEventList(*session_, id, {}).status, OperationStatus::kNotFound) << id;
    EXPECT_EQ(SaveMacroPlaybackControls(*session_, id, {L"50", 3, L"40", 2}).result.status,
              OperationStatus::kNotFound)
        << id;
    EXPECT_TRUE(StoredEvents(id).empty()) << id;
    EXPECT_FALSE(LoadMacroEditor(*session_, id).found) << id;
  }
  // The real macro keeps its one event and its playback values, so the refused saves touched
  // nothing.
  EXPECT_EQ(StoredEvents(macro_).size(), 1u);
  const MacroRecord after = Stored();
  EXPECT_EQ(after.play_times, before.play_times);
  EXPECT_EQ(after.loop_type, before.loop_type);
}

}  // namespace
}  // namespace corvid
