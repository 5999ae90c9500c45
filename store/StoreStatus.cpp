/*
 * Turns raw SQLite result codes into the store's coarse conditions, and turns a finished
 * StoreStatus into the one sentence the front ends show. ConditionOfSqliteCode fills in the
 * condition from a failed result. DescribeStoreStatus then reads only condition, file, backup and
 * detail, and needs no other state.
 */
#include "store/StoreStatus.h"

#include "store/SQLite.h"

namespace corvid {

// Any primary code not listed here falls to kFailed, so only sqlite_code and detail tell those
// failures apart.
StoreCondition ConditionOfSqliteCode(int code) {
  // An extended code keeps its primary code in the low byte: 0x105 & 0xFF is 0x05, so every
  // variant maps like its primary code.
  switch (code & 0xFF) {  // the primary code of an extended one
    case kSqliteOk:
      return StoreCondition::kUsable;
    case kSqliteBusy:
    case kSqliteLocked:
      return StoreCondition::kLocked;
    case kSqliteReadOnly:
      return StoreCondition::kReadOnly;
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
      return StoreCondition::kDamaged;
    case kSqliteFull:
      return StoreCondition::kDiskFull;
    case kSqliteMisuse:
      return StoreCondition::kClosed;
    default:
      return StoreCondition::kFailed;
  }
}

std::wstring DescribeStoreStatus(const StoreStatus& status) {
  const std::wstring file = L"the settings database " + status.file;
  std::wstring text;
  switch (status.condition) {
    case StoreCondition::kUsable:
      // A usable store says nothing unless a non-database file was moved aside. Because both paths
      // return early, detail is never appended to a usable store's text.
      if (status.backup.empty()) return {};
      return L"the file " + status.file + L" was not a settings database; it was moved to " + status.backup +
             L" and a new settings database was created";
    case StoreCondition::kClosed:
      text = L"the settings database is not open";
      break;
    case StoreCondition::kNoFolder:
      text = L"the folder of " + file + L" does not exist";
      break;
    case StoreCondition::kFolderIsFile:
      text = L"the folder of " + file + L" is a file, not a folder";
      break;
    case StoreCondition::kNotAFile:
      text = file + L" is not a regular file";
      break;
    case StoreCondition::kDamaged:
      text = file + L" is damaged (cut short or corrupt); it was left as it is";
      break;
    case StoreCondition::kForeignSchema:
      text = file + L" holds other tables than the settings; it was left as it is";
      break;
    case StoreCondition::kReadOnly:
      text = file + L" or its folder is read-only";
      break;
    case StoreCondition::kLocked:
      text = file + L" is locked by another program";
      break;
    case StoreCondition::kDiskFull:
      text = L"the disk holding " + file + L" is full";
      break;
    case StoreCondition::kMissingRows:
      text = L"the current profile has no stored value for this setting";
      break;
    case StoreCondition::kFailed:
      text = file + L" cannot be used";
      break;
  }
  // Each failure sentence gets SQLite's or the system's own text in brackets when there is any:
  // detail L"xyz" turns "... is full" into "... is full (xyz)".
  if (!status.detail.empty()) text += L" (" + status.detail + L")";
  return text;
}

}  // namespace corvid
