#include "filterlink/FilterLink.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace corvid;

namespace {

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> data(n);
  std::iota(data.begin(), data.end(), uint8_t{1});
  return data;
}

}  // namespace

// Where the data lands and where it is cut, with and without an inner report number.
TEST(VirtualKeyboardReport, DataPlacedAfterTheIdsAndCutAtTheReportEnd) {
  struct Case {
    size_t data_size;
    uint8_t inner;
    size_t first_data_byte;
    size_t data_bytes_kept;
  } cases[] = {
      {33, 1, 2, 33}, {4, 2, 2, 4}, {62, 3, 2, 62}, {63, 3, 2, 62}, {100, 4, 2, 62},
      {63, 0, 1, 63}, {64, 0, 1, 63}, {0, 0, 1, 0},   {0, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data_size << " bytes, inner " << int(c.inner));
    const auto data = Counting(c.data_size);
    const auto report = BuildVirtualKeyboardReport(data, c.inner);
    EXPECT_EQ(report[0], 5);
    if (c.inner != 0) {
      EXPECT_EQ(report[1], c.inner);
    }
    for (size_t i = c.first_data_byte; i < report.size(); ++i) {
      const size_t k = i - c.first_data_byte;
      EXPECT_EQ(report[i], k < c.data_bytes_kept ? data[k] : 0) << "byte " << i;
    }
  }
}

// Without a driver the set-up runs through quietly: the reports are cleared, the writes
// fail, the listener is kept, and the link has nothing open.
TEST(FilterDriverLink, SetUpWithoutADriverFailsQuietly) {
  VirtualKeyboard keyboard;
  FilterDriverLink link;
  link.SetUp(keyboard, [](const FilteredKey&) {});
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(link.ListenerCount(), 1u);
  for (size_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(keyboard.InnerReport(n).size(), VirtualKeyboard::kInnerReportSizes[n - 1]);
    EXPECT_EQ(std::accumulate(keyboard.InnerReport(n).begin(), keyboard.InnerReport(n).end(), 0), 0);
  }
  EXPECT_FALSE(keyboard.ClearInnerReports());
  const uint8_t key[] = {0, 0, 4};
  EXPECT_FALSE(keyboard.Write(key, 1));
  std::vector<uint8_t> out{9, 9};
  EXPECT_FALSE(link.Control(1, key, &out));
  EXPECT_TRUE(out.empty());
}
