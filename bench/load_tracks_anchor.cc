// load_tracks_anchor: the anchor of bench/load_tracks.sh. Reads the data a catalogue load
// needs (every track row in catalogue order, every platform, every status row, tag, name,
// former title, value, release link, version, to-do and fix note) with plain selects
// through the SQLite C API on one connection, touching every value without converting it.
// Nothing is grouped, packed or sent anywhere: it is what reading the same rows costs.
//
//   load_tracks_anchor <catalogue file> [runs]
// Prints one line per run: "anchor <ms>".

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kScans[] = {
    "SELECT id, list_id, stage, catalog_no, title, year, catalog_date, catalog_date_precision, genre, "
    "subgenre, mood, theme, bpm, musical_key, wip_stage_id, wip_sort, touched_at, updated_at, added_at, "
    "created_at, isrc, iswc, duplicate_flag, durations, notes, description, stems, folder_path, "
    "project_file, project_folder, files_state FROM tracks "
    "ORDER BY NULLIF(catalog_date, '') IS NULL, catalog_date DESC, added_at DESC, rowid DESC",
    "SELECT id, name FROM platforms",
    "SELECT track_id, platform_id, status, name_on_platform FROM track_platform_status",
    "SELECT tt.track_id, tg.name FROM track_tags tt JOIN tags tg ON tg.id = tt.tag_id",
    "SELECT track_id, platform_id, old_title FROM track_title_history",
    "SELECT track_id, list_id, value FROM track_attributes",
    "SELECT rt.track_id, r.title, r.upc FROM release_tracks rt JOIN releases r ON r.id = rt.release_id",
    "SELECT track_id, kind, path FROM track_versions",
    "SELECT track_id, done, text, sort_order FROM track_todos",
    "SELECT track_id, text, at_sec, created_at FROM track_fixes",
};

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

std::size_t scan(sqlite3* db, const char* query) {
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, query, -1, &st, nullptr), db, query);
  std::size_t touched = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: touched += static_cast<std::size_t>(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: touched += static_cast<std::size_t>(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
          sqlite3_column_text(st, c);
          touched += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
          break;
        default: break;
      }
    }
  }
  check(rc, db, query);
  sqlite3_finalize(st);
  return touched;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <catalogue file> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db, "open");
  sqlite3_busy_timeout(db, 5000);
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    std::size_t touched = 0;
    for (const char* query : kScans) touched += scan(db, query);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (touched == 0) return 1;
    std::printf("anchor %.1f\n", ms);
    std::fflush(stdout);
  }
  sqlite3_close(db);
  return 0;
}
