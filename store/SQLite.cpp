#include "store/SQLite.h"

#include <cstring>

#include <sqlite3.h>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {

SQLiteDB::~SQLiteDB() {
  if (handle_) {
    sqlite3_interrupt(handle_);
    Close();
  }
}

bool SQLiteDB::Open(const char* utf8Path, const std::string& key, int flags) {
  if (handle_) {
    sqlite3_interrupt(handle_);
    Close();
  }
  if (!utf8Path || ProbeRegularFile(Utf8ToWide(utf8Path)) == FileReadResult::kFailed) return false;

  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(utf8Path, &handle, flags, nullptr) != SQLITE_OK) {
    // SQLite hands back a handle even when the open fails; it still has to be released.
    sqlite3_close(handle);
    return false;
  }
  handle_ = handle;
  Exec(kSynchronousOffPragma);
  if (!key.empty()) {
    Close();
    return false;
  }
  return true;
}

bool SQLiteDB::Close() {
  if (!handle_) return true;
  // close_v2 never leaves a half-closed handle behind: statements still alive elsewhere keep
  // the connection as a zombie until they are finalized.
  const int rc = sqlite3_close_v2(handle_);
  handle_ = nullptr;
  return rc == SQLITE_OK;
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
  statement.Finalize();
  if (!handle_ || !sql) return kSqliteMisuse;
  if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
  return sqlite3_prepare_v2(handle_, sql, length, &statement.handle_, nullptr);
}

int SQLiteDB::Exec(const char* sql, ExecCallback callback, void* context) {
  if (!handle_ || !sql) return kSqliteMisuse;
  return sqlite3_exec(handle_, sql, callback, context, nullptr);
}

int64_t SQLiteDB::LastInsertRowId() const {
  if (!handle_) return -1;
  return sqlite3_last_insert_rowid(handle_);
}

SQLiteStatement::~SQLiteStatement() { Finalize(); }

void SQLiteStatement::Finalize() {
  if (handle_) sqlite3_finalize(handle_);
  handle_ = nullptr;
}

int SQLiteStatement::BindInt(int index, int32_t value) {
  if (!handle_) return kSqliteMisuse;
  return sqlite3_bind_int(handle_, index, value);
}

int SQLiteStatement::BindText(int index, const char* utf8, int byteLength) {
  if (!handle_) return kSqliteMisuse;
  return sqlite3_bind_text(handle_, index, utf8, byteLength, SQLITE_STATIC);
}

int SQLiteStatement::Step() {
  if (!handle_) return kSqliteMisuse;
  return sqlite3_step(handle_);
}

int32_t SQLiteStatement::ColumnInt(int index) const {
  if (!handle_) return 0;
  return sqlite3_column_int(handle_, index);
}

const char* SQLiteStatement::ColumnText(int index) const {
  if (!handle_) return nullptr;
  return reinterpret_cast<const char*>(sqlite3_column_text(handle_, index));
}

int SQLiteStatement::ColumnBytes(int index) const {
  if (!handle_) return 0;
  return sqlite3_column_bytes(handle_, index);
}

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB& db) : db_(db) { Begin(); }

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (active_) Commit();
}

bool SQLiteAutoTransaction::Begin() {
  if (active_ || !db_.IsOpen()) return false;
  // Only a BEGIN that took effect may be ended here; otherwise END would close a transaction
  // that belongs to someone else.
  active_ = db_.Exec("BEGIN") == kSqliteOk;
  return active_;
}

bool SQLiteAutoTransaction::Commit() {
  if (!active_) return false;
  active_ = false;
  return db_.Exec("END") == kSqliteOk;
}

}  // namespace corvid
