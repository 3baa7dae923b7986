#pragma once
// The database bridge: load, execute, select and close from the interface, by connection
// string ("sqlite:korlem-tracks.db", a file in the program data folder). One pool per loaded
// string; each pooled connection runs its statements on a worker thread of its own. Every
// statement commits on its own; the bridge adds no logic to what the interface sends.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/commands.h"
#include "lib/json.h"
#include "lib/migrations.h"
#include "lib/result.h"

namespace tw {

inline constexpr const char* kCatalogUrl = "sqlite:korlem-tracks.db";

struct ExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

namespace sql {
class ConnectionPool;
}

// How a select answers its rows: as objects keyed by the result's column names (the form
// every caller gets unless it asks), or as arrays of the values in column order.
enum class RowForm { records, arrays };

class SqlBridge {
 public:
  static constexpr std::size_t kPoolConnections = 4;
  // How long a close waits for the statements already running or queued before it
  // interrupts them (a writer alone may wait 5 s for SQLite's lock).
  static constexpr std::chrono::milliseconds kCloseGrace{10000};

  explicit SqlBridge(std::size_t connections = kPoolConnections,
                     std::chrono::milliseconds close_grace = kCloseGrace);
  // Closes every pool.
  ~SqlBridge();
  SqlBridge(const SqlBridge&) = delete;
  SqlBridge& operator=(const SqlBridge&) = delete;

  // Binds schema steps to a connection string; they run when that string is loaded.
  void bind_migrations(std::string url, std::vector<SchemaMigration> steps);

  // Opens the file named by `url` and a pool for it, running the bound steps on a new pool.
  // Answers `url`. Loading a string that is already loaded answers at once.
  Result<std::string> load(const std::string& url);

  // Starts loading `url` on a thread of its own and returns at once, so that the file is
  // opened and its steps run while the caller does other work. The next load of `url` waits
  // for that one and answers what it answered, its failure included, rather than trying
  // again at once; the loads after it are loads of their own.
  void load_ahead(const std::string& url);

  // `values` is an array of null, strings and numbers bound to the `?` placeholders in
  // order (null or an empty array when there are none).
  Result<ExecuteResult> execute(const std::string& url, const std::string& query, const Json& values);
  // Rows as a JSON array of objects whose keys keep the query's column order.
  Result<Json> select(const std::string& url, const std::string& query, const Json& values);
  // The same rows as JSON text, written straight from the statement (what the interface gets).
  Result<std::string> select_text(const std::string& url, const std::string& query, const Json& values,
                                  RowForm form = RowForm::records);

  // Closes one pool, or every pool when `url` is empty; returns once the files are closed.
  // Statements already queued finish first, unless they take longer than the close grace:
  // those still running or waiting then fail as interrupted. Closing a string that is not
  // loaded fails.
  Status close(const std::string& url = {});

  // Asynchronous forms for the command layer: `done` runs on a pool worker, or on the
  // calling thread when the call fails before reaching one.
  void execute_async(std::string url, std::string query, Json values,
                     std::function<void(Result<ExecuteResult>)> done);
  void select_async(std::string url, std::string query, Json values,
                    std::function<void(Result<Json>)> done, RowForm form = RowForm::records);
  void select_text_async(std::string url, std::string query, Json values,
                         std::function<void(Result<std::string>)> done, RowForm form = RowForm::records);

 private:
  std::shared_ptr<sql::ConnectionPool> pool_of(const std::string& url);
  Result<std::string> load_now(const std::string& url);

  const std::size_t connections_;
  const std::chrono::milliseconds close_grace_;
  std::mutex load_mu_;  // one load or close at a time, so a file is opened and migrated once
  std::mutex mu_;       // guards the tables below
  std::map<std::string, std::vector<SchemaMigration>> migrations_;
  std::map<std::string, std::shared_ptr<sql::ConnectionPool>> pools_;
  std::map<std::string, std::future<Result<std::string>>> ahead_;  // under mu_
  std::thread ahead_thread_;
};

// The process-wide bridge the host registers (the backups close it before a restore).
SqlBridge& sql_bridge();

// The "sql" facility of the command layer over a bridge: plugin:sql|load, execute, select,
// close. Execute answers [rows affected, last insert id]; close answers null.
std::shared_ptr<Facility> make_sql_facility(SqlBridge& bridge);

}  // namespace tw
