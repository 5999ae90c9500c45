/*
 * Tests the path and file helpers against a fresh temporary folder per test, so no test sees
 * another's files. NormalizePath must fold any mix of "\" and "/" into single "/" separators.
 * ReadFileBytes must tell a missing file from one that exists but cannot be read, and clear its
 * output whenever nothing is read. WriteFileAtomically must replace content whole and keep
 * permissions, or change nothing on failure. EnsureDirectory must build every missing level and
 * reject a file standing in the way.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Every function under test takes wide paths, so each std::filesystem path goes through its UTF-8
// string first.
std::wstring Wide(const std::filesystem::path& path) { return Utf8ToWide(path.string()); }

using testing::ReadBytes;

// Backslashes become "/" and runs of separators fold into one, so "mouse\\\\m1.png" with two
// backslashes gives "mouse/m1.png" and "icon\\/x.png" gives "icon/x.png". A leading or trailing
// separator is kept, and empty input stays empty.
TEST(NormalizePath, SkinNamesWithAnySeparatorNameTheSameFile) {
  struct Case {
    const wchar_t* written;
    const wchar_t* normal;
  };
  const std::vector<Case> cases = {
      {L"icon\\mode_usb.png", L"icon/mode_usb.png"},
      {L"icon//icon_circle.png", L"icon/icon_circle.png"},
      {L"icon/icon_circle.png", L"icon/icon_circle.png"},
      {L"mouse\\\\m1.png", L"mouse/m1.png"},
      {L"/skins/theme1//icon\\/x.png", L"/skins/theme1/icon/x.png"},
      {L"logo\\", L"logo/"},
      {L"", L""},
      {L"宏\\图.png", L"宏/图.png"},
  };
  // The streamed input names the case that failed, since the loop alone would not show it.
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.written), c.normal) << WideToUtf8(c.written);
}

TEST(NormalizePath, ResolvesToTheSameFileOnDisk) {
  TempDir dir;
  dir.Write("skins/theme1/icon/mode_usb.png", "png");
  // The folder ends in "/", so appending a name gives one path; each spelling of the name must
  // reach the same three-byte file.
  const std::wstring folder = Wide(dir / "skins/theme1") + L"/";
  for (const wchar_t* name : {L"icon\\mode_usb.png", L"icon//mode_usb.png", L"icon/mode_usb.png"}) {
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(NormalizePath(folder + name), &bytes), FileReadResult::kRead) << WideToUtf8(name);
    EXPECT_EQ(bytes, "png");
  }
}

TEST(ReadFileBytes, TellsMissingFromUnreadable) {
  TempDir dir;
  // The output starts non-empty so the later checks show that a missing file clears it.
  std::string bytes = "stale";
  // The content holds a NUL and is built with an explicit length of 3, so a read that stopped at
  // the NUL would fail the check.
  EXPECT_EQ(ReadFileBytes(Wide(dir.Write("a.bin", std::string("x\0y", 3))), &bytes), FileReadResult::kRead);
  EXPECT_EQ(bytes, std::string("x\0y", 3));
  EXPECT_EQ(ReadFileBytes(Wide(dir / "missing"), &bytes), FileReadResult::kMissing);
  EXPECT_EQ(bytes, "");
  // A missing parent folder still counts as missing, not as a failure.
  EXPECT_EQ(ReadFileBytes(Wide(dir / "no-folder/missing"), &bytes), FileReadResult::kMissing);
  EXPECT_EQ(ReadFileBytes(Wide(dir.path()), &bytes), FileReadResult::kFailed);           // a folder
  EXPECT_EQ(ReadFileBytes(Wide(dir / "a.bin/below"), &bytes), FileReadResult::kFailed);  // parent is a file
}

TEST(WriteFileAtomically, ReplacesContentAndKeepsPermissions) {
  TempDir dir;
  const auto path = dir.Write("settings.ini", "old and longer content");
  // The mode is narrowed first; the check after the write shows the replacement kept it.
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(Wide(path), "new"));
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ASSERT_TRUE(WriteFileAtomically(Wide(dir / "fresh.ini"), std::string("a\0b", 3)));
  EXPECT_EQ(ReadBytes(dir / "fresh.ini"), std::string("a\0b", 3));
  // Exactly settings.ini and fresh.ini remain, so no temporary file from either write is left
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no leftovers
}

TEST(WriteFileAtomically, FailureLeavesEverythingAsItWas) {
  TempDir dir;
  std::filesystem::create_directories(dir / "folder");
  EXPECT_FALSE(WriteFileAtomically(Wide(dir / "folder"), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_FALSE(WriteFileAtomically(Wide(dir / "missing/file"), "x"));
  EXPECT_FALSE(WriteFileAtomically(L"", "x"));
  // Only "folder" remains: none of the three failed writes left a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

class EnsureDirectoryTest : public ::testing::Test {
 protected:
  std::wstring Path(const std::string& relative) const { return Utf8ToWide((dir_ / relative).string()); }
  TempDir dir_;
};

// "a/b" already exists, so only "c", "d" and "db" are created, each inside the one made before it.
TEST_F(EnsureDirectoryTest, CreatesTheMissingLevelsInOrder) {
  fs::create_directories(dir_ / "a/b");
  EXPECT_TRUE(EnsureDirectory(Path("a/b/c/d/db")));
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c/d/db"));
  EXPECT_TRUE(EnsureDirectory(Path("x/文件/")));  // trailing "/" and non-ASCII
  EXPECT_TRUE(fs::is_directory(dir_ / "x/文件"));
  EXPECT_TRUE(EnsureDirectory(Path("y//z")));
  EXPECT_TRUE(fs::is_directory(dir_ / "y/z"));
}

TEST_F(EnsureDirectoryTest, AnExistingFolderIsTrueWithoutChanges) {
  fs::create_directories(dir_ / "Documents/data");
  const auto before = fs::last_write_time(dir_ / "Documents/data");
  EXPECT_TRUE(EnsureDirectory(Path("Documents/data")));
  // An unchanged modification time shows nothing was created or removed inside the existing
  // folder.
  EXPECT_EQ(fs::last_write_time(dir_ / "Documents/data"), before);
  EXPECT_TRUE(fs::is_empty(dir_ / "Documents/data"));
}

TEST_F(EnsureDirectoryTest, AFileInTheWayIsFalse) {
  dir_.Write("file", "x");
  EXPECT_FALSE(EnsureDirectory(Path("file")));  // exists, but is no folder
  EXPECT_FALSE(EnsureDirectory(Path("file/below")));
  EXPECT_EQ(ReadBytes(dir_ / "file"), "x");
  // An empty path has nothing to create and reports false.
  EXPECT_FALSE(EnsureDirectory(L""));
}

TEST_F(EnsureDirectoryTest, RelativePathsCreateTheirFirstLevelToo) {
  const fs::path old = fs::current_path();
  // The working directory is restored before any check runs, so later tests do not run inside this
  // temporary folder.
  fs::current_path(dir_.path());
  const bool created = EnsureDirectory(L"rel/one/two");
  fs::current_path(old);
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_directory(dir_ / "rel/one/two"));
}

}  // namespace
}  // namespace corvid
