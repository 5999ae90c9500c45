/*
 * Tests the catalogue of functions a mouse button can be given. It covers the five types the
 * button page offers, the value and label list of each type, the lookup of one value, and the key
 * events a shortcut plays. It also covers the guard that keeps a left click assigned, how a stored
 * assignment row overrides the factory function, and which type and value the page shows selected.
 * Lists are checked by position because the indices that ShownSelection returns are positions in
 * these same lists. A function is a KeyAssignmentRecord whose macro_type, macro_value and
 * macro_desc carry the type, value and text.
 */
#include "keys/KeyFunction.h"

#include <gtest/gtest.h>

#include <set>

namespace corvid {
namespace {

TEST(ButtonPageTypes, OfferFiveTypesInPageOrder) {
  const auto types = ButtonPageTypes();
  // Asserting the size first keeps the loop from reading past expected when the list changes
  // length.
  ASSERT_EQ(types.size(), 5u);
  const std::pair<KeyFunctionType, int> expected[] = {
      {KeyFunctionType::MouseFunction, 207}, {KeyFunctionType::KeyboardKey, 205},
      {KeyFunctionType::Macro, 206},         {KeyFunctionType::MediaFunction, 208},
      {KeyFunctionType::Shortcut, 209}};
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(types[i].type, expected[i].first);
    EXPECT_EQ(types[i].label, expected[i].second);
  }
}

TEST(FunctionCodes, ListsValuesAndLabelsInPageOrder) {
  const auto mouse = FunctionCodes(KeyFunctionType::MouseFunction);
  ASSERT_EQ(mouse.size(), 7u);
  // Mouse values are consecutive, 208 to 214, so index i holds 208 + i.
  for (size_t i = 0; i < mouse.size(); ++i) EXPECT_EQ(mouse[i].value, 208 + static_cast<int>(i));
  EXPECT_EQ(mouse[0].label, 820);
  EXPECT_EQ(mouse[5].label, 835);
  EXPECT_EQ(mouse[6].label, 836);

  const auto media = FunctionCodes(KeyFunctionType::MediaFunction);
  ASSERT_EQ(media.size(), 18u);
  // Media values are not sorted: the order is the page's order, and labels are matched by the same
  // index.
  const int values[] = {238, 236, 237, 239, 234, 233, 235, 232, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249};
  const int labels[] = {230, 231, 232, 233, 234, 235, 236, 272, 271, 273, 270, 276, 277, 275, 274, 279, 278, 252};
  for (size_t i = 0; i < media.size(); ++i) {
    EXPECT_EQ(media[i].value, values[i]);
    EXPECT_EQ(media[i].label, labels[i]);
  }

  const auto shortcuts = FunctionCodes(KeyFunctionType::Shortcut);
  ASSERT_EQ(shortcuts.size(), 15u);
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    // Shortcut values run from 1 to 15 with labels 701 to 715, so index i holds value 1 + i and
    // label 701 + i.
    EXPECT_EQ(shortcuts[i].value, 1 + static_cast<int>(i));
    EXPECT_EQ(shortcuts[i].label, 701 + static_cast<int>(i));
  }

  // Keyboard keys and macros have no fixed value list, so their lists are empty.
  EXPECT_TRUE(FunctionCodes(KeyFunctionType::KeyboardKey).empty());
  EXPECT_TRUE(FunctionCodes(KeyFunctionType::Macro).empty());
  // A type number outside the offered lists also gives an empty list instead of failing.
  EXPECT_TRUE(FunctionCodes(static_cast<KeyFunctionType>(4)).empty());
}

TEST(FindFunctionCode, FindsOnlyValuesOfTheGivenType) {
  // FindFunctionCode returns a pointer to the catalogue entry or nullptr, so the test asserts
  // non-null before dereferencing it.
  ASSERT_NE(FindFunctionCode(KeyFunctionType::MediaFunction, 234), nullptr);
  EXPECT_STREQ(FindFunctionCode(KeyFunctionType::MediaFunction, 234)->name, L"Volume +");
  ASSERT_NE(FindFunctionCode(KeyFunctionType::MouseFunction, 214), nullptr);  // DPI- can be given back
  EXPECT_EQ(FindFunctionCode(KeyFunctionType::MouseFunction, 214)->label, 836);
  // 215 is one past the last mouse value. 234 is a media value, so it is not found under the mouse
  // type. 0 and 16 flank the shortcut range 1 to 15.
  EXPECT_EQ(FindFunctionCode(KeyFunctionType::MouseFunction, 215), nullptr);
  EXPECT_EQ(FindFunctionCode(KeyFunctionType::MouseFunction, 234), nullptr);
  EXPECT_EQ(FindFunctionCode(KeyFunctionType::Shortcut, 0), nullptr);
  EXPECT_EQ(FindFunctionCode(KeyFunctionType::Shortcut, 16), nullptr);
}

TEST(ShortcutEvents, PressModifierThenKeyAndReleaseInReverse) {
  // Shortcut 2 presses modifier 224, then key 6, and releases key 6 before modifier 224, giving
  // four events.
  const auto copy = ShortcutEvents(2);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[0].key_code, 224);
  EXPECT_FALSE(copy[0].release);
  EXPECT_EQ(copy[1].key_code, 6);
  EXPECT_FALSE(copy[1].release);
  EXPECT_EQ(copy[2].key_code, 6);
  EXPECT_TRUE(copy[2].release);
  EXPECT_EQ(copy[3].key_code, 224);
  EXPECT_TRUE(copy[3].release);

  // Both tables are indexed by shortcut value. Entries 0, 13 and 14 are zero placeholders, because
  // 0 is no shortcut and 13 and 14 play six events and are checked in the next test.
  const uint8_t keys[] = {0, 4, 6, 27, 25, 29, 22, 8, 15, 7, 43, 16, 26, 0, 0, 61};
  const uint8_t modifiers[] = {0, 224, 224, 224, 224, 224, 224, 227, 227, 227, 226, 227, 224, 0, 0, 226};
  for (int value : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}) {
    const auto events = ShortcutEvents(value);
    ASSERT_EQ(events.size(), 4u) << value;
    // Only the two presses are compared here; the release order was shown on shortcut 2.
    EXPECT_EQ(events[0].key_code, modifiers[value]) << value;
    EXPECT_EQ(events[1].key_code, keys[value]) << value;
  }
}

TEST(ShortcutEvents, WindowMenuShortcutsHaveSixEvents) {
  for (auto [value, key] : {std::pair{13, 27}, std::pair{14, 17}}) {
    const auto events = ShortcutEvents(value);
    ASSERT_EQ(events.size(), 6u);
    // Shortcuts 13 and 14 press 226, then 44, then their own key, and release the three in reverse
    // order.
    const uint8_t codes[] = {226, 44, static_cast<uint8_t>(key), static_cast<uint8_t>(key), 44, 226};
    const bool releases[] = {false, false, false, true, true, true};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(events[i].key_code, codes[i]) << value << ":" << i;
      EXPECT_EQ(events[i].release, releases[i]) << value << ":" << i;
    }
  }
}

TEST(ShortcutEvents, UnknownShortcutsHaveNoEvents) {
  // Any value outside 1 to 15, including a negative one, plays nothing.
  for (int value : {0, -1, 16, 255}) EXPECT_TRUE(ShortcutEvents(value).empty()) << value;
}

// Builds a record that sets only the type, value and text; every other field keeps its default.
KeyAssignmentRecord Function(KeyFunctionType type, int32_t value, const std::wstring& desc) {
  KeyAssignmentRecord function;
  function.macro_type = ToInt(type);
  function.macro_value = value;
  function.macro_desc = desc;
  return function;
}

// By the cases below, the guard refuses when the selected function is a left click and the list
// holds fewer than two left clicks, an empty list included. A left click is recognised by the
// MouseFunction type and the kLeftButton value, never by its text.
TEST(LeftButtonGuard, KeepsOneButtonOnTheLeftClick) {
  const KeyAssignmentRecord left = Function(KeyFunctionType::MouseFunction, kLeftButton, L"Left button");
  const KeyAssignmentRecord right = Function(KeyFunctionType::MouseFunction, kRightButton, L"Right button");
  const KeyAssignmentRecord forward = Function(KeyFunctionType::MouseFunction, kForwardButton, L"Forward");
  // Named like the left click, but plays a macro (or sends 208 as a media code): no click.
  const KeyAssignmentRecord macro_named_left = Function(KeyFunctionType::Macro, 7, L"Left button");
  const KeyAssignmentRecord media_208 = Function(KeyFunctionType::MediaFunction, kLeftButton, L"Left button");
  // The factory label text ("820") is what a layout gives; the type and value decide.
  const KeyAssignmentRecord left_by_layout = Function(KeyFunctionType::MouseFunction, kLeftButton, L"820");
  struct Case {
    KeyAssignmentRecord selected;
    std::vector<KeyAssignmentRecord> functions;
    bool refused;
  } cases[] = {
      {left, {left, right, forward}, true},
      {left, {left, right, left_by_layout}, false},    // a second left click exists
      {left_by_layout, {left_by_layout, right}, true},  // whatever the text says
      {right, {left, right}, false},                    // not the left click
      {right, {right, forward}, false},                 // nobody clicks left: nothing to keep
      {left, {left, macro_named_left}, true},           // the macro's name does not click
      {left, {left, media_208}, true},
      {macro_named_left, {left, macro_named_left}, false},
      {left, {}, true},
  };
  // The case index is streamed because the cases have no name of their own.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(LeftButtonGuardRefuses(cases[i].selected, cases[i].functions), cases[i].refused) << "case " << i;
}

}  // namespace
}  // namespace corvid

namespace corvid {
namespace {

// ResolveButtonFunction returns the factory function when there is no stored row (nullptr), and
// the stored row when there is one.
TEST(ButtonAssignment, StoredRowWinsOverTheFactoryFunction) {
  KeyAssignmentRecord factory;
  factory.key_code = 212;
  factory.macro_type = ToInt(KeyFunctionType::MouseFunction);
  factory.macro_value = 212;
  factory.macro_desc = L"824";
  EXPECT_EQ(ResolveButtonFunction(nullptr, factory).macro_value, 212);

  const KeyAssignmentRecord volume =
      MakeButtonAssignment(2, 212, KeyFunctionType::MediaFunction, 234, L"Volume +");
  EXPECT_EQ(volume.profile, 2);
  EXPECT_EQ(volume.fn_layer, 0);
  EXPECT_EQ(volume.key_code, 212);
  EXPECT_EQ(volume.layout_value, 0);
  EXPECT_TRUE(volume.layout_desc.empty());
  // 6 is ToInt(KeyFunctionType::MediaFunction), the type given to MakeButtonAssignment.
  EXPECT_EQ(volume.macro_type, 6);
  EXPECT_EQ(volume.macro_value, 234);
  EXPECT_EQ(volume.macro_value2, 0);
  EXPECT_EQ(volume.macro_value3, 0);
  EXPECT_EQ(volume.macro_desc, L"Volume +");
  const KeyAssignmentRecord shown = ResolveButtonFunction(&volume, factory);
  EXPECT_EQ(shown.macro_type, 6);
  EXPECT_EQ(shown.macro_desc, L"Volume +");
}

}  // namespace
}  // namespace corvid

namespace corvid {
namespace {

// Without a stored row, the button's own code is looked up as a mouse value: the type index is 0,
// the first page type, and the value index is its position in 208 to 214. For example, 213 gives
// 5, while 215 and 207 are outside the list and give -1.
TEST(ShownSelection, FactoryFunctionSelectsTheButtonsOwnCode) {
  const std::pair<int32_t, int> cases[] = {{208, 0}, {209, 1}, {213, 5}, {214, 6}, {215, -1}, {207, -1}};
  for (auto [button, value_index] : cases) {
    const auto selection = ShownSelection(nullptr, button);
    EXPECT_EQ(selection.type_index, 0) << button;
    EXPECT_EQ(selection.value_index, value_index) << button;
  }
}

// The type index is the type's position in ButtonPageTypes, and the value index is the value's
// position in that type's FunctionCodes list. Types without a list give -1 for the value, and a
// type the page does not offer gives -1 for both.
TEST(ShownSelection, StoredFunctionSelectsItsTypeAndValue) {
  struct Case {
    KeyFunctionType type;
    int32_t value;
    int type_index, value_index;
  } cases[] = {
      {KeyFunctionType::MediaFunction, 234, 3, 4},  // Volume +, fifth of the media list
      {KeyFunctionType::MediaFunction, 249, 3, 17},
      {KeyFunctionType::Shortcut, 15, 4, 14},
      {KeyFunctionType::MouseFunction, 210, 0, 2},
      {KeyFunctionType::KeyboardKey, 4, 1, -1},
      {KeyFunctionType::Macro, 3, 2, -1},
      {KeyFunctionType::RunProgram, 1, -1, -1},  // not offered by the page
      {KeyFunctionType::MediaFunction, 999, 3, -1},
  };
  for (const auto& c : cases) {
    // 212 is the button's key code; ShownSelection receives the same code.
    const KeyAssignmentRecord row = MakeButtonAssignment(1, 212, c.type, c.value, L"");
    const auto selection = ShownSelection(&row, 212);
    EXPECT_EQ(selection.type_index, c.type_index) << c.value;
    EXPECT_EQ(selection.value_index, c.value_index) << c.value;
  }
}

}  // namespace
}  // namespace corvid
