// Font files added for the process: every window adds the program's typefaces when it
// starts, so adding a file again must answer as the first time (without the text layer
// dropping its caches), and files that are not fonts are never added.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "tessel/render/Fonts.h"

namespace tessel_test {
namespace {

using namespace Tessel;

TEST(FontsTest, AFileAddedAgainAnswersItsFamilyAsTheFirstTime) {
  const std::filesystem::path path = std::filesystem::path(CORVID_PROGRAM_DIR) / "font" / "OpenSans-Semibold.ttf";
  const CString file(path.wstring());
  CString family1, description1, family2, description2;
  ASSERT_TRUE(Fonts::RegisterFile(file, &family1, &description1));
  EXPECT_EQ(family1, L"Open Sans");
  EXPECT_EQ(description1, L"Open Sans Semibold");
  ASSERT_TRUE(Fonts::RegisterFile(file, &family2, &description2));
  EXPECT_EQ(family2, family1);
  EXPECT_EQ(description2, description1);
  EXPECT_TRUE(Fonts::FamilyExists(description1));
}

TEST(FontsTest, MissingFilesAndFilesThatAreNoFontsAreNotAdded) {
  corvid::testing::TempDir dir;
  const auto notAFont = dir.path() / "notes.ttf";
  std::ofstream(notAFont) << "not a font";
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(Fonts::RegisterFile(CString(notAFont.wstring()))) << attempt;
    EXPECT_FALSE(Fonts::RegisterFile(CString((dir.path() / "missing.ttf").wstring()))) << attempt;
  }
}

}  // namespace
}  // namespace tessel_test
