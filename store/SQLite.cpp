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
  sqlite3_busy_timeout(handle_, busy_timeout_ms_);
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

int SQLiteDB::Changes() const {
  if (!handle_) return 0;
  return sqlite3_changes(handle_);
}

bool SQLiteDB::InTransaction() const { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

bool SQLiteDB::IsReadOnly() const { return handle_ && sqlite3_db_readonly(handle_, "main") == 1; }

int SQLiteDB::ExtendedErrorCode() const {
  if (!handle_) return kSqliteMisuse;
  return sqlite3_extended_errcode(handle_);
}

std::string SQLiteDB::ErrorMessage() const {
  if (!handle_) return "the database is not open";
  return sqlite3_errmsg(handle_);
}

void SQLiteDB::SetBusyTimeout(int milliseconds) {
  busy_timeout_ms_ = milliseconds;
  if (handle_) sqlite3_busy_timeout(handle_, milliseconds);
}

bool SQLiteDB::ReadFileHeader(char* bytes, int length, int64_t* size) const {
  if (!handle_) return false;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(handle_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods) {
    return false;
  }
  sqlite3_int64 file_size = 0;
  if (file->pMethods->xFileSize(file, &file_size) != SQLITE_OK) return false;
  *size = file_size;
  // A short read fills the rest with zeros and says so; the size tells the caller anyway.
  const int rc = file->pMethods->xRead(file, bytes, length, 0);
  return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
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
  active_ = db_.Exec("BEGIN IMMEDIATE") == kSqliteOk;
  return active_;
}

bool SQLiteAutoTransaction::Commit() {
  if (!active_) return false;
  active_ = false;
  if (db_.Exec("END") == kSqliteOk) return true;
  // A commit that could not take the file (another reader held it past the busy timeout)
  // leaves the transaction open; every later statement would join it.
  db_.Exec("ROLLBACK");
  return false;
}

SQLiteWriteScope::SQLiteWriteScope(SQLiteDB& db) : db_(db) {
  if (!db_.IsOpen()) return;
  savepoint_ = db_.InTransaction();
  begin_result_ = db_.Exec(savepoint_ ? "SAVEPOINT corvid_write" : "BEGIN IMMEDIATE");
  active_ = begin_result_ == kSqliteOk;
}

SQLiteWriteScope::~SQLiteWriteScope() { Rollback(); }

int SQLiteWriteScope::Commit() {
  if (!active_) return kSqliteMisuse;
  const int rc = db_.Exec(savepoint_ ? "RELEASE corvid_write" : "COMMIT");
  if (rc != kSqliteOk) {
    Rollback();
    return rc;
  }
  active_ = false;
  return kSqliteOk;
}

void SQLiteWriteScope::Rollback() {
  if (!active_) return;
  active_ = false;
  if (savepoint_) {
    db_.Exec("ROLLBACK TO corvid_write");
    db_.Exec("RELEASE corvid_write");
  } else if (db_.InTransaction()) {
    // SQLite may already have rolled back on its own (after a full disk, say).
    db_.Exec("ROLLBACK");
  }
}

}  // namespace corvid
