#include "backups/catalog_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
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

std::function<void()>& between_files_hook() {
  static std::function<void()> hook;
  return hook;
}

void between_files() {
  if (between_files_hook()) between_files_hook()();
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

// Copies one file through SQLite's own open handle of it. Opening and closing a second
// descriptor of the catalogue would drop this process's POSIX locks on it, which the
// bridge's connections rely on; reading through the connection's handle avoids that.
Status copy_through_handle(sqlite3_file* file, const std::filesystem::path& to) {
  sqlite3_int64 size = 0;
  if (int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
  ReplacingWriter out;
  if (auto s = out.open(to); !s) return s;
  std::vector<char> buffer(1 << 20);
  for (sqlite3_int64 offset = 0; offset < size;) {
    const int amount = static_cast<int>(std::min<sqlite3_int64>(size - offset, buffer.size()));
    const int rc = file->pMethods->xRead(file, buffer.data(), amount, offset);
    // A short read is zero-filled: a checkpoint may cut pages past the end of the
    // database off the file meanwhile, and those pages hold nothing the copy needs.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return fail(sqlite3_errstr(rc));
    if (auto s = out.write(buffer.data(), static_cast<std::size_t>(amount)); !s) return s;
    offset += amount;
  }
  return out.commit(0644);
}

bool in_wal_mode(Connection& db) {
  sqlite3_stmt* stmt = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    wal = mode && std::string(reinterpret_cast<const char*>(mode)) == "wal";
  }
  sqlite3_finalize(stmt);
  return wal;
}

// The copy while the catalogue's write lock is held by `db`.
Status copy_held(Connection& db, const std::filesystem::path& dest) {
  const std::filesystem::path dest_journal = with_suffix(dest, kJournalSuffix);
  sqlite3_file* main_file = nullptr;
  if (sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &main_file) != SQLITE_OK ||
      !main_file || !main_file->pMethods) {
    return fail("the catalog file isn’t open");
  }
  sqlite3_file* journal = nullptr;
  if (in_wal_mode(db)) {
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal);
  }
  sqlite3_int64 journal_size = 0;
  if (journal && journal->pMethods && journal->pMethods->xFileSize(journal, &journal_size) != SQLITE_OK) {
    journal_size = 0;
  }

  if (auto s = copy_through_handle(main_file, dest); !s) return s;
  between_files();
  if (journal_size > 0) {
    if (auto s = copy_through_handle(journal, dest_journal); !s) {
      (void)remove_file(dest);
      return s;
    }
  } else if (auto s = remove_file(dest_journal); !s) {
    // A journal left from an earlier copy of the same name would be read into this one.
    (void)remove_file(dest);
    return s;
  }
  return {};
}

// The copy of a file no connection can hold: the file and a non-empty journal as they are.
Status copy_plain(const std::filesystem::path& catalog, const std::filesystem::path& dest) {
  const std::filesystem::path journal = with_suffix(catalog, kJournalSuffix);
  const std::filesystem::path dest_journal = with_suffix(dest, kJournalSuffix);
  if (auto s = copy_file_replacing(catalog, dest); !s) return s;
  between_files();
  auto facts = file_facts(journal);
  Status journal_copied = (facts && facts->size > 0) ? copy_file_replacing(journal, dest_journal)
                                                     : remove_file(dest_journal);
  if (!journal_copied) (void)remove_file(dest);
  return journal_copied;
}

}  // namespace

void set_between_files_hook_for_testing(std::function<void()> hook) { between_files_hook() = std::move(hook); }

Status copy_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest) {
  Connection db(catalog);
  if (db.open_code() == SQLITE_OK) {
    const int rc = db.exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
      Status copied = copy_held(db, dest);
      db.exec("ROLLBACK");
      return copied;
    }
    if (is_busy(rc)) return fail(db.message());
  }
  return copy_plain(catalog, dest);
}

Status export_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest) {
  Connection source(catalog);
  if (source.open_code() != SQLITE_OK) return fail(source.message());
  ReplacingWriter out;
  if (auto s = out.open(dest); !s) return s;
  int rc = SQLITE_OK;
  std::string message;
  {
    Connection target(out.hand_over());
    if (target.open_code() != SQLITE_OK) return fail(target.message());
    // The target is a fresh private file until it is renamed: it needs no journal.
    target.exec("PRAGMA journal_mode=OFF");
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) return fail(target.message());
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    } else {
      message = is_busy(rc) || is_not_a_database(rc) ? source.message() : target.message();
      if (message.empty() || message == "not an error") message = sqlite3_errstr(rc);
    }
  }
  if (rc == SQLITE_OK) return out.commit(0644);
  // Nobody can be writing a file that SQLite can't read: save it as it is.
  if (is_not_a_database(rc)) return copy_file_replacing(catalog, dest);
  return fail(message);
}

}  // namespace tw::backups
