// The catalogue that the 29 steps leave in an empty file: every table, column, default,
// key, index and foreign key, the seed rows, and the constraints the interface relies on.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "lib/schema_test_support.h"

namespace tw {
namespace {

using testing::kNull;
using testing::Row;
using testing::Rows;
using testing::TestCatalog;

// One PRAGMA table_info row: name, declared type, NOT NULL, default text, key position.
struct Column {
  // Members follow the order of the initialisers in kTables and of the columns selected in the
  // table_info query, so a change of order here has to be made in both.
  std::string name;
  std::string type;
  // 0 or 1, as SQLite reports it. A TEXT primary key of a rowid table does not imply NOT NULL,
  // which is why the single-column keys below carry 0 while the members of composite keys,
  // declared NOT NULL, carry 1.
  int notnull;
  // The default is kept as SQL source, not as a value: a text default keeps its quotes, so stage
  // has "'catalog'" while the number default of stems is plain "0".
  std::string dflt;  // kNull: no default
  // Position within the primary key, counted from 1, with 0 for a column outside it. In
  // track_attributes the key is track_id 1, list_id 2, value 3.
  int pk;
};

// SQLite reports an expression default without the parentheses that enclose it in the CREATE TABLE
// text. This string must stay above kTables, since both are built at start in the order they are
// defined and the map copies it.
const std::string kNow = "datetime('now')";

// clang-format off
const std::map<std::string, std::vector<Column>> kTables = {
  {"tracks", {
    {"id", "TEXT", 0, kNull, 1},
    {"title", "TEXT", 1, kNull, 0},
    {"year", "INTEGER", 0, kNull, 0},
    {"bpm", "TEXT", 0, kNull, 0},
    {"genre", "TEXT", 0, kNull, 0},
    {"subgenre", "TEXT", 0, kNull, 0},
    {"mood", "TEXT", 0, kNull, 0},
    {"theme", "TEXT", 0, kNull, 0},
    {"description", "TEXT", 0, kNull, 0},
    {"isrc", "TEXT", 0, kNull, 0},
    {"iswc", "TEXT", 0, kNull, 0},
    {"upc", "TEXT", 0, kNull, 0},
    {"notes", "TEXT", 0, kNull, 0},
    {"duplicate_flag", "TEXT", 0, kNull, 0},
    {"extra_fields", "TEXT", 0, kNull, 0},
    {"created_at", "TEXT", 1, kNow, 0},
    {"updated_at", "TEXT", 1, kNow, 0},
    {"stage", "TEXT", 1, "'catalog'", 0},
    {"stems", "INTEGER", 1, "0", 0},
    {"list_id", "TEXT", 0, kNull, 0},
    {"added_at", "TEXT", 0, kNull, 0},
    {"catalog_date", "TEXT", 0, kNull, 0},
    {"durations", "TEXT", 0, kNull, 0},
    {"folder_path", "TEXT", 0, kNull, 0},
    {"catalog_no", "TEXT", 0, kNull, 0},
    {"catalog_date_precision", "TEXT", 0, kNull, 0},
    {"project_folder", "TEXT", 0, kNull, 0},
    {"project_file", "TEXT", 0, kNull, 0},
    {"project_file_manual", "INTEGER", 1, "0", 0},
    {"stems_folder", "TEXT", 0, kNull, 0},
    {"files_state", "TEXT", 0, kNull, 0},
    {"musical_key", "TEXT", 0, kNull, 0},
    {"wip_stage_id", "TEXT", 0, kNull, 0},
    {"wip_sort", "REAL", 0, kNull, 0},
    {"touched_at", "TEXT", 0, kNull, 0},
  }},
  {"platforms", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
    {"sort_order", "INTEGER", 1, "0", 0},
    {"group_id", "TEXT", 0, kNull, 0},
    {"hidden", "INTEGER", 1, "0", 0},
    {"code", "TEXT", 0, kNull, 0},
  }},
  {"track_platform_status", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"platform_id", "TEXT", 1, kNull, 0},
    {"status", "TEXT", 1, "'not_marked'", 0},
    {"name_on_platform", "TEXT", 0, kNull, 0},
    {"updated_at", "TEXT", 1, kNow, 0},
  }},
  {"tags", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
  }},
  {"track_tags", {
    {"track_id", "TEXT", 1, kNull, 1},
    {"tag_id", "TEXT", 1, kNull, 2},
  }},
  {"track_versions", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"label", "TEXT", 0, kNull, 0},
    {"duration", "TEXT", 0, kNull, 0},
    {"sort_order", "INTEGER", 1, "0", 0},
    {"file", "TEXT", 0, kNull, 0},
    {"kind", "TEXT", 1, "'version'", 0},
    {"kind_manual", "INTEGER", 1, "0", 0},
    {"path", "TEXT", 0, kNull, 0},
    {"size", "INTEGER", 0, kNull, 0},
  }},
  {"track_title_history", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"platform_id", "TEXT", 0, kNull, 0},
    {"old_title", "TEXT", 1, kNull, 0},
    {"changed_at", "TEXT", 1, kNow, 0},
  }},
  {"platform_groups", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
    {"sort_order", "INTEGER", 1, "0", 0},
    {"list_id", "TEXT", 0, kNull, 0},
  }},
  {"lists", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
    {"sort_order", "INTEGER", 1, "0", 0},
    {"created_at", "TEXT", 1, kNow, 0},
    {"archived", "INTEGER", 1, "0", 0},
    {"color", "TEXT", 0, kNull, 0},
  }},
  {"list_platforms", {
    {"list_id", "TEXT", 1, kNull, 1},
    {"platform_id", "TEXT", 1, kNull, 2},
    {"sort_order", "INTEGER", 1, "0", 0},
  }},
  {"track_attributes", {
    {"track_id", "TEXT", 1, kNull, 1},
    {"list_id", "TEXT", 1, kNull, 2},
    {"value", "TEXT", 1, kNull, 3},
  }},
  {"app_state", {
    {"key", "TEXT", 0, kNull, 1},
    {"value", "TEXT", 1, kNull, 0},
    {"updated_at", "TEXT", 1, kNow, 0},
  }},
  {"releases", {
    {"id", "TEXT", 0, kNull, 1},
    {"title", "TEXT", 1, kNull, 0},
    {"kind", "TEXT", 1, "'album'", 0},
    {"released_by", "TEXT", 0, kNull, 0},
    {"release_date", "TEXT", 0, kNull, 0},
    {"release_date_precision", "TEXT", 0, kNull, 0},
    {"link", "TEXT", 0, kNull, 0},
    {"upc", "TEXT", 0, kNull, 0},
    {"created_at", "TEXT", 1, kNow, 0},
    {"updated_at", "TEXT", 1, kNow, 0},
    {"kind_manual", "INTEGER", 1, "0", 0},
  }},
  {"release_tracks", {
    {"release_id", "TEXT", 1, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 2},
    {"position", "INTEGER", 1, "0", 0},
    {"isrc", "TEXT", 0, kNull, 0},
  }},
  {"places", {
    {"id", "TEXT", 0, kNull, 1},
    {"path", "TEXT", 1, kNull, 0},
    {"volume_uuid", "TEXT", 0, kNull, 0},
    {"volume_name", "TEXT", 0, kNull, 0},
    {"volume_root", "TEXT", 0, kNull, 0},
    {"added_at", "TEXT", 1, kNow, 0},
    {"sort_order", "INTEGER", 1, "0", 0},
    {"backup_of", "TEXT", 0, kNull, 0},
  }},
  {"folder_inbox", {
    {"path", "TEXT", 0, kNull, 1},
    {"hidden_at", "TEXT", 1, kNow, 0},
  }},
  {"file_answers", {
    {"path", "TEXT", 0, kNull, 1},
    {"answer", "TEXT", 1, kNull, 0},
    {"at", "TEXT", 1, kNow, 0},
  }},
  {"wip_stages", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
    {"color", "INTEGER", 1, "0", 0},
    {"sort_order", "INTEGER", 1, kNull, 0},
  }},
  {"track_todos", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"text", "TEXT", 1, kNull, 0},
    {"done", "INTEGER", 1, "0", 0},
    {"sort_order", "INTEGER", 1, kNull, 0},
    {"created_at", "TEXT", 1, kNow, 0},
  }},
  {"track_fixes", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"at_sec", "INTEGER", 1, kNull, 0},
    {"text", "TEXT", 1, kNull, 0},
    {"done", "INTEGER", 1, "0", 0},
    {"created_at", "TEXT", 1, kNow, 0},
  }},
  {"track_feedback", {
    {"id", "TEXT", 0, kNull, 1},
    {"track_id", "TEXT", 1, kNull, 0},
    {"author", "TEXT", 1, "''", 0},
    {"text", "TEXT", 1, kNull, 0},
    {"created_at", "TEXT", 1, kNow, 0},
  }},
  {"todo_templates", {
    {"id", "TEXT", 0, kNull, 1},
    {"name", "TEXT", 1, kNull, 0},
    {"sort_order", "INTEGER", 1, kNull, 0},
  }},
  {"todo_template_items", {
    {"id", "TEXT", 0, kNull, 1},
    {"template_id", "TEXT", 1, kNull, 0},
    {"text", "TEXT", 1, kNull, 0},
    {"sort_order", "INTEGER", 1, kNull, 0},
  }},
};

// Every index of a table: "<name>: <columns>" for declared ones, "(primary key)" or
// "(unique)" for the ones that constraints make; "UNIQUE" marks unique declared ones.
const std::map<std::string, std::set<std::string>> kIndexes = {
  {"tracks", {"(primary key): id", "idx_tracks_stage: stage", "idx_tracks_list: list_id"}},
  {"platforms", {"(primary key): id", "(unique): name"}},
  {"track_platform_status", {"(primary key): id", "(unique): track_id, platform_id",
                             "idx_tps_track: track_id", "idx_tps_platform: platform_id"}},
  {"tags", {"(primary key): id", "(unique): name",
            "UNIQUE idx_tags_name_nocase: name COLLATE NOCASE"}},
  {"track_tags", {"(primary key): track_id, tag_id", "idx_track_tags_tag: tag_id"}},
  {"track_versions", {"(primary key): id", "idx_track_versions_track: track_id"}},
  {"track_title_history", {"(primary key): id"}},
  {"platform_groups", {"(primary key): id", "idx_platform_groups_list: list_id"}},
  {"lists", {"(primary key): id"}},
  {"list_platforms", {"(primary key): list_id, platform_id", "idx_list_platforms_list: list_id",
                      "idx_list_platforms_platform: platform_id"}},
  {"track_attributes", {"(primary key): track_id, list_id, value",
                        "idx_track_attributes_track: track_id",
                        "idx_track_attributes_list: list_id"}},
  {"app_state", {"(primary key): key"}},
  {"releases", {"(primary key): id"}},
  {"release_tracks", {"(primary key): release_id, track_id",
                      "idx_release_tracks_track: track_id"}},
  {"places", {"(primary key): id", "UNIQUE places_path: path"}},
  {"folder_inbox", {"(primary key): path"}},
  {"file_answers", {"(primary key): path"}},
  {"wip_stages", {"(primary key): id"}},
  {"track_todos", {"(primary key): id", "idx_track_todos_track: track_id, sort_order"}},
  {"track_fixes", {"(primary key): id", "idx_track_fixes_track: track_id, at_sec"}},
  {"track_feedback", {"(primary key): id", "idx_track_feedback_track: track_id, created_at"}},
  {"todo_templates", {"(primary key): id"}},
  {"todo_template_items", {"(primary key): id"}},
};

// Every foreign key of a table: "<column> -> <table>(<column>) ON DELETE <action>".
const std::map<std::string, std::set<std::string>> kForeignKeys = {
  {"track_platform_status", {"track_id -> tracks(id) ON DELETE CASCADE",
                             "platform_id -> platforms(id) ON DELETE CASCADE"}},
  {"track_tags", {"track_id -> tracks(id) ON DELETE CASCADE",
                  "tag_id -> tags(id) ON DELETE CASCADE"}},
  {"track_versions", {"track_id -> tracks(id) ON DELETE CASCADE"}},
  {"track_title_history", {"track_id -> tracks(id) ON DELETE CASCADE",
                           "platform_id -> platforms(id) ON DELETE SET NULL"}},
  {"list_platforms", {"list_id -> lists(id) ON DELETE CASCADE",
                      "platform_id -> platforms(id) ON DELETE CASCADE"}},
  {"track_attributes", {"track_id -> tracks(id) ON DELETE CASCADE"}},
  {"release_tracks", {"release_id -> releases(id) ON DELETE CASCADE",
                      "track_id -> tracks(id) ON DELETE CASCADE"}},
  {"track_todos", {"track_id -> tracks(id) ON DELETE CASCADE"}},
  {"track_fixes", {"track_id -> tracks(id) ON DELETE CASCADE"}},
  {"track_feedback", {"track_id -> tracks(id) ON DELETE CASCADE"}},
  {"todo_template_items", {"template_id -> todo_templates(id) ON DELETE CASCADE"}},
};
// clang-format on

class FreshCatalog : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so each test migrates its own empty file and no
  // rows pass from one test to the next. A failed step is a fatal failure, and GoogleTest then
  // skips the test body.
  void SetUp() override { catalog.migrate_all(); }
  // Its constructor opens the file and turns foreign keys on before SetUp runs; the cascades
  // tested further down depend on that setting, which SQLite keeps per connection.
  TestCatalog catalog;
};

// Compares names in both directions: a table that a step adds without an entry in kTables fails
// here, and so does an entry that no step creates.
TEST_F(FreshCatalog, HasExactlyTheTablesAndNoViewsOrTriggers) {
  // This table is in the file but not in kTables, so its name is expected here while its columns,
  // indexes and rows are left out of the other comparisons.
  std::set<std::string> expected = {"_schema_steps"};
  for (const auto& [name, columns] : kTables) expected.insert(name);
  // A std::map built from a list silently keeps just one of two entries with the same key. The
  // fixed count catches a table entered twice, and has to change whenever a table is added or
  // dropped.
  ASSERT_EQ(kTables.size(), 23u);

  // Names that start with "sqlite_" belong to SQLite itself, such as those of its statistics
  // tables, and are filtered out. The result has no defined order, hence the comparison as sets.
  const auto tables = catalog.column(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()), expected);
  // Counts come back as text from the query helpers, so the expected value is the string "0" and
  // not a number.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE type IN ('view', 'trigger')"),
            "0");
  // Every table keeps its implicit rowid: some reads order by it.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM pragma_table_list WHERE schema = 'main' AND wr"),
            "0");
}

// Order matters here: rows are compared as a list, sorted by cid. ALTER TABLE ADD COLUMN puts a
// new column last, so a column that a later step adds belongs at the end of its table's list in
// kTables.
TEST_F(FreshCatalog, ColumnsHaveTheirOrderTypesDefaultsAndKeys) {
  for (const auto& [table, columns] : kTables) {
    Rows expected;
    // Numbers become text to match what query() returns. The entry for stems, {"stems", "INTEGER",
    // 1, "0", 0}, turns into the row "stems", "INTEGER", "1", "0", "0". A missing default needs no
    // conversion, because kNull is also what query() puts for NULL.
    for (const auto& c : columns) {
      expected.push_back(
          {c.name, c.type, std::to_string(c.notnull), c.dflt, std::to_string(c.pk)});
    }
    EXPECT_EQ(catalog.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                            table + "') ORDER BY cid"),
              expected)
        << "table " << table;
  }
}

// Rebuilds each index as a line in the notation of kIndexes and compares whole sets, so an index
// that is extra, missing, or has its columns in another order fails. The order of columns counts
// because SQLite can search an index only by a leading part of its key.
TEST_F(FreshCatalog, IndexesAreExactlyTheListedOnes) {
  for (const auto& [table, columns] : kTables) {
    std::set<std::string> actual;
    // origin tells where an index comes from: "pk" for a primary key, "u" for a UNIQUE constraint,
    // "c" for a CREATE INDEX statement. Each row is read by position below: 0 is the name, 1 the
    // unique flag, 2 the origin.
    for (const auto& index : catalog.query("SELECT name, \"unique\", origin FROM pragma_index_list('" +
                                           table + "')")) {
      std::string keys;
      // index_xinfo is needed for the collation, which index_info does not give. It also lists the
      // rowid that SQLite stores at the end of each entry; WHERE key drops that row, and seqno
      // puts the rest in key order.
      for (const auto& key : catalog.query("SELECT name, coll FROM pragma_index_xinfo('" + index[0] +
                                           "') WHERE key ORDER BY seqno")) {
        if (!keys.empty()) keys += ", ";
        keys += key[0];
        // BINARY is SQLite's default and stays unwritten. The two indexes on tags.name therefore
        // read differently: "name" for the constraint, "name COLLATE NOCASE" for the declared one.
        if (key[1] != "BINARY") keys += " COLLATE " + key[1];
      }
      // Indexes made by constraints have generated names (sqlite_autoindex_...), so they are
      // labelled by origin instead of by name. Declared ones keep their name, with "UNIQUE "
      // before it when the flag is "1": places gives "UNIQUE places_path: path", tracks gives
      // "idx_tracks_stage: stage".
      const std::string& origin = index[2];
      std::string label = origin == "pk"  ? "(primary key)"
                          : origin == "u" ? "(unique)"
                                          : (index[1] == "1" ? "UNIQUE " : "") + index[0];
      actual.insert(label + ": " + keys);
    }
    // Each table must have an entry in kIndexes, even if it has just its primary key. The
    // assertion ends the test before the iterator is used, since reading through end() would be
    // undefined behaviour.
    const auto it = kIndexes.find(table);
    ASSERT_NE(it, kIndexes.end()) << table;
    EXPECT_EQ(actual, it->second) << "table " << table;
  }
}

// Delete actions decide what disappears along with a parent row, so they are part of each expected
// line: a change from SET NULL to CASCADE fails here even when the columns stay the same.
TEST_F(FreshCatalog, ForeignKeysAndTheirDeleteActions) {
  for (const auto& [table, columns] : kTables) {
    std::set<std::string> actual;
    // from, table and to are SQL keywords, hence the quotes. SQLite reports NULL for "to" when a
    // REFERENCES clause names no column, so the "(id)" in the expected lines also requires that
    // the steps name it.
    for (const auto& fk : catalog.query("SELECT \"from\", \"table\", \"to\", on_delete, on_update "
                                        "FROM pragma_foreign_key_list('" + table + "')")) {
      // The update action is the same for each key, so it is checked on the spot and kept out of
      // the strings in kForeignKeys.
      EXPECT_EQ(fk[4], "NO ACTION") << table;
      actual.insert(fk[0] + " -> " + fk[1] + "(" + fk[2] + ") ON DELETE " + fk[3]);
    }
    // Unlike kIndexes, a table without an entry here is valid and means that it has no foreign
    // keys. The find also keeps the const map from needing operator[], which it does not have.
    const auto it = kForeignKeys.find(table);
    EXPECT_EQ(actual, it == kForeignKeys.end() ? std::set<std::string>{} : it->second)
        << "table " << table;
  }
}

// The rows an empty catalogue starts with are compared whole, so a changed value or a second seed
// row fails as well as a missing one.
TEST_F(FreshCatalog, HoldsOnlyTheSeedRows) {
  EXPECT_EQ(catalog.query("SELECT id, name, sort_order, archived, color FROM lists"),
            (Rows{{"stocks", "Audio stocks", "1", "0", kNull}}));
  // The group belongs to the seeded list through the plain value 'stocks'. platform_groups has no
  // foreign key, so nothing in the database would notice if the two ids drifted apart.
  EXPECT_EQ(catalog.query("SELECT id, name, sort_order, list_id FROM platform_groups"),
            (Rows{{"default-group", "Platforms", "0", "stocks"}}));
  // With the two seeded tables left out, the other 21 of the 23 must be empty. A step that seeds
  // another table needs its own comparison above and an exception here.
  for (const auto& [table, columns] : kTables) {
    if (table == "lists" || table == "platform_groups") continue;
    EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM " + table), "0") << table;
  }
}

// Adds a small set of linked rows to a fresh catalogue. Track t1 has a row in each table that
// refers to tracks, while t2 has fewer and mostly serves to show what a delete must leave alone.
class CatalogConstraints : public FreshCatalog {
 protected:
  void SetUp() override {
    // The base must run first: it creates the tables, and the rows below use the seeded list
    // 'stocks' as the parent of two list_platforms rows.
    FreshCatalog::SetUp();
    // Parents come before children, because foreign keys are checked as each statement ends. The
    // statements run as one batch that stops at the first error, so one bad row also leaves out
    // those after it. The 'check-1' in track_attributes is accepted although no such list exists,
    // as its list_id has no foreign key.
    catalog.exec(
        "INSERT INTO tracks (id, title) VALUES ('t1', 'Dawn'), ('t2', 'Dusk');"
        "INSERT INTO platforms (id, name) VALUES ('p1', 'Pond5'), ('p2', 'Envato');"
        "INSERT INTO track_platform_status (id, track_id, platform_id, status)"
        "  VALUES ('s1', 't1', 'p1', 'uploaded'), ('s2', 't1', 'p2', 'pending'),"
        "         ('s3', 't2', 'p1', 'rejected');"
        "INSERT INTO tags (id, name) VALUES ('g1', 'piano');"
        "INSERT INTO track_tags (track_id, tag_id) VALUES ('t1', 'g1'), ('t2', 'g1');"
        "INSERT INTO track_versions (id, track_id, label) VALUES ('v1', 't1', 'Main');"
        "INSERT INTO track_title_history (id, track_id, platform_id, old_title)"
        "  VALUES ('h1', 't1', 'p1', 'Dawn on Pond5'), ('h2', 't1', NULL, 'First dawn');"
        "INSERT INTO list_platforms (list_id, platform_id) VALUES ('stocks', 'p1'), ('stocks', 'p2');"
        "INSERT INTO track_attributes (track_id, list_id, value) VALUES ('t1', 'check-1', '1');"
        "INSERT INTO releases (id, title) VALUES ('r1', 'Morning');"
        "INSERT INTO release_tracks (release_id, track_id, position) VALUES ('r1', 't1', 1), ('r1', 't2', 2);"
        "INSERT INTO track_todos (id, track_id, text, sort_order) VALUES ('d1', 't1', 'Mix', 0);"
        "INSERT INTO track_fixes (id, track_id, at_sec, text) VALUES ('f1', 't1', 12, 'Click');"
        "INSERT INTO track_feedback (id, track_id, text) VALUES ('b1', 't1', 'Nice');"
        "INSERT INTO todo_templates (id, name, sort_order) VALUES ('tp', 'Usual', 0);"
        "INSERT INTO todo_template_items (id, template_id, text, sort_order) VALUES ('ti', 'tp', 'Master', 0);");
  }
};

TEST_F(CatalogConstraints, RefusesASecondStatusRowForOneTrackAndPlatform) {
  // The id s9 is free, so the pair (t1, p1), already held by s1, is what collides. Just the start
  // of the message is matched, because SQLite adds the column names after it.
  EXPECT_NE(catalog.try_exec("INSERT INTO track_platform_status (id, track_id, platform_id)"
                             " VALUES ('s9', 't1', 'p1')")
                .find("UNIQUE constraint failed"),
            std::string::npos);
  // OR IGNORE skips the conflicting row without an error, so exec(), which expects success, can
  // run it.
  catalog.exec("INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id)"
               " VALUES ('s9', 't1', 'p1')");
  // The ignored insert gave no status and would have stored the default 'not_marked'. Reading
  // 'uploaded' shows that the first row was neither replaced nor reset.
  EXPECT_EQ(catalog.scalar("SELECT status FROM track_platform_status WHERE track_id = 't1' AND platform_id = 'p1'"),
            "uploaded");
}

TEST_F(CatalogConstraints, RefusesTagsAndPlacesThatRepeatAName) {
  // 'Piano' and 'piano' differ for the UNIQUE constraint on name, which compares exactly. The
  // refusal comes from idx_tags_name_nocase, so this fails if that index is lost even though the
  // constraint remains.
  EXPECT_NE(catalog.try_exec("INSERT INTO tags (id, name) VALUES ('g2', 'Piano')")
                .find("UNIQUE constraint failed: tags.name"),
            std::string::npos);
  catalog.exec("INSERT INTO places (id, path) VALUES ('a', '/music/one')");
  // The ids differ, so the repeated path alone causes the refusal, through the unique index
  // places_path.
  EXPECT_NE(catalog.try_exec("INSERT INTO places (id, path) VALUES ('b', '/music/one')")
                .find("UNIQUE constraint failed: places.path"),
            std::string::npos);
  // Platform names are unique with exact comparison only.
  catalog.exec("INSERT INTO platforms (id, name) VALUES ('p3', 'pond5')");
}

// Shows the two delete actions side by side: title history keeps its rows and loses the platform,
// whereas status rows and list links go with the platform.
TEST_F(CatalogConstraints, DeletingAPlatformKeepsItsFormerTitlesAsCatalogueTitles) {
  catalog.exec("DELETE FROM platforms WHERE id = 'p1'");
  // h1 pointed at p1 and now has NULL, the same form as h2, which never had a platform. Its text
  // stays as it was. ORDER BY fixes the order, since the rows are compared as a list.
  EXPECT_EQ(catalog.query("SELECT id, platform_id, old_title FROM track_title_history ORDER BY id"),
            (Rows{{"h1", kNull, "Dawn on Pond5"}, {"h2", kNull, "First dawn"}}));
  // s1 and s3 were both on p1 and are gone, though they belong to different tracks; s2, on p2,
  // stays.
  EXPECT_EQ(catalog.column("SELECT id FROM track_platform_status ORDER BY id"), (Row{"s2"}));
  EXPECT_EQ(catalog.column("SELECT platform_id FROM list_platforms"), (Row{"p2"}));
}

TEST_F(CatalogConstraints, DeletingATrackDeletesEverythingThatHangsOnIt) {
  catalog.exec("DELETE FROM tracks WHERE id = 't1'");
  // These nine are the tables whose foreign key points at tracks. A new one has to be added here
  // and given a t1 row in SetUp, because a count of 0 proves nothing for a table that had no such
  // row to begin with.
  for (const char* table : {"track_platform_status", "track_tags", "track_versions",
                            "track_title_history", "track_attributes", "release_tracks",
                            "track_todos", "track_fixes", "track_feedback"}) {
    EXPECT_EQ(catalog.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE track_id = 't1'"),
              "0")
        << table;
  }
  // Of the three status rows, s1 and s2 belonged to t1, so s3 of t2 is the one left. The tag and
  // the release stay too: a cascade removes the link rows, not what stands at their other end.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM track_platform_status"), "1");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM tags"), "1");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM releases"), "1");
}

TEST_F(CatalogConstraints, DeletingAListTagReleaseOrTemplateDeletesOnlyItsLinks) {
  // Both tracks are put on the list first, so that its deletion has something to leave behind.
  catalog.exec("UPDATE tracks SET list_id = 'stocks'");
  catalog.exec("DELETE FROM lists WHERE id = 'stocks'");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM list_platforms"), "0");
  // tracks.list_id has no foreign key, so both tracks keep the id of a list that no longer exists.
  // Code that deletes a list has to clear or move these values itself; the same holds for the
  // seeded platform group checked next.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM tracks WHERE list_id = 'stocks'"), "2");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM platform_groups WHERE list_id = 'stocks'"), "1");

  // From here each parent is deleted in turn and its link or item table must be empty: two
  // track_tags rows for g1, two release_tracks rows for r1, one item for tp.
  catalog.exec("DELETE FROM tags WHERE id = 'g1'");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM track_tags"), "0");
  catalog.exec("DELETE FROM releases WHERE id = 'r1'");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM release_tracks"), "0");
  catalog.exec("DELETE FROM todo_templates WHERE id = 'tp'");
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM todo_template_items"), "0");
  // Checked last, so it covers all four deletes: none of them may reach the tracks.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM tracks"), "2");
}

TEST_F(CatalogConstraints, RefusesRowsThatPointAtNothing) {
  // The tag g1 exists and 'nope' does not, so the track side causes the failure. SQLite's message
  // does not say which key failed, so the row must have just one bad reference. With foreign keys
  // off the insert would succeed.
  EXPECT_NE(catalog.try_exec("INSERT INTO track_tags (track_id, tag_id) VALUES ('nope', 'g1')")
                .find("FOREIGN KEY constraint failed"),
            std::string::npos);
  // Columns without a foreign key are plain values.
  catalog.exec("UPDATE tracks SET list_id = 'no-such-list', wip_stage_id = 'no-stage'");
}

}  // namespace
}  // namespace tw
