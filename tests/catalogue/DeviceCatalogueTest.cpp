// Reading config.xml: rows, registrations and view calls in document order, the
// forward-only element search, attribute conversions and unusable files.

#include "catalogue/DeviceCatalogue.h"

#include <algorithm>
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
using testing::RecordingCatalogueView;
using testing::RecordingRegistry;
using testing::TempDir;

// Each test writes config.xml into its own temporary folder and loads it through the production
// entry point. The registry and view fakes share one log, so the order of their calls relative to
// each other is checked as a single list.
class DeviceCatalogueTest : public ::testing::Test {
 protected:
  // Overwrites the file and reloads, so one test can load several documents in turn into the same
  // catalogue object.
  DataFileResult LoadText(const std::string& xml) {
    dir_.Write("config.xml", xml);
    return Load();
  }
  DataFileResult Load() {
    // Only the log is cleared before a load, not the catalogue, so each expectation sees just that
    // load's calls while the catalogue still carries whatever an earlier load left, which the
    // unusable-file test relies on.
    log.clear();
    return LoadDeviceCatalogue(CatalogueFilePath(Folder()), registry, &view, catalogue);
  }
  std::wstring Folder() const { return Utf8ToWide(dir_.path().string()) + L"/"; }

  std::vector<std::wstring> ModelNames() const {
    std::vector<std::wstring> names;
    for (const CatalogueModel& model : catalogue.models) names.push_back(model.name);
    return names;
  }

  TempDir dir_;
  CallLog log;
  RecordingRegistry registry{log};
  RecordingCatalogueView view{log};
  DeviceCatalogue catalogue;
};

TEST_F(DeviceCatalogueTest, ReadsMiceModesAndSoftwareInDocumentOrder) {
  ASSERT_EQ(LoadText(R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device.info>
    <mouse name="Alpha" device_type="601" device_info="alpha">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" rev="0x0100" hid_interface="MI_01"/>
      <mode value="2" desc="receiver" vid="1209" pid="0002" rev="0101" hid_interface=""/>
    </mouse>
    <mouse name="Beta" device_type="602" device_info="beta">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0003" rev="0x0200" hid_interface="COL02"/>
    </mouse>
  </device.info>
  <software caption="Corvid" version="1.2.3">
    <website url="https://web.example/"/>
    <store url="https://store.example/"/>
    <upgrade url="https://update.example/"/>
    <copyright info="Notice"/>
  </software>
</config>)"),
            DataFileResult::kLoaded);

  // Hex conversion traced: vid 0x1209 and the unprefixed 1209 both give 4617, rev 0x0100 gives 256
  // and 0101 gives 257. Each mouse's AddDevice precedes its modes' registrations, the software
  // texts come only after the whole device list, the version gets a "Ver: " prefix, and
  // notification registration is the last call.
  EXPECT_THAT(log, ElementsAre(L"AddDevice Alpha 601",
                               L"RegisterMode 4617 1 256 Alpha 601 0 [MI_01]",
                               L"RegisterMode 4617 2 257 Alpha 601 2 []",
                               L"AddDevice Beta 602",
                               L"RegisterMode 4617 3 512 Beta 602 0 [COL02]",
                               L"Title Corvid",
                               L"Version Ver: 1.2.3",
                               L"Notice Notice",
                               L"RegisterDeviceNotifications"));

  // One row per mode element, three across the two mice, kept in document order.
  ASSERT_EQ(catalogue.rows.size(), 3u);
  const DeviceModeEntry& receiver = catalogue.rows[1];
  EXPECT_EQ(receiver.name, L"Alpha");
  EXPECT_EQ(receiver.device_type, 601);
  EXPECT_EQ(receiver.device_info, L"alpha");
  EXPECT_EQ(receiver.mode, 2);
  EXPECT_EQ(receiver.desc, L"receiver");
  EXPECT_EQ(receiver.vid, 0x1209);
  EXPECT_EQ(receiver.pid, 0x0002);
  EXPECT_EQ(receiver.rev, 0x0101);
  EXPECT_EQ(receiver.hid_interface, L"");
  // A freshly read row is never marked connected.
  EXPECT_FALSE(receiver.connected);
  // Both modes of one mouse share its values and differ in their own.
  EXPECT_EQ(catalogue.rows[0].name, receiver.name);
  EXPECT_EQ(catalogue.rows[0].device_info, receiver.device_info);
  EXPECT_EQ(catalogue.rows[0].hid_interface, L"MI_01");
  EXPECT_EQ(catalogue.rows[2].device_info, L"beta");

  // Models are one per mouse element, while rows are one per mode.
  EXPECT_THAT(ModelNames(), ElementsAre(L"Alpha", L"Beta"));
  EXPECT_EQ(catalogue.software.caption, L"Corvid");
  EXPECT_EQ(catalogue.software.version, L"1.2.3");
  EXPECT_EQ(catalogue.software.website_url, L"https://web.example/");
  EXPECT_EQ(catalogue.software.store_url, L"https://store.example/");
  EXPECT_EQ(catalogue.software.upgrade_url, L"https://update.example/");
  EXPECT_EQ(catalogue.software.copyright, L"Notice");
}

// The keyboard element restarts the list. In the third case A is dropped by the second keyboard,
// leaving B and C. A mouse nested inside a keyboard is not a child of the device list. Element
// names match case-sensitively, so only the lower-case mouse counts.
TEST_F(DeviceCatalogueTest, OnlyMiceAfterTheLastKeyboardAreRead) {
  const struct {
    const char* device_list;
    std::vector<std::wstring> mice;
  } cases[] = {
      {R"(<mouse name="A"/><mouse name="B"/>)", {L"A", L"B"}},
      {R"(<mouse name="A"/><keyboard/><mouse name="B"/>)", {L"B"}},
      {R"(<keyboard/><mouse name="A"/><keyboard/><mouse name="B"/><mouse name="C"/>)", {L"B", L"C"}},
      {R"(<mouse name="A"/><keyboard/>)", {}},
      {R"(<keyboard><mouse name="Inside"/></keyboard>)", {}},
      {R"(<Mouse name="A"/><mouse name="B"/><MOUSE name="C"/>)", {L"B"}},
      {R"(<other/><mouse name="A"/><other/><mouse name="B"/>)", {L"A", L"B"}},
  };
  // Every case reloads into the same fixture catalogue, so each expectation also shows that a load
  // replaces the previous model list rather than appending to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_list);
    ASSERT_EQ(LoadText(std::string("<config><device.info>") + c.device_list + "</device.info></config>"),
              DataFileResult::kLoaded);
    EXPECT_EQ(ModelNames(), c.mice);
  }
}

// The software search starts after device.info, so a software element written before the list is
// missed; with no device.info at all, the search covers every child.
TEST_F(DeviceCatalogueTest, SoftwareIsSearchedAfterTheDeviceList) {
  const struct {
    const char* children;
    bool software_found;
  } cases[] = {
      {R"(<device.info/><software caption="S"/>)", true},
      {R"(<software caption="S"/><device.info/>)", false},
      {R"(<software caption="S"/>)", true},
      {R"(<other/><software caption="S"/>)", true},
      {R"(<device.info/>)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    ASSERT_EQ(LoadText(std::string("<config>") + c.children + "</config>"), DataFileResult::kLoaded);
    EXPECT_EQ(catalogue.software.caption, c.software_found ? L"S" : L"");
    const bool titled = std::find(log.begin(), log.end(), L"Title S") != log.end();
    EXPECT_EQ(titled, c.software_found);
    // Notification registration ends every load, whether or not software was found.
    EXPECT_EQ(log.back(), L"RegisterDeviceNotifications");
  }
}

TEST_F(DeviceCatalogueTest, SoftwareChildrenAreFoundOnlyInTheirOrder) {
  const struct {
    const char* children;
    const wchar_t* website;
    const wchar_t* store;
    const wchar_t* upgrade;
    const wchar_t* copyright;
  } cases[] = {
      {R"(<website url="w"/><store url="s"/><upgrade url="u"/><copyright info="c"/>)", L"w", L"s", L"u", L"c"},
      // The website search passes over a store written before it, and the store search
      // then starts behind the website: a misplaced store is lost, the rest is read.
      {R"(<store url="s"/><website url="w"/><upgrade url="u"/><copyright info="c"/>)", L"w", L"", L"u", L"c"},
      {R"(<store url="s"/><upgrade url="u"/>)", L"", L"s", L"u", L""},
      // An absent element leaves the position, so the later ones are still found.
      {R"(<upgrade url="u"/>)", L"", L"", L"u", L""},
      {R"(<website url="w"/><copyright info="c"/>)", L"w", L"", L"", L"c"},
      // The copyright is searched after the website, which came after it.
      {R"(<copyright info="c"/><website url="w"/>)", L"w", L"", L"", L""},
      {R"(<website/><store/><upgrade/><copyright/>)", L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    ASSERT_EQ(LoadText(std::string(R"(<config><software caption="S" version="9">)") + c.children +
                       "</software></config>"),
              DataFileResult::kLoaded);
    EXPECT_EQ(catalogue.software.website_url, c.website);
    EXPECT_EQ(catalogue.software.store_url, c.store);
    EXPECT_EQ(catalogue.software.upgrade_url, c.upgrade);
    EXPECT_EQ(catalogue.software.copyright, c.copyright);
  }
}

TEST_F(DeviceCatalogueTest, NoticeLabelIsSetOnlyWhenCopyrightExists) {
  ASSERT_EQ(LoadText(R"(<config><software><website url="w"/></software></config>)"), DataFileResult::kLoaded);
  EXPECT_THAT(log, ElementsAre(L"Title ", L"Version Ver: ", L"RegisterDeviceNotifications"));
}

// Hex reading takes leading hex digits after an optional 0x or 0X and leading spaces. "12g4" stops
// at g and gives 0x12, a sign gives 0, and 7fffffff is exactly INT_MAX.
TEST_F(DeviceCatalogueTest, IdentitiesAreHexadecimalWithLeadingDigitsOnly) {
  const struct {
    const char* attribute;  // written as vid="..." unless null
    int32_t vid;
  } cases[] = {
      {"0x1209", 0x1209}, {"1209", 0x1209},  {"0X1209", 0x1209},  {"0xabCD", 0xABCD},
      {"abcd", 0xABCD},   {"12g4", 0x12},    {" 0x10", 0x10},     {"zz", 0},
      {"0xZZ", 0},        {"0x", 0},         {"", 0},             {nullptr, 0},
      {"-5", 0},          {"+5", 0},         {"7fffffff", INT_MAX},
      // Beyond 32 bits the value saturates to all ones: an identity no device has.
      {"99999999999", -1}, {"0xFFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute ? c.attribute : "(missing)");
    const std::string vid = c.attribute ? std::string(" vid=\"") + c.attribute + "\"" : "";
    ASSERT_EQ(LoadText(R"(<config><device.info><mouse name="M"><mode)" + vid +
                       R"( pid="0x0001"/></mouse></device.info></config>)"),
              DataFileResult::kLoaded);
    ASSERT_EQ(catalogue.rows.size(), 1u);
    EXPECT_EQ(catalogue.rows[0].vid, c.vid);
    // log[0] is the AddDevice call, so log[1] is the mode's registration: pid 0x0001 gives 1, and
    // the absent rev, device_type and mode read as 0.
    EXPECT_EQ(log[1], L"RegisterMode " + IntToWide(c.vid) + L" 1 0 M 0 0 []");
  }
}

// One attribute text feeds both the mouse's device_type and the mode's value, so both decimal
// conversions are checked together. Unlike hex, a sign is accepted. "3.9" stops at the dot and
// gives 3, "0x20" stops at x and gives 0, and overflow clamps to INT_MAX or INT_MIN.
TEST_F(DeviceCatalogueTest, DeviceTypeAndModeAreDecimalWithLeadingDigitsOnly) {
  const struct {
    const char* attribute;
    int32_t value;
  } cases[] = {
      {"601", 601},      {"601abc", 601},         {"", 0},   {"abc", 0},  {" 42", 42},
      {"+7", 7},         {"-5", -5},              {"0x20", 0}, {"3.9", 3},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    ASSERT_EQ(LoadText(std::string(R"(<config><device.info><mouse device_type=")") + c.attribute +
                       R"("><mode value=")" + c.attribute + R"("/></mouse></device.info></config>)"),
              DataFileResult::kLoaded);
    ASSERT_EQ(catalogue.rows.size(), 1u);
    EXPECT_EQ(catalogue.models[0].device_type, c.value);
    EXPECT_EQ(catalogue.rows[0].device_type, c.value);
    EXPECT_EQ(catalogue.rows[0].mode, c.value);
  }
}

// Unknown attributes are ignored. The empty name is why "AddDevice  0" has two spaces, and why the
// registration shows an empty field between rev and device type.
TEST_F(DeviceCatalogueTest, MissingAttributesReadAsEmptyAndZero) {
  ASSERT_EQ(LoadText(R"(<config><device.info><mouse colour="red"><mode speed="fast"/></mouse></device.info></config>)"),
            DataFileResult::kLoaded);
  ASSERT_EQ(catalogue.rows.size(), 1u);
  const DeviceModeEntry& row = catalogue.rows[0];
  EXPECT_EQ(row.name, L"");
  EXPECT_EQ(row.device_type, 0);
  EXPECT_EQ(row.device_info, L"");
  EXPECT_EQ(row.mode, 0);
  EXPECT_EQ(row.desc, L"");
  EXPECT_EQ(row.vid, 0);
  EXPECT_EQ(row.pid, 0);
  EXPECT_EQ(row.rev, 0);
  EXPECT_EQ(row.hid_interface, L"");
  EXPECT_THAT(log, ElementsAre(L"AddDevice  0", L"RegisterMode 0 0 0  0 0 []", L"RegisterDeviceNotifications"));
}

// NAME and VID are not the attribute names that are read, so name and vid keep their defaults
// while the lower-case pid is read as 2.
TEST_F(DeviceCatalogueTest, AttributeNamesAreCaseSensitive) {
  ASSERT_EQ(LoadText(R"(<config><device.info><mouse NAME="M" device_type="601"><mode VID="0x1209" pid="0x2"/></mouse></device.info></config>)"),
            DataFileResult::kLoaded);
  ASSERT_EQ(catalogue.rows.size(), 1u);
  EXPECT_EQ(catalogue.rows[0].name, L"");
  EXPECT_EQ(catalogue.rows[0].vid, 0);
  EXPECT_EQ(catalogue.rows[0].pid, 2);
}

// A mouse yields a model and an AddDevice call on its own, but rows and registrations come only
// from mode children, so a lookup by its device type 610 finds nothing.
TEST_F(DeviceCatalogueTest, MouseWithoutModesIsListedButNeverRegistered) {
  ASSERT_EQ(LoadText(R"(<config><device.info>
      <mouse name="Bare" device_type="610" device_info="bare"><note/></mouse>
      <mouse name="Full" device_type="611"><mode value="0" vid="1" pid="2"/></mouse>
    </device.info></config>)"),
            DataFileResult::kLoaded);
  EXPECT_THAT(ModelNames(), ElementsAre(L"Bare", L"Full"));
  ASSERT_EQ(catalogue.rows.size(), 1u);
  EXPECT_EQ(catalogue.rows[0].name, L"Full");
  EXPECT_THAT(log, ElementsAre(L"AddDevice Bare 610", L"AddDevice Full 611", L"RegisterMode 1 2 0 Full 611 0 []",
                               L"RegisterDeviceNotifications"));
  EXPECT_EQ(FindRowByDeviceType(catalogue.rows, 610), nullptr);
}

// Result codes: no file gives kMissing, anything that does not parse as one XML document gives
// kUnreadable, and a well-formed document whose root is not config gives kNoRoot.
TEST_F(DeviceCatalogueTest, UnusableFilesLeaveAnEmptyCatalogueAndStillStartNotifications) {
  const struct {
    const char* name;
    const char* bytes;  // null: no file at all
    DataFileResult result;
  } cases[] = {
      {"missing", nullptr, DataFileResult::kMissing},
      {"empty", "", DataFileResult::kUnreadable},
      {"blank", "  \n\t\n", DataFileResult::kUnreadable},
      {"cut off", R"(<config><device.info><mouse name="M"><mode vid="1")", DataFileResult::kUnreadable},
      {"mismatched tags", "<config><device.info></config></device.info>", DataFileResult::kUnreadable},
      {"two roots", R"(<config/><config/>)", DataFileResult::kUnreadable},
      {"binary", "\x89PNG\r\n\x1a\n\x01\x02\x03", DataFileResult::kUnreadable},
      {"declaration only", R"(<?xml version="1.0"?>)", DataFileResult::kUnreadable},
      {"other root", R"(<settings><device.info><mouse name="M"><mode/></mouse></device.info></settings>)",
       DataFileResult::kNoRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A good catalogue first: an unusable file must not leave any of it behind.
    ASSERT_EQ(LoadText(R"(<config><device.info><mouse name="Old"><mode/></mouse></device.info>
                          <software caption="C" version="1"><website url="w"/></software></config>)"),
              DataFileResult::kLoaded);
    ASSERT_EQ(catalogue.rows.size(), 1u);
    // Removing the file first means the missing case really has no file, and every other case gets
    // exactly its own bytes.
    std::filesystem::remove(dir_ / "config.xml");
    if (c.bytes) dir_.Write("config.xml", c.bytes);

    EXPECT_EQ(Load(), c.result);
    // A failed load must clear rows, models and software texts left by the good load, and
    // registering notifications is its only call.
    EXPECT_THAT(catalogue.rows, IsEmpty());
    EXPECT_THAT(catalogue.models, IsEmpty());
    EXPECT_EQ(catalogue.software.version, L"");
    EXPECT_EQ(catalogue.software.website_url, L"");
    EXPECT_THAT(log, ElementsAre(L"RegisterDeviceNotifications"));
  }
}

// A directory at the file's path counts as unreadable, not missing, so existence alone does not
// decide the result.
TEST_F(DeviceCatalogueTest, FolderInsteadOfFileIsUnreadable) {
  std::filesystem::create_directories(dir_ / "config.xml");
  EXPECT_EQ(Load(), DataFileResult::kUnreadable);
  EXPECT_THAT(log, ElementsAre(L"RegisterDeviceNotifications"));
}

// The load runs under ReturnsWithoutAWriter, which must succeed, so opening a FIFO must not wait
// for some process to write to it.
TEST_F(DeviceCatalogueTest, FifoInsteadOfFileIsUnreadableAtOnce) {
  ASSERT_TRUE(testing::MakeFifo(dir_ / "config.xml"));
  DataFileResult result = DataFileResult::kLoaded;
  ASSERT_TRUE(testing::ReturnsWithoutAWriter(dir_ / "config.xml", [&] { result = Load(); }));
  EXPECT_EQ(result, DataFileResult::kUnreadable);
  EXPECT_THAT(log, ElementsAre(L"RegisterDeviceNotifications"));
}

// With a null view only the registry is called; rows and registrations are still filled.
TEST_F(DeviceCatalogueTest, ReadsWithoutAView) {
  dir_.Write("config.xml", R"(<config><device.info><mouse name="M" device_type="601"><mode vid="1"/></mouse></device.info></config>)");
  EXPECT_EQ(LoadDeviceCatalogue(CatalogueFilePath(Folder()), registry, nullptr, catalogue), DataFileResult::kLoaded);
  EXPECT_THAT(log, ElementsAre(L"RegisterMode 1 0 0 M 601 0 []"));
  EXPECT_EQ(catalogue.rows.size(), 1u);
}

// A leading UTF-8 byte order mark is accepted, and attribute texts are decoded from UTF-8 into
// wide strings.
TEST_F(DeviceCatalogueTest, TextsAreReadAsUtf8) {
  ASSERT_EQ(LoadText("\xEF\xBB\xBF<config><device.info><mouse name=\"\xE9\xBC\xA0\xE6\xA0\x87 \xC2\xA9\"/></device.info>"
                     "<software caption=\"\xC3\xA9t\xC3\xA9\"/></config>"),
            DataFileResult::kLoaded);
  EXPECT_THAT(ModelNames(), ElementsAre(L"\u9F20\u6807 \u00A9"));
  EXPECT_EQ(catalogue.software.caption, L"\u00E9t\u00E9");
}

// FindRowByDeviceType returns a pointer to the first row with that type, or null when none matches
// or the list is empty.
TEST(CatalogueLookup, FirstMatchingRowWins) {
  std::vector<DeviceModeEntry> rows(4);
  rows[0].device_type = 601, rows[0].mode = 0, rows[0].hid_interface = L"MI_01";
  rows[1].device_type = 601, rows[1].mode = 2, rows[1].hid_interface = L"";
  rows[2].device_type = 602, rows[2].mode = 0, rows[2].hid_interface = L"COL02";
  rows[3].device_type = 602, rows[3].mode = 2, rows[3].hid_interface = L"col02";

  EXPECT_EQ(FindRowByDeviceType(rows, 601), &rows[0]);
  EXPECT_EQ(FindRowByDeviceType(rows, 602), &rows[2]);
  EXPECT_EQ(FindRowByDeviceType(rows, 603), nullptr);
  EXPECT_EQ(FindRowByDeviceType({}, 601), nullptr);

  // FindRowByInterfacePath returns the first row whose interface text occurs inside the path, so
  // row order decides between rows that both match.
  EXPECT_EQ(FindRowByInterfacePath(rows, L"/SYS/DEVICES/USB1/1-2:1.0/MI_01/HIDRAW"), &rows[0]);
  // The empty interface text of the second row occurs in every path.
  EXPECT_EQ(FindRowByInterfacePath(rows, L"/SYS/DEVICES/COL02"), &rows[1]);
  // Between rows 2 and 3 only the upper-case text occurs in the path, so the COL02 row is the one
  // found.
  EXPECT_EQ(FindRowByInterfacePath({rows[2], rows[3]}, L"/SYS/DEVICES/COL02")->hid_interface, L"COL02");
  // Matching is exact: a lower-case interface text never matches an upper-cased path.
  EXPECT_EQ(FindRowByInterfacePath({rows[3]}, L"/SYS/DEVICES/COL02"), nullptr);
  EXPECT_EQ(FindRowByInterfacePath({}, L"/SYS"), nullptr);
}

}  // namespace
}  // namespace corvid
