/*
 * Splits dotted version texts and compares them part by part, and turns a device release number
 * into the hex-printed text and number that the firmware check compares.
 */
#include "update/Versions.h"

#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace corvid {
namespace {

// Keeps empty parts: "1..2" gives three parts, and an empty text gives one empty part.
std::vector<std::wstring> SplitAtDots(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find(L'.', start);
    parts.push_back(text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
    if (dot == std::wstring::npos) return parts;
    start = dot + 1;
  }
}

}  // namespace

int CompareVersions(const std::wstring& installed, const std::wstring& latest) {
  const auto mine = SplitAtDots(installed);
  const auto theirs = SplitAtDots(latest);
  // A different count of parts returns before any number is read.
  if (mine.size() != theirs.size()) return kVersionShapesDiffer;
  for (size_t i = 0; i < mine.size(); ++i) {
    const int32_t a = ParseLeadingInt(mine[i]);
    const int32_t b = ParseLeadingInt(theirs[i]);
    if (a > b) return kInstalledIsNewer;
    if (a < b) return kLatestIsNewer;
  }
  return kVersionsEqual;
}

std::wstring FirmwareVersionText(uint32_t releaseNumber) {
  wchar_t text[16];
  // For 0x0105 this prints "105". Sixteen wide characters hold the at most eight hex digits of a
  // 32-bit value.
  std::swprintf(text, sizeof text / sizeof text[0], L"%x", releaseNumber);
  return text;
}

int FirmwareVersionNumber(uint32_t releaseNumber) {
  return ParseLeadingInt(FirmwareVersionText(releaseNumber));
}

bool FirmwareIsNewer(uint32_t releaseNumber, const std::wstring& latest) {
  return ParseLeadingInt(latest) > FirmwareVersionNumber(releaseNumber);
}

}  // namespace corvid
