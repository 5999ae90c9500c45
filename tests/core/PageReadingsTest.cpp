// What the mouse keys and performance pages read: the DPI slider's table at and beyond its
// ends, a key given by its name, the value lists per function type, the stored rate as
// stored, and a DPI stored without being sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "core/PageReadings.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using ::testing::IsEmpty;
using testing::SessionFixture;

// The table suggests position p reads as (p + 1) × 100, clamped to 100–10000: position 5 gives
// 600, 99 gives 10000, and 100 stays at 10000. Going back, only multiples of 100 inside that range
// have a position, so 1600 gives 15 while 150, 0, 10100 and -100 give none.
TEST(DpiSliderTable, PositionsMapToHundredsAndOnlyTableValuesHaveAPosition) {
  const struct {
    int position;
    int32_t dpi;
  } positions[] = {{0, 100}, {5, 600}, {23, 2400}, {99, 10000}, {100, 10000}, {-1, 100}, {-2147483647, 100}};
  for (const auto& c : positions) EXPECT_EQ(DpiAtSliderPosition(c.position), c.dpi) << c.position;
  const struct {
    int32_t dpi;
    std::optional<int> position;
  } values[] = {{100, 0}, {1600, 15}, {10000, 99}, {0, std::nullopt}, {150, std::nullopt},
                {10100, std::nullopt}, {-100, std::nullopt}};
  for (const auto& c : values) EXPECT_EQ(SliderPositionOfDpi(c.dpi), c.position) << c.dpi;
}

// Lower and upper case find the same code, and the key comes back under its own capitalised name.
// Empty or unknown text still yields a keyboard-key function, but with code 0 and an empty name.
TEST(KeyByName, ATypedNameGivesTheKeyAndItsOwnNameOrNothing) {
  const struct {
    const wchar_t* typed;
    int32_t code;
    const wchar_t* name;
  } cases[] = {{L"a", 0x04, L"A"}, {L"A", 0x04, L"A"}, {L"f", 0x09, L"F"}, {L"", 0, L""}, {L"no such key", 0, L""}};
  for (const auto& c : cases) {
    const ButtonFunction key = KeyboardKeyByName(c.typed);
    EXPECT_EQ(key.type, KeyFunctionType::KeyboardKey);
    EXPECT_EQ(key.value, c.code) << c.typed;
    EXPECT_EQ(key.key_name, c.name) << c.typed;
  }
}

using PageReadings = SessionFixture;

// Keyboard keys offer no list. Mouse functions come from a fixed list whose first entry is 208,
// labelled with the session's text 820. Macros are listed from the store, so the list is empty
// until one is added.
TEST_F(PageReadings, ValueListsFollowTheTypeAndMacrosComeFromTheStore) {
  Start(VirtualArrangement::kCable);
  EXPECT_THAT(FunctionChoices(*session_, KeyFunctionType::KeyboardKey), IsEmpty());
  EXPECT_THAT(FunctionChoices(*session_, KeyFunctionType::Macro), IsEmpty());
  const auto mouse = FunctionChoices(*session_, KeyFunctionType::MouseFunction);
  ASSERT_FALSE(mouse.empty());
  EXPECT_EQ(mouse.front().value, 208);
  EXPECT_EQ(mouse.front().text, session_->Text(820));
  MacroRecord macro;
  macro.name = L"Burst";
  // The choice must carry the id the store assigned, not a position in the list.
  const int32_t id = session_->Store().AddMacroWithSettings(macro);
  const auto macros = FunctionChoices(*session_, KeyFunctionType::Macro);
  ASSERT_EQ(macros.size(), 1u);
  EXPECT_EQ(macros[0].value, id);
  EXPECT_EQ(macros[0].text, L"Burst");
}

// With no stored row, button 209 shows mouse function 209, its own factory function. After a
// stored keyboard-key row for the current profile, it shows that row's code and name instead.
TEST_F(PageReadings, AButtonShowsItsStoredFunctionElseItsFactoryOne) {
  Start(VirtualArrangement::kCable);
  const ShownButtonFunction factory = ReadButtonFunction(*session_, 209);
  EXPECT_EQ(factory.type, KeyFunctionType::MouseFunction);
  EXPECT_EQ(factory.value, 209);
  KeyAssignmentRecord row = MakeButtonAssignment(session_->CurrentProfile(), 209, KeyFunctionType::KeyboardKey, 4, L"A");
  // A nonzero return is taken as the row having been written.
  ASSERT_NE(session_->Store().SetMouseKeyAssignment(row), 0);
  const ShownButtonFunction stored = ReadButtonFunction(*session_, 209);
  EXPECT_EQ(stored.type, KeyFunctionType::KeyboardKey);
  EXPECT_EQ(stored.value, 4);
  EXPECT_EQ(stored.key_name, L"A");
}

// The rate comes back as the raw stored number 9, with no mapping applied. StoreDpiValue writes
// the level's value into profile 1's config and reports kStoredOnly, without sending anything to
// the mouse.
TEST_F(PageReadings, TheRateReadsAsStoredAndADpiIsStoredWithoutASend) {
  Start(VirtualArrangement::kCable);
  session_->Store().SetConfigValue(1, kConfigReportRate, L"9");
  EXPECT_EQ(StoredReportRate(*session_), 9);
  EXPECT_EQ(StoreDpiValue(*session_, 3, 4200).status, OperationStatus::kStoredOnly);
  EXPECT_EQ(Config(1, L"dpi_group3_value"), L"4200");
  const struct {
    int level;
    int32_t dpi;
  } invalid[] = {{6, 1000}, {-1, 1000}, {3, 150}, {3, 0}, {3, 10100}};
  for (const auto& c : invalid)
    EXPECT_EQ(StoreDpiValue(*session_, c.level, c.dpi).status, OperationStatus::kInvalid) << c.level << " " << c.dpi;
  // A refused value leaves the earlier stored value in place.
  EXPECT_EQ(Config(1, L"dpi_group3_value"), L"4200");
  // Sent() leaves out status queries, so an empty list means neither the stored value nor any
  // refusal produced a report.
  EXPECT_THAT(Sent(), IsEmpty());
}

}  // namespace
}  // namespace corvid
