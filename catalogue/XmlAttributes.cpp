/*
 * Helpers shared by both readers: attribute text parsed as decimal or hexadecimal, and a failed
 * load classified by whether the file exists.
 */
#include "catalogue/XmlAttributes.h"

#include <filesystem>
#include <system_error>

#include "platform/Text.h"

namespace corvid::detail {

int32_t DecimalAttrib(const XmlDocument& doc, const std::wstring& name) {
  return ParseLeadingInt(doc.GetAttrib(name));
}

int32_t HexAttrib(const XmlDocument& doc, const std::wstring& name) {
  return static_cast<int32_t>(ParseLeadingHex(doc.GetAttrib(name)));
}

DataFileResult LoadDataFile(XmlDocument& doc, const std::wstring& path) {
  if (doc.LoadFile(path)) return DataFileResult::kLoaded;
  std::error_code ec;
  // If the existence check fails, ec is set and exists returns false, so the result is kMissing,
  // the same as for an empty path.
  const bool exists = !path.empty() && std::filesystem::exists(std::filesystem::path(WideToUtf8(path)), ec);
  return exists ? DataFileResult::kUnreadable : DataFileResult::kMissing;
}

}  // namespace corvid::detail
