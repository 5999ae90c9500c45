/*
 * Tests how virtual keys are named and found by name. A fixed override table names modifier and
 * special keys under any layout. Character keys take the legend of the keyboard layout in use,
 * with US legends when the layout is unknown or its XKB data is missing. With no display, the
 * current layout is US group 0. Unknown codes give an empty name, and unknown names give 0.
 */
#include "keys/KeyNames.h"

#include <gtest/gtest.h>

#include "keys/KeyCodes.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

// Sets only the layout name; the variant and group keep their defaults.
KeyboardLayout Layout(const char* name) {
  KeyboardLayout layout;
  layout.layout = name;
  return layout;
}

TEST(VirtualKeyName, OverrideTableWins) {
  const std::pair<uint32_t, const wchar_t*> cases[] = {
      {19, L"Pause"},     {44, L"Print Screen"}, {91, L"Windows"}, {92, L"RWindows"},
      {93, L"Application"}, {108, L"Num Enter"}, {144, L"Num Lock"}, {160, L"Shift"},
      {161, L"RShift"},   {162, L"Ctrl"},        {163, L"RCtrl"},  {164, L"Alt"},
      {165, L"RAlt"},
  };
  // The same names under an unknown layout show that the override table is consulted without the
  // layout.
  for (const auto& layout : {Layout("us"), Layout("de"), Layout("no-such-layout")})
    for (const auto& [vk, name] : cases) EXPECT_EQ(VirtualKeyName(vk, layout), name) << vk;
}

TEST(VirtualKeyName, NamesKeysAsTheirLegend) {
  const auto us = Layout("us");
  EXPECT_EQ(VirtualKeyName(65, us), L"A");
  EXPECT_EQ(VirtualKeyName(48, us), L"0");
  EXPECT_EQ(VirtualKeyName(13, us), L"Enter");
  EXPECT_EQ(VirtualKeyName(32, us), L"Space");
  EXPECT_EQ(VirtualKeyName(116, us), L"F5");
  EXPECT_EQ(VirtualKeyName(135, us), L"F24");
  EXPECT_EQ(VirtualKeyName(186, us), L";");
  // 103 and 36 share a key position, yet keep separate names.
  EXPECT_EQ(VirtualKeyName(103, us), L"Num 7");  // keypad 7, not Home
  EXPECT_EQ(VirtualKeyName(36, us), L"Home");
  // Code 0 and a code far beyond the tables give an empty name instead of failing.
  EXPECT_EQ(VirtualKeyName(0, us), L"");
  EXPECT_EQ(VirtualKeyName(12345, us), L"");
}

TEST(VirtualKeyName, CharacterKeysFollowTheLayoutInUse) {
  // Without XKB data on the machine every layout falls back to the US legends; the German
  // layout then cannot be told apart, so only check it when it compiled.
  const std::wstring german_y = VirtualKeyName(89, Layout("de"));
  // A German Y named "Y" means the US fallback was used, so the layout-dependent checks cannot
  // tell the layouts apart. GTEST_SKIP ends the test here.
  if (german_y == L"Y") GTEST_SKIP() << "no XKB data for the German layout on this machine";
  EXPECT_EQ(german_y, L"Z");
  EXPECT_EQ(VirtualKeyName(90, Layout("de")), L"Y");
  EXPECT_EQ(VirtualKeyName(89, Layout("us")), L"Y");

  // Two comma-separated groups, with one empty variant each. group picks which one names the key:
  // 1 is de and 0 is us.
  KeyboardLayout two_groups = Layout("us,de");
  two_groups.variant = ",";
  two_groups.group = 1;
  EXPECT_EQ(VirtualKeyName(89, two_groups), L"Z");
  two_groups.group = 0;
  EXPECT_EQ(VirtualKeyName(89, two_groups), L"Y");
}

TEST(VirtualKeyName, UnknownLayoutFallsBackToUsLegends) {
  const auto bogus = Layout("no-such-layout");
  EXPECT_EQ(VirtualKeyName(81, bogus), L"Q");
  EXPECT_EQ(VirtualKeyName(191, bogus), L"/");
}

TEST(CurrentKeyboardLayout, IsUsWithoutADisplay) {
  // ScopedEnv empties DISPLAY only for this test's scope. The one-argument VirtualKeyName is
  // checked under the same setting.
  testing::ScopedEnv no_display("DISPLAY", "");
  const KeyboardLayout layout = CurrentKeyboardLayout();
  EXPECT_EQ(layout.layout, "us");
  EXPECT_EQ(layout.group, 0u);
  EXPECT_EQ(VirtualKeyName(65), L"A");
}

TEST(VirtualKeyFromName, FindsKeysByTheirNameWithoutRegardToCase) {
  const auto us = Layout("us");
  EXPECT_EQ(VirtualKeyFromName(L"A", us), 65u);
  // The lookup ignores case, as "a" and "enter" show.
  EXPECT_EQ(VirtualKeyFromName(L"a", us), 65u);
  EXPECT_EQ(VirtualKeyFromName(L"F5", us), 116u);
  EXPECT_EQ(VirtualKeyFromName(L"enter", us), 13u);
  // Override names such as "Num Enter" are found as well as legends.
  EXPECT_EQ(VirtualKeyFromName(L"Num Enter", us), kVirtualKeyNumEnter);
  EXPECT_EQ(VirtualKeyFromName(L"Num 0", us), 96u);
  // "0" gives the main-row 48, not keypad 96, whose name is "Num 0".
  EXPECT_EQ(VirtualKeyFromName(L"0", us), 48u);
  EXPECT_EQ(VirtualKeyFromName(L"", us), 0u);
  EXPECT_EQ(VirtualKeyFromName(L"Hyper Turbo", us), 0u);
}

}  // namespace
}  // namespace corvid
