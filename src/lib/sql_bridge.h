#pragma once
// The database bridge: load, execute, select and close from the interface, by connection
// string ("sqlite:korlem-tracks.db"). One pool per loaded string; each pooled connection
// runs its statements on a worker thread of its own.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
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

class ConnectionPool;

class SqlBridge {
 public:
  SqlBridge();
  ~SqlBridge();

  // Binds schema steps to a connection string; they run when that string is loaded.
  void bind_migrations(std::string url, std::vector<SchemaMigration> steps);

  // Synchronous forms (run on the pool's worker threads; the caller waits).
  Result<std::string> load(const std::string& url);
  Result<ExecuteResult> execute(const std::string& url, const std::string& query, const Json& values);
  // Rows as a JSON array of objects whose keys keep the query's column order.
  Result<Json> select(const std::string& url, const std::string& query, const Json& values);
  // Closes one pool, or every pool when `url` is empty.
  void close(const std::string& url = {});

  // Asynchronous forms for the command layer: `done` runs on a worker thread.
  void execute_async(std::string url, std::string query, Json values,
                     std::function<void(Result<ExecuteResult>)> done);
  void select_async(std::string url, std::string query, Json values,
                    std::function<void(Result<Json>)> done);

 private:
  std::mutex mu_;
  std::map<std::string, std::vector<SchemaMigration>> migrations_;
  std::map<std::string, std::shared_ptr<ConnectionPool>> pools_;
};

// The process-wide bridge the host registers (the backups close it before a restore).
SqlBridge& sql_bridge();

// The "sql" facility of the command layer over a bridge: plugin:sql|load, execute, select, close.
std::shared_ptr<Facility> make_sql_facility(SqlBridge& bridge);

}  // namespace tw
