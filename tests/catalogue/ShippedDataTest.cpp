// The installation data that describes the mouse: config.xml and every layout file parse
// with the values the rest of the program relies on, the build copies them into the
// program folder unchanged, and every text number they use is in both language files.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CatalogueFakes.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"
#include "catalogue/InstalledData.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace corvid {
namespace {

using ::testing::ElementsAre;
using testing::CallLog;
using testing::FakeText;
using testing::RecordingCatalogueView;
using testing::RecordingLayoutView;
using testing::RecordingRegistry;

namespace fs = std::filesystem;

// Points at the assets folder in the source tree, so these tests check the data as it is kept with
// the sources; InstalledDataTest below reads the copies in CORVID_PROGRAM_DIR instead.
const fs::path kAssets = fs::path(CORVID_SOURCE_DIR) / "assets";
// Wide-character form of the same folder, ending in '/', which is the form CatalogueFilePath and
// LayoutFilePath are given here.
const std::wstring kAssetFolder = Utf8ToWide(kAssets.string()) + L"/";

// The picture the callouts are drawn on, and the label box the mouse control draws next
// to a callout: 66 pixels wide beside the line's end, 13 pixels above and below it.
constexpr int kPictureWidth = 500;
constexpr int kPictureHeight = 360;
// Used in the direction checks below. A callout with direction 1 needs callout_end.x + 67 <= 500,
// so its end lies at x 433 or less; any other direction needs callout_start.x - 67 >= 0, so its
// start lies at x 67 or more.
constexpr int kLabelReach = 67;
// With this half height a callout's y must lie from 13 to 347, so the label box stays inside the
// 360-pixel-high picture.
constexpr int kLabelHalfHeight = 13;

// The eight control bits named in MouseLayoutOffersTheLightModesOfTheMouse, together 0x6E7. A
// config_func with any other bit set, such as 0x08, leaves a non-zero remainder after &
// ~kKnownLightFlags and fails.
constexpr int32_t kKnownLightFlags = 0x01 | 0x02 | 0x04 | 0x20 | 0x40 | 0x80 | 0x200 | 0x400;

// Loads config.xml from the source assets through recording fakes, which append each registry and
// view call to log in order. EXPECT_EQ is used because gtest's ASSERT macros cannot appear in a
// function that returns a value; a failed load is still reported, and the caller's own assertions
// then check the returned catalogue.
DeviceCatalogue LoadShippedCatalogue(CallLog& log) {
  RecordingRegistry registry(log);
  RecordingCatalogueView view(log);
  DeviceCatalogue catalogue;
  EXPECT_EQ(LoadDeviceCatalogue(CatalogueFilePath(kAssetFolder), registry, &view, catalogue),
            DataFileResult::kLoaded);
  return catalogue;
}

// Collects every .xml file directly in assets/layouts and skips other extensions. The order
// follows the directory listing, so callers check each file on its own or gather results into a
// set.
std::vector<fs::path> ShippedLayoutFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kAssets / "layouts")) {
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  }
  return files;
}

TEST(ShippedCatalogue, DescribesTheMouseByCableAndReceiver) {
  CallLog log;
  const DeviceCatalogue catalogue = LoadShippedCatalogue(log);

  ASSERT_EQ(catalogue.models.size(), 1u);
  EXPECT_EQ(catalogue.models[0].name, L"Ardenza V4 Max Gaming Mouse");
  EXPECT_EQ(catalogue.models[0].device_type, 601);
  EXPECT_EQ(catalogue.models[0].device_info, L"ardenza_v4_max");

  // The one model appears as two rows with the same vendor id and product ids 1 and 2, in
  // connection modes 0 and 2.
  ASSERT_EQ(catalogue.rows.size(), 2u);
  EXPECT_EQ(catalogue.rows[0].mode, 0);
  EXPECT_EQ(catalogue.rows[0].vid, 0x1209);
  EXPECT_EQ(catalogue.rows[0].pid, 0x0001);
  EXPECT_EQ(catalogue.rows[1].mode, 2);
  EXPECT_EQ(catalogue.rows[1].vid, 0x1209);
  EXPECT_EQ(catalogue.rows[1].pid, 0x0002);
  for (const DeviceModeEntry& row : catalogue.rows) {
    EXPECT_EQ(row.name, catalogue.models[0].name);
    EXPECT_EQ(row.device_type, 601);
    EXPECT_EQ(row.hid_interface, L"");
  }

  EXPECT_EQ(catalogue.software.version, L"1.0.0");
  EXPECT_FALSE(catalogue.software.caption.empty());
  EXPECT_FALSE(catalogue.software.website_url.empty());
  EXPECT_FALSE(catalogue.software.copyright.empty());
  // No update server yet: the update check must find no address.
  EXPECT_EQ(catalogue.software.store_url, L"");
  EXPECT_EQ(catalogue.software.upgrade_url, L"");

  // The log fixes the order of the load's side effects: the model is added, then one RegisterMode
  // per row, then title, version and notice, and device notifications last. Numbers are logged in
  // decimal, so vid 0x1209 appears as 4617, and the version gains the prefix 'Ver: '.
  EXPECT_THAT(log, ElementsAre(L"AddDevice Ardenza V4 Max Gaming Mouse 601",
                               L"RegisterMode 4617 1 256 Ardenza V4 Max Gaming Mouse 601 0 []",
                               L"RegisterMode 4617 2 256 Ardenza V4 Max Gaming Mouse 601 2 []",
                               L"Title " + catalogue.software.caption, L"Version Ver: 1.0.0",
                               L"Notice " + catalogue.software.copyright, L"RegisterDeviceNotifications"));
}

// Every model named in the catalogue must resolve through its device_info to a layout file that
// loads with at least one button. No view is passed, so nothing is recorded.
TEST(ShippedCatalogue, EveryModelHasALayoutFile) {
  CallLog log;
  for (const CatalogueModel& model : LoadShippedCatalogue(log).models) {
    SCOPED_TRACE(WideToUtf8(model.device_info));
    const std::wstring path = LayoutFilePath(kAssetFolder, model.device_info);
    ASSERT_FALSE(path.empty());
    DeviceLayout layout;
    EXPECT_EQ(LoadDeviceLayout(path, model.device_type, nullptr, FakeText, layout), DataFileResult::kLoaded);
    EXPECT_FALSE(layout.buttons.empty());
  }
}

// Checks that hold for any shipped layout, whatever model it belongs to; each file is loaded with
// device type 601 and a recording view.
TEST(ShippedLayouts, EveryFileParsesAsAMouseLayout) {
  const std::vector<fs::path> files = ShippedLayoutFiles();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    CallLog log;
    RecordingLayoutView view(log);
    DeviceLayout layout;
    ASSERT_EQ(LoadDeviceLayout(Utf8ToWide(file.string()), 601, &view, FakeText, layout), DataFileResult::kLoaded);

    EXPECT_GT(layout.brightness_max, 0);
    EXPECT_GT(layout.speed_max, 0);
    EXPECT_GE(layout.default_brightness, 0);
    // Each default must fall inside 0..max, so a default brightness of 4 with brightness_max 3
    // fails.
    EXPECT_LE(layout.default_brightness, layout.brightness_max);
    EXPECT_GE(layout.default_speed, 0);
    EXPECT_LE(layout.default_speed, layout.speed_max);
    EXPECT_THAT(layout.mouse_image, ::testing::EndsWith(L".png"));

    ASSERT_FALSE(layout.light_modes.empty());
    std::set<int32_t> modes;
    for (const LayoutLightMode& mode : layout.light_modes) {
      SCOPED_TRACE(mode.mode);
      EXPECT_GE(mode.mode, 1);
      // std::set::insert returns false in .second when the number is already present, which
      // catches two light modes that share a number.
      EXPECT_TRUE(modes.insert(mode.mode).second) << "light mode numbers must be unique";
      EXPECT_EQ(mode.config_func & ~kKnownLightFlags, 0);
      // Names hold text numbers rather than words. ParseLeadingInt must read a positive number
      // from the front, so a name like '870' passes and an empty or wordy name does not.
      // TextNumbersAreInBothLanguageFiles looks these numbers up in the language files.
      EXPECT_GT(ParseLeadingInt(mode.name), 0);
    }
    EXPECT_TRUE(modes.count(layout.default_mode)) << "the default mode must be one of the light modes";

    ASSERT_FALSE(layout.buttons.empty());
    for (const LayoutButton& button : layout.buttons) {
      SCOPED_TRACE(button.key_value);
      EXPECT_GT(ParseLeadingInt(button.name), 0);
      EXPECT_GT(ParseLeadingInt(button.func_desc), 0);
      // The callout line is drawn horizontally, so its two ends must share one y.
      EXPECT_EQ(button.callout_start.y, button.callout_end.y);
      // The dot, the line and the label all lie on the picture.
      for (const LayoutPoint& p : {button.callout_start, button.callout_end}) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, kPictureWidth);
      }
      EXPECT_GE(button.callout_start.y - kLabelHalfHeight, 0);
      EXPECT_LE(button.callout_start.y + kLabelHalfHeight, kPictureHeight);
      // Direction 1 puts the label past the line's end, and every other value puts it before the
      // line's start, so only the matching side is bounded.
      if (button.direction == 1) {
        EXPECT_LE(button.callout_end.x + kLabelReach, kPictureWidth);
      } else {
        EXPECT_GE(button.callout_start.x - kLabelReach, 0);
      }
    }
  }
}

// Pins the exact values of the one shipped mouse layout, unlike the general checks above.
TEST(ShippedLayouts, MouseLayoutOffersTheLightModesOfTheMouse) {
  DeviceLayout layout;
  ASSERT_EQ(LoadDeviceLayout(LayoutFilePath(kAssetFolder, L"ardenza_v4_max"), 601, nullptr, FakeText, layout),
            DataFileResult::kLoaded);
  EXPECT_EQ(layout.brightness_max, 3);
  EXPECT_EQ(layout.speed_max, 2);
  EXPECT_EQ(layout.mouse_image, L"ardenza_v4_max.png");
  EXPECT_EQ(layout.firmware_url, L"");

  // Which controls each mode uses: 1 brightness, 2 speed, 4 direction, 0x20 colour,
  // 0x40 colour schemes, 0x80 area colours; 0x200 and 0x400 are the live effects.
  const struct {
    int32_t mode;
    const wchar_t* name;
    int32_t config_func;
  } expected[] = {
      {1, L"870", 0x21},  {2, L"871", 0x63}, {3, L"872", 0x03},  {4, L"873", 0x47},
      {5, L"874", 0x81},  {6, L"875", 0x00}, {12, L"876", 0x200}, {13, L"877", 0x400},
  };
  // Compared by index, so the modes must appear in the file in this order. Worked from the flags
  // above, mode 2's 0x63 is 0x40|0x20|0x02|0x01: colour schemes, colour, speed and brightness.
  // Mode 6's 0x00 uses no control.
  ASSERT_EQ(layout.light_modes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.light_modes[i].mode, expected[i].mode);
    EXPECT_EQ(layout.light_modes[i].name, expected[i].name);
    EXPECT_EQ(layout.light_modes[i].config_func, expected[i].config_func);
  }
  // The default mode 3 is in the table, with config_func 0x03 (brightness and speed).
  EXPECT_EQ(layout.default_mode, 3);
}

// DefaultButtonAssignments builds one record per layout button. Each record keeps the button's own
// key as key_code, layout_value and macro_value, with macro_type 5 for all of them, the button's
// name as layout_desc and its func_desc as macro_desc.
TEST(ShippedLayouts, ButtonsKeepTheirOwnFunctionsFromTheFactory) {
  DeviceLayout layout;
  ASSERT_EQ(LoadDeviceLayout(LayoutFilePath(kAssetFolder, L"ardenza_v4_max"), 601, nullptr, FakeText, layout),
            DataFileResult::kLoaded);
  // func_desc is the label of the function in the button page's lists, so the page's
  // left-button guard recognises the left button by text 820.
  const struct {
    int32_t key;
    const wchar_t* name;
    const wchar_t* label;
  } expected[] = {
      {208, L"860", L"820"}, {209, L"861", L"821"}, {210, L"862", L"822"}, {211, L"863", L"823"},
      {212, L"864", L"824"}, {213, L"865", L"835"}, {214, L"866", L"836"},
  };
  // The records are matched to expected by position, so the order of buttons in the file matters
  // as well as their count.
  ASSERT_EQ(layout.buttons.size(), std::size(expected));
  const std::vector<KeyAssignmentRecord> defaults = DefaultButtonAssignments(layout);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(defaults[i].key_code, expected[i].key);
    EXPECT_EQ(defaults[i].layout_value, expected[i].key);
    EXPECT_EQ(defaults[i].layout_desc, expected[i].name);
    EXPECT_EQ(defaults[i].macro_type, 5);
    EXPECT_EQ(defaults[i].macro_value, expected[i].key);
    EXPECT_EQ(defaults[i].macro_desc, expected[i].label);
  }
}

// Gathers every text number any layout uses, as mode names, button names and function labels.
// Using a set means a number shared by several files is checked only once.
TEST(ShippedLayouts, TextNumbersAreInBothLanguageFiles) {
  std::set<int> numbers;
  for (const fs::path& file : ShippedLayoutFiles()) {
    DeviceLayout layout;
    ASSERT_EQ(LoadDeviceLayout(Utf8ToWide(file.string()), 601, nullptr, FakeText, layout), DataFileResult::kLoaded);
    for (const LayoutLightMode& mode : layout.light_modes) numbers.insert(ParseLeadingInt(mode.name));
    for (const LayoutButton& button : layout.buttons) {
      numbers.insert(ParseLeadingInt(button.name));
      numbers.insert(ParseLeadingInt(button.func_desc));
    }
  }
  ASSERT_FALSE(numbers.empty());
  // Each number must be a non-empty value under its own key in section KB.DIALOG of both language
  // files. ASSERT stops the test at the first absent entry, and the trace names the file and the
  // number.
  for (const char* language : {"1033.lan", "2052.lan"}) {
    const std::wstring path = Utf8ToWide((kAssets / "language" / language).string());
    for (int number : numbers) {
      SCOPED_TRACE(std::string(language) + " text " + std::to_string(number));
      const std::optional<std::wstring> text = ReadIniValue(path, L"KB.DIALOG", IntToWide(number));
      ASSERT_TRUE(text.has_value());
      EXPECT_FALSE(text->empty());
    }
  }
}

// The build copies the data into the program folder, where the program reads it.
class InstalledDataTest : public ::testing::Test {
 protected:
  // Only program_folder is set, to the build's program directory; the other Environment fields
  // keep their defaults unless a test sets them.
  void SetUp() override { environment_.program_folder = Utf8ToWide(CORVID_PROGRAM_DIR); }
  Environment environment_;
};

// Compares the installed catalogue with the one in the source assets by row count and version
// only, then loads the installed layout for the first row.
TEST_F(InstalledDataTest, ProgramFolderHoldsTheShippedCatalogueAndLayout) {
  CallLog installed_log;
  RecordingRegistry registry(installed_log);
  DeviceCatalogue installed;
  ASSERT_EQ(LoadInstalledCatalogue(environment_, registry, nullptr, installed), DataFileResult::kLoaded);
  CallLog shipped_log;
  const DeviceCatalogue shipped = LoadShippedCatalogue(shipped_log);
  ASSERT_EQ(installed.rows.size(), shipped.rows.size());
  EXPECT_EQ(installed.software.version, shipped.software.version);

  // The layout load takes its texts from the language chosen here.
  environment_.language_id = kLanguageEnglish;
  CallLog layout_log;
  RecordingLayoutView view(layout_log);
  DeviceLayout layout;
  ASSERT_EQ(LoadInstalledLayout(environment_, installed.rows[0].device_info, installed.rows[0].device_type, &view,
                                layout),
            DataFileResult::kLoaded);
  // Seven buttons, as in ButtonsKeepTheirOwnFunctionsFromTheFactory.
  ASSERT_EQ(layout.buttons.size(), 7u);
  // Button names and function texts come from the language file.
  const auto left_item = std::find_if(layout_log.begin(), layout_log.end(),
                                      [](const std::wstring& call) { return call.starts_with(L"ListItem"); });
  ASSERT_NE(left_item, layout_log.end());
  // The first ListItem call is expected to end with the left button's key 208.
  EXPECT_THAT(*left_item, ::testing::EndsWith(L" 208"));
  // If both texts came back empty, the call would read 'ListItem', three spaces and 208.
  // Inequality with that string shows at least one text was filled.
  EXPECT_NE(*left_item, L"ListItem   208") << "names and function texts must not be empty";
}

// A device_info with no layout file yields kMissing. firmware_url is set beforehand so the test
// can see that the layout is reset even when nothing is loaded.
TEST_F(InstalledDataTest, UnknownModelHasNoLayout) {
  DeviceLayout layout;
  layout.firmware_url = L"https://old.example/";
  EXPECT_EQ(LoadInstalledLayout(environment_, L"no_such_model", 601, nullptr, layout), DataFileResult::kMissing);
  EXPECT_EQ(layout.firmware_url, L"");
}

}  // namespace
}  // namespace corvid
