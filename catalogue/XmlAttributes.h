#pragma once
// Attribute conversions shared by the catalogue and layout readers. A missing attribute
// reads as empty text, and empty text converts to 0.

#include <cstdint>
#include <string>

#include "catalogue/DataFileResult.h"
#include "xml/XmlDocument.h"

namespace corvid::detail {

// Decimal, leading digits only (blanks and a sign allowed first); saturates at the 32-bit
// limits.
int32_t DecimalAttrib(const XmlDocument& doc, const std::wstring& name);

// Hexadecimal with or without "0x", either case, leading digits only. Values beyond 32
// bits saturate to all ones, which matches no USB identity.
int32_t HexAttrib(const XmlDocument& doc, const std::wstring& name);

// Loads `path` and tells a missing file from one that cannot be used.
DataFileResult LoadDataFile(XmlDocument& doc, const std::wstring& path);

}  // namespace corvid::detail
