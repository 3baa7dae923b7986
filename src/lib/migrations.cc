#include "lib/migrations.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <string_view>

#include "lib/embedded.h"
#include "lib/log.h"

namespace tw {

// Generated at build time from migrations/*.sql, in file-name order.
extern const EmbeddedFile kSchemaStepFiles[];
extern const std::size_t kSchemaStepFiles_count;

namespace {

// Stored with each applied step. Like the SQL text, these are part of what older
// catalogues recorded: never reword them.
constexpr std::string_view kDescriptions[] = {
    "initial schema",
    "track production stage",
    "platform groups and hidden flag",
    "track stems flag",
    "track version source filename",
    "lists and per-track list membership",
    "per-list platform groups",
    "retire the Inbox list in favor of the In progress stage",
    "global platforms + list_platforms membership",
    "editable platform code",
    "per-track custom vocabulary values",
    "track catalog date",
    "case-insensitive tags",
    "durations as a track field + remembered folder",
    "durations for already-scanned tracks",
    "app_state: vocabularies, fields and column order live in the DB",
    "lists: archived flag to tuck a list into a quiet archive",
    "lists: per-list colour",
    "tracks: catalog number becomes a text label",
    "tracks: how much of the date was meant (day / month / year)",
    "releases: albums, EPs, singles and packs; UPC moves to the release",
    "releases: type is automatic until picked by hand",
    "track files: places, project and stems, version kinds",
    "track rule: file answers, backup places",
    "places: one row per folder",
    "in progress board: key field",
    "in progress board: stages, to-do, fix notes, feedback, templates",
    "stage colours: list palette numbers to the 12-hue stage wheel",
    "feedback moves into the track's notes",
};

// The runner's own record of applied steps, kept inside the catalogue file. The interface
// never reads or writes it.
constexpr const char* kStepTable = "_schema_steps";

constexpr const char* kCreateStepTable =
    "CREATE TABLE IF NOT EXISTS _schema_steps (\n"
    "  version INTEGER PRIMARY KEY,\n"
    "  description TEXT NOT NULL,\n"
    "  installed_on TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "  success INTEGER NOT NULL,\n"
    "  checksum BLOB NOT NULL,\n"
    "  execution_time INTEGER NOT NULL\n"
    ")";

using Checksum = std::string;  // raw digest bytes

Checksum checksum_of(const std::string& text) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA384);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  guint8 digest[48];
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  return Checksum(reinterpret_cast<const char*>(digest), length);
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return rc_ = sqlite3_step(stmt_); }
  std::string error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

Status exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return fail(std::move(text));
}

struct Recorded {
  bool success;
  Checksum checksum;
};

// Reads the bookkeeping rows, by version.
Result<std::map<std::int64_t, Recorded>> read_recorded(sqlite3* db) {
  Statement select(db, "SELECT version, success, checksum FROM _schema_steps ORDER BY version");
  if (!select.prepared()) return fail(select.error());
  std::map<std::int64_t, Recorded> rows;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
    rows[sqlite3_column_int64(s, 0)] = Recorded{
        sqlite3_column_int64(s, 1) != 0,
        Checksum(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)))};
  }
  if (rc != SQLITE_DONE) return fail(select.error());
  return rows;
}

std::string partial_refusal(std::int64_t version) {
  return "migration " + std::to_string(version) +
         " is partially applied; fix it by removing its row from the " + kStepTable + " table";
}

std::string modified_refusal(std::int64_t version) {
  return "migration " + std::to_string(version) + " was previously applied but has been modified";
}

void rollback(sqlite3* db) {
  // Some errors (a full disk, an interrupt) end the transaction by themselves.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Status insert_record(sqlite3* db, const SchemaMigration& step, const Checksum& sum) {
  Statement insert(db,
                   "INSERT INTO _schema_steps (version, description, success, checksum, execution_time)"
                   " VALUES (?, ?, 1, ?, -1)");
  if (!insert.prepared()) return fail(insert.error());
  sqlite3_stmt* s = insert.get();
  sqlite3_bind_int64(s, 1, step.version);
  sqlite3_bind_text(s, 2, step.description.data(), static_cast<int>(step.description.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_blob(s, 3, sum.data(), static_cast<int>(sum.size()), SQLITE_TRANSIENT);
  if (insert.step() != SQLITE_DONE) return fail(insert.error());
  return {};
}

// Applies one step inside the run's transaction, under a savepoint of its own: on failure
// the step is undone whole and the steps before it stay. Answers the database's text.
Status apply_step(sqlite3* db, const SchemaMigration& step, const Checksum& sum) {
  const auto started = std::chrono::steady_clock::now();
  if (auto saved = exec(db, "SAVEPOINT schema_step"); !saved) return saved;
  Status done = exec(db, step.sql);
  if (done) done = insert_record(db, step, sum);
  if (!done) {
    // Some errors (a full disk, an interrupt) end the whole transaction by themselves.
    if (!sqlite3_get_autocommit(db)) {
      sqlite3_exec(db, "ROLLBACK TO schema_step", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "RELEASE schema_step", nullptr, nullptr, nullptr);
    }
    return done;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
  Statement update(db, "UPDATE _schema_steps SET execution_time = ? WHERE version = ?");
  if (update.prepared()) {
    sqlite3_bind_int64(update.get(), 1, elapsed);
    sqlite3_bind_int64(update.get(), 2, step.version);
  }
  // The step itself stands; a missing time only leaves -1 in its record.
  if (!update.prepared() || update.step() != SQLITE_DONE) {
    log::warn(log::kApp, "migration " + std::to_string(step.version) +
                             ": could not record its execution time: " + update.error());
  }
  return exec(db, "RELEASE schema_step");
}

// Applies the steps `pending` names (in version order) in one write transaction, so a
// fresh catalogue is made with one commit rather than one per step. The outcome is the one
// of steps committed one by one: a failing step is undone whole, the steps before it are
// committed, and the run stops with its refusal. (Should an error end the transaction
// itself, this run's earlier steps go with it, their records too; the next start applies
// them again.)
Status apply_steps(sqlite3* db, const std::vector<std::pair<const SchemaMigration*, Checksum>>& pending) {
  // Take the write lock first: another connection may be applying the same list, and once
  // we hold the lock its records are final.
  if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun) {
    return fail("while executing migration " + std::to_string(pending.front().first->version) + ": " +
                begun.error());
  }
  std::vector<const SchemaMigration*> applied;
  Status outcome;
  for (const auto& [step, sum] : pending) {
    const auto refuse = [&, v = step->version](const std::string& why) {
      return fail("while executing migration " + std::to_string(v) + ": " + why);
    };
    // Read again before each step: an earlier step of the list may have recorded a later one.
    auto recorded = read_recorded(db);
    if (!recorded) {
      outcome = refuse(recorded.error());
      break;
    }
    if (auto it = recorded->find(step->version); it != recorded->end()) {
      if (!it->second.success) outcome = fail(partial_refusal(step->version));
      else if (it->second.checksum != sum) outcome = fail(modified_refusal(step->version));
      if (!outcome) break;
      continue;
    }
    if (auto done = apply_step(db, *step, sum); !done) {
      outcome = refuse(done.error());
      break;
    }
    applied.push_back(step);
  }
  if (sqlite3_get_autocommit(db)) {
    // The transaction ended by itself: nothing of this run was kept.
    applied.clear();
  } else if (auto committed = exec(db, "COMMIT"); !committed) {
    rollback(db);
    applied.clear();
    if (outcome) {
      outcome = fail("while executing migration " + std::to_string(pending.back().first->version) + ": " +
                     committed.error());
    }
  }
  for (const SchemaMigration* step : applied) {
    log::info(log::kApp, "applied migration " + std::to_string(step->version) + " (" +
                             step->description + ")");
  }
  return outcome;
}

}  // namespace

std::vector<SchemaMigration> schema_migrations() {
  std::vector<SchemaMigration> steps;
  steps.reserve(kSchemaStepFiles_count);
  for (std::size_t i = 0; i < kSchemaStepFiles_count; ++i) {
    const EmbeddedFile& file = kSchemaStepFiles[i];
    const std::string_view name = file.name;
    std::int64_t version = 0;
    std::from_chars(name.data(), name.data() + name.size(), version);
    const bool known = version >= 1 && version <= static_cast<std::int64_t>(std::size(kDescriptions));
    steps.push_back(SchemaMigration{
        version,
        known ? std::string(kDescriptions[version - 1]) : std::string(name),
        std::string(reinterpret_cast<const char*>(file.data), file.size),
    });
  }
  return steps;
}

Status run_migrations(sqlite3* db, const std::vector<SchemaMigration>& steps) {
  if (auto made = exec(db, kCreateStepTable); !made) {
    return fail(std::string("could not create the ") + kStepTable + " table: " + made.error());
  }
  auto recorded = read_recorded(db);
  if (!recorded) {
    return fail(std::string("could not read the ") + kStepTable + " table: " + recorded.error());
  }
  for (const auto& [version, row] : *recorded) {
    if (!row.success) return fail(partial_refusal(version));
  }

  std::vector<const SchemaMigration*> ordered;
  for (const auto& step : steps) ordered.push_back(&step);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->version < b->version; });

  // A recorded step this program does not know means a newer program wrote the catalogue.
  for (const auto& [version, row] : *recorded) {
    const bool known = std::any_of(ordered.begin(), ordered.end(),
                                   [v = version](const auto* s) { return s->version == v; });
    if (!known) {
      return fail("migration " + std::to_string(version) +
                  " was previously applied but is missing in the resolved migrations");
    }
  }

  std::vector<std::pair<const SchemaMigration*, Checksum>> pending;
  for (const SchemaMigration* step : ordered) {
    Checksum sum = checksum_of(step->sql);
    if (auto it = recorded->find(step->version); it != recorded->end()) {
      if (it->second.checksum != sum) return fail(modified_refusal(step->version));
      continue;
    }
    pending.emplace_back(step, std::move(sum));
  }
  if (pending.empty()) return {};
  return apply_steps(db, pending);
}

}  // namespace tw
