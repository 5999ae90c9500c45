// Reading a model's layout file: both variants, the forward-only element order, the rect
// split, the light templates and factory functions, and files that cannot be used.

#include "catalogue/DeviceLayout.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CatalogueFakes.h"
#include "platform/Text.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::CallLog;
using testing::FakeText;
using testing::RecordingLayoutView;
using testing::TempDir;

// Baseline layout for most tests: the mouse variant with function, firmware, a light block with
// three modes, a picture and two keys. A rect such as "120#205#70" splits into start (120,70) and
// end (205,70): first x, second x, then the y both points share.
constexpr char kTwoButtonLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <function value="12"/>
  <firmware url="https://fw.example/v4/" file="tool.zip" version="1.05"/>
  <light rgb_keyboard="1" show_sleeptime="1" default_mode="3" default_brightness="2" default_speed="1"
         brightness_max="3" speed_max="2">
    <info name="870" mode="1" attribute="33"/>
    <info name="871" mode="2" attribute="99"/>
    <info name="876" mode="12" attribute="512"/>
  </light>
  <mouse_image file_name="v4.png"/>
  <mouse_key>
    <key name="860" key_value="208" direction="0" rect="120#205#70" func_desc="820" func_type="5" func_value="208"/>
    <key name="861" key_value="209" direction="1" rect="295#380#72" func_desc="821" func_type="5" func_value="209"/>
  </mouse_key>
</device.info>)";

// Loads layout.xml with FakeText as the text lookup, so each name or description number shows in
// the log as T followed by the number. The same layout object lives across loads, which the
// ordering and replacement tests depend on.
class DeviceLayoutTest : public ::testing::Test {
 protected:
  // The default device type 601 selects the mouse variant.
  DataFileResult LoadText(const std::string& xml, int32_t device_type = 601) {
    dir_.Write("layout.xml", xml);
    return Load(device_type);
  }
  DataFileResult Load(int32_t device_type = 601) {
    log.clear();
    return LoadDeviceLayout(Path(), device_type, &view, FakeText, layout);
  }
  std::wstring Path() const { return Utf8ToWide((dir_ / "layout.xml").string()); }

  std::vector<int32_t> ButtonKeys() const {
    std::vector<int32_t> keys;
    for (const LayoutButton& button : layout.buttons) keys.push_back(button.key_value);
    return keys;
  }
  std::vector<int32_t> LightModes() const {
    std::vector<int32_t> modes;
    for (const LayoutLightMode& mode : layout.light_modes) modes.push_back(mode.mode);
    return modes;
  }

  TempDir dir_;
  CallLog log;
  RecordingLayoutView view{log};
  DeviceLayout layout;
};

// The log order is maxima first, then the picture, then one ClearButtons followed by a callout and
// a list item per key. The image path gets a mouse/ prefix, while the layout keeps the bare file
// name.
TEST_F(DeviceLayoutTest, MouseLayoutFillsTheViewInOrderAndKeepsEverything) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);

  EXPECT_THAT(log, ElementsAre(L"LightMaxima 3 2",
                               L"Image mouse/v4.png",
                               L"ClearButtons",
                               L"Callout T860 208 0 (120,70)-(205,70)",
                               L"ListItem T860 T820 208",
                               L"Callout T861 209 1 (295,72)-(380,72)",
                               L"ListItem T861 T821 209"));

  EXPECT_EQ(layout.function_value, 12);
  EXPECT_EQ(layout.firmware_url, L"https://fw.example/v4/");
  EXPECT_EQ(layout.firmware_file, L"tool.zip");
  EXPECT_EQ(layout.firmware_version, L"1.05");
  EXPECT_TRUE(layout.rgb_keyboard);
  EXPECT_TRUE(layout.show_sleeptime);
  EXPECT_EQ(layout.default_mode, 3);
  EXPECT_EQ(layout.default_brightness, 2);
  EXPECT_EQ(layout.default_speed, 1);
  EXPECT_EQ(layout.brightness_max, 3);
  EXPECT_EQ(layout.speed_max, 2);
  EXPECT_EQ(layout.mouse_image, L"v4.png");

  ASSERT_EQ(layout.light_modes.size(), 3u);
  EXPECT_EQ(layout.light_modes[2].name, L"876");
  EXPECT_EQ(layout.light_modes[2].mode, 12);
  // The attribute 512 is stored as given, which is 0x200.
  EXPECT_EQ(layout.light_modes[2].config_func, 0x200);

  ASSERT_EQ(layout.buttons.size(), 2u);
  const LayoutButton& right = layout.buttons[1];
  EXPECT_EQ(right.name, L"861");
  EXPECT_EQ(right.key_value, 209);
  EXPECT_EQ(right.direction, 1);
  EXPECT_EQ(right.callout_start, (LayoutPoint{295, 72}));
  EXPECT_EQ(right.callout_end, (LayoutPoint{380, 72}));
  EXPECT_EQ(right.func_desc, L"821");
  EXPECT_EQ(right.func_type, 5);
  EXPECT_EQ(right.func_value, 209);
  // FindLayoutButton looks a button up by key_value and returns null when no button has it.
  EXPECT_EQ(FindLayoutButton(layout, 209), &layout.buttons[1]);
  EXPECT_EQ(FindLayoutButton(layout, 214), nullptr);
}

// Each light mode yields one template carrying the profile passed in (4), the layout's default
// brightness and speed, and the mode's attribute as config_func; light_id, direction, colour index
// and the colour fields are the same for every mode.
TEST_F(DeviceLayoutTest, LightTemplatesShareTheDefaults) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
  const std::vector<LightRecord> templates = LightModeTemplates(layout, 4);
  ASSERT_EQ(templates.size(), 3u);
  const int32_t modes[] = {1, 2, 12};
  const int32_t flags[] = {33, 99, 512};
  const wchar_t* names[] = {L"870", L"871", L"876"};
  for (size_t i = 0; i < templates.size(); ++i) {
    SCOPED_TRACE(i);
    const LightRecord& t = templates[i];
    EXPECT_EQ(t.light_id, 0);
    EXPECT_EQ(t.profile, 4);
    EXPECT_EQ(t.name, names[i]);
    EXPECT_EQ(t.mode, modes[i]);
    EXPECT_EQ(t.brightness, 2);
    EXPECT_EQ(t.speed, 1);
    EXPECT_EQ(t.direction, 0);
    EXPECT_EQ(t.colorful, 7);
    EXPECT_EQ(t.colorindex, 0);
    // Red 15, green 168, blue 253 with red in the low byte.
    EXPECT_EQ(t.color_value & 0xFF, 15);
    EXPECT_EQ((t.color_value >> 8) & 0xFF, 168);
    EXPECT_EQ((t.color_value >> 16) & 0xFF, 253);
    EXPECT_EQ(t.color_value >> 24, 0);
    EXPECT_EQ(t.config_func, flags[i]);
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(t.status, 0);
  }
}

// DefaultButtonAssignments yields one record per button in order. key_code and layout_value come
// from key_value, layout_desc from the name, macro_type and macro_value from func_type and
// func_value, and macro_desc from func_desc; ids, profile and layer stay 0.
TEST_F(DeviceLayoutTest, FactoryFunctionsBecomeDefaultAssignments) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
  const std::vector<KeyAssignmentRecord> records = DefaultButtonAssignments(layout);
  ASSERT_EQ(records.size(), 2u);
  const KeyAssignmentRecord& left = records[0];
  EXPECT_EQ(left.key_id, 0);
  EXPECT_EQ(left.profile, 0);
  EXPECT_EQ(left.fn_layer, 0);
  EXPECT_EQ(left.key_code, 208);
  EXPECT_EQ(left.layout_value, 208);
  EXPECT_EQ(left.layout_desc, L"860");
  EXPECT_EQ(left.macro_type, 5);
  EXPECT_EQ(left.macro_value, 208);
  EXPECT_EQ(left.macro_value2, 0);
  EXPECT_EQ(left.macro_value3, 0);
  EXPECT_EQ(left.macro_desc, L"820");
  EXPECT_EQ(records[1].key_code, 209);
  EXPECT_EQ(records[1].macro_desc, L"821");
}

// In these cases the variant boundary lies between 600 and 601: 600, 0 and -5 read only the common
// part, while 601, 701 and INT_MAX also read the mouse part.
TEST_F(DeviceLayoutTest, DeviceTypeChoosesTheVariant) {
  const struct {
    int32_t device_type;
    bool mouse;
  } cases[] = {{600, false}, {601, true}, {0, false}, {-5, false}, {701, true}, {INT_MAX, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_type);
    // The layout is reset because it outlives a load, and an earlier mouse case would otherwise
    // leave its buttons for a non-mouse case.
    layout = DeviceLayout{};
    ASSERT_EQ(LoadText(kTwoButtonLayout, c.device_type), DataFileResult::kLoaded);
    // Both variants read function, firmware and the light modes.
    EXPECT_EQ(layout.function_value, 12);
    EXPECT_EQ(layout.firmware_url, L"https://fw.example/v4/");
    EXPECT_EQ(layout.default_brightness, 2);
    EXPECT_THAT(LightModes(), ElementsAre(1, 2, 12));
    // Only the mouse variant reads the maxima, the picture and the buttons.
    EXPECT_EQ(layout.brightness_max, c.mouse ? 3 : 0);
    EXPECT_EQ(layout.speed_max, c.mouse ? 2 : 0);
    EXPECT_EQ(layout.mouse_image, c.mouse ? L"v4.png" : L"");
    EXPECT_EQ(layout.buttons.size(), c.mouse ? 2u : 0u);
    // Seven view calls for the mouse variant and none otherwise, since only the mouse part drives
    // the view.
    EXPECT_EQ(log.size(), c.mouse ? 7u : 0u);
  }
}

// Text before the first '#' is the start x, text up to the second '#' is the end x, and everything
// after that is y for both points. Each part is read as decimal by its leading digits, so
// "1#2#3#4" takes y from "3#4" as 3, and overflow saturates to INT_MAX.
TEST(CalloutRect, SplitsAtTheFirstTwoHashes) {
  const struct {
    const wchar_t* rect;
    LayoutPoint start;
    LayoutPoint end;
  } cases[] = {
      {L"120#40#75", {120, 75}, {40, 75}},
      {L"", {0, 0}, {0, 0}},
      {L"75", {0, 75}, {0, 75}},        // no "#": the whole text goes on, and ends up as y
      {L"120#40", {120, 40}, {0, 40}},  // one "#": x2 is 0 and the rest is y
      {L"#40#75", {0, 75}, {40, 75}},
      {L"##", {0, 0}, {0, 0}},
      {L"1#2#3#4", {1, 3}, {2, 3}},
      {L" 10 # 20 # 30 ", {10, 30}, {20, 30}},
      {L"12px#34px#56px", {12, 56}, {34, 56}},
      {L"a#b#c", {0, 0}, {0, 0}},
      {L"99999999999#-5#0xZZ", {INT_MAX, 0}, {-5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.rect));
    const CalloutLine line = SplitCalloutRect(c.rect);
    EXPECT_EQ(line.start, c.start);
    EXPECT_EQ(line.end, c.end);
  }
}

// A key without attributes still produces a callout and a list item, all zeros. The name x is not
// a number, so it is looked up as text 0.
TEST_F(DeviceLayoutTest, KeyWithoutAttributesIsPlacedAtTheOrigin) {
  ASSERT_EQ(LoadText(R"(<device.info><mouse_key><key/><key unknown="1" name="x"/></mouse_key></device.info>)"),
            DataFileResult::kLoaded);
  EXPECT_THAT(log, ElementsAre(L"ClearButtons", L"Callout T0 0 0 (0,0)-(0,0)", L"ListItem T0 T0 0",
                               L"Callout T0 0 0 (0,0)-(0,0)", L"ListItem T0 T0 0"));
  ASSERT_EQ(layout.buttons.size(), 2u);
  EXPECT_EQ(layout.buttons[0].name, L"");
  EXPECT_EQ(layout.buttons[1].name, L"x");  // kept as written, shown as text 0
  EXPECT_EQ(layout.buttons[0].func_type, 0);
  // FactoryAssignment copies the stored name unchanged as layout_desc, and an absent func_desc
  // becomes empty.
  const KeyAssignmentRecord record = FactoryAssignment(layout.buttons[1]);
  EXPECT_EQ(record.layout_desc, L"x");
  EXPECT_EQ(record.macro_desc, L"");
}

// Decimal reading throughout: -5 is kept, overflow saturates, and "0xZZ" and "2.9" stop at the
// first non-digit; the flags "01" and "1x" both read as 1.
TEST_F(DeviceLayoutTest, AbsurdNumbersSaturateOrReadAsZero) {
  ASSERT_EQ(LoadText(R"(<device.info>
      <light default_mode="-5" default_brightness="99999999999" default_speed="0xZZ"
             brightness_max="-99999999999" speed_max="2.9" rgb_keyboard="01" show_sleeptime="1x">
        <info name="-5" mode="99999999999" attribute="0x200"/>
      </light>
      <mouse_key><key name="99999999999" key_value="-5" direction="0xZZ" func_desc="-1"/></mouse_key>
    </device.info>)"),
            DataFileResult::kLoaded);
  EXPECT_EQ(layout.default_mode, -5);
  EXPECT_EQ(layout.default_brightness, INT_MAX);
  EXPECT_EQ(layout.default_speed, 0);
  EXPECT_EQ(layout.brightness_max, INT_MIN);
  EXPECT_EQ(layout.speed_max, 2);
  EXPECT_TRUE(layout.rgb_keyboard);
  EXPECT_TRUE(layout.show_sleeptime);
  ASSERT_EQ(layout.light_modes.size(), 1u);
  EXPECT_EQ(layout.light_modes[0].mode, INT_MAX);
  // The attribute is decimal: "0x200" is the number 0, not the music flag.
  EXPECT_EQ(layout.light_modes[0].config_func, 0);
  // The name 99999999999 saturates before the lookup, giving T followed by INT_MAX, and func_desc
  // -1 is passed through as T-1. There is no picture element, so no Image call appears.
  EXPECT_THAT(log, ElementsAre(L"LightMaxima " + IntToWide(INT_MIN) + L" 2", L"ClearButtons",
                               L"Callout T" + IntToWide(INT_MAX) + L" -5 0 (0,0)-(0,0)",
                               L"ListItem T" + IntToWide(INT_MAX) + L" T-1 -5"));
}

// A flag is true exactly when its text reads as decimal 1 by leading digits, so "01", " 1" and
// "1.5" count while 2, -1, empty and words do not.
TEST_F(DeviceLayoutTest, FlagsAreTrueOnlyForOne) {
  const struct {
    const char* value;
    bool flag;
  } cases[] = {{"1", true}, {"01", true}, {" 1", true}, {"1.5", true}, {"0", false},
               {"2", false}, {"-1", false}, {"", false}, {"true", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(LoadText(std::string(R"(<device.info><light rgb_keyboard=")") + c.value + R"(" show_sleeptime=")" +
                       c.value + R"("/></device.info>)"),
              DataFileResult::kLoaded);
    EXPECT_EQ(layout.rgb_keyboard, c.flag);
    EXPECT_EQ(layout.show_sleeptime, c.flag);
  }
}

TEST_F(DeviceLayoutTest, ElementsAreFoundOnlyInTheirOrder) {
  // Each case starts from the two-button layout, so what a case does not find stays as
  // that layout left it: function 12, firmware file "tool.zip", light modes 1 2 12,
  // picture "v4.png", buttons 208 209.
  const struct {
    const char* children;
    int32_t function_value;
    const wchar_t* firmware_file;
    std::vector<int32_t> light_modes;
    const wchar_t* image;
    std::vector<int32_t> buttons;
  } cases[] = {
      {R"(<function value="1"/><firmware file="f"/><light><info mode="7"/></light><mouse_image file_name="p"/>
          <mouse_key><key key_value="210"/></mouse_key>)",
       1, L"f", {7}, L"p", {210}},
      // Firmware before function: the function is found, the firmware search starts after it.
      {R"(<firmware file="f"/><function value="1"/>)", 1, L"tool.zip", {1, 2, 12}, L"v4.png", {208, 209}},
      // Buttons before the light: the light is found by passing over them, and the
      // buttons are then behind the position.
      {R"(<mouse_key><key key_value="210"/></mouse_key><light><info mode="7"/></light>)",
       12, L"tool.zip", {7}, L"v4.png", {208, 209}},
      // The picture after the buttons is passed over once the buttons were found.
      {R"(<mouse_key><key key_value="210"/></mouse_key><mouse_image file_name="p"/>)",
       12, L"tool.zip", {1, 2, 12}, L"p", {208, 209}},
      {R"(<mouse_image file_name="p"/><mouse_key><key key_value="210"/></mouse_key>)",
       12, L"tool.zip", {1, 2, 12}, L"p", {210}},
      // Unknown elements in between change nothing.
      {R"(<extra/><function value="1"/><extra/><mouse_key><extra/><key key_value="210"/><KEY key_value="5"/></mouse_key>)",
       1, L"tool.zip", {1, 2, 12}, L"v4.png", {210}},
      // An empty light element empties the light modes; an empty mouse_key the buttons.
      {R"(<light/><mouse_key/>)", 12, L"tool.zip", {}, L"v4.png", {}},
      // Elements nested below another element are not children of device.info.
      {R"(<group><function value="1"/><mouse_key><key key_value="210"/></mouse_key></group>)",
       12, L"tool.zip", {1, 2, 12}, L"v4.png", {208, 209}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    // Reset so each case starts from a fresh object before the baseline load.
    layout = DeviceLayout{};
    ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
    // The case document replaces only what its forward search finds; everything else keeps the
    // baseline values.
    ASSERT_EQ(LoadText(std::string("<device.info>") + c.children + "</device.info>"), DataFileResult::kLoaded);
    EXPECT_EQ(layout.function_value, c.function_value);
    EXPECT_EQ(layout.firmware_file, c.firmware_file);
    EXPECT_EQ(LightModes(), c.light_modes);
    EXPECT_EQ(layout.mouse_image, c.image);
    EXPECT_EQ(ButtonKeys(), c.buttons);
  }
}

// Firmware file and version come from the element, so a version without an attribute becomes
// empty. The light element replaces the modes and default brightness, and its absent maxima are
// read as 0 and still passed to LightMaxima.
TEST_F(DeviceLayoutTest, SecondLayoutReplacesOnlyWhatItHas) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
  ASSERT_EQ(LoadText(R"(<device.info><firmware file="other.zip"/><light default_brightness="1"><info mode="9"/></light></device.info>)"),
            DataFileResult::kLoaded);
  // The firmware address is emptied on every load, even when the element has none.
  EXPECT_EQ(layout.firmware_url, L"");
  EXPECT_EQ(layout.firmware_file, L"other.zip");
  EXPECT_EQ(layout.firmware_version, L"");
  EXPECT_THAT(LightModes(), ElementsAre(9));
  EXPECT_EQ(layout.default_brightness, 1);
  EXPECT_EQ(layout.brightness_max, 0);
  // No mouse_key: the previous model's buttons stay, and the view is not touched.
  EXPECT_THAT(ButtonKeys(), ElementsAre(208, 209));
  EXPECT_EQ(layout.mouse_image, L"v4.png");
  EXPECT_THAT(log, ElementsAre(L"LightMaxima 0 0"));
}

// Before reading, a load empties the firmware address even when the load fails; every other field
// stays, and no view call is made.
TEST_F(DeviceLayoutTest, UnusableFilesKeepThePreviousModelButItsFirmwareAddress) {
  const struct {
    const char* name;
    const char* bytes;  // null: no file
    DataFileResult result;
  } cases[] = {
      {"missing", nullptr, DataFileResult::kMissing},
      {"empty", "", DataFileResult::kUnreadable},
      {"cut off", R"(<device.info><light brightness_max="9"><info mode="1"/>)", DataFileResult::kUnreadable},
      {"mismatched", R"(<device.info><light></device.info></light>)", DataFileResult::kUnreadable},
      {"text", "not xml at all", DataFileResult::kUnreadable},
      {"other root", R"(<config><light brightness_max="9"/></config>)", DataFileResult::kNoRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layout = DeviceLayout{};
    ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
    std::filesystem::remove(dir_ / "layout.xml");
    if (c.bytes) dir_.Write("layout.xml", c.bytes);

    EXPECT_EQ(Load(), c.result);
    EXPECT_EQ(layout.firmware_url, L"");
    EXPECT_EQ(layout.firmware_file, L"tool.zip");
    EXPECT_EQ(layout.brightness_max, 3);
    EXPECT_THAT(LightModes(), ElementsAre(1, 2, 12));
    EXPECT_THAT(ButtonKeys(), ElementsAre(208, 209));
    EXPECT_EQ(layout.mouse_image, L"v4.png");
    EXPECT_THAT(log, IsEmpty());
  }
}

// As in the catalogue test, a FIFO must make the load return at once rather than wait for a
// writer, and the earlier buttons survive.
TEST_F(DeviceLayoutTest, AFifoLayoutIsUnreadableAtOnceAndKeepsThePreviousModel) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
  std::filesystem::remove(dir_ / "layout.xml");
  ASSERT_TRUE(testing::MakeFifo(dir_ / "layout.xml"));
  DataFileResult result = DataFileResult::kLoaded;
  ASSERT_TRUE(testing::ReturnsWithoutAWriter(dir_ / "layout.xml", [&] { result = Load(); }));
  EXPECT_EQ(result, DataFileResult::kUnreadable);
  EXPECT_THAT(ButtonKeys(), ElementsAre(208, 209));
}

// An empty TextLookup turns every text into an empty string: "Callout  208" has two spaces and
// "ListItem   208" three, around the empty name and function text.
TEST_F(DeviceLayoutTest, WithoutTextLookupOrViewTheDataIsStillRead) {
  dir_.Write("layout.xml", kTwoButtonLayout);
  ASSERT_EQ(LoadDeviceLayout(Path(), 601, &view, TextLookup(), layout), DataFileResult::kLoaded);
  EXPECT_EQ(log[3], L"Callout  208 0 (120,70)-(205,70)");
  EXPECT_EQ(log[4], L"ListItem   208");

  DeviceLayout quiet;
  // With no view, the load into a separate layout makes no log entries and still reads both
  // buttons.
  ASSERT_EQ(LoadDeviceLayout(Path(), 601, nullptr, FakeText, quiet), DataFileResult::kLoaded);
  EXPECT_THAT(LightModes(), ElementsAre(1, 2, 12));
  EXPECT_EQ(quiet.buttons.size(), 2u);
}

// LayoutFilePath joins the folder, layouts/, the device info and .xml. A device info that is
// empty, is . or .., or contains a slash or backslash yields an empty path instead; "..v4" and
// spaces are allowed.
TEST(LayoutFilePath, NamesAFileInTheLayoutsFolder) {
  const struct {
    const wchar_t* device_info;
    const wchar_t* path;
  } cases[] = {
      {L"ardenza_v4_max", L"/opt/corvid/layouts/ardenza_v4_max.xml"},
      {L"v4 max", L"/opt/corvid/layouts/v4 max.xml"},
      {L"..v4", L"/opt/corvid/layouts/..v4.xml"},
      {L"", L""},
      {L".", L""},
      {L"..", L""},
      {L"../../etc/passwd", L""},
      {L"sub/model", L""},
      {L"sub\\model", L""},
      {L"/abs", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.device_info));
    EXPECT_EQ(LayoutFilePath(L"/opt/corvid/", c.device_info), c.path);
  }
  // An embedded NUL character also yields an empty path.
  EXPECT_EQ(LayoutFilePath(L"/opt/corvid/", std::wstring(L"a\0b", 3)), L"");
}

// LoadDeviceLayout treats the empty path as a missing file: it returns kMissing, still empties the
// firmware address and keeps the buttons.
TEST_F(DeviceLayoutTest, EmptyPathIsAMissingFileThatStillEmptiesTheFirmwareAddress) {
  ASSERT_EQ(LoadText(kTwoButtonLayout), DataFileResult::kLoaded);
  EXPECT_EQ(LoadDeviceLayout(LayoutFilePath(L"/opt/", L"../x"), 601, &view, FakeText, layout),
            DataFileResult::kMissing);
  EXPECT_EQ(layout.firmware_url, L"");
  EXPECT_THAT(ButtonKeys(), ElementsAre(208, 209));
}

}  // namespace
}  // namespace corvid
