// registry.ini and the language files may be anything on disk; a FIFO in their place is
// refused at once, like a file that cannot be opened.

#include <gtest/gtest.h>

#include "app/LanguageText.h"
#include "app/ProcessEnv.h"
#include "platform/Text.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedHome;
using testing::MakeFifo;
using testing::ReturnsWithoutAWriter;
using testing::TempDir;

TEST(NonBlockingRead, AFifoSettingsFileIsAnOpenFailureAndIsLeftAlone) {
  IsolatedHome home;
  const fs::path file = fs::path(WideToUtf8(GetSettingsFilePath()));
  ASSERT_TRUE(MakeFifo(file));
  int language = 0, exitMode = -1;
  bool written = true;
  ASSERT_TRUE(ReturnsWithoutAWriter(file, [&] {
    language = ReadLanguageId();
    exitMode = ReadSettingInt(L"exit_mode");
    written = WriteSettingString(L"exit_mode", L"1");
  }));
  EXPECT_EQ(language, 2052);
  EXPECT_EQ(exitMode, 0);
  EXPECT_FALSE(written);
  EXPECT_TRUE(fs::is_fifo(file));
}

TEST(NonBlockingRead, AFifoLanguageFileGivesEmptyTexts) {
  TempDir folder;
  ASSERT_TRUE(MakeFifo(folder / "language" / "1033.lan"));
  const int previous = CurrentLanguageId();
  SetProgramFolderOverride(Utf8ToWide(folder.path().string()));
  SetCurrentLanguageId(kLanguageEnglish);
  std::wstring text = L"stale";
  const bool returned = ReturnsWithoutAWriter(folder / "language" / "1033.lan", [&] { text = Text(11); });
  SetProgramFolderOverride(L"");
  SetCurrentLanguageId(previous);
  ASSERT_TRUE(returned);
  EXPECT_EQ(text, L"");
}

}  // namespace
}  // namespace corvid
