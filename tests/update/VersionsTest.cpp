/*
 * Checks the update check's version rules. CompareVersions turns an installed and a latest version
 * string into one of four outcomes, which the table below covers row by row. The firmware helpers
 * print a release number in hex and read that text back as decimal. FirmwareIsNewer compares an
 * answer against the release on that decimal reading.
 */
#include "update/Versions.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

// One table row: the installed text, the server's latest text and the outcome CompareVersions must
// return for that pair.
struct VersionCase {
  const wchar_t* installed;
  const wchar_t* latest;
  int expected;
};

TEST(CompareVersions, DecidesByTheFirstDifferingComponentOrByShape) {
  // A difference in component count gives kVersionShapesDiffer even when an earlier component
  // already differs, as 1.1 against 1.0.9 shows.
  const VersionCase cases[] = {
      {L"1.0.3", L"1.0.10", kLatestIsNewer},  // numeric, not textual
      {L"1.0.10", L"1.0.3", kInstalledIsNewer},
      {L"1.0.3", L"1.0.3", kVersionsEqual},
      {L"1.0.3", L"1.0", kVersionShapesDiffer},
      {L"1.1", L"1.0.9", kVersionShapesDiffer},
      {L"1.0.3", L"1.0.3\r\n", kVersionsEqual},  // the trailing line break ends the number
      {L"1.0.3", L"1.0.4\r\n", kLatestIsNewer},
      {L"2.0", L"1.9", kInstalledIsNewer},
      {L"1..3", L"1.0.3", kVersionsEqual},  // an empty component counts 0
      {L"1.0.", L"1.0", kVersionShapesDiffer},
      {L"1.0.beta", L"1.0.0", kVersionsEqual},
      {L"", L"", kVersionsEqual},
      {L"", L"1", kLatestIsNewer},  // one empty component against one
      {L"1.0.3", L"<html>", kVersionShapesDiffer},
      {L"1.02", L"1.2", kVersionsEqual},
      {L"9.99999999999", L"9.1", kInstalledIsNewer},  // huge components saturate, never wrap
  };
  for (const auto& c : cases) {
    // The streamed pair labels whichever row failed, so the loop need not stop at the first
    // mismatch.
    EXPECT_EQ(CompareVersions(c.installed, c.latest), c.expected)
        << c.installed << L" against " << c.latest;
  }
}

TEST(FirmwareVersion, ReleaseNumberIsPrintedInHexAndReadAsDecimal) {
  // 0x0105 prints as 105 and reads back as decimal 105, while 0x10a prints 10a and reading stops
  // at the letter, giving 10.
  EXPECT_EQ(FirmwareVersionText(0x0105), L"105");
  EXPECT_EQ(FirmwareVersionNumber(0x0105), 105);
  EXPECT_EQ(FirmwareVersionText(0x10a), L"10a");
  EXPECT_EQ(FirmwareVersionNumber(0x10a), 10);  // the letter ends the number
  EXPECT_EQ(FirmwareVersionNumber(0), 0);

  // Only an answer above the read-back release is newer: 106 beats 105, 109 and 110 do not beat
  // 110, 111 does despite its line break, and non-numeric text never does.
  EXPECT_TRUE(FirmwareIsNewer(0x0105, L"106"));
  EXPECT_FALSE(FirmwareIsNewer(0x0110, L"109"));
  EXPECT_FALSE(FirmwareIsNewer(0x0110, L"110"));
  EXPECT_TRUE(FirmwareIsNewer(0x0110, L"111\r\n"));
  EXPECT_FALSE(FirmwareIsNewer(0x0105, L"<html>"));
}

}  // namespace
}  // namespace corvid
