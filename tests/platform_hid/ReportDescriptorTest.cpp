/*
 * Checks three things. ParseTopLevelCollections walks a HID report descriptor and lists the usage
 * page and usage of each top-level collection. HasVendorCollection looks for one exact page and
 * usage pair in such a list. HidapiBackend reads the descriptor of a hidraw node from sysfs.
 * Descriptors are joined with Concat so that several interfaces can be parsed as one stream, or
 * junk can be put around a known descriptor. The parser returns false on a truncated item but
 * keeps the collections it completed before it.
 */
#include "platform/hotplug/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/HidapiBackend.h"
#include "platform/hotplug/UdevMonitor.h"
#include "support/TempDir.h"

namespace corvid::hid {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the parts in the order given.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A boot mouse: application collection with a nested physical collection.
const Bytes kMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
                      0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01,
                      0x81, 0x02, 0xC0, 0xC0};
const Bytes kConsumer = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x03,
                         0x19, 0x00, 0x2A, 0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};
// The mouse's vendor collection, 64-byte reports both ways.
const Bytes kVendor = {0x06, 0x02, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x02, 0x15, 0x00, 0x26,
                       0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02,
                       0xC0};

// complete is the parser's expected return value. usages is the full expected list, including
// anything gathered before a failure.
struct DescriptorCase {
  std::string name;
  Bytes descriptor;
  bool complete;
  std::vector<HidUsage> usages;
};

TEST(ReportDescriptor, FindsTopLevelCollections) {
  // An empty descriptor parses as complete with nothing found. Only top-level collections are
  // listed, so the mouse's nested collection adds no entry, and a stray end collection must not
  // hide the collection after it.
  const std::vector<DescriptorCase> cases = {
      {"empty", {}, true, {}},
      {"mouse only, nested collection not counted", kMouse, true, {{0x0001, 0x0002}}},
      {"three interfaces' collections in order",
       Concat({kMouse, kConsumer, kVendor}),
       true,
       {{0x0001, 0x0002}, {0x000C, 0x0001}, {0xFF02, 0x0002}}},
      {"extended usage carries its own page",
       {0x05, 0x01, 0x0B, 0x02, 0x00, 0x02, 0xFF, 0xA1, 0x01, 0xC0},
       true,
       {{0xFF02, 0x0002}}},
      {"pop restores the pushed usage page",
       {0x05, 0x01, 0xA4, 0x06, 0x02, 0xFF, 0xB4, 0x09, 0x02, 0xA1, 0x01, 0xC0},
       true,
       {{0x0001, 0x0002}}},
      {"usage of a finished main item does not leak into the next collection",
       {0x06, 0x02, 0xFF, 0x09, 0x05, 0x81, 0x02, 0xA1, 0x01, 0xC0},
       true,
       {{0xFF02, 0x0000}}},
      {"long item skipped",
       Concat({{0xFE, 0x02, 0x10, 0xAA, 0xBB}, kVendor}),
       true,
       {{0xFF02, 0x0002}}},
      {"stray end collection does not hide the next top-level collection",
       Concat({{0xC0}, kVendor}),
       true,
       {{0xFF02, 0x0002}}},
      {"truncated item fails but keeps what was complete",
       Concat({kMouse, {0x06, 0x02}}),
       false,
       {{0x0001, 0x0002}}},
      {"truncated long item fails", {0xFE, 0x05, 0x10, 0x00}, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<HidUsage> usages;
    // usages starts empty for each case, so the comparison covers only what this descriptor
    // produced.
    EXPECT_EQ(ParseTopLevelCollections(c.descriptor, &usages), c.complete) << c.name;
    EXPECT_EQ(usages, c.usages) << c.name;
  }
}

TEST(ReportDescriptor, VendorCollectionNeedsBothPageAndUsage) {
  // Only the pair {0xFF02, 0x0002} counts. The same page with another usage, the same usage on
  // another page, and an empty list are all rejected.
  EXPECT_TRUE(HasVendorCollection({{0x0001, 0x0002}, {0xFF02, 0x0002}}));
  EXPECT_FALSE(HasVendorCollection({{0xFF02, 0x0001}, {0xFF01, 0x0002}}));
  EXPECT_FALSE(HasVendorCollection({}));
}

// The arrival check reads <sysfs path>/device/report_descriptor; a fake sysfs tree stands in.
TEST(ReportDescriptor, ArrivalCheckReadsTheSysfsDescriptor) {
  testing::TempDir sysfs;
  // ReadInterfaceUsages takes the hidraw node path and reads device/report_descriptor beneath it,
  // so each descriptor is written at that relative place.
  const std::string vendor_node = (sysfs / "0003:1209:0001.0003/hidraw/hidraw2").string();
  sysfs.Write("0003:1209:0001.0003/hidraw/hidraw2/device/report_descriptor",
              std::string(kVendor.begin(), kVendor.end()));
  const std::string mouse_node = (sysfs / "0003:1209:0001.0001/hidraw/hidraw0").string();
  sysfs.Write("0003:1209:0001.0001/hidraw/hidraw0/device/report_descriptor",
              std::string(kMouse.begin(), kMouse.end()));
  // An empty descriptor file. Unlike ParseTopLevelCollections, which accepts an empty descriptor,
  // the reader is expected to report it as a failure.
  sysfs.Write("0003:1209:0001.0009/hidraw/hidraw9/device/report_descriptor", "");

  HidapiBackend backend;
  std::vector<HidUsage> usages;
  ASSERT_TRUE(backend.ReadInterfaceUsages(vendor_node, &usages));
  EXPECT_TRUE(HasVendorCollection(usages));

  usages.clear();
  ASSERT_TRUE(backend.ReadInterfaceUsages(mouse_node, &usages));
  EXPECT_FALSE(HasVendorCollection(usages));

  usages.clear();
  EXPECT_FALSE(backend.ReadInterfaceUsages((sysfs / "gone/hidraw/hidraw7").string(), &usages));
  EXPECT_FALSE(
      backend.ReadInterfaceUsages((sysfs / "0003:1209:0001.0009/hidraw/hidraw9").string(), &usages));
  // Neither failing node added anything to usages.
  EXPECT_TRUE(usages.empty());
}

TEST(HidapiBackend, OpeningAMissingPathFails) {
  HidapiBackend backend;
  // Open returns nullptr for a path that does not exist.
  EXPECT_EQ(backend.Open("/dev/corvid-no-such-hidraw"), nullptr);
  // Notifications may be unavailable in a container; taking them must still be safe.
  const int fd = backend.ChangeNotificationFd();
  EXPECT_GE(fd, -1);
  // The descriptor is -1 when notifications are unavailable, and then TakeChanges must return
  // nothing. With a valid descriptor, any result is accepted.
  EXPECT_TRUE(backend.TakeChanges().empty() || fd >= 0);
}

}  // namespace
}  // namespace corvid::hid
