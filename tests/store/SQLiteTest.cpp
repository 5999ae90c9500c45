// The wrapper's contract: SQLite result codes, and 21 (misuse) instead of a call into SQLite
// whenever there is no connection or no statement.

#include <cstring>

#include "store/SQLite.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

TEST(SQLiteWrapper, ClosedConnectionAndEmptyStatementAnswerMisuse) {
  SQLiteDB db;
  SQLiteStatement st;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(db.Close());  // closing what is not open is not a failure
  EXPECT_EQ(db.Prepare(st, "SELECT 1"), kSqliteMisuse);
  EXPECT_FALSE(st.IsPrepared());
  EXPECT_EQ(db.Exec("SELECT 1"), kSqliteMisuse);
  EXPECT_EQ(db.LastInsertRowId(), -1);

  EXPECT_EQ(st.BindInt(1, 5), kSqliteMisuse);
  EXPECT_EQ(st.BindText(1, "x", 1), kSqliteMisuse);
  EXPECT_EQ(st.Step(), kSqliteMisuse);
  EXPECT_EQ(st.ColumnInt(0), 0);
  EXPECT_EQ(st.ColumnText(0), nullptr);
}

TEST(SQLiteWrapper, OpenRejectsNullPathMissingFolderAndKeys) {
  TempDir dir;
  SQLiteDB db;
  EXPECT_FALSE(db.Open(nullptr, "", kOpenCreateFlags));
  const std::string inMissingFolder = (dir / "nowhere" / "x.db").string();
  EXPECT_FALSE(db.Open(inMissingFolder.c_str(), "", kOpenCreateFlags));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

  const std::string absent = (dir / "absent.db").string();
  EXPECT_FALSE(db.Open(absent.c_str(), "", kOpenExistingFlags));
  EXPECT_FALSE(std::filesystem::exists(absent));

  // No cipher in this build: a key that cannot be applied is a failed open, not a plain file
  // that pretends to be encrypted.
  const std::string keyed = (dir / "keyed.db").string();
  EXPECT_FALSE(db.Open(keyed.c_str(), "secret", kOpenCreateFlags));
  EXPECT_FALSE(db.IsOpen());
}

TEST(SQLiteWrapper, PreparesWithTerminatorAndRunsStatements) {
  TempDir dir;
  SQLiteDB db;
  const std::string file = (dir / "w.db").string();
  ASSERT_TRUE(db.Open(file.c_str(), "", kOpenCreateFlags));
  ASSERT_EQ(db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT, n INTEGER)"),
            kSqliteOk);

  SQLiteStatement st;
  const char* insert = "INSERT INTO t(v, n) VALUES (?, ?)";
  ASSERT_EQ(db.Prepare(st, insert), kSqliteOk);  // default length: text plus its zero
  const std::string text = "h\xC3\xA9llo";
  EXPECT_EQ(st.BindText(1, text.data(), static_cast<int>(text.size())), kSqliteOk);
  EXPECT_EQ(st.BindInt(2, -7), kSqliteOk);
  EXPECT_EQ(st.Step(), kSqliteDone);
  EXPECT_EQ(db.LastInsertRowId(), 1);

  // An explicit length that stops early prepares only that much.
  ASSERT_EQ(db.Prepare(st, "SELECT v, n FROM t; garbage", static_cast<int>(std::strlen("SELECT v, n FROM t"))),
            kSqliteOk);
  ASSERT_EQ(st.Step(), kSqliteRow);
  EXPECT_STREQ(st.ColumnText(0), text.c_str());
  EXPECT_EQ(st.ColumnBytes(0), static_cast<int>(text.size()));
  EXPECT_EQ(st.ColumnInt(1), -7);
  EXPECT_EQ(st.Step(), kSqliteDone);

  // Preparing again finalizes the previous statement first; a bad statement leaves none.
  EXPECT_NE(db.Prepare(st, "SELECT nothing FROM nowhere"), kSqliteOk);
  EXPECT_FALSE(st.IsPrepared());
  EXPECT_EQ(st.Step(), kSqliteMisuse);
  EXPECT_EQ(db.Prepare(st, nullptr), kSqliteMisuse);
  EXPECT_EQ(db.Exec(nullptr), kSqliteMisuse);
}

TEST(SQLiteWrapper, EveryOpenTurnsSynchronousWritesOff) {
  TempDir dir;
  SQLiteDB db;
  const std::string file = (dir / "s.db").string();
  auto synchronous = [&db] {
    std::string value;
    db.Exec("PRAGMA synchronous",
            [](void* out, int, char** values, char**) {
              *static_cast<std::string*>(out) = values[0] ? values[0] : "";
              return 0;
            },
            &value);
    return value;
  };
  ASSERT_TRUE(db.Open(file.c_str(), "", kOpenCreateFlags));
  EXPECT_EQ(synchronous(), "0");
  ASSERT_TRUE(db.Open(file.c_str(), "", kOpenExistingFlags));
  EXPECT_EQ(synchronous(), "0");
}

TEST(SQLiteWrapper, ReopeningClosesThePreviousConnection) {
  TempDir dir;
  SQLiteDB db;
  const std::string first = (dir / "a.db").string();
  const std::string second = (dir / "b.db").string();
  ASSERT_TRUE(db.Open(first.c_str(), "", kOpenCreateFlags));
  ASSERT_EQ(db.Exec("CREATE TABLE only_in_a(x)"), kSqliteOk);
  ASSERT_TRUE(db.Open(second.c_str(), "", kOpenCreateFlags));
  EXPECT_NE(db.Exec("SELECT * FROM only_in_a"), kSqliteOk);
  EXPECT_TRUE(db.Close());
  EXPECT_FALSE(db.IsOpen());
}

TEST(SQLiteWrapper, AutoTransactionEndsOnCommitOrDestruction) {
  TempDir dir;
  SQLiteDB db;
  const std::string file = (dir / "t.db").string();
  ASSERT_TRUE(db.Open(file.c_str(), "", kOpenCreateFlags));
  ASSERT_EQ(db.Exec("CREATE TABLE t(x)"), kSqliteOk);

  {
    SQLiteAutoTransaction transaction(db);
    EXPECT_TRUE(transaction.IsActive());
    EXPECT_FALSE(transaction.Begin());  // already begun by the constructor
    db.Exec("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(transaction.Commit());
    EXPECT_FALSE(transaction.IsActive());
    EXPECT_FALSE(transaction.Commit());  // nothing left to end
  }
  {
    SQLiteAutoTransaction transaction(db);
    db.Exec("INSERT INTO t VALUES (2)");
  }  // ended here

  RawDb raw(file);
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t"), "2");
  // No transaction is left open on the connection: a new BEGIN works.
  EXPECT_EQ(db.Exec("BEGIN"), kSqliteOk);
  EXPECT_EQ(db.Exec("END"), kSqliteOk);
}

TEST(SQLiteWrapper, NestedAutoTransactionDoesNotEndTheOuterOne) {
  TempDir dir;
  SQLiteDB db;
  const std::string file = (dir / "n.db").string();
  ASSERT_TRUE(db.Open(file.c_str(), "", kOpenCreateFlags));
  ASSERT_EQ(db.Exec("CREATE TABLE t(x)"), kSqliteOk);

  SQLiteAutoTransaction outer(db);
  {
    SQLiteAutoTransaction inner(db);  // BEGIN inside a transaction fails
    EXPECT_FALSE(inner.IsActive());
  }
  // Still inside the outer transaction, so a rollback undoes the insert.
  db.Exec("INSERT INTO t VALUES (1)");
  EXPECT_EQ(db.Exec("ROLLBACK"), kSqliteOk);
  SQLiteStatement st;
  db.Prepare(st, "SELECT count(*) FROM t");
  ASSERT_EQ(st.Step(), kSqliteRow);
  EXPECT_EQ(st.ColumnInt(0), 0);
}

TEST(SQLiteWrapper, TransactionOnClosedConnectionIsInactive) {
  SQLiteDB db;
  SQLiteAutoTransaction transaction(db);
  EXPECT_FALSE(transaction.IsActive());
  EXPECT_FALSE(transaction.Commit());
}

}  // namespace
}  // namespace corvid::testing
