#pragma once
// Test support for the schema steps: a real catalogue file in a temporary folder, opened
// the way the bridge opens it (foreign keys on), with small query helpers.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "lib/migrations.h"
#include "testing/testing.h"

namespace tw::testing {

// How a NULL reads in query results.
inline const std::string kNull = "<null>";

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

class TestCatalog {
 public:
  TestCatalog() {
    EXPECT_EQ(sqlite3_open((dir_ / "korlem-tracks.db").c_str(), &db_), SQLITE_OK);
    exec("PRAGMA foreign_keys = ON");
  }
  ~TestCatalog() { sqlite3_close(db_); }
  TestCatalog(const TestCatalog&) = delete;
  TestCatalog& operator=(const TestCatalog&) = delete;

  sqlite3* db() const { return db_; }

  // Runs statements that must succeed.
  void exec(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n in: " << sql;
    sqlite3_free(message);
  }

  // Answers the database's error text, or "" when the statements succeed.
  std::string try_exec(const std::string& sql) {
    char* message = nullptr;
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    return text;
  }

  // Every row as text (NULL as kNull; blobs as lower-case hex).
  Rows query(const std::string& sql) {
    Rows rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << "\n in: " << sql;
      return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Row row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        switch (sqlite3_column_type(stmt, i)) {
          case SQLITE_NULL: row.push_back(kNull); break;
          case SQLITE_BLOB: {
            static const char* digits = "0123456789abcdef";
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
            std::string hex;
            for (int b = 0; b < sqlite3_column_bytes(stmt, i); ++b) {
              hex += digits[bytes[b] >> 4];
              hex += digits[bytes[b] & 15];
            }
            row.push_back(hex);
            break;
          }
          default: row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  // The first column of every row.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    for (auto& row : query(sql)) values.push_back(row.at(0));
    return values;
  }

  std::string scalar(const std::string& sql) {
    auto rows = query(sql);
    if (rows.empty() || rows[0].empty()) {
      ADD_FAILURE() << "no value from: " << sql;
      return {};
    }
    return rows[0][0];
  }

  // Applies the program's steps 1 to `last` with the real runner, as a program that only
  // knew those steps would have.
  void migrate_through(std::int64_t last) {
    std::vector<SchemaMigration> steps;
    for (auto& step : schema_migrations()) {
      if (step.version <= last) steps.push_back(step);
    }
    auto done = run_migrations(db_, steps);
    ASSERT_TRUE(done.ok()) << done.error();
  }

  // Applies every step the program carries.
  void migrate_all() {
    auto done = run_migrations(db_, schema_migrations());
    ASSERT_TRUE(done.ok()) << done.error();
  }

 private:
  TempDir dir_;
  sqlite3* db_ = nullptr;
};

}  // namespace tw::testing
