// bridge_bench: how much the database bridge costs over the SQLite C API.
//   1. A select of 10,000 rows x 20 columns answered as JSON text, next to the same query
//      stepped through the C API reading every value without converting it (goal: <= 3x).
//   2. 10,000 single-row INSERT executes through the bridge, next to the same inserts through
//      the C API with one prepared statement (goal: <= 2x). Each insert commits on its own.
// Runs on a catalogue file in a fresh temporary data folder; prints figures, checks nothing.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/sql_bridge.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 10'000;
constexpr int kInserts = 10'000;
// Odd, so the median is a time that was really measured.
constexpr int kSelectRuns = 9;
constexpr const char* kUrl = "sqlite:bench.db";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. For 9 values it returns the one
// at index 4, the fifth smallest. The vector must not be empty, as index 0 would then be read.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Accepts the three codes that mean success: OK from most calls, ROW and DONE from sqlite3_step.
// Any other code prints the connection's last message and ends the process, so callers need no
// error path.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Opens without SQLITE_OPEN_CREATE, so the file must already exist; main therefore loads the
// bridge first. The busy timeout makes this connection wait up to 5 seconds for a lock held by
// another connection on the file instead of failing at once. Foreign keys are a per-connection
// setting and have to be switched on here.
sqlite3* open_raw(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db, "open");
  sqlite3_busy_timeout(db, 5000);
  check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db, "pragma");
  return db;
}

// Twenty columns shaped like a catalogue row: identifiers, titles and notes (with accents,
// quotes and line breaks), numbers, reals and columns that are mostly empty.
void fill_wide_table(sqlite3* db) {
  // Builds c0 to c19 with no declared types, so the columns have no affinity and each value is
  // stored with the type it was bound with.
  std::string create = "CREATE TABLE wide(";
  for (int c = 0; c < 20; ++c) create += (c ? ", c" : "c") + std::to_string(c);
  create += ")";
  check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create");
  // One transaction around the whole fill; otherwise each of the 10,000 rows would commit by
  // itself.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  std::string insert = "INSERT INTO wide VALUES (?";
  for (int c = 1; c < 20; ++c) insert += ", ?";
  insert += ")";
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare");
  for (int r = 0; r < kRows; ++r) {
    // A 12-digit base gives the last group a fixed width: row 42 ends in 100000000042.
    const std::string id = "3f2a9c1e-7b4d-4e8a-9c21-" + std::to_string(100000000000 + r);
    const std::string title = "Track title number " + std::to_string(r);
    const std::string notes = "Café session, take " + std::to_string(r % 7) + ".\n\"Keep\" the intro";
    int c = 1;
    // The strings built in this iteration are bound as TRANSIENT, which makes SQLite take a copy.
    // The literals below live as long as the program, so STATIC lets it use them in place.
    sqlite3_bind_text(st, c++, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, c++, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, c++, notes.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, c++, "Cinematic", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, c++, "Epic Trailer", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, c++, "2024-05-17 10:22:31", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, c++, "catalog", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, c++, "stocks", -1, SQLITE_STATIC);
    // After 8 texts come 6 integers, 4 reals, one text or NULL, and a final NULL, which makes 20.
    // The number of binds must match the placeholders in the insert.
    for (int i = 0; i < 6; ++i) sqlite3_bind_int64(st, c++, r * 31 + i);
    for (int i = 0; i < 4; ++i) sqlite3_bind_double(st, c++, r * 0.37 + i / 3.0);
    if (r % 5 == 0) {
      sqlite3_bind_text(st, c++, "upc 0123456789", -1, SQLITE_STATIC);
    } else {
      sqlite3_bind_null(st, c++);
    }
    sqlite3_bind_null(st, c++);
    check(sqlite3_step(st), db, "insert");
    // Reset readies the statement for the next row but keeps its bindings, which is why empty
    // columns are bound to NULL explicitly.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// Times prepare, stepping and finalize together. The touched sum uses every value, so the reads
// have a visible result, and the row count catches a step that stopped early on an error.
double raw_select(sqlite3* db) {
  const auto start = Clock::now();
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT * FROM wide", -1, &st, nullptr), db, "prepare");
  std::size_t touched = 0;
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: touched += static_cast<std::size_t>(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: touched += static_cast<std::size_t>(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
          // Asking for the text first makes the byte count below the length of its UTF-8 form.
          sqlite3_column_text(st, c);
          touched += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
          break;
        case SQLITE_BLOB:
          sqlite3_column_blob(st, c);
          touched += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
          break;
        default: break;
      }
    }
  }
  sqlite3_finalize(st);
  const double ms = ms_since(start);
  if (rows != kRows || touched == 0) std::exit(1);
  return ms;
}

// The clock stops before the result is examined, so error handling and the size lookup are not
// timed. bytes is written only on success.
double bridge_select(tw::SqlBridge& bridge, std::size_t& bytes) {
  const auto start = Clock::now();
  auto text = bridge.select_text(kUrl, "SELECT * FROM wide", tw::Json::array());
  const double ms = ms_since(start);
  if (!text) {
    std::fprintf(stderr, "bridge select: %s\n", text.error().c_str());
    std::exit(1);
  }
  bytes = text->size();
  return ms;
}

// The two kinds of insert take turns in rounds, so a change in the disk's speed during the
// run (other programs' writes) weighs on both alike.
struct InsertTimes {
  double raw_ms = 0;
  double bridge_ms = 0;
};

// Creates two tables with the same columns and fills each with the same values, in ten rounds of
// 1,000: round 3 covers rows 3000 to 3999 in one table, then in the other. kInserts has to divide
// evenly by kRounds, or the remainder would not be inserted.
InsertTimes timed_inserts(sqlite3* db, tw::SqlBridge& bridge) {
  constexpr int kRounds = 10;
  constexpr const char* kTable = "(id INTEGER PRIMARY KEY, name TEXT, n INTEGER, x REAL)";
  check(sqlite3_exec(db, (std::string("CREATE TABLE ins_raw") + kTable).c_str(), nullptr, nullptr, nullptr), db,
        "create");
  if (!bridge.execute(kUrl, std::string("CREATE TABLE ins_bridge") + kTable, tw::Json::array())) std::exit(1);
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO ins_raw(name, n, x) VALUES (?, ?, ?)", -1, &st, nullptr), db, "prepare");
  InsertTimes times;
  for (int round = 0; round < kRounds; ++round) {
    const int first = round * (kInserts / kRounds);
    const int last = first + kInserts / kRounds;
    auto start = Clock::now();
    for (int i = first; i < last; ++i) {
      const std::string name = "row " + std::to_string(i);
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, i);
      sqlite3_bind_double(st, 3, i * 0.5);
      // No transaction is open here, so each step commits its own row.
      check(sqlite3_step(st), db, "insert");
      sqlite3_reset(st);
    }
    times.raw_ms += ms_since(start);
    start = Clock::now();
    for (int i = first; i < last; ++i) {
      // The bridge gets the SQL text and a JSON array of a string, an integer and a real on each
      // call, while the raw side prepares its statement once.
      auto r = bridge.execute(kUrl, "INSERT INTO ins_bridge(name, n, x) VALUES (?, ?, ?)",
                              tw::Json::array({"row " + std::to_string(i), i, i * 0.5}));
      if (!r) {
        std::fprintf(stderr, "bridge insert: %s\n", r.error().c_str());
        std::exit(1);
      }
    }
    times.bridge_ms += ms_since(start);
  }
  sqlite3_finalize(st);
  return times;
}

}  // namespace

int main() {
  std::string root = (std::filesystem::temp_directory_path() / "tunewell-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so root then holds the real folder name.
  if (!mkdtemp(root.data())) return 2;
  // Set before the bridge is constructed and loaded, so that its data folder falls inside root.
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", root.c_str(), 1);

  int rc = 0;
  {
    // The inner scope destroys the bridge before the folder is removed.
    tw::SqlBridge bridge;
    if (auto loaded = bridge.load(kUrl); !loaded) {
      std::fprintf(stderr, "load: %s\n", loaded.error().c_str());
      return 1;
    }
    const auto file = std::filesystem::path(root) / "com.korlem.tunewell" / "bench.db";
    sqlite3* db = open_raw(file);
    fill_wide_table(db);

    std::vector<double> raw, bridged;
    std::size_t bytes = 0;
    // The two kinds of select alternate, so slow spells on the machine fall on both.
    for (int i = 0; i < kSelectRuns; ++i) {
      raw.push_back(raw_select(db));
      bridged.push_back(bridge_select(bridge, bytes));
    }
    const double raw_ms = median(raw), bridge_ms = median(bridged);
    std::printf("select of %d rows x 20 columns (median of %d runs)\n", kRows, kSelectRuns);
    std::printf("  SQLite C API, stepped without conversion  %8.2f ms\n", raw_ms);
    std::printf("  bridge, answered as JSON text (%zu bytes) %8.2f ms   %.2fx (goal <= 3x)\n", bytes,
                bridge_ms, bridge_ms / raw_ms);

    const auto [raw_ins, bridge_ins] = timed_inserts(db, bridge);
    // Totals are in milliseconds: 500 ms over 10,000 inserts prints as 50.0 us each.
    std::printf("%d single-row INSERTs, each committed on its own\n", kInserts);
    std::printf("  SQLite C API, one prepared statement      %8.1f ms   (%.1f us each)\n", raw_ins,
                raw_ins * 1000 / kInserts);
    std::printf("  bridge execute                            %8.1f ms   (%.1f us each)   %.2fx (goal <= 2x)\n",
                bridge_ins, bridge_ins * 1000 / kInserts, bridge_ins / raw_ins);
    // A ratio above its goal turns the exit status into 3, after the figures have been printed.
    if (bridge_ms > 3 * raw_ms || bridge_ins > 2 * raw_ins) rc = 3;
    sqlite3_close_v2(db);
  }
  std::error_code ec;
  // With an error code passed in, a failed removal does not throw, and the exit status stays that
  // of the measurements.
  std::filesystem::remove_all(root, ec);
  return rc;
}
