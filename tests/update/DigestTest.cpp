/*
 * Checks two update helpers. FileSha256Hex hashes a file's bytes into 64 lowercase hex characters
 * and gives an empty string when the path cannot be read as a file. PublishedDigestFor picks the
 * digest for one archive name out of sha256sum-style text. Real files in a temporary folder cover
 * both reading in pieces and unreadable paths.
 */
#include "update/Digest.h"

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

// The results are compared byte for byte, so they must be lowercase hex: kAbc belongs to a file
// holding abc, and kEmpty to a zero-byte file.
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kEmpty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(FileSha256Hex, KnownDigestsAndUnreadableFiles) {
  testing::TempDir dir;
  EXPECT_EQ(FileSha256Hex(Utf8ToWide(dir.Write("abc", "abc").string())), kAbc);
  EXPECT_EQ(FileSha256Hex(Utf8ToWide(dir.Write("empty", "").string())), kEmpty);
  const std::string big(200000, 'q');  // more than one read
  EXPECT_EQ(FileSha256Hex(Utf8ToWide(dir.Write("big", big).string())).size(), 64u);
  EXPECT_NE(FileSha256Hex(Utf8ToWide(dir.Write("big2", big + "r").string())),
            FileSha256Hex(Utf8ToWide((dir / "big").string())));
  // A missing path and a folder both give the empty string instead of a digest.
  EXPECT_EQ(FileSha256Hex(Utf8ToWide((dir / "missing").string())), "");
  EXPECT_EQ(FileSha256Hex(Utf8ToWide(dir.path().string())), "");
}

struct PublishedCase {
  const char* what;
  std::string text;
  std::string digest;  // empty: the text speaks for no such file
};

TEST(PublishedDigestFor, ReadsSha256sumLinesForTheArchive) {
  const std::string abc = kAbc;
  const std::string empty = kEmpty;
  std::string upper = abc;
  // Only the hex letters a to f are upper-cased, while the expected result stays kAbc, so the
  // parser must lowercase what it returns.
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  // A name follows the digest after two spaces or after a space and a star. A bare digest counts
  // only when no line names a.zip. A name must match whole after an optional folder path, so
  // aa.zip and a.zip.old do not count.
  const PublishedCase cases[] = {
      {"text mode", abc + "  a.zip\n", abc},
      {"binary mode", abc + " *a.zip\n", abc},
      {"Windows line end", abc + "  a.zip\r\n", abc},
      {"upper case", upper + "  a.zip", abc},
      {"in a folder", abc + "  out/dist/a.zip", abc},
      {"digest alone", abc + "\n", abc},
      {"the named line wins over a bare digest", empty + "\n" + abc + "  a.zip\n", abc},
      {"other files only", abc + "  b.zip\n" + empty + "  a.zip.old\n", ""},
      {"a name that merely ends alike", abc + "  aa.zip\n", ""},
      {"too short", abc.substr(1) + "  a.zip", ""},
      {"too long", abc + "0  a.zip", ""},
      {"not hex", "g" + abc.substr(1) + "  a.zip", ""},
      {"an html page", "<html><body>404</body></html>", ""},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PublishedDigestFor(Utf8ToWide(c.text), L"a.zip"), c.digest) << c.what;
  }
}

}  // namespace
}  // namespace corvid
