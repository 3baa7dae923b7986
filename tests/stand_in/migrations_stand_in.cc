// TEMPORARY stand-in for the schema steps and their runner, linked ONLY into the bridge's
// tests, the stdio test host and the bridge benchmark while src/lib has no definition of
// `run_migrations` (the real steps are built on another branch). It applies each bound step
// in its own transaction and keeps no bookkeeping, so the tests bind steps that can run
// twice. Delete this file and its CMake block once the real runner is in src/lib; the weak
// definitions lose to the real ones in the meantime.

#include <sqlite3.h>

#include <string>

#include "lib/migrations.h"

namespace tw {

__attribute__((weak)) std::vector<SchemaMigration> schema_migrations() { return {}; }

__attribute__((weak)) Status run_migrations(sqlite3* db, const std::vector<SchemaMigration>& steps) {
  for (const auto& step : steps) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, step.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string error = "error returned from database: (code: " +
                          std::to_string(sqlite3_extended_errcode(db)) + ") " + sqlite3_errmsg(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail("while executing migration " + std::to_string(step.version) + ": " + error);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  return {};
}

}  // namespace tw
