/*
 * Tests how update archives are unpacked into a target folder. CleanEntryName, EntryTargetPath and
 * EntryTargetParts turn an entry name into a place under the target, or into an empty result that
 * means the entry is skipped. UnpackArchive then writes each entry with its times and modes,
 * bounded by UnpackLimits and summed up in an UnpackReport. Archives are built with WriteZip and
 * sometimes patched byte by byte afterwards. Whole folder trees are compared with ListTree, so any
 * stray file or folder fails a test.
 */
#include "update/Unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "support/TempDir.h"
#include "update/ZipBuilder.h"
#include "platform/Text.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::ExecutableEntry;
using testing::ListTree;
using testing::ReadBytes;
using testing::SymlinkEntry;
using testing::TempDir;
using testing::WriteZip;
using testing::ZipEntry;

// One entry name, the form cleaning leaves it in, and the forward-slash path it finally maps to.
struct NameCase {
  const wchar_t* name;
  const wchar_t* cleaned;
  const wchar_t* target;  // empty: the entry is skipped
};

TEST(EntryNames, CleaningStripsWindowsPrefixesAndSkippingCatchesWhatStillClimbs) {
  // Cleaning drops a drive letter, leading slashes or backslashes, and any part followed by .. in
  // either separator, repeating until no rule applies. For example, C:\a\..\x becomes a\..\x and
  // then x. A result that still starts with .. or ends in a .. part is skipped. The target path
  // joins the remaining parts with forward slashes and drops empty and . parts, so a//b and a/./b
  // both give a/b.
  const NameCase cases[] = {
      {L"setup.exe", L"setup.exe", L"setup.exe"},
      {L"bin/tool.exe", L"bin/tool.exe", L"bin/tool.exe"},
      {L"bin\\tool.exe", L"bin\\tool.exe", L"bin/tool.exe"},
      {L"C:\\Windows\\evil.dll", L"Windows\\evil.dll", L"Windows/evil.dll"},
      {L"C:/x", L"x", L"x"},
      {L"/etc/passwd", L"etc/passwd", L"etc/passwd"},
      {L"\\\\server\\share\\x", L"server\\share\\x", L"server/share/x"},
      {L"//etc/x", L"etc/x", L"etc/x"},
      {L"a\\..\\b", L"b", L"b"},
      {L"a\\../b", L"b", L"b"},
      {L"a/../b", L"b", L"b"},
      {L"a/..\\b", L"b", L"b"},
      {L"C:\\a\\..\\x", L"x", L"x"},  // rules repeat until none applies
      {L"/a/b/../x", L"x", L"x"},
      // The cleaning leaves these climbing out; they are skipped.
      {L"a/../../x", L"../x", L""},
      {L"../x", L"../x", L""},
      {L"..\\x", L"..\\x", L""},
      {L"a/..", L"a/..", L""},
      {L"..", L"..", L""},
      {L"C:\\a\\..\\..\\x", L"..\\x", L""},
      {L"/../x", L"../x", L""},
      // Nothing to write.
      {L"", L"", L""},
      {L"/", L"", L""},
      {L"C:", L"", L""},
      {L"./", L"./", L""},
      {L"dir/", L"dir/", L"dir"},
      {L"a/./b", L"a/./b", L"a/b"},
      {L"a//b", L"a//b", L"a/b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanEntryName(c.name), c.cleaned) << c.name;
    EXPECT_EQ(EntryTargetPath(c.name), c.target) << c.name;
  }
}

struct RawNameCase {
  std::string raw;
  std::vector<std::string> parts;  // empty: the entry is skipped
};

// The decision is made on the bytes each part hands to the kernel, which reads a name only
// up to its first NUL: "..\0" is checked as three bytes but opened as "..".
TEST(EntryNames, RawNamesAreDecidedOnTheBytesTheKernelSees) {
  using std::string_literals::operator""s;
  // Any NUL makes the entry skipped, so a name cannot look harmless up to the NUL and differ past
  // it. Backslashes split parts just as slashes do. For the long climb, 257 + 5 = 262 bytes are
  // cut at 260, which leaves a trailing .. part.
  const RawNameCase cases[] = {
      {"..\0/..\0/.bashrc"s, {}},
      {"a/..\0/x"s, {}},
      {"setup.exe\0.txt"s, {}},
      {"\0"s, {}},
      {"bin/tool.exe", {"bin", "tool.exe"}},
      {"a\\b/c", {"a", "b", "c"}},
      // Bytes that are no UTF-8 become U+FFFD, and that is what the file is called.
      {"\xff.txt", {"\xEF\xBF\xBD.txt"}},
      {"\xC0\xAE\xC0\xAE/x", {"\xEF\xBF\xBD\xEF\xBF\xBD", "x"}},  // overlong dots are no dots
      {"\xe7\x89\x88/\xe6\x9c\xac", {"\xe7\x89\x88", "\xe6\x9c\xac"}},
      {"a/../../x", {}},
      {"./././", {}},
      {std::string(300, 'n'), {std::string(kMaxEntryNameChars, 'n')}},  // cut to 260 characters
      {std::string(257, 'n') + "/../x", {}},  // the cut leaves "/.." at the end, still a climb
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryTargetParts(c.raw), c.parts) << ::testing::PrintToString(c.raw);
  }
  // The wide form is 9 characters with NULs kept, and it is skipped as well.
  EXPECT_EQ(EntryTargetPath(std::wstring(L"..\0/..\0/x", 9)), L"");
}

// Each test works in a fresh temporary tree with both an outside folder and the update folder temp
// already made.
class UnpackTest : public ::testing::Test {
 protected:
  // root/outside/ stands for everything beyond the update folder root/data/temp/.
  void SetUp() override {
    fs::create_directories(outside());
    fs::create_directories(temp());
  }
  fs::path outside() const { return dir_ / "outside"; }
  fs::path temp() const { return dir_ / "data" / "temp"; }
  fs::path archive() const { return dir_ / "update.zip"; }
  // The target folder is passed with a trailing slash.
  bool Unpack() const { return UnpackArchive(Utf8ToWide(archive().string()), Utf8ToWide(temp().string() + "/")); }

  TempDir dir_;
};

TEST_F(UnpackTest, ExtractsEveryEntryWithFoldersTimesAndModes) {
  ZipEntry plain{"readme.txt", "hello"};
  // The DOS time set here must come back as both the modification time and the access time, read
  // as local time.
  plain.year = 2019, plain.month = 3, plain.day = 4, plain.hour = 5, plain.minute = 6, plain.second = 8;
  // The owner-only 0600 mode must survive even on an uncompressed, stored entry.
  ZipEntry secret{"docs/private/key.txt", "k", S_IFREG | 0600};
  secret.compress = false;
  std::string big(300000, '\0');
  // Multiplying by a prime and shifting gives varied bytes, so the 300000-byte entry takes many
  // reads to unpack.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
  ASSERT_TRUE(WriteZip(archive(), {plain, ExecutableEntry("bin/run.exe", "#!/bin/sh\n"),
                                   ZipEntry{"empty/", "", S_IFDIR | 0755}, secret, ZipEntry{"big.bin", big}}));

  ASSERT_TRUE(Unpack());

  // Folders are created for nested entries, and the directory entry empty/ becomes an empty
  // folder.
  EXPECT_EQ(ListTree(temp()), (std::vector<std::string>{"big.bin", "bin", "bin/run.exe", "docs", "docs/private",
                                                        "docs/private/key.txt", "empty", "readme.txt"}));
  std::tm local{};
  // tm_mon counts from zero, so March is 2. tm_isdst of -1 lets mktime decide whether summer time
  // applies.
  local.tm_year = 2019 - 1900, local.tm_mon = 2, local.tm_mday = 4;
  local.tm_hour = 5, local.tm_min = 6, local.tm_sec = 8, local.tm_isdst = -1;
  struct stat info {};
  ASSERT_EQ(::stat((temp() / "readme.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, std::mktime(&local));
  EXPECT_EQ(info.st_atime, std::mktime(&local));
  EXPECT_EQ(ReadBytes(temp() / "readme.txt"), "hello");
  EXPECT_EQ(ReadBytes(temp() / "big.bin"), big);

  ASSERT_EQ(::stat((temp() / "bin/run.exe").c_str(), &info), 0);
  // ExecutableEntry carries execute bits, which come back as 0755.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((temp() / "docs/private/key.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UnpackTest, ReplacesFilesLeftByAnEarlierUnpack) {
  // The longer existing file must end up holding only the three new bytes, so the file is
  // truncated and not overwritten in place.
  std::ofstream(temp() / "setup.exe") << "old and longer content";
  ASSERT_TRUE(WriteZip(archive(), {ZipEntry{"setup.exe", "new"}}));
  ASSERT_TRUE(Unpack());
  EXPECT_EQ(ReadBytes(temp() / "setup.exe"), "new");
}

TEST_F(UnpackTest, HostileNamesAndLinksWriteNothingOutsideTheTargetFolder) {
  // A link planted in the update folder (by anyone) must not redirect writes either.
  fs::create_directory_symlink(outside(), temp() / "planted");
  const std::string outsideAbs = outside().string();
  ASSERT_TRUE(WriteZip(archive(), {
                                      ZipEntry{outsideAbs + "/absolute.txt", "abs"},
                                      ZipEntry{"../../outside/dotdot.txt", "dd"},
                                      ZipEntry{"a/../../outside/climb.txt", "climb"},
                                      ZipEntry{"C:\\outside\\drive.txt", "drive"},
                                      ZipEntry{"x\\..\\..\\outside\\back.txt", "back"},
                                      SymlinkEntry("link", outsideAbs),
                                      ZipEntry{"link/through-link.txt", "via link"},
                                      SymlinkEntry("direct-link.txt", outsideAbs + "/target.txt"),
                                      ZipEntry{"planted/through-planted.txt", "planted"},
                                      ExecutableEntry("Mouse-Software-1.0.10.exe", "#!/bin/sh\n"),
                                  }));

  ASSERT_TRUE(Unpack());

  EXPECT_TRUE(ListTree(outside()).empty()) << ListTree(outside()).front();
  // Absolute names and names that the cleaning rules straighten out land inside temp/;
  // names that still climb are skipped; links are never created and never followed.
  std::vector<std::string> expected = {"temp",
                                       "temp/Mouse-Software-1.0.10.exe",
                                       "temp/link",
                                       "temp/link/through-link.txt",
                                       "temp/outside",
                                       "temp/outside/dotdot.txt",  // "../../" lost up to its "/../"
                                       "temp/outside/drive.txt",
                                       "temp/planted"};
  // The absolute entry's folders are recreated under temp, one listing line per component, so that
  // part of the expected list is built from the test folder's own path.
  std::string nested = "temp";
  for (const auto& part : fs::path(outsideAbs + "/absolute.txt").relative_path()) {
    nested += "/" + part.string();
    expected.push_back(nested);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListTree(dir_.path() / "data"), expected);
  // temp/link is a plain folder made for link/through-link.txt, because the symlink entry before
  // it was never created.
  EXPECT_FALSE(fs::is_symlink(temp() / "link"));
  EXPECT_EQ(ReadBytes(temp() / "link/through-link.txt"), "via link");
}

// minizip's writer takes names as C strings, so the NUL bytes are put into both copies of
// the stored name afterwards.
TEST_F(UnpackTest, ANameWithNulBytesDoesNotClimbOut) {
  // The placeholder has the same length as the NUL name, so patching keeps every offset and size
  // in the archive valid.
  const std::string placeholder = "..\x01/..\x01/.bashrc";
  ASSERT_TRUE(WriteZip(archive(), {ZipEntry{placeholder, "echo owned\n"}, ZipEntry{"kept.txt", "k"}}));
  std::string bytes = ReadBytes(archive());
  std::string nulName = placeholder;
  std::replace(nulName.begin(), nulName.end(), '\x01', '\0');
  int replaced = 0;
  // Each search resumes at the patched spot. The replacement has no \x01, so it cannot be found
  // again.
  for (size_t at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at)) {
    bytes.replace(at, placeholder.size(), nulName);
    ++replaced;
  }
  ASSERT_EQ(replaced, 2);  // the local header and the central directory
  dir_.Write("update.zip", bytes);

  UnpackReport report;
  // Empty braces keep the default limits. The report is what this call adds.
  ASSERT_TRUE(UnpackArchive(Utf8ToWide(archive().string()), Utf8ToWide(temp().string() + "/"), {}, &report));

  EXPECT_FALSE(fs::exists(dir_ / ".bashrc"));
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"data", "data/temp", "data/temp/kept.txt", "outside",
                                                             "update.zip"}));
  // Only kept.txt is written, and the NUL name counts as one skipped entry, not as a reached
  // limit.
  EXPECT_EQ(report.filesWritten, 1u);
  EXPECT_EQ(report.entriesSkipped, 1u);
  EXPECT_FALSE(report.limitReached);
}

// Deterministic bytes that do not compress.
std::string Noise(size_t size, uint32_t seed) {
  // A linear congruential step keeps only the top byte of each state. The same seed therefore
  // always gives the same bytes, and compression can barely shrink them.
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// One archive, an optional limit setter, the files expected to remain, and whether the report must
// say that a limit was reached.
struct LimitCase {
  const char* what;
  std::vector<ZipEntry> entries;
  void (*limit)(UnpackLimits&);
  std::vector<std::string> kept;
  bool limitReached;
};

// A small archive must not unpack into something huge: each file, the whole archive, the
// compression ratio and the number of entries are bounded. The entry that reaches a limit
// leaves nothing behind, and nothing after it is unpacked.
TEST_F(UnpackTest, LimitsStopZipBombsAndLeaveNoPartialFile) {
  const auto none = [](UnpackLimits&) {};
  // 8 << 20 zeros shrink to a few kilobytes and trip the ratio check, while 512 << 10 zeros pass
  // within the ratio's grace. With limits of 100 KiB per file, 150 KiB in total and 2 entries,
  // files of 100 KiB + 50 KiB = 150 KiB still pass, so each limit fails only when it is exceeded.
  const LimitCase cases[] = {
      {"8 MiB of zeros in a few kilobytes", {ZipEntry{"bomb.bin", std::string(8 << 20, '\0')}, ZipEntry{"after.txt", "a"}},
       none, {}, true},
      {"zeros below the ratio's grace", {ZipEntry{"padding.bin", std::string(512 << 10, '\0')}}, none,
       {"padding.bin"}, false},
      {"a file above the per-file limit", {ZipEntry{"one.txt", "1"}, ZipEntry{"big.bin", Noise(200 << 10, 1)}},
       [](UnpackLimits& l) { l.maxEntryBytes = 100 << 10; }, {"one.txt"}, true},
      {"files above the total limit", {ZipEntry{"a.bin", Noise(100 << 10, 2)}, ZipEntry{"b.bin", Noise(100 << 10, 3)}},
       [](UnpackLimits& l) { l.maxTotalBytes = 150 << 10; }, {"a.bin"}, true},
      {"too many entries", {ZipEntry{"1", ""}, ZipEntry{"2", ""}, ZipEntry{"3", ""}, ZipEntry{"4", ""}},
       [](UnpackLimits& l) { l.maxEntries = 3; }, {"1", "2", "3"}, true},
      {"exactly at the limits", {ZipEntry{"a.bin", Noise(100 << 10, 4)}, ZipEntry{"b.bin", Noise(50 << 10, 5)}},
       [](UnpackLimits& l) { l.maxEntryBytes = 100 << 10, l.maxTotalBytes = 150 << 10, l.maxEntries = 2; },
       {"a.bin", "b.bin"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // temp is removed before each case, so the listing holds only this case's files and
    // UnpackArchive must create the folder again.
    fs::remove_all(temp());
    ASSERT_TRUE(WriteZip(archive(), c.entries));
    UnpackLimits limits;
    c.limit(limits);
    UnpackReport report;
    // Reaching a limit still returns true. The limit shows only through report.limitReached.
    ASSERT_TRUE(UnpackArchive(Utf8ToWide(archive().string()), Utf8ToWide(temp().string() + "/"), limits, &report));
    EXPECT_EQ(ListTree(temp()), c.kept);
    EXPECT_EQ(report.limitReached, c.limitReached);
    // filesWritten equals the number of kept files, so an entry stopped by a limit is not counted.
    EXPECT_EQ(report.filesWritten, c.kept.size());
  }
}

TEST_F(UnpackTest, ArchivesThatCannotBeOpenedGiveFalseAndWriteNothing) {
  // A valid archive is built first, so the damaged cases are cut from real zip bytes.
  ASSERT_TRUE(WriteZip(dir_ / "whole.zip", {ZipEntry{"setup.exe", std::string(5000, 'a')}}));
  const std::string whole = ReadBytes(dir_ / "whole.zip");
  const std::pair<const char*, std::string> cases[] = {
      {"not a zip", "<html><body>404 Not Found</body></html>"},
      {"empty file", ""},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"end record cut off", whole.substr(0, whole.size() - 30)},
  };
  for (const auto& [what, bytes] : cases) {
    dir_.Write("update.zip", bytes);
    EXPECT_FALSE(Unpack()) << what;
    // An archive that cannot be opened leaves the existing target folder empty.
    EXPECT_TRUE(ListTree(temp()).empty()) << what;
  }
  fs::remove(archive());
  // With no archive at all, unpacking also fails.
  EXPECT_FALSE(Unpack()) << "missing archive";
}

TEST_F(UnpackTest, AnEntryThatFailsLeavesNoPartialFileAndTheRestIsStillExtracted) {
  const std::string payload(4000, 'p');
  ZipEntry stored{"broken.exe", payload};
  // Stored without compression, so the payload appears verbatim in the archive and one of its
  // bytes can be changed.
  stored.compress = false;
  ASSERT_TRUE(WriteZip(archive(), {ZipEntry{"first.txt", "1"}, stored, ZipEntry{"last.txt", "3"}}));
  std::string bytes = ReadBytes(archive());
  const size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 2000] = 'X';  // the stored CRC no longer matches
  dir_.Write("update.zip", bytes);

  // One damaged entry does not fail the whole archive. The entries before it and after it are
  // still written.
  EXPECT_TRUE(Unpack());
  EXPECT_EQ(ListTree(temp()), (std::vector<std::string>{"first.txt", "last.txt"}));
}

TEST_F(UnpackTest, CreatesAMissingTargetFolder) {
  // temp is removed, so UnpackArchive must create it along with the nested a/ folder.
  fs::remove_all(temp());
  ASSERT_TRUE(WriteZip(archive(), {ZipEntry{"a/b.txt", "b"}}));
  ASSERT_TRUE(Unpack());
  EXPECT_EQ(ReadBytes(temp() / "a/b.txt"), "b");
}

}  // namespace
}  // namespace corvid
