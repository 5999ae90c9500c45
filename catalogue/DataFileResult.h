#pragma once
// How reading one of the installation's XML files (config.xml, a layout file) went.
// Every result other than kLoaded means nothing of the file was taken over.

namespace corvid {

enum class DataFileResult {
  kLoaded,
  kMissing,     // no file at that path
  kUnreadable,  // it exists but cannot be read or is not a well-formed document
  kNoRoot,      // well-formed, but the expected top element is not there
};

// "loaded", "missing", ... for logs and corvidctl.
const wchar_t* DataFileResultName(DataFileResult result);

}  // namespace corvid
