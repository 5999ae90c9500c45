#pragma once
// Version texts as the update server and the device report them.

#include <cstdint>
#include <string>

namespace corvid {

inline constexpr int kInstalledIsNewer = -1;
inline constexpr int kVersionsEqual = 0;
inline constexpr int kLatestIsNewer = 1;
inline constexpr int kVersionShapesDiffer = 2;

// Compares dotted versions component by component ("1.0.3" against "1.0.10" gives
// kLatestIsNewer). Each component counts as its leading decimal digits, so "3\r\n" is 3
// and "beta" is 0. Texts with a different number of components give kVersionShapesDiffer,
// which the update check treats as "newer".
int CompareVersions(const std::wstring& installed, const std::wstring& latest);

// The device's release number printed as "%x" and that text read as a decimal number:
// 0x0105 reads as 105, so firmware versions on the server are written "106" and so on.
int FirmwareVersionNumber(uint32_t releaseNumber);

// True when the server's firmware version (read as decimal) is above the device's.
bool FirmwareIsNewer(uint32_t releaseNumber, const std::wstring& latest);

// The release number as the user sees it, "%x" ("105" for 0x0105).
std::wstring FirmwareVersionText(uint32_t releaseNumber);

}  // namespace corvid
