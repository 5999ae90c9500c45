#pragma once
// A thin layer over the system SQLite 3 library. Results are SQLite result codes; a closed
// connection or a missing statement answers 21 (SQLITE_MISUSE) instead of touching SQLite.
//
// Several processes (the window, corvidctl) share one settings file. Every connection waits
// up to its busy timeout for a lock another process holds, and write transactions take the
// write lock when they begin, so two writers queue instead of failing half-way.

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace corvid {

inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteLocked = 6;
inline constexpr int kSqliteReadOnly = 8;
inline constexpr int kSqliteIoError = 10;
inline constexpr int kSqliteCorrupt = 11;
inline constexpr int kSqliteFull = 13;
inline constexpr int kSqliteCantOpen = 14;
inline constexpr int kSqliteMisuse = 21;
inline constexpr int kSqliteNotADatabase = 26;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;

// Read-write in serialized (full-mutex) mode; the second also creates the file.
inline constexpr int kOpenExistingFlags = 65538;  // 0x10002
inline constexpr int kOpenCreateFlags = 65542;    // 0x10006

// The statement run after every successful open: settings writes are not synced to disk.
inline constexpr char kSynchronousOffPragma[] = "PRAGMA synchronous = OFF; ";

// How long a statement waits for a lock held by another connection before it fails with
// SQLITE_BUSY. Long enough for any other process's write (the longest, a command that stores
// and sends, holds the lock for about a second), short enough that a file held by a stuck
// program is reported instead of freezing the caller.
inline constexpr int kDefaultBusyTimeoutMs = 10000;

// The first 16 bytes of every SQLite 3 database file.
inline constexpr char kSqliteHeaderMagic[] = "SQLite format 3";  // with its terminating zero

class SQLiteStatement;

class SQLiteDB {
 public:
  using ExecCallback = int (*)(void* context, int columns, char** values, char** names);

  SQLiteDB() = default;
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Closes any open connection first. This build has no cipher, so a non-empty key cannot be
  // applied and makes the open fail (the connection is closed again).
  bool Open(const char* utf8Path, const std::string& key, int flags);
  bool Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // A negative length means the whole text including its terminating zero.
  int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
  int Exec(const char* sql, ExecCallback callback = nullptr, void* context = nullptr);
  // -1 when closed.
  int64_t LastInsertRowId() const;
  // Rows changed by the last INSERT, UPDATE or DELETE; 0 when closed.
  int Changes() const;
  // Whether a transaction is open on the connection (false when closed).
  bool InTransaction() const;
  // Whether SQLite opened the file for reading only (the file or its folder is read-only).
  bool IsReadOnly() const;
  // The extended result code and text of the last failure on this connection.
  int ExtendedErrorCode() const;
  std::string ErrorMessage() const;

  // Applied to the open connection and to every later open; 0 fails at once on a lock.
  void SetBusyTimeout(int milliseconds);
  int BusyTimeout() const { return busy_timeout_ms_; }

  // The first `length` bytes of the open file, read through SQLite's own descriptor (a second
  // descriptor closed in this process would drop SQLite's locks on the file). False when
  // closed or unreadable; `size` is the file's length in bytes.
  bool ReadFileHeader(char* bytes, int length, int64_t* size) const;

 private:
  sqlite3* handle_ = nullptr;
  int busy_timeout_ms_ = kDefaultBusyTimeoutMs;
};

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  virtual ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  bool IsPrepared() const { return handle_ != nullptr; }
  void Finalize();

  int BindInt(int index, int32_t value);
  // Bound without a copy: the bytes must stay alive until the statement has stepped.
  int BindText(int index, const char* utf8, int byteLength);
  int Step();

  // 0 without a statement.
  int32_t ColumnInt(int index) const;
  // Null without a statement or for a NULL column.
  const char* ColumnText(int index) const;
  // Byte length of the text of a column, 0 without a statement.
  int ColumnBytes(int index) const;

 private:
  friend class SQLiteDB;
  sqlite3_stmt* handle_ = nullptr;
};

// BEGIN IMMEDIATE on construction (the write lock is taken at once, so a writer never finds
// out half-way that another process holds it), END on Commit or, if still pending, on
// destruction. A failed END rolls back, so no transaction is ever left open. Inside another
// transaction the BEGIN fails and the object stays inactive.
class SQLiteAutoTransaction {
 public:
  explicit SQLiteAutoTransaction(SQLiteDB& db);
  virtual ~SQLiteAutoTransaction();
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

  bool Begin();
  bool Commit();
  bool IsActive() const { return active_; }

 private:
  SQLiteDB& db_;
  bool active_ = false;
};

// All or nothing: the statements run inside it are kept only when Commit succeeds; on
// destruction without a successful Commit they are rolled back. Outside a transaction it
// begins one that takes the write lock at once (BEGIN IMMEDIATE); inside one it opens a
// savepoint, so the outer transaction goes on and only this part is undone on failure.
class SQLiteWriteScope {
 public:
  explicit SQLiteWriteScope(SQLiteDB& db);
  ~SQLiteWriteScope();
  SQLiteWriteScope(const SQLiteWriteScope&) = delete;
  SQLiteWriteScope& operator=(const SQLiteWriteScope&) = delete;

  // False when the connection is closed or the write lock could not be had; `BeginResult`
  // says why.
  bool IsActive() const { return active_; }
  int BeginResult() const { return begin_result_; }
  // Keeps the changes; a failed commit rolls them back. Returns the SQLite result code.
  int Commit();
  void Rollback();

 private:
  SQLiteDB& db_;
  bool active_ = false;
  bool savepoint_ = false;
  int begin_result_ = kSqliteMisuse;
};

}  // namespace corvid
