#pragma once
// Whether the settings database can be used, and if not, why. The store keeps the status of
// its last open and of its last failed statement; the front ends show it, so an unusable file
// is always reported and never looks like an empty set of settings.

#include <string>

namespace corvid {

enum class StoreCondition {
  kUsable,
  kClosed,          // never opened, or closed
  kNoFolder,        // the db folder does not exist
  kFolderIsFile,    // the db folder, or a folder above it, is a file
  kNotAFile,        // the database path is a folder, a pipe or a device
  kDamaged,         // an SQLite file that is cut short or corrupt
  kForeignSchema,   // an SQLite file whose tables are not the settings tables
  kReadOnly,        // the file or its folder cannot be written
  kLocked,          // another program held the file longer than the busy timeout
  kDiskFull,
  kMissingRows,     // a write found no row to change (a profile without configuration rows)
  kFailed,          // any other failure; sqlite_code and detail say which
};

struct StoreStatus {
  StoreCondition condition = StoreCondition::kClosed;
  std::wstring file;    // the database file
  // Where a file that was no database at all was moved before a fresh one was created;
  // empty when nothing was moved. Kept while the store reopens the same path.
  std::wstring backup;
  int sqlite_code = 0;  // the SQLite (or system) result behind a failure; 0 when none
  std::wstring detail;  // SQLite's or the system's own words

  bool Usable() const { return condition == StoreCondition::kUsable; }
};

// The condition behind a failed SQLite result code (BUSY is kLocked, FULL kDiskFull, ...).
StoreCondition ConditionOfSqliteCode(int code);

// One English sentence for the user: what is wrong with which file and what to do about it,
// or, for a usable store with a backup, where the old file went. Empty for a plain usable
// store.
std::wstring DescribeStoreStatus(const StoreStatus& status);

}  // namespace corvid
