#pragma once
// A pool of SQLite connections to one catalogue file. Each connection belongs to a worker
// thread of its own; statements wait in one queue and run on whichever worker is free, so
// reads run side by side while writers take turns on SQLite's lock (WAL, busy timeout).
// The worker that went idle last is woken first: calls made one after another stay on one
// connection, whose page cache is then still current.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "lib/json.h"
#include "lib/migrations.h"
#include "lib/result.h"

namespace tw::sql {

// One pooled connection with the statements it has prepared before. Used by one thread at
// a time (its worker; the opening thread before the worker starts).
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }

  // A prepared statement for a query that is one statement, kept for the next call with the
  // same text. Null when the text is not cached (the caller prepares it itself).
  sqlite3_stmt* cached(const std::string& query);
  // Keeps `stmt`, prepared from the whole of `query`, for later calls.
  void keep(const std::string& query, sqlite3_stmt* stmt);

 private:
  struct Kept {
    sqlite3_stmt* stmt;
    std::uint64_t used;
  };
  static constexpr std::size_t kCacheSize = 64;

  sqlite3* db_;
  std::unordered_map<std::string, Kept> cache_;
  std::uint64_t clock_ = 0;
};

class ConnectionPool {
 public:
  using Job = std::function<void(Connection&)>;

  // Opens `size` connections to `file` (creating the file, with the WAL journal, when it is
  // missing or empty), each with foreign keys on and a 5 s busy timeout. When `steps` is
  // given they run on the first connection before any other opens; a refusal closes
  // everything and answers the runner's text.
  static Result<std::shared_ptr<ConnectionPool>> open(const std::filesystem::path& file,
                                                      const std::vector<SchemaMigration>* steps,
                                                      std::size_t size);
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Queues `job` for the next free connection. False once the pool is shutting down, in
  // which case `job` is left as it was.
  bool submit(Job&& job);

  // Refuses new jobs and lets the queued ones run for up to `grace`; whatever still runs or
  // waits after that is interrupted: its statements fail with SQLite's "interrupted" (each
  // rolled back as a whole), so a statement that would never end cannot hold the close.
  // Returns when every connection is closed. Must not be called from one of this pool's
  // workers.
  void shutdown(std::chrono::milliseconds grace);

 private:
  ConnectionPool() = default;
  struct Worker {
    std::condition_variable wake;
    bool idle = false;
  };
  void work(Connection* connection, Worker* self);
  // SQLite's progress callback on every connection: nonzero interrupts the running statement.
  static int check_interrupt(void* pool);

  std::mutex mu_;
  std::condition_variable drained_;  // a worker has ended
  std::size_t running_ = 0;          // workers that have not ended
  // Set once a close has waited long enough. Unlike sqlite3_interrupt alone, which a
  // connection forgets once no statement runs on it, this also stops the statements that
  // start later (the jobs still queued).
  std::atomic<bool> interrupted_{false};
  std::deque<Job> queue_;
  std::vector<Worker*> idle_;  // idle workers, the one idle longest first
  bool closing_ = false;
  std::vector<std::unique_ptr<Worker>> worker_states_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<std::thread> workers_;
  std::mutex shutdown_mu_;
};

// What a call does with the statements of its query as they run.
class StatementVisitor {
 public:
  virtual ~StatementVisitor() = default;
  // Before the statement's first step.
  virtual void begin(sqlite3_stmt*) {}
  // For each result row; an error stops the call.
  virtual Status row(sqlite3_stmt*) { return {}; }
  // After the statement has stepped to its end.
  virtual void done(sqlite3_stmt*) {}
};

// Runs every statement of `query` on `connection` in order, binding `values` across their
// placeholders: the first statement takes the first values, the next one those after.
// Each statement commits on its own; the first failure stops the call.
Status run_statements(Connection& connection, const std::string& query, const Json& values,
                      StatementVisitor& visitor);

}  // namespace tw::sql
