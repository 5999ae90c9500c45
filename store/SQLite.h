#pragma once
// A thin layer over the system SQLite 3 library. Results are SQLite result codes; a closed
// connection or a missing statement answers 21 (SQLITE_MISUSE) instead of touching SQLite.

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace corvid {

inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteMisuse = 21;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;

// Read-write in serialized (full-mutex) mode; the second also creates the file.
inline constexpr int kOpenExistingFlags = 65538;  // 0x10002
inline constexpr int kOpenCreateFlags = 65542;    // 0x10006

// The statement run after every successful open: settings writes are not synced to disk.
inline constexpr char kSynchronousOffPragma[] = "PRAGMA synchronous = OFF; ";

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

 private:
  sqlite3* handle_ = nullptr;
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

// BEGIN on construction, END on Commit or, if still pending, on destruction.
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

}  // namespace corvid
