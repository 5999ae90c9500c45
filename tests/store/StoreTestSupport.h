#pragma once
// Shared pieces of the store tests: a store on a private database file, and a second,
// independent SQLite connection that looks at what really is in the file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/Text.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace corvid::testing {

inline constexpr char kDatabaseFileName[] = "Ardenza V4 Max Gaming Mouse(209)_V2_data_v6.db";

// Rows as texts; NULL columns read as "<null>".
using Rows = std::vector<std::vector<std::string>>;

class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  bool ok() const { return db_ != nullptr; }

  Rows Query(const std::string& sql) const {
    Rows rows;
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot prepare: " << sql;
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* text = sqlite3_column_text(st, i);
        row.push_back(text ? std::string(reinterpret_cast<const char*>(text)) : "<null>");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

  std::string Scalar(const std::string& sql) const {
    const Rows rows = Query(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
  }

  bool Exec(const std::string& sql) const {
    return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A data folder with its db sub-folder, as start-up leaves it, and a store opened on it.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(store_.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  }

  std::wstring DataFolder() const { return Utf8ToWide(dir_.path().string()) + L"/"; }
  std::filesystem::path DbFile() const { return dir_.path() / "db" / kDatabaseFileName; }

  TempDir dir_;
  SettingsStore store_;
};

}  // namespace corvid::testing
