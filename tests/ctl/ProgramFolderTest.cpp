#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "ctl/CtlRun.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::CtlHome;
using testing::ReadBytes;
using testing::TempDir;

// The program folder is self-contained: a copy in a folder whose name has blanks runs from
// there and reads the copy's installation data, not the build's.
TEST(ProgramFolder, ACopyRunsFromWhereverItIs) {
  TempDir place;
  const fs::path copy = place.path() / "moved program folder";
  fs::copy(CORVID_PROGRAM_DIR, copy, fs::copy_options::recursive);

  const fs::path english = copy / "language" / "1033.lan";
  std::string texts = ReadBytes(english);
  const std::string original = "860=Left Button";
  const size_t at = texts.find(original);
  ASSERT_NE(at, std::string::npos);
  texts.replace(at, original.size(), "860=Left Button (copy)");
  std::ofstream(english, std::ios::binary | std::ios::trunc) << texts;

  CtlHome home;
  const auto status = home.RunFrom(copy, "--virtual-mouse=cable status");
  EXPECT_EQ(status.status, 0) << status.output;
  EXPECT_THAT(status.output, HasSubstr("connection: cable\n"));

  const auto buttons = home.RunFrom(copy, "--virtual-mouse=cable button");
  EXPECT_EQ(buttons.status, 0) << buttons.output;
  EXPECT_THAT(buttons.output, HasSubstr("Left Button (copy)"));
  EXPECT_THAT(home.Run("--virtual-mouse=cable button").output, ::testing::Not(HasSubstr("(copy)")));
}

}  // namespace
}  // namespace corvid
