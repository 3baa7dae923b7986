#pragma once
// The catalogue's schema steps, compiled into the program, and the runner that applies
// them to an open SQLite connection.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/result.h"

namespace tw {

struct SchemaMigration {
  std::int64_t version;
  std::string description;
  std::string sql;
  std::string kind = "up";
};

// The 29 steps in version order.
std::vector<SchemaMigration> schema_migrations();

// Applies the steps that `db` has not recorded yet, in one transaction where each step
// stands or falls whole, and records them in the runner's bookkeeping table. Answers the
// first refusal text, with the steps before the refused one kept.
Status run_migrations(sqlite3* db, const std::vector<SchemaMigration>& steps);

}  // namespace tw
