#include "backups/catalog_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backups/files.h"
#include "backups/names.h"

namespace tw::backups {
namespace {

constexpr int kBusyMs = 5000;

// Waits for a lock in steps of 1 ms up to kBusyMs. SQLite's own timeout backs off to
// 100 ms steps, and a connection that writes in a quick loop can then win the lock every
// time; short steps give a copy its turn.
int wait_for_lock(void*, int attempts) {
  if (attempts >= kBusyMs) return 0;
  sqlite3_sleep(1);
  return 1;
}

std::function<void()>& snapshot_hook() {
  static std::function<void()> hook;
  return hook;
}

bool is_busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool is_not_a_database(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// One connection of this module's own, closed on every path out. It never checkpoints on
// close, so taking a copy leaves the catalogue's journal as it found it.
class Connection {
 public:
  explicit Connection(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE) {
    rc_ = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc_ == SQLITE_OK) {
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_busy_handler(db_, wait_for_lock, nullptr);
    }
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int open_code() const { return rc_; }
  sqlite3* get() const { return db_; }
  std::string message() const { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc_); }
  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Writes the state that `source` shows in its open read transaction to `temp` as one
// self-contained database file (SQLite's online backup in a single step). The snapshot
// can't be torn by other connections: what they write or fold in after the transaction
// began is simply not in it, and its header's page count always matches its length.
// Answers the SQLite code; `message` holds a failure's text.
int write_snapshot(Connection& source, const std::string& temp, std::string& message) {
  Connection target(temp);
  if (target.open_code() != SQLITE_OK) {
    message = target.message();
    return target.open_code();
  }
  // The target is a fresh private file until it is renamed: it needs no journal, and it is
  // flushed to disk once, whole, before the rename.
  target.exec("PRAGMA journal_mode=OFF");
  target.exec("PRAGMA synchronous=OFF");
  sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
  if (!backup) {
    message = target.message();
    return sqlite3_errcode(target.get());
  }
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) return SQLITE_OK;
  message = is_busy(rc) || is_not_a_database(rc) ? source.message() : target.message();
  if (message.empty() || message == "not an error") message = sqlite3_errstr(rc);
  return rc;
}

// Begins a read transaction on `db` and reads the schema, waiting for a lock like the
// copy does. Answers the SQLite code.
int begin_reading(Connection& db) {
  int rc = db.exec("BEGIN");
  if (rc == SQLITE_OK) rc = db.exec("SELECT count(*) FROM sqlite_schema");
  return rc;
}

// None when SQLite's integrity check of the database at `path` passes, else its first
// finding. The check only reads; the empty journal and index that opening the file makes
// beside it are removed again, so the file stays one self-contained file.
std::optional<std::string> check_database(const std::string& path) {
  std::optional<std::string> problem;
  {
    Connection db(path);
    if (db.open_code() != SQLITE_OK) return db.message();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1)", -1, &stmt, nullptr) != SQLITE_OK) {
      problem = db.message();
    } else if (sqlite3_step(stmt) != SQLITE_ROW) {
      problem = db.message();
    } else {
      const unsigned char* first = sqlite3_column_text(stmt, 0);
      const std::string finding = first ? reinterpret_cast<const char*>(first) : "";
      if (finding != "ok") problem = "the file is damaged: " + finding;
    }
    sqlite3_finalize(stmt);
  }
  (void)remove_file(with_suffix(path, kJournalSuffix));
  (void)remove_file(with_suffix(path, kShmSuffix));
  return problem;
}

// What a snapshot of a file does when SQLite can't read the file as a database.
enum class Unreadable { kCopyFile, kCopyFileAndJournal, kFail };

// Runs on the finished temporary file before it takes its name.
using BeforeCommit = std::function<Status(const std::string& temp)>;

Status snapshot(const std::filesystem::path& catalog, const std::filesystem::path& dest, Unreadable unreadable,
                const BeforeCommit& before_commit) {
  const std::filesystem::path journal = with_suffix(catalog, kJournalSuffix);
  // Nobody can be writing a file that SQLite can't read: it is saved as it is.
  auto as_it_is = [&](const std::string& message) -> Status {
    if (unreadable == Unreadable::kFail) return fail(message);
    if (auto s = before_commit(std::string()); !s) return s;
    if (auto s = copy_file_replacing(catalog, dest); !s) return s;
    if (unreadable == Unreadable::kCopyFile) return {};
    auto facts = file_facts(journal);
    if (!facts || facts->size == 0) return {};
    Status copied = copy_file_replacing(journal, with_suffix(dest, kJournalSuffix));
    if (!copied) (void)remove_file(dest);
    return copied;
  };

  Connection source(catalog);
  if (source.open_code() != SQLITE_OK) return as_it_is(source.message());
  int rc = begin_reading(source);
  if (rc != SQLITE_OK) {
    const std::string message = source.message();
    source.exec("ROLLBACK");
    if (is_not_a_database(rc)) return as_it_is(message);
    return fail(message);
  }
  if (snapshot_hook()) snapshot_hook()();
  ReplacingWriter out;
  if (auto s = out.open(dest); !s) return s;
  std::string message;
  const std::string& temp = out.hand_over();
  rc = write_snapshot(source, temp, message);
  source.exec("ROLLBACK");
  if (rc != SQLITE_OK) return is_not_a_database(rc) ? as_it_is(message) : fail(message);
  if (auto s = before_commit(temp); !s) return s;
  return out.commit(0644);
}

}  // namespace

void set_snapshot_hook_for_testing(std::function<void()> hook) { snapshot_hook() = std::move(hook); }

Status copy_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest) {
  const std::filesystem::path dest_journal = with_suffix(dest, kJournalSuffix);
  // A journal left from an earlier copy of the same name would be read into this one, so
  // it goes before the new copy takes the name.
  return snapshot(catalog, dest, Unreadable::kCopyFileAndJournal,
                  [&](const std::string&) { return remove_file(dest_journal); });
}

Status export_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest) {
  return snapshot(catalog, dest, Unreadable::kCopyFile, [](const std::string&) { return Status{}; });
}

Status stage_catalog(const std::filesystem::path& source, const std::filesystem::path& staged) {
  if (auto s = remove_file(with_suffix(staged, kJournalSuffix)); !s) return s;
  return snapshot(source, staged, Unreadable::kFail, [](const std::string& temp) -> Status {
    if (auto problem = check_database(temp)) return fail(*problem);
    return {};
  });
}

Status fold_journal(const std::filesystem::path& catalog) {
  if (!file_facts(catalog)) return {};
  Connection db(catalog);
  if (db.open_code() != SQLITE_OK) return fail(db.message());
  // Reading first takes up the journal (and rolls back a rollback journal left by a crash).
  int rc = db.exec("SELECT count(*) FROM sqlite_schema");
  if (is_not_a_database(rc)) return {};
  if (rc != SQLITE_OK) return fail(db.message());
  rc = sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(db.message());
  return {};
}

}  // namespace tw::backups
