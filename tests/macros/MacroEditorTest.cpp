// The macro list and editor: names, new names, playback settings with their clamps, and the
// event list's moves, deletes and saves.

#include "macros/MacroEditor.h"

#include <gtest/gtest.h>

#include "store/StoreTestSupport.h"

namespace corvid::testing {
namespace {

// Exercises the macro editor's free functions: pure ones such as display names, new names,
// playback parsing and clamping and list moves, and then ones that write through StoreTest's
// store, with RawDb used to check rows. Items(n) builds events K0 to K(n-1) that alternate between
// key down (even i) and key up (odd i), with value 65+i and delay 10*i. Descs reduces a list to
// its descriptions, so a reordering can be compared as a plain list of words.
std::vector<MacroEventItem> Items(int count) {
  std::vector<MacroEventItem> items;
  for (int i = 0; i < count; ++i)
    items.push_back({L"K" + std::to_wstring(i), i % 2 ? kEventKeyUp : kEventKeyDown, 65 + i, 10 * i});
  return items;
}

std::vector<std::wstring> Descs(const std::vector<MacroEventItem>& items) {
  std::vector<std::wstring> descs;
  for (const auto& i : items) descs.push_back(i.desc);
  return descs;
}

TEST(MacroDisplayName, TheOtherLanguagesWordIsShownInTheCurrentOne) {
  struct Case {
    std::wstring stored;
    int language;
    std::wstring shown;
  };
  const Case cases[] = {
      {L"Macro 3", 2052, L"\u5B8F 3"},
      {L"Macro", 2052, L"\u5B8F"},
      {L"macro 3", 2052, L"macro 3"},  // case-sensitive
      {L"Macros", 2052, L"\u5B8Fs"},
      {L"\u5B8F 2", 1033, L"Macro 2"},
      {L"Macro 3", 1033, L"Macro 3"},
      {L"\u5B8F 2", 2052, L"\u5B8F 2"},
      {L"", 2052, L""},
  };
  for (const Case& c : cases) {
    const std::wstring word = c.language == 2052 ? L"\u5B8F" : L"Macro";
    EXPECT_EQ(MacroDisplayName(c.stored, c.language, word), c.shown);
  }
}

TEST(MakeNewMacroName, TakesTheFirstFreeNumber) {
  EXPECT_EQ(MakeNewMacroName(L"Macro", {}), L"Macro 1");
  // "macro 2" differs in case, so it does not block 2. 1 and 3 are taken, which makes 2 the first
  // free number.
  EXPECT_EQ(MakeNewMacroName(L"Macro", {L"Macro 1", L"Macro 3", L"macro 2"}), L"Macro 2");
  std::vector<std::wstring> all;
  for (int n = 1; n <= 1000; ++n) all.push_back(L"M " + std::to_wstring(n));
  // Candidates stop at 1000, so when 1 to 1000 are all taken the result is the last candidate even
  // though it is in use.
  EXPECT_EQ(MakeNewMacroName(L"M", all), L"M 1000") << "all taken: the last candidate, taken or not";
}

TEST(PlaybackControls, AreClampedAsTheEditorStoresThem) {
  struct Case {
    PlaybackControls controls;
    PlaybackSettings stored;
  };
  // Traced through the cases. The play count text is parsed from its leading digits, after leading
  // spaces, and held to 1 to 99: "0" gives 1, "150" gives 99 and "  7abc" gives 7. The delay text
  // is read only for option 3, fixed; options 1, 2 and 0 store 10. A fixed delay of -20 becomes 0,
  // and an oversized one becomes kMaxEventDelay. Option 0 falls back to recorded delays and
  // playing once.
  const Case cases[] = {
      {{L"0", 1, L"55", 1}, {1, kDelayRecorded, 10, kLoopOnce}},
      {{L"150", 2, L"55", 2}, {99, kDelayNone, 10, kLoopWhileHeld}},  // delay text ignored
      {{L"x5", 3, L"55", 3}, {1, kDelayFixed, 55, kLoopToggle}},      // no leading digits: 0, so 1
      {{L"  7abc", 3, L"-20", 1}, {7, kDelayFixed, 0, kLoopOnce}},
      {{L"99999999999999", 3, L"99999999999", 1}, {99, kDelayFixed, kMaxEventDelay, kLoopOnce}},
      {{L"5", 0, L"55", 0}, {5, kDelayRecorded, 10, kLoopOnce}},  // nothing chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.controls.play_count_text));
    const PlaybackSettings s = ReadPlaybackControls(c.controls);
    EXPECT_EQ(s.play_times, c.stored.play_times);
    EXPECT_EQ(s.delay_type, c.stored.delay_type);
    EXPECT_EQ(s.delay_time, c.stored.delay_time);
    EXPECT_EQ(s.loop_type, c.stored.loop_type);
  }
}

TEST(ClampPlayback, HoldsAnyValuesToWhatTheEditorProduces) {
  // The out-of-range play count becomes 1, delay type 7 falls back to recorded, the negative delay
  // becomes 0, and loop type 17, which is neither 16 nor 32, becomes once.
  const PlaybackSettings wild = ClampPlayback({INT32_MIN, 7, -1, 17});
  EXPECT_EQ(wild.play_times, 1);
  EXPECT_EQ(wild.delay_type, kDelayRecorded);
  EXPECT_EQ(wild.delay_time, 0);
  EXPECT_EQ(wild.loop_type, kLoopOnce);
  const PlaybackSettings high = ClampPlayback({INT32_MAX, 3, INT32_MAX, 32});
  EXPECT_EQ(high.play_times, 99);
  EXPECT_EQ(high.delay_type, kDelayFixed);
  EXPECT_EQ(high.delay_time, kMaxEventDelay);
  EXPECT_EQ(high.loop_type, kLoopToggle);
}

TEST(ShowPlayback, SelectsTheStoredOptions) {
  // With no macro, the controls show defaults: count 1, option 1, delay 10, and playing once.
  const PlaybackControls reset = ShowPlayback(std::nullopt);
  EXPECT_EQ(reset.play_count_text, L"1");
  EXPECT_EQ(reset.delay_option, 1);
  EXPECT_EQ(reset.delay_text, L"10");
  EXPECT_EQ(reset.playback_option, 1);

  const PlaybackControls fixed = ShowPlayback(MacroRecord{.play_times = 12, .delay_type = 3, .delay_time = 250, .loop_type = 32});
  EXPECT_EQ(fixed.play_count_text, L"12");
  EXPECT_EQ(fixed.delay_option, 3);
  EXPECT_EQ(fixed.delay_text, L"250");
  EXPECT_EQ(fixed.playback_option, 3);

  const PlaybackControls none = ShowPlayback(MacroRecord{.play_times = 1, .delay_type = 2, .delay_time = 250, .loop_type = 16});
  EXPECT_EQ(none.delay_option, 2);
  // With delay option 2, the stored 250 is hidden and 10 is shown. Loop type 16 shows as playback
  // option 2, just as 32 showed as option 3 above.
  EXPECT_EQ(none.delay_text, L"10") << "only the fixed-delay option shows the stored delay";
  EXPECT_EQ(none.playback_option, 2);
}

TEST(EventList, MovesAndDeletesFollowTheSelection) {
  std::vector<MacroEventItem> items = Items(3);
  // Each move returns the new selection. A move at a boundary leaves the list alone and returns
  // the same index, and an index outside the list returns -1 without changing it.
  EXPECT_EQ(MoveEventUp(items, 0), 0);
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K0", L"K1", L"K2"})) << "the first does not move up";
  EXPECT_EQ(MoveEventUp(items, 2), 1);
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K0", L"K2", L"K1"}));
  EXPECT_EQ(MoveEventDown(items, 0), 1);
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K2", L"K0", L"K1"}));
  EXPECT_EQ(MoveEventDown(items, 2), 2);
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K2", L"K0", L"K1"})) << "the last does not move down";
  EXPECT_EQ(MoveEventDown(items, -1), -1);
  EXPECT_EQ(MoveEventUp(items, 3), -1);

  // Deleting index 0 of [K2, K0, K1] leaves [K0, K1]. The selection stays at 0, which now names
  // the item that followed.
  EXPECT_EQ(DeleteEvent(items, 0), 0) << "the following item is selected";
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K0", L"K1"}));
  EXPECT_EQ(DeleteEvent(items, 1), -1) << "deleting the last leaves no selection";
  // Index 5 is outside the two-item list, so nothing is removed and there is no selection.
  EXPECT_EQ(DeleteEvent(items, 5), -1);
  EXPECT_EQ(Descs(items), (std::vector<std::wstring>{L"K0"}));
}

TEST_F(StoreTest, SavedEventsRunFromZeroWithoutGapsAfterEveryEdit) {
  const int32_t macro = store_.AddMacro(L"m");
  std::vector<MacroEventItem> items = Items(5);
  ASSERT_TRUE(SaveMacroEvents(store_, macro, items));
  // [K0..K4] becomes [K0, K1, K3, K2, K4] after the move, then [K0, K3, K2, K4] after the delete.
  // Saving must write indexes 0 to 3 again, not the old ones with a gap.
  MoveEventUp(items, 3);
  DeleteEvent(items, 1);
  ASSERT_TRUE(SaveMacroEvents(store_, macro, items));

  const MacroEditorContent loaded = LoadMacroIntoEditor(store_, macro);
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(loaded.events, items);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT record_index FROM t_macrorecord ORDER BY record_index"),
            (Rows{{"0"}, {"1"}, {"2"}, {"3"}}));
  EXPECT_FALSE(SaveMacroEvents(store_, 0, items)) << "no macro selected";
}

TEST_F(StoreTest, CreateRenameAndDeleteMacros) {
  const MacroListEntry first = CreateMacro(store_, L"Macro", {});
  ASSERT_GT(first.macro_id, 0);
  EXPECT_EQ(first.text, L"Macro 1");
  // Passing the existing names makes the next free number 2.
  const MacroListEntry second = CreateMacro(store_, L"Macro", {first.text});
  EXPECT_EQ(second.text, L"Macro 2");

  const RenameResult refused = RenameMacro(store_, first.macro_id, L"");
  EXPECT_EQ(refused.outcome, RenameOutcome::kEmptyRefused);
  // A refused empty rename returns the stored name so the list entry can be put back.
  EXPECT_EQ(refused.name, L"Macro 1") << "the stored name goes back into the list";
  EXPECT_EQ(RenameMacro(store_, first.macro_id, L"\u5B8F Fire").outcome, RenameOutcome::kRenamed);
  EXPECT_EQ(RenameMacro(store_, 999, L"x").outcome, RenameOutcome::kFailed);

  const std::vector<MacroListEntry> chinese = LoadMacroList(store_, 2052, L"\u5B8F");
  ASSERT_EQ(chinese.size(), 2u);
  EXPECT_EQ(chinese[0].text, L"\u5B8F Fire");
  EXPECT_EQ(chinese[1].text, L"\u5B8F 2");
  const std::vector<MacroListEntry> english = LoadMacroList(store_, 1033, L"Macro");
  EXPECT_EQ(english[0].text, L"Macro Fire");

  EXPECT_TRUE(DeleteMacro(store_, first.macro_id));
  EXPECT_FALSE(DeleteMacro(store_, 0));
  EXPECT_EQ(LoadMacroList(store_, 1033, L"Macro").size(), 1u);
}

TEST_F(StoreTest, PlaybackIsSavedOnlyForASelectedMacro) {
  const int32_t macro = store_.AddMacro(L"m");
  // "150" is held to 99. Option 3 keeps the typed 40, and playback option 2 is stored as loop
  // while held, which loads back as option 2.
  EXPECT_TRUE(SaveMacroPlayback(store_, macro, ReadPlaybackControls({L"150", 3, L"40", 2})));
  const MacroEditorContent loaded = LoadMacroIntoEditor(store_, macro);
  EXPECT_EQ(loaded.playback.play_count_text, L"99");
  EXPECT_EQ(loaded.playback.delay_option, 3);
  EXPECT_EQ(loaded.playback.delay_text, L"40");
  EXPECT_EQ(loaded.playback.playback_option, 2);
  EXPECT_FALSE(SaveMacroPlayback(store_, 0, {}));
  EXPECT_FALSE(LoadMacroIntoEditor(store_, 0).found);
}

}  // namespace
}  // namespace corvid::testing
