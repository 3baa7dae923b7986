// Copies and restores of a 64 MB catalogue: times backup_now (a single-file snapshot,
// flushed) and restore_backup (private copy, snapshot, integrity check, safety copy, fold
// and swap), best of several runs. Works in a temporary data folder of its own.
//
//   backups_bench

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "backups/operations.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 16000;  // titles of 4 KB: about 64 MB
constexpr int kRuns = 5;

// SQLite's printf repeats the character for %c with a precision, so each title is "track 1 " and
// so on, followed by 4,000 x's. The index keeps just the first 16 characters of a title and adds
// little to the file.
void build_catalog(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               ("PRAGMA journal_mode=WAL; CREATE TABLE tracks (id INTEGER PRIMARY KEY, title TEXT NOT NULL);"
                "CREATE INDEX tracks_title ON tracks (substr(title, 1, 16));"
                "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
                std::to_string(kRows) + ") INSERT INTO tracks (title) SELECT printf('track %d %.*c', k, 4000, 'x') FROM n;")
                   .c_str(),
               nullptr, nullptr, nullptr);
  // Closing the last connection folds the WAL into the main file, so the size main prints covers
  // all the rows.
  sqlite3_close(db);
}

// Keeps the shortest of kRuns timings, since other work on the machine can only lengthen a run.
// The start value is larger than any real time, so the first run replaces it.
template <class F>
double best_ms(F&& run) {
  double best = 1e18;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tunewell-backups-bench-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  // Set before the first backup call, so the data folder is the temporary one built below.
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  setenv("COMPUTERNAME", "bench", 1);
  const fs::path data = root / "com.korlem.tunewell";
  fs::create_directories(data);
  build_catalog(data / "korlem-tracks.db");
  std::printf("catalogue: %.1f MB\n", fs::file_size(data / "korlem-tracks.db") / 1e6);

  std::string copy;
  int reason = 0;
  const double backup = best_ms([&] {
    // The counter gives the runs the reasons bench0 to bench4; copy ends up holding the path of
    // the last backup that succeeded.
    auto r = tw::backups::backup_now("bench" + std::to_string(reason++));
    if (!r) std::printf("backup_now failed: %s\n", r.error().c_str());
    else copy = r->entry.path;
  });
  std::printf("backup_now: %.0f ms (best of %d)\n", backup, kRuns);
  const fs::path chosen = root / "chosen.db";
  fs::copy_file(copy, chosen);
  const double restore = best_ms([&] {
    auto r = tw::backups::restore_backup(chosen.string(), nullptr);
    if (!r) std::printf("restore_backup failed: %s\n", r.error().c_str());
  });
  std::printf("restore_backup: %.0f ms (best of %d)\n", restore, kRuns);
  fs::remove_all(root);
  return 0;
}
