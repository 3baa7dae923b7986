/*
 * Gives the backup tests a small SQLite catalogue, background load on it and a private environment
 * to run commands in. Each change adds tracks and raises tally by the same number in one
 * transaction, so a copy whose title count and tally differ was torn. Writer and Checkpointer keep
 * changing the catalogue from their own threads until destroyed, while read_catalog inspects a
 * file through a scratch copy. BackupsTest redirects the data folder and the log, replaces a host
 * seam and puts the environment back afterwards.
 */
#include "backups/backup_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "backups/files.h"
#include "app/command_set.h"
#include "lib/log.h"
#include "testing/commands.h"

namespace tw::backups::testing {
namespace {

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // Copied before the message is freed, so that the check can still print it.
  const std::string text = message ? message : "";
  sqlite3_free(message);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

sqlite3* open_db(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Waits up to 5 s for a lock held by another connection instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

// One folder serves all tests, so SetUp empties it before starting the log.
std::filesystem::path log_folder() { return tw::testing::test_root() / "backups-test-log"; }

}  // namespace

void make_catalog(const std::filesystem::path& path, const std::vector<std::string>& titles) {
  sqlite3* db = open_db(path);
  // WAL mode is stored in the database file, so later connections use it as well.
  exec(db, "PRAGMA journal_mode=WAL");
  exec(db,
       "CREATE TABLE IF NOT EXISTS tracks (id INTEGER PRIMARY KEY, title TEXT NOT NULL);"
       "CREATE TABLE IF NOT EXISTS tally (n INTEGER NOT NULL);"
       "INSERT INTO tally SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM tally);");
  // Closing the last connection normally folds the journal into the file, so the tables are in the
  // main file before add_titles leaves its rows in the "-wal" beside it.
  sqlite3_close(db);
  add_titles(path, titles);
}

void add_titles(const std::filesystem::path& path, const std::vector<std::string>& titles) {
  sqlite3* db = open_db(path);
  // Keep the journal beside the file when this connection closes, as a running program would.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  for (const auto& title : titles) {
    // The title is pasted into the SQL text, so an apostrophe in it must already be doubled. Each
    // title gets a transaction of its own.
    exec(db, "BEGIN; INSERT INTO tracks (title) VALUES ('" + title +
                 "'); UPDATE tally SET n = n + 1; COMMIT;");
  }
  sqlite3_close(db);
}

CatalogState read_catalog(const std::filesystem::path& path) {
  tw::testing::TempDir scratch;
  const auto copy = scratch / "read.db";
  std::filesystem::copy_file(path, copy);
  // Committed rows may exist only in the "-wal" file, so it must travel with the copy under the
  // matching name. Working on the copy keeps SQLite from checkpointing or otherwise changing the
  // file under test.
  if (std::filesystem::exists(with_suffix(path, "-wal"))) {
    std::filesystem::copy_file(with_suffix(path, "-wal"), with_suffix(copy, "-wal"));
  }
  CatalogState state;
  sqlite3* db = open_db(copy);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    // A sound database answers with the single row "ok".
    state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    state.integrity = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (sqlite3_prepare_v2(db, "SELECT title FROM tracks ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      state.titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
  }
  sqlite3_finalize(stmt);
  if (sqlite3_prepare_v2(db, "SELECT n FROM tally", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    state.tally = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return state;
}

Writer::Writer(std::filesystem::path catalog) : catalog_(std::move(catalog)) {
  // The thread starts once catalog_ is set. The constructor then returns after 20 changes, or on a
  // failure, so a test begins with writing already under way.
  thread_ = std::thread([this] { run(); });
  while (changes_.load() < 20 && !failed_.load()) std::this_thread::yield();
}

Writer::~Writer() {
  // The loop looks at stop_ between transactions, so the join waits for the current one to finish.
  stop_ = true;
  thread_.join();
}

void Writer::run() {
  sqlite3* db = nullptr;
  sqlite3_open(catalog_.c_str(), &db);
  sqlite3_busy_timeout(db, 5000);
  for (int i = 0; !stop_; ++i) {
    // SQLite's printf repeats the character as often as the precision says: 700 times here, so
    // that the rows soon fill pages.
    const std::string sql = "BEGIN; INSERT INTO tracks (title) VALUES (printf('track %d %.*c', " +
                            std::to_string(i) + ", 700, 'x')); UPDATE tally SET n = n + 1; COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // Written before failed_ is set, so whoever sees the flag can read the text.
      failure_ = message ? message : "?";
      sqlite3_free(message);
      failed_ = true;
      // A statement that fails midway can leave the transaction open.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      break;
    }
    // Every fifth change (i = 4, 9, 14) moves journal pages into the main file without waiting for
    // other connections, so both files change during a test.
    if (i % 5 == 4) sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    ++changes_;
  }
  sqlite3_close(db);
}

Checkpointer::Checkpointer(std::filesystem::path catalog) : catalog_(std::move(catalog)) {
  thread_ = std::thread([this] { run(); });
  while (checkpoints_.load() < 2 && !failed_.load()) std::this_thread::yield();
}

Checkpointer::~Checkpointer() {
  stop_ = true;
  thread_.join();
}

void Checkpointer::run() {
  sqlite3* db = nullptr;
  sqlite3_open(catalog_.c_str(), &db);
  sqlite3_busy_timeout(db, 5000);
  // Turns off SQLite's automatic checkpoints on this connection, leaving the explicit ones below.
  sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  static constexpr const char* kModes[] = {"PASSIVE", "FULL", "RESTART", "TRUNCATE"};
  for (int i = 0; !stop_; ++i) {
    // Each round adds 200 rows of over 2000 characters, roughly 400 KB, then checkpoints. The
    // modes rotate with i % 4: round 0 is PASSIVE, round 3 TRUNCATE, round 4 PASSIVE again. The
    // tally rises by 200 to match the rows.
    const std::string sql =
        "BEGIN; WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 200) "
        "INSERT INTO tracks (title) SELECT printf('batch %d row %d %.*c', " +
        std::to_string(i) + ", k, 2000, 'x') FROM n; UPDATE tally SET n = n + 200; COMMIT;" +
        "PRAGMA wal_checkpoint(" + kModes[i % 4] + ");";
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      failure_ = message ? message : "?";
      sqlite3_free(message);
      failed_ = true;
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      break;
    }
    ++checkpoints_;
  }
  sqlite3_close(db);
}

std::filesystem::path read_only_folder(const tw::testing::TempDir& scratch) {
  // Tries a real write rather than reading permission bits, which do not bind root.
  auto refuses_writes = [](const std::filesystem::path& folder) {
    const auto probe = folder / ".probe";
    if (write_whole_file(probe, "x")) {
      (void)remove_file(probe);
      return false;
    }
    return true;
  };
  const auto locked = scratch / "read-only";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (refuses_writes(locked)) return locked;
  // Permissions don't stop root; a kernel folder does.
  for (const char* folder : {"/sys/kernel", "/proc/self"}) {
    if (is_folder(folder) && refuses_writes(folder)) return folder;
  }
  // An empty path tells the caller that no folder here refuses writes.
  return {};
}

std::vector<std::string> log_lines() {
  std::vector<std::string> lines;
  std::ifstream in(log_folder() / "tunewell.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void BackupsTest::SetUp() {
  home_ = std::make_unique<tw::testing::TempDir>();
  if (const char* old = std::getenv("XDG_DATA_HOME")) saved_data_home_ = old;
  // Set before data() is created and before commands run, so that they work inside the temporary
  // home.
  setenv("XDG_DATA_HOME", (home_->path() / "data-home").c_str(), 1);
  std::filesystem::create_directories(data());
  if (const char* name = std::getenv("COMPUTERNAME")) {
    had_computer_name_ = true;
    saved_computer_name_ = name;
  }
  std::filesystem::remove_all(log_folder());
  log::init(log_folder(), /*to_stdout=*/false);
  saved_seams_ = host_seams();
  // Counts the requests to close the catalogue instead of carrying them out.
  host_seams().close_catalog = [this] { ++closes_; };
  dispatcher_ = std::make_unique<Dispatcher>(program_commands(), executor_, nullptr);
}

void BackupsTest::TearDown() {
  // The replaced seam captures this fixture, so it must be gone before the fixture is.
  host_seams() = saved_seams_;
  log::shutdown();
  setenv("XDG_DATA_HOME", saved_data_home_.c_str(), 1);
  if (had_computer_name_) {
    setenv("COMPUTERNAME", saved_computer_name_.c_str(), 1);
  } else {
    unsetenv("COMPUTERNAME");
  }
  // Let the temporary folder go even when a test left a read-only folder in it.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(home_->path(), ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Owner rights are given back on the way down, before the iterator steps into the folder.
    if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, ec);
  }
  home_.reset();
}

std::filesystem::path BackupsTest::data() const {
  return home_->path() / "data-home" / "com.korlem.tunewell";
}

Result<Json> BackupsTest::call(std::string_view command, const Json& args) {
  return tw::testing::call_command(*dispatcher_, command, args, CommandContext{"main", nullptr});
}

Json BackupsTest::ok(std::string_view command, const Json& args) {
  auto r = call(command, args);
  EXPECT_TRUE(r.ok()) << command << ": " << (r.ok() ? "" : r.error());
  // A failed command is recorded and yields a null Json, so the test can go on without reading a
  // missing result.
  return r.ok() ? *r : Json();
}

std::string BackupsTest::error(std::string_view command, const Json& args) {
  auto r = call(command, args);
  EXPECT_FALSE(r.ok()) << command << " answered " << (r.ok() ? r->dump() : "");
  // The mirror of ok: an unexpected success is recorded and yields an empty string.
  return r.ok() ? std::string() : r.error();
}

}  // namespace tw::backups::testing
