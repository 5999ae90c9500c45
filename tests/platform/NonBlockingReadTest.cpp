// A FIFO or a device node where a file is expected is refused when it is opened; nothing
// waits for a writer. Every reader of the program's files opens them through OpenRegularFile.

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/LanguageText.h"
#include "platform/SettingsFile.h"
#include "platform/Text.h"
#include "platform/XdgDirs.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::MakeFifo;
using testing::ReturnsWithoutAWriter;
using testing::ScopedEnv;
using testing::TempDir;

std::wstring Wide(const std::filesystem::path& path) { return Utf8ToWide(path.string()); }

TEST(OpenRegularFile, RefusesEverythingButARegularFileWithoutWaiting) {
  TempDir dir;
  const auto fifo = dir / "fifo";
  ASSERT_TRUE(MakeFifo(fifo));
  const struct {
    const char* what;
    std::filesystem::path path;
    FileReadResult result;
  } cases[] = {
      {"regular file", dir.Write("file.txt", "text"), FileReadResult::kRead},
      {"FIFO", fifo, FileReadResult::kFailed},
      {"character device", "/dev/null", FileReadResult::kFailed},
      {"endless device", "/dev/zero", FileReadResult::kFailed},
      {"folder", dir.path(), FileReadResult::kFailed},
      {"missing", dir / "missing", FileReadResult::kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileReadResult opened = FileReadResult::kMissing;
    int fd = -1;
    ASSERT_TRUE(ReturnsWithoutAWriter(fifo, [&] { fd = OpenRegularFile(Wide(c.path), &opened); }));
    EXPECT_EQ(opened, c.result);
    EXPECT_EQ(fd >= 0, c.result == FileReadResult::kRead);
    if (fd >= 0) {
      // The descriptor reads like any other, blocking again.
      char buffer[8] = {};
      EXPECT_EQ(read(fd, buffer, sizeof buffer), 4);
      EXPECT_STREQ(buffer, "text");
      close(fd);
    }
    EXPECT_EQ(ProbeRegularFile(Wide(c.path)), c.result);

    std::string bytes = "stale";
    EXPECT_EQ(ReadFileBytes(Wide(c.path), &bytes), c.result);
    EXPECT_EQ(bytes, c.result == FileReadResult::kRead ? "text" : "");
  }
  // The kernel would read this name only up to its NUL, which names another file.
  EXPECT_EQ(OpenRegularFile(Wide(dir / "file.txt") + std::wstring(1, L'\0') + L"x", nullptr), -1);
}

TEST(OpenRegularFile, AFifoLanguageFileOrUserDirsFileIsNoValueAndNoWait) {
  TempDir dir;
  ASSERT_TRUE(MakeFifo(dir / "language.lan"));
  std::optional<std::wstring> value = L"stale";
  ASSERT_TRUE(ReturnsWithoutAWriter(dir / "language.lan",
                                    [&] { value = ReadIniValue(Wide(dir / "language.lan"), L"KB.DIALOG", L"1"); }));
  EXPECT_EQ(value, std::nullopt);

  ScopedEnv home("HOME", dir.path().string());
  ScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").string());
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "");
  ASSERT_TRUE(MakeFifo(dir / "cfg" / "user-dirs.dirs"));
  std::wstring folder;
  ASSERT_TRUE(ReturnsWithoutAWriter(dir / "cfg" / "user-dirs.dirs", [&] { folder = DocumentsFolder(); }));
  EXPECT_EQ(folder, Wide(dir / "Documents"));
}

// registry.ini may be anything on disk; a FIFO in its place is a file that cannot be opened,
// and it is left as it is.
TEST(OpenRegularFile, AFifoSettingsFileIsAnOpenFailure) {
  TempDir dir;
  const auto fifo = dir / "product" / "registry.ini";
  ASSERT_TRUE(MakeFifo(fifo));
  const SettingsFile settings(Wide(fifo));
  int language = 0, exitMode = -1;
  bool written = true;
  ASSERT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
    language = settings.ReadLanguageId();
    exitMode = settings.ReadSettingInt(L"exit_mode");
    written = settings.WriteSettingString(L"exit_mode", L"1");
  }));
  EXPECT_EQ(language, 2052);
  EXPECT_EQ(exitMode, 0);
  EXPECT_FALSE(written);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(OpenRegularFile, AFifoLanguageFileGivesEmptyTexts) {
  TempDir folder;
  ASSERT_TRUE(MakeFifo(folder / "language" / "1033.lan"));
  std::wstring text = L"stale";
  ASSERT_TRUE(ReturnsWithoutAWriter(folder / "language" / "1033.lan", [&] {
    text = GetLanguageText(Wide(folder.path()) + L"/", kLanguageEnglish, kDialogSection, 11);
  }));
  EXPECT_EQ(text, L"");
}

}  // namespace
}  // namespace corvid
