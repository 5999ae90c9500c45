#pragma once
// Builds ZIP archives for the update tests at run time with minizip's writer, including the
// shapes a hostile server could send: any entry name, Unix mode bits, symbolic links.

#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace corvid::testing {

struct ZipEntry {
  std::string name;
  std::string data;
  // Unix st_mode (type and permission bits); 0 stores the entry as made on DOS.
  unsigned unixMode = 0;
  // Local modification time stored in the entry (DOS date and time).
  int year = 2021, month = 6, day = 15, hour = 12, minute = 34, second = 56;
  bool compress = true;
};

inline ZipEntry ExecutableEntry(std::string name, std::string data) {
  return {std::move(name), std::move(data), S_IFREG | 0755};
}
inline ZipEntry SymlinkEntry(std::string name, std::string target) {
  return {std::move(name), std::move(target), S_IFLNK | 0777};
}

inline bool WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  std::filesystem::create_directories(path.parent_path());
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = static_cast<uInt>(entry.year);
    info.tmz_date.tm_mon = static_cast<uInt>(entry.month - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(entry.day);
    info.tmz_date.tm_hour = static_cast<uInt>(entry.hour);
    info.tmz_date.tm_min = static_cast<uInt>(entry.minute);
    info.tmz_date.tm_sec = static_cast<uInt>(entry.second);
    info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
    if (S_ISDIR(entry.unixMode)) info.external_fa |= 0x10;
    const uLong madeBy = entry.unixMode != 0 ? (3u << 8) | 20u : 20u;
    const int method = entry.compress ? Z_DEFLATED : 0;
    ok = ok &&
         zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                 Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                 nullptr, 0, madeBy, 0, 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Every regular file, folder and link below `root`, relative to it, sorted.
inline std::vector<std::string> ListTree(const std::filesystem::path& root) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    found.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace corvid::testing
