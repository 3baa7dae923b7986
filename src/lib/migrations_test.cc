// The step list compiled into the program and the runner that applies it: bookkeeping,
// checksums, each step whole or not at all, and the refusals.

#include "lib/migrations.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/schema_test_support.h"

namespace tw {
namespace {

using testing::kNull;
using testing::Row;
using testing::Rows;
using testing::TestCatalog;

// A second copy of the runner's own table, so rewording a text in one place fails the comparisons
// below. Index i belongs to version i + 1.
const char* const kDescriptions[] = {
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

// The expected checksum, worked out apart from the runner's raw 48-byte digest: 96 lowercase hex
// digits. GLib allocates the string, so it is copied before being freed.
std::string sha384_hex(const std::string& text) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA384,
                                           reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out = hex;
  g_free(hex);
  return out;
}

// Selects by version and keeps the list's order, so first_steps(5).back() is step 5 itself.
std::vector<SchemaMigration> first_steps(std::int64_t last) {
  std::vector<SchemaMigration> steps;
  for (auto& step : schema_migrations()) {
    if (step.version <= last) steps.push_back(step);
  }
  return steps;
}

TEST(SchemaStepList, IsTheTwentyNineFilesInVersionOrder) {
  const auto steps = schema_migrations();
  ASSERT_EQ(steps.size(), 29u);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TW_MIGRATIONS_DIR)) {
    if (entry.path().extension() == ".sql") files.push_back(entry.path());
  }
  // Directory iteration has no promised order. The names begin with a three-digit number, so
  // sorting the paths puts them in version order, to be compared index by index.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 29u);
  // Both sizes were asserted to be 29, which keeps every index below within the lists and
  // kDescriptions.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(files[i].filename().string());
    EXPECT_EQ(steps[i].version, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(steps[i].description, kDescriptions[i]);
    EXPECT_EQ(steps[i].kind, "up");
    // Compiled in byte for byte: the recorded checksum covers exactly these bytes.
    EXPECT_EQ(steps[i].sql, tw::testing::read_file(files[i]));
    EXPECT_EQ(std::stoi(files[i].filename().string().substr(0, 3)), steps[i].version);
  }
}

TEST(SchemaStepRunner, RecordsEveryStepOfAFreshCatalogue) {
  TestCatalog catalog;
  catalog.migrate_all();
  const auto steps = schema_migrations();
  // The last two columns are comparisons that yield 1 when true. An execution_time of 0 or more
  // shows that the step's UPDATE replaced the -1 its record was inserted with, and the GLOB checks
  // the shape of the default datetime('now').
  const Rows rows = catalog.query(
      "SELECT version, description, success, hex(checksum), execution_time >= 0,"
      " installed_on GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"
      " FROM _schema_steps ORDER BY version");
  ASSERT_EQ(rows.size(), 29u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string sum = sha384_hex(steps[i].sql);
    // SQLite's hex() writes capital digits while GLib writes small ones.
    for (auto& c : sum) c = static_cast<char>(g_ascii_toupper(c));
    EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), kDescriptions[i], "1", sum, "1", "1"}));
  }
}

TEST(SchemaStepRunner, SecondRunChangesNothing) {
  TestCatalog catalog;
  catalog.migrate_all();
  catalog.exec("INSERT INTO tracks (id, title, catalog_no) VALUES ('t1', 'Dawn', '7')");
  // SELECT * takes in installed_on and execution_time, so a record written again would be likely
  // to differ even with the same version and checksum. On the second run every step is found
  // recorded, nothing is pending, and the runner returns before opening a transaction.
  const Rows before = catalog.query("SELECT * FROM _schema_steps ORDER BY version");
  catalog.migrate_all();
  EXPECT_EQ(catalog.query("SELECT * FROM _schema_steps ORDER BY version"), before);
  EXPECT_EQ(catalog.query("SELECT id, title, catalog_no FROM tracks"), (Rows{{"t1", "Dawn", "7"}}));
}

TEST(SchemaStepRunner, BringsAnOlderCatalogueForwardFromWhereItStopped) {
  TestCatalog catalog;
  catalog.migrate_through(12);
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM _schema_steps"), "12");
  catalog.migrate_all();
  // Versions 12 to 29 make 18 rows: the last step of the older catalogue and the 17 added now.
  EXPECT_EQ(catalog.column("SELECT version FROM _schema_steps WHERE version > 11 ORDER BY version").size(),
            18u);
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'idx_tags_name_nocase'"), "1");
}

// A catalogue stopped at step 18, then tampered with as each case says: the runner refuses
// with the case's text and applies nothing more.
struct RefusalCase {
  // Becomes the suffix of the test's name, where GoogleTest accepts letters, digits and
  // underscores but no spaces.
  const char* name;
  // SQL run once steps 1 to 18 are recorded, before the runner is called again.
  const char* tamper;
  // The whole error text, compared for equality.
  const char* refusal;
};

class SchemaStepRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SchemaStepRefusal, RefusesAndLeavesTheCatalogueAlone) {
  TestCatalog catalog;
  catalog.migrate_through(18);
  catalog.exec("INSERT INTO tracks (id, title, catalog_number) VALUES ('t1', 'Dawn', 7)");
  catalog.exec(GetParam().tamper);
  // Taken after the tampering, so the comparison below shows what the runner itself changed, not
  // what the case did.
  const Rows bookkeeping = catalog.query("SELECT * FROM _schema_steps ORDER BY version");

  auto done = run_migrations(catalog.db(), schema_migrations());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), GetParam().refusal);
  EXPECT_EQ(catalog.query("SELECT * FROM _schema_steps ORDER BY version"), bookkeeping);
  // The row still answers through the column it was inserted with at step 18, so the refused run
  // has not reworked the table.
  EXPECT_EQ(catalog.query("SELECT catalog_number FROM tracks"), (Rows{{"7"}}));
}

// Each case is stopped by a different check, and all three come before the run's transaction
// begins. Success flags are checked first: version 18 with success 0 fails there. Version 30 has
// success 1 and passes that, but is not among the 29 known steps. Version 12 is known and
// successful, but the single byte X'00' cannot equal a 48-byte digest.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaStepRefusal,
    ::testing::Values(
        RefusalCase{"NewerProgramsStep",
                    "INSERT INTO _schema_steps (version, description, success, checksum, execution_time)"
                    " VALUES (30, 'from a newer program', 1, X'00', 5)",
                    "migration 30 was previously applied but is missing in the resolved migrations"},
        RefusalCase{"ModifiedStep", "UPDATE _schema_steps SET checksum = X'00' WHERE version = 12",
                    "migration 12 was previously applied but has been modified"},
        RefusalCase{"PartiallyAppliedStep", "UPDATE _schema_steps SET success = 0 WHERE version = 18",
                    "migration 18 is partially applied; fix it by removing its row from the "
                    "_schema_steps table"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemaStepRunner, RefusesAStepWhoseTextChangedSinceItRan) {
  TestCatalog catalog;
  catalog.migrate_through(3);
  auto steps = first_steps(3);
  // A trailing line feed leaves the SQL's meaning alone but changes its bytes, and the checksum
  // covers bytes. Index 1 is version 2, which the refusal names.
  steps[1].sql += "\n";
  auto done = run_migrations(catalog.db(), steps);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "migration 2 was previously applied but has been modified");
}

TEST(SchemaStepRunner, AFailingStepRollsBackWholeAndStopsTheRun) {
  TestCatalog catalog;
  auto steps = first_steps(3);
  // The first two statements succeed and the third fails for want of a name, so there is real work
  // to undo: a new table and a changed row. Failing on the first statement would not show that the
  // savepoint takes back the earlier ones.
  steps.push_back(SchemaMigration{
      4, "broken", "CREATE TABLE scratch (a TEXT);\nUPDATE platforms SET hidden = 1;\n"
                   "INSERT INTO platforms (id) VALUES ('p');"});
  // A sound step queued behind the broken one; the missing record for version 5 shows that the run
  // stopped and did not skip ahead.
  steps.push_back(first_steps(5).back());
  catalog.migrate_through(3);
  // Gives the broken step's UPDATE a row to change. Its hidden flag must read 0 again afterwards,
  // or the rollback missed it.
  catalog.exec("INSERT INTO platforms (id, name) VALUES ('p1', 'Pond5')");

  auto done = run_migrations(catalog.db(), steps);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "while executing migration 4: NOT NULL constraint failed: platforms.name");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'scratch'"), "0");
  EXPECT_EQ(catalog.scalar("SELECT hidden FROM platforms"), "0");
  EXPECT_EQ(catalog.column("SELECT version FROM _schema_steps ORDER BY version"),
            (Row{"1", "2", "3"}));
  // No transaction is left open: the connection goes on working, and the fixed list runs.
  catalog.exec("INSERT INTO platforms (id, name) VALUES ('p2', 'Envato')");
  // The failed step left no record for version 4, so the program's own step 4 counts as pending.
  // Had a record stayed behind, its checksum would differ and the runner would refuse.
  catalog.migrate_all();
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM _schema_steps"), "29");
}

// SQLite calls this when a write transaction is about to commit, handing back the pointer given to
// sqlite3_commit_hook. A nonzero answer would turn the commit into a rollback.
int count_commit(void* commits) {
  ++*static_cast<int*>(commits);
  return 0;  // let it commit
}

TEST(SchemaStepRunner, MakesAFreshCatalogueWithOneCommit) {
  TestCatalog catalog;
  int commits = 0;
  sqlite3_commit_hook(catalog.db(), count_commit, &commits);
  // The savepoint of each step is nested in the run's BEGIN IMMEDIATE, so releasing it does not
  // commit and does not reach the hook.
  auto done = run_migrations(catalog.db(), schema_migrations());
  // Unhooked before anything else uses the connection: the hook holds the address of a local that
  // is destroyed before the catalogue is.
  sqlite3_commit_hook(catalog.db(), nullptr, nullptr);
  ASSERT_TRUE(done.ok()) << done.error();
  // The bookkeeping table's creation commits on its own; every step goes in one more.
  EXPECT_EQ(commits, 2);
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM _schema_steps"), "29");
}

TEST(SchemaStepRunner, AFailingStepInTheSameRunKeepsTheStepsBeforeIt) {
  // Steps 1 to 3 and the failing step 4 run together on a fresh catalogue: 1 to 3 are
  // committed, as they would be had each run on its own, and seen by another connection.
  auto steps = first_steps(3);
  steps.push_back(SchemaMigration{4, "broken", "CREATE TABLE scratch (a TEXT);\nINSERT INTO platforms (id) VALUES ('p');"});
  // Must stay unapplied, so the list of versions read below ends at 3.
  steps.push_back(first_steps(5).back());
  TestCatalog catalog;
  auto done = run_migrations(catalog.db(), steps);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "while executing migration 4: NOT NULL constraint failed: platforms.name");
  // Autocommit is on again only when no transaction is open, so the run has finished its own even
  // though it answers a refusal.
  EXPECT_TRUE(sqlite3_get_autocommit(catalog.db()));

  sqlite3* other = nullptr;
  // A second connection sees committed data alone, whereas the first would also see its own
  // uncommitted changes. It opens the same file by the name SQLite reports for "main".
  ASSERT_EQ(sqlite3_open(sqlite3_db_filename(catalog.db(), "main"), &other), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  // One row carries both answers: the recorded versions joined by commas, and how many of the two
  // tables exist.
  ASSERT_EQ(sqlite3_prepare_v2(other,
                               "SELECT group_concat(version), (SELECT COUNT(*) FROM sqlite_schema WHERE name IN "
                               "('scratch', 'platforms')) FROM (SELECT version FROM _schema_steps ORDER BY version)",
                               -1, &read, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), "1,2,3");
  EXPECT_EQ(sqlite3_column_int(read, 1), 1);  // platforms, not scratch
  // The text compared above belongs to the statement and is gone once this runs. The statement
  // must also be finalized before the close, which otherwise refuses with SQLITE_BUSY.
  sqlite3_finalize(read);
  sqlite3_close(other);
}

TEST(SchemaStepRunner, ReportsTheDatabaseErrorOfAStepThatDoesNotParse) {
  TestCatalog catalog;
  auto done = run_migrations(catalog.db(), {SchemaMigration{1, "typo", "CREAT TABLE x (a);"}});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "while executing migration 1: near \"CREAT\": syntax error");
  // The count can be read at all because the bookkeeping table is created before the run's
  // transaction, so it outlives the failed step.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM _schema_steps"), "0");
}

TEST(SchemaStepRunner, SkipsAStepRecordedMeanwhileByAnotherConnection) {
  // Step 1 records step 2 itself, as another connection applying the same list would
  // between this runner's first read and its turn at step 2.
  const std::string two = "CREATE TABLE two (a TEXT);";
  // Neither step is recorded at the first read, so both are pending. Step 1 then inserts a record
  // for version 2, and the fresh read before step 2 finds it. Its checksum has to be that of step
  // 2's real text, or the runner would refuse the step as modified instead of passing over it.
  const std::vector<SchemaMigration> steps = {
      {1, "one",
       "INSERT INTO _schema_steps (version, description, success, checksum, execution_time)"
       " VALUES (2, 'two', 1, X'" + sha384_hex(two) + "', 3);"},
      {2, "two", two},
  };
  TestCatalog catalog;
  auto done = run_migrations(catalog.db(), steps);
  ASSERT_TRUE(done.ok()) << done.error();
  // The record exists but the table does not, which shows that step 2's SQL was skipped and not
  // run a second time.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'two'"), "0");
  EXPECT_EQ(catalog.column("SELECT version FROM _schema_steps ORDER BY version"), (Row{"1", "2"}));
}

}  // namespace
}  // namespace tw
