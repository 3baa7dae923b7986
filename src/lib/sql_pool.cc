#include "lib/sql_pool.h"

#include <algorithm>
#include <climits>

#include "lib/sql_values.h"

namespace tw::sql {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// Virtual machine steps between two looks at the pool's interrupt flag: often enough to stop
// a runaway statement at once, rarely enough to cost nothing.
constexpr int kInterruptCheckSteps = 1000;

bool only_blanks(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';') return false;
  }
  return true;
}

Status exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return database_error(db);
  return {};
}

Result<std::unique_ptr<Connection>> open_connection(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // No URI names: the file name is taken as it is.
  const int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    Error e = db ? database_error(db)
                 : fail("error returned from database: (code: " + std::to_string(rc) + ") " +
                        sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return e;
  }
  auto connection = std::make_unique<Connection>(db);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The catalogue's delete actions rely on enforced foreign keys on every connection.
  if (auto st = exec(db, "PRAGMA foreign_keys = ON"); !st) return Error{st.error()};
  return connection;
}

// Resets a statement for its next use, or finalizes one that is not kept.
class StatementUse {
 public:
  StatementUse(sqlite3_stmt* stmt, bool kept) : stmt_(stmt), kept_(kept) {}
  ~StatementUse() {
    if (kept_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    } else {
      sqlite3_finalize(stmt_);
    }
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
  bool kept_;
};

Status run_one(sqlite3* db, sqlite3_stmt* stmt, bool kept, const Json& values, std::size_t& offset,
               StatementVisitor& visitor) {
  StatementUse use(stmt, kept);
  offset += bind_values(stmt, values, offset);
  visitor.begin(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (auto st = visitor.row(stmt); !st) return st;
  }
  if (rc != SQLITE_DONE) return database_error(db);
  visitor.done(stmt);
  return {};
}

}  // namespace

// ---- Connection ----

Connection::~Connection() {
  for (auto& [_, kept] : cache_) sqlite3_finalize(kept.stmt);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* Connection::cached(const std::string& query) {
  auto it = cache_.find(query);
  if (it == cache_.end()) return nullptr;
  it->second.used = ++clock_;
  return it->second.stmt;
}

void Connection::keep(const std::string& query, sqlite3_stmt* stmt) {
  if (cache_.size() >= kCacheSize) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->second.used < oldest->second.used) oldest = it;
    }
    sqlite3_finalize(oldest->second.stmt);
    cache_.erase(oldest);
  }
  cache_.emplace(query, Kept{stmt, ++clock_});
}

static Status run_statements_in_order(Connection& connection, const std::string& query,
                                      const Json& values, StatementVisitor& visitor) {
  sqlite3* db = connection.db();
  std::size_t offset = 0;
  if (sqlite3_stmt* stmt = connection.cached(query)) {
    return run_one(db, stmt, true, values, offset, visitor);
  }
  // SQLite reads SQL text only up to a NUL: what follows one would be dropped, and the
  // preparing below would no longer advance. Refused whole, before any statement runs.
  if (const auto nul = query.find('\0'); nul != std::string::npos) {
    return fail("the query contains a NUL character (byte " + std::to_string(nul + 1) +
                "), which SQL text cannot hold");
  }
  const char* sql = query.data();
  const char* end = sql + query.size();
  bool first = true;
  while (sql < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Past INT_MAX bytes SQLite refuses the text as too big rather than reading a part of it.
    const int rc = sqlite3_prepare_v3(db, sql, static_cast<int>(std::min<std::ptrdiff_t>(end - sql, INT_MAX)),
                                      first ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) return database_error(db);
    if (!tail || tail <= sql) {  // SQLite consumed nothing: never loop on it
      sqlite3_finalize(stmt);
      return fail("the query could not be read past byte " + std::to_string(sql - query.data() + 1));
    }
    // A query that is exactly one statement is kept prepared for the next call.
    const bool whole = first && only_blanks(tail, end);
    first = false;
    sql = tail;
    if (!stmt) continue;  // only blanks or a comment
    if (whole) connection.keep(query, stmt);
    if (auto st = run_one(db, stmt, whole, values, offset, visitor); !st) return st;
  }
  return {};
}

// A query may carry its own transaction ("BEGIN IMMEDIATE; …; COMMIT"). When it fails or
// throws part-way, the transaction it opened is rolled back here: left open, it would hold
// the write lock and swallow every later statement of this pooled connection.
namespace {
class RollBackUnlessDone {
 public:
  explicit RollBackUnlessDone(sqlite3* db) : db_(db) {}
  ~RollBackUnlessDone() {
    if (!done_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  RollBackUnlessDone(const RollBackUnlessDone&) = delete;
  RollBackUnlessDone& operator=(const RollBackUnlessDone&) = delete;
  Status finish(Status st) {
    done_ = st.ok();
    return st;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};
}  // namespace

Status run_statements(Connection& connection, const std::string& query, const Json& values,
                      StatementVisitor& visitor) {
  RollBackUnlessDone guard(connection.db());
  return guard.finish(run_statements_in_order(connection, query, values, visitor));
}

// ---- ConnectionPool ----

Result<std::shared_ptr<ConnectionPool>> ConnectionPool::open(const std::filesystem::path& file,
                                                             const std::vector<SchemaMigration>* steps,
                                                             std::size_t size) {
  std::error_code ec;
  const bool fresh = !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
  std::shared_ptr<ConnectionPool> pool(new ConnectionPool());
  for (std::size_t i = 0; i < std::max<std::size_t>(1, size); ++i) {
    auto connection = open_connection(file);
    if (!connection) return Error{connection.error()};
    if (i == 0) {
      // WAL is a lasting property of the file: set once, when the file is made.
      if (fresh) {
        if (auto st = exec((*connection)->db(), "PRAGMA journal_mode = WAL"); !st) return Error{st.error()};
      }
      if (steps) {
        if (auto st = run_migrations((*connection)->db(), *steps); !st) return Error{st.error()};
      }
    }
    sqlite3_progress_handler((*connection)->db(), kInterruptCheckSteps, &ConnectionPool::check_interrupt,
                             pool.get());
    pool->connections_.push_back(std::move(*connection));
  }
  pool->running_ = pool->connections_.size();
  for (auto& connection : pool->connections_) {
    pool->worker_states_.push_back(std::make_unique<Worker>());
    pool->workers_.emplace_back(
        [p = pool.get(), c = connection.get(), w = pool->worker_states_.back().get()] { p->work(c, w); });
  }
  return pool;
}

// A pool is shut down by its owner's close; one dropped without a close (its open failed
// part way) has no statement to wait for.
ConnectionPool::~ConnectionPool() { shutdown(std::chrono::milliseconds(0)); }

bool ConnectionPool::submit(Job&& job) {
  std::lock_guard lock(mu_);
  if (closing_) return false;
  queue_.push_back(std::move(job));
  if (!idle_.empty()) {
    Worker* w = idle_.back();
    idle_.pop_back();
    w->idle = false;
    w->wake.notify_one();
  }
  return true;
}

int ConnectionPool::check_interrupt(void* pool) {
  return static_cast<ConnectionPool*>(pool)->interrupted_.load(std::memory_order_relaxed) ? 1 : 0;
}

void ConnectionPool::shutdown(std::chrono::milliseconds grace) {
  std::lock_guard once(shutdown_mu_);
  {
    std::unique_lock lock(mu_);
    closing_ = true;
    for (auto& w : worker_states_) w->wake.notify_one();
    if (!drained_.wait_for(lock, grace, [this] { return running_ == 0; })) {
      interrupted_ = true;
      // Also reaches work the progress callback does not see (a long sort, say). The
      // connections stay open until every worker has been joined below.
      for (auto& connection : connections_) sqlite3_interrupt(connection->db());
    }
  }
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  connections_.clear();  // finalizes kept statements and closes each connection
}

void ConnectionPool::work(Connection* connection, Worker* self) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mu_);
      while (!closing_ && queue_.empty()) {
        if (!self->idle) {
          self->idle = true;
          idle_.push_back(self);
        }
        self->wake.wait(lock);
      }
      if (self->idle) {  // woken without being picked (a spurious wake-up): leave the list
        idle_.erase(std::find(idle_.begin(), idle_.end(), self));
        self->idle = false;
      }
      if (queue_.empty()) {
        --running_;
        drained_.notify_all();
        return;
      }
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Jobs answer their own errors; nothing a job throws may end the worker.
    try {
      job(*connection);
    } catch (...) {
    }
  }
}

}  // namespace tw::sql
