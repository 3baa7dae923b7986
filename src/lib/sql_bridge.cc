/*
 * Opens SQLite files by connection string and runs queries on them through pools of connections. A
 * load turns the string into a file in the data folder, opens a pool with any bound schema steps
 * and records it under that string; a query looks the pool up and queues a job that answers
 * through a callback. The blocking calls wrap the asynchronous ones and wait. Loads and closes
 * hold load_mu_ throughout and take mu_ inside it, while queries take mu_ just long enough to copy
 * the pool pointer.
 */
#include "lib/sql_bridge.h"

#include <filesystem>
#include <future>
#include <optional>

#include "lib/log.h"
#include "lib/sql_pool.h"
#include "lib/sql_values.h"
#include "platform/paths.h"

namespace tw {
namespace {

// Matched as a case-sensitive prefix, so "SQLite:x.db" is refused as unsupported.
constexpr std::string_view kSqliteScheme = "sqlite:";

Error not_loaded(const std::string& url) { return fail("database " + url + " not loaded"); }

// The catalogue file a connection string names: a plain file name inside the program data
// folder. Names that would reach outside that folder (a path, "..") are refused.
Result<std::filesystem::path> file_of(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return fail("invalid connection url: " + url);
  if (url.compare(0, kSqliteScheme.size(), kSqliteScheme) != 0) {
    return fail("unsupported datasource: " + url);
  }
  const std::string name = url.substr(kSqliteScheme.size());
  const std::filesystem::path relative(name);
  // "../outside.db" is caught by its parent path; "." and ".." have none, so they are compared by
  // name.
  if (name.empty() || name == "." || name == ".." || relative.has_parent_path() ||
      relative.is_absolute()) {
    return fail("invalid connection url: " + url);
  }
  auto folder = platform::data_dir();
  if (!folder) {
    log::error(log::kApp, "database " + url + " cannot be opened: " + folder.error());
    return Error{folder.error()};
  }
  return *folder / relative;
}

// Runs on the calling thread before a job is queued, so a value that cannot be bound stops the
// query before its first statement.
Status check_values(const Json& values) {
  if (values.is_null()) return {};
  if (!values.is_array()) return fail("the values of a query must be an array");
  return sql::check_bindable(values);
}

// Returns its argument or a static empty array by reference, so the argument has to outlive the
// result.
const Json& as_values(const Json& values) {
  static const Json kNone = Json::array();
  return values.is_null() ? kNone : values;
}

// Adds up the rows changed by each statement of one query: an INSERT of one row and another of two
// give 3.
class CountChanges : public sql::StatementVisitor {
 public:
  explicit CountChanges(sqlite3* db) : db_(db) {}
  void begin(sqlite3_stmt*) override { before_ = sqlite3_total_changes64(db_); }
  void done(sqlite3_stmt*) override {
    // sqlite3_changes64 still holds the last INSERT, UPDATE or DELETE when this statement
    // was something else (a PRAGMA, a CREATE): count it only when this statement changed rows.
    if (sqlite3_total_changes64(db_) != before_) rows += sqlite3_changes64(db_);
  }
  std::int64_t rows = 0;

 private:
  sqlite3* db_;
  std::int64_t before_ = 0;
};

// Appends rows to the caller's string, which has to outlive it. The writer is renewed for each
// statement, but any_ is not: two SELECTs fill one array with a comma between them.
class WriteRows : public sql::StatementVisitor {
 public:
  WriteRows(std::string& out, RowForm form) : out_(out), form_(form) {}
  void begin(sqlite3_stmt*) override { writer_.reset(); }
  Status row(sqlite3_stmt* stmt) override {
    // Planned at the first row: a statement re-prepared after a schema change may name
    // other columns than it did when it was first prepared.
    if (!writer_) writer_ = std::make_unique<sql::RowWriter>(stmt);
    if (any_) out_.push_back(',');
    any_ = true;
    return form_ == RowForm::arrays ? writer_->append_values(out_) : writer_->append_row(out_);
  }

 private:
  std::string& out_;
  const RowForm form_;
  std::unique_ptr<sql::RowWriter> writer_;
  bool any_ = false;
};

// Exceptions become errors here because the job replies with this return value: one that escaped
// would leave the caller without an answer.
Result<ExecuteResult> run_execute(sql::Connection& c, const std::string& query, const Json& values) {
  try {
    CountChanges counter(c.db());
    if (auto st = sql::run_statements(c, query, values, counter); !st) return Error{st.error()};
    // SQLite keeps this id per connection, so it is read on the worker before another job uses the
    // connection.
    return ExecuteResult{counter.rows, sqlite3_last_insert_rowid(c.db())};
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

Result<std::string> run_select(sql::Connection& c, const std::string& query, const Json& values,
                               RowForm form) {
  try {
    std::string out = "[";
    WriteRows writer(out, form);
    if (auto st = sql::run_statements(c, query, values, writer); !st) return Error{st.error()};
    out.push_back(']');
    return out;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

// Waits for an asynchronous call's answer.
template <class T, class Start>
Result<T> wait_for(Start start) {
  // The callback has to run exactly once: without it get() blocks for good, and a second set_value
  // throws. When the call fails early, it has already run by the time get() is reached.
  std::promise<Result<T>> answer;
  auto future = answer.get_future();
  start([&answer](Result<T> r) { answer.set_value(std::move(r)); });
  return future.get();
}

}  // namespace

SqlBridge::SqlBridge(std::size_t connections, std::chrono::milliseconds close_grace)
    : connections_(connections), close_grace_(close_grace) {}

// The join comes first because the thread uses this object and may still add a pool, which close()
// then has to find.
SqlBridge::~SqlBridge() {
  if (ahead_thread_.joinable()) ahead_thread_.join();
  close();
}

// Replaces steps bound earlier. A string already loaded is not affected, as load_now returns
// before it reads them.
void SqlBridge::bind_migrations(std::string url, std::vector<SchemaMigration> steps) {
  std::lock_guard lock(mu_);
  migrations_.insert_or_assign(std::move(url), std::move(steps));
}

void SqlBridge::load_ahead(const std::string& url) {
  // Assigning over a joinable std::thread ends the program, so a second call waits for the first
  // load to finish.
  if (ahead_thread_.joinable()) ahead_thread_.join();
  std::packaged_task<Result<std::string>()> task([this, url] { return load_now(url); });
  {
    // Stored before the thread starts, so a load that follows at once finds it.
    std::lock_guard lock(mu_);
    ahead_.insert_or_assign(url, task.get_future());
  }
  ahead_thread_ = std::thread(std::move(task));
}

Result<std::string> SqlBridge::load(const std::string& url) {
  std::future<Result<std::string>> ahead;
  {
    std::lock_guard lock(mu_);
    if (auto it = ahead_.find(url); it != ahead_.end()) {
      // Moved out under the lock but waited for outside it: the thread behind it needs mu_ to
      // finish. Erasing the entry lets one load take the outcome.
      ahead = std::move(it->second);
      ahead_.erase(it);
    }
  }
  if (ahead.valid()) return ahead.get();
  return load_now(url);
}

Result<std::string> SqlBridge::load_now(const std::string& url) {
  try {
    // Held until the pool is recorded, so a second load of the same string waits and then finds
    // the pool instead of running the steps again.
    std::lock_guard serial(load_mu_);
    auto file = file_of(url);
    if (!file) return Error{file.error()};
    // Copied so that mu_ is free while the file opens. Empty means nothing was bound, which open
    // receives as a null pointer.
    std::optional<std::vector<SchemaMigration>> steps;
    {
      std::lock_guard lock(mu_);
      if (pools_.count(url)) return url;
      if (auto it = migrations_.find(url); it != migrations_.end()) steps = it->second;
    }
    auto pool = sql::ConnectionPool::open(*file, steps ? &*steps : nullptr, connections_);
    if (!pool) return Error{pool.error()};
    std::lock_guard lock(mu_);
    pools_.emplace(url, std::move(*pool));
    return url;
  } catch (const std::exception& e) {
    return fail("database " + url + " could not be opened: " + e.what());
  }
}

// The copied pointer keeps the pool object alive if a close removes it from the table meanwhile.
std::shared_ptr<sql::ConnectionPool> SqlBridge::pool_of(const std::string& url) {
  std::lock_guard lock(mu_);
  auto it = pools_.find(url);
  return it == pools_.end() ? nullptr : it->second;
}

void SqlBridge::execute_async(std::string url, std::string query, Json values,
                              std::function<void(Result<ExecuteResult>)> done) {
  if (auto st = check_values(values); !st) return done(Error{st.error()});
  auto pool = pool_of(url);
  if (!pool) return done(not_loaded(url));
  // Shared because the job is moved into submit, yet the callback is still needed here when the
  // pool refuses it.
  auto reply = std::make_shared<std::function<void(Result<ExecuteResult>)>>(std::move(done));
  sql::ConnectionPool::Job job = [query = std::move(query), values = std::move(values),
                                  reply](sql::Connection& c) {
    (*reply)(run_execute(c, query, as_values(values)));
  };
  if (!pool->submit(std::move(job))) (*reply)(not_loaded(url));
}

void SqlBridge::select_text_async(std::string url, std::string query, Json values,
                                  std::function<void(Result<std::string>)> done, RowForm form) {
  if (auto st = check_values(values); !st) return done(Error{st.error()});
  auto pool = pool_of(url);
  if (!pool) return done(not_loaded(url));
  auto reply = std::make_shared<std::function<void(Result<std::string>)>>(std::move(done));
  sql::ConnectionPool::Job job = [query = std::move(query), values = std::move(values), reply,
                                  form](sql::Connection& c) {
    (*reply)(run_select(c, query, as_values(values), form));
  };
  if (!pool->submit(std::move(job))) (*reply)(not_loaded(url));
}

void SqlBridge::select_async(std::string url, std::string query, Json values,
                             std::function<void(Result<Json>)> done, RowForm form) {
  select_text_async(std::move(url), std::move(query), std::move(values),
                    [done = std::move(done)](Result<std::string> text) {
                      if (!text) return done(Error{text.error()});
                      Result<Json> rows = Error{};
                      try {
                        rows = Json::parse(*text);
                      } catch (const std::exception& e) {
                        rows = fail(e.what());
                      }
                      // Called outside the try, so an exception thrown by the callback is not
                      // taken for a parse error.
                      done(std::move(rows));
                    },
                    form);
}

Result<ExecuteResult> SqlBridge::execute(const std::string& url, const std::string& query,
                                         const Json& values) {
  return wait_for<ExecuteResult>([&](auto done) { execute_async(url, query, values, std::move(done)); });
}

Result<Json> SqlBridge::select(const std::string& url, const std::string& query, const Json& values) {
  return wait_for<Json>([&](auto done) { select_async(url, query, values, std::move(done)); });
}

Result<std::string> SqlBridge::select_text(const std::string& url, const std::string& query,
                                           const Json& values, RowForm form) {
  return wait_for<std::string>(
      [&](auto done) { select_text_async(url, query, values, std::move(done), form); });
}

Status SqlBridge::close(const std::string& url) {
  // Held through the shutdown, so a load of the same file cannot open it before it is closed.
  std::lock_guard serial(load_mu_);
  std::vector<std::shared_ptr<sql::ConnectionPool>> closing;
  {
    std::lock_guard lock(mu_);
    // A load started ahead and not yet taken answers for a pool this close ends: the next
    // load opens the file again.
    if (url.empty()) {
      ahead_.clear();
      for (auto& [_, pool] : pools_) closing.push_back(std::move(pool));
      pools_.clear();
    } else {
      // Dropped before the lookup, so the outcome of a load ahead is forgotten even when this
      // answers "not loaded".
      ahead_.erase(url);
      auto it = pools_.find(url);
      if (it == pools_.end()) return not_loaded(url);
      closing.push_back(std::move(it->second));
      pools_.erase(it);
    }
  }
  // Runs without mu_, so queries on other pools go on during a wait of up to close_grace_.
  for (auto& pool : closing) pool->shutdown(close_grace_);
  return {};
}

SqlBridge& sql_bridge() {
  // Never destroyed: workers may still answer while the process exits.
  static SqlBridge* bridge = new SqlBridge();
  return *bridge;
}

}  // namespace tw
