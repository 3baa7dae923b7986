/*
 * Drives the bridge against SQLite files in temporary folders and compares the JSON text, the
 * error texts and the files on disk with exact expectations. The program data folder is redirected
 * through XDG_DATA_HOME before a bridge loads anything, and the folder is declared ahead of the
 * bridge so that it outlives the open files. Tests of loading and closing build their own bridge,
 * the query tests start from a fixture with one string loaded, and the last group sends the same
 * operations through the command dispatcher.
 */
#include "lib/sql_bridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "lib/permissions.h"
#include "lib/thread_pool.h"
#include "platform/paths.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw {
namespace {

constexpr const char* kUrl = "sqlite:bridge-test.db";

// Points the program data folder at a fresh temporary folder for one test.
class DataFolder {
 public:
  // The old value is saved before the body overwrites it. The variable belongs to the whole
  // process, so two of these may be nested but must not overlap in any other way.
  DataFolder() : saved_(std::getenv("XDG_DATA_HOME")) { setenv("XDG_DATA_HOME", dir_.path().c_str(), 1); }
  // The body runs before dir_ is destroyed, so the variable is put back while the temporary folder
  // still exists.
  ~DataFolder() { setenv("XDG_DATA_HOME", saved_.c_str(), 1); }
  // Builds the path where a load puts the file, so that a test can inspect or replace it without
  // going through the bridge.
  std::filesystem::path catalogue(std::string_view name) const {
    return dir_.path() / platform::kIdentifier / name;
  }

 private:
  testing::TempDir dir_;
  std::string saved_;  // the test main always sets XDG_DATA_HOME
};

// Starts each test with kUrl loaded in an empty folder. The helpers exec and rows are for queries
// expected to succeed: they record a failure and return an empty value, so the test goes on.
// error_of is for queries expected to fail.
class SqlBridgeTest : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so this load already sees the redirected folder.
  void SetUp() override { ASSERT_TRUE(bridge.load(kUrl).ok()); }

  ExecuteResult exec(const std::string& query, const Json& values = Json::array()) {
    auto r = bridge.execute(kUrl, query, values);
    EXPECT_TRUE(r.ok()) << query << ": " << (r ? "" : r.error());
    return r ? *r : ExecuteResult{};
  }
  std::string rows(const std::string& query, const Json& values = Json::array()) {
    auto r = bridge.select_text(kUrl, query, values);
    EXPECT_TRUE(r.ok()) << query << ": " << (r ? "" : r.error());
    return r ? *r : std::string();
  }
  // A query that succeeds by mistake returns a text no expected error equals, so the comparison
  // fails and shows why.
  std::string error_of(const std::string& query, const Json& values = Json::array()) {
    auto r = bridge.execute(kUrl, query, values);
    return r ? std::string("(no error)") : r.error();
  }

  // Declared before the bridge because members are destroyed in reverse order: the bridge closes
  // its pools first, then the folder is removed.
  DataFolder folder;
  SqlBridge bridge;
};

TEST(SqlBridgeLoad, RefusesStringsThatNameNoFileInTheDataFolder) {
  DataFolder folder;
  SqlBridge bridge;
  // The cases follow the order of the checks. The first three have no colon or begin with one, so
  // they fail before the scheme is read. The next four have the right scheme but leave a name that
  // is empty, has a parent folder or is absolute. The last has a colon in a valid place and fails
  // on its scheme alone.
  struct Case {
    std::string url;
    std::string error;
  } cases[] = {
      {"korlem-tracks.db", "invalid connection url: korlem-tracks.db"},
      {"", "invalid connection url: "},
      {":x.db", "invalid connection url: :x.db"},
      {"sqlite:", "invalid connection url: sqlite:"},
      {"sqlite:../outside.db", "invalid connection url: sqlite:../outside.db"},
      {"sqlite:/tmp/outside.db", "invalid connection url: sqlite:/tmp/outside.db"},
      {"sqlite:sub/inner.db", "invalid connection url: sqlite:sub/inner.db"},
      {"postgres://host/db", "unsupported datasource: postgres://host/db"},
  };
  for (const auto& c : cases) {
    auto r = bridge.load(c.url);
    ASSERT_FALSE(r.ok()) << c.url;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(SqlBridgeLoad, CreatesTheFileInTheDataFolderWithTheWriteAheadJournal) {
  DataFolder folder;
  SqlBridge bridge;
  auto r = bridge.load(kUrl);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, kUrl);
  const auto file = folder.catalogue("bridge-test.db");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(*bridge.select_text(kUrl, "PRAGMA journal_mode", Json::array()), R"([{"journal_mode":"wal"}])");
  ASSERT_TRUE(bridge.execute(kUrl, "CREATE TABLE t(x)", Json::array()).ok());
  EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));
  // WAL is recorded in the file header (bytes 18 and 19 are 2), so it outlives the process.
  const std::string header = testing::read_file(file).substr(0, 20);
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);

  // Closing really closes the file: the last connection folds the journal in and removes it.
  ASSERT_TRUE(bridge.close(kUrl).ok());
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  // Opening the file again finds the table, so the write that went through the journal was kept in
  // the main file.
  ASSERT_TRUE(bridge.load(kUrl).ok());
  EXPECT_EQ(*bridge.select_text(kUrl, "SELECT name FROM sqlite_master", Json::array()), R"([{"name":"t"}])");
}

TEST(SqlBridgeLoad, AFolderThatCannotBeMadeFailsTheLoadWithASentence) {
  testing::TempDir dir;
  // A plain file takes the place of the data folder, so no folder can be created below it.
  testing::write_file(dir / "not-a-folder", "x");
  const std::string saved = std::getenv("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", (dir / "not-a-folder").c_str(), 1);
  SqlBridge bridge;
  auto r = bridge.load(kUrl);
  // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and the
  // later tests would inherit the broken folder.
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("could not be created"), std::string::npos) << r.error();
  // A load that failed records no pool, so the string counts as not loaded rather than as half
  // open.
  auto after = bridge.execute(kUrl, "SELECT 1", Json::array());
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), std::string("database ") + kUrl + " not loaded");
}

TEST(SqlBridgeLoad, RunsTheBoundStepsAndKeepsNoPoolWhenTheyAreRefused) {
  DataFolder folder;
  SqlBridge bridge;
  // Step 1 succeeds and step 2 fails on its second statement, after its own table was created.
  // This tests a failure in the middle of a step.
  bridge.bind_migrations(kUrl, {{1, "first", "CREATE TABLE IF NOT EXISTS a(x)"},
                                {2, "broken", "CREATE TABLE IF NOT EXISTS b(y); INSERT INTO nowhere VALUES (1)"}});
  auto refused = bridge.load(kUrl);
  ASSERT_FALSE(refused.ok());
  // Searching backwards from position 0 can match only at the start, so this checks that the error
  // begins with the step's number.
  EXPECT_EQ(refused.error().rfind("while executing migration 2: ", 0), 0u) << refused.error();
  auto after = bridge.select(kUrl, "SELECT 1", Json::array());
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), std::string("database ") + kUrl + " not loaded");

  // Binding again replaces both steps. With IF NOT EXISTS they pass whether or not the refused
  // load left a table behind.
  bridge.bind_migrations(kUrl, {{1, "first", "CREATE TABLE IF NOT EXISTS a(x)"},
                                {2, "fixed", "CREATE TABLE IF NOT EXISTS b(y)"}});
  ASSERT_TRUE(bridge.load(kUrl).ok());
  EXPECT_EQ(*bridge.select_text(kUrl, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                                Json::array()),
            R"([{"name":"_schema_steps"},{"name":"a"},{"name":"b"}])");
  // Steps are bound to one string only.
  ASSERT_TRUE(bridge.load("sqlite:other.db").ok());
  // Nothing was bound to this string, so its file holds no table at all, not even _schema_steps.
  EXPECT_EQ(*bridge.select_text("sqlite:other.db", "SELECT name FROM sqlite_master", Json::array()), "[]");
}

// A load started ahead runs the steps once; the next load answers with its outcome, a
// failure included, and the loads after that one try for themselves.
TEST(SqlBridgeLoadAhead, TheNextLoadTakesItsOutcomeAndLaterLoadsTryAgain) {
  DataFolder folder;
  const auto file = folder.catalogue("bridge-test.db");
  std::filesystem::create_directories(file.parent_path());
  {
    SqlBridge bridge;
    // The step cannot be repeated unnoticed: a second run would fail on CREATE TABLE. One row in
    // the table and one recorded step therefore show that it ran once across three loads.
    bridge.bind_migrations(kUrl, {{1, "first", "CREATE TABLE a(x); INSERT INTO a VALUES (1)"}});
    bridge.load_ahead(kUrl);
    auto r = bridge.load(kUrl);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, kUrl);
    // The outcome of the load ahead was used up by the load before, so this one goes through
    // load_now and finds the pool there.
    ASSERT_TRUE(bridge.load(kUrl).ok());
    EXPECT_EQ(*bridge.select_text(kUrl, "SELECT (SELECT COUNT(*) FROM a) AS rows_, COUNT(*) AS steps FROM _schema_steps",
                                  Json::array()),
              R"([{"rows_":1,"steps":1}])");
  }
  // The first bridge was destroyed at the end of its block, which closed its files before the
  // folder is emptied.
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  testing::write_file(file, std::string(4096, 'x'));  // not a database
  SqlBridge bridge;
  bridge.bind_migrations(kUrl, {{1, "first", "CREATE TABLE a(x)"}});
  bridge.load_ahead(kUrl);
  auto refused = bridge.load(kUrl);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("not a database"), std::string::npos) << refused.error();
  // Mended meanwhile: the load after the refused one opens the file.
  std::filesystem::remove(file);
  // The failure was handed out once and erased, so this load does its own work and creates a new
  // file.
  auto retried = bridge.load(kUrl);
  ASSERT_TRUE(retried.ok()) << retried.error();
  EXPECT_EQ(*bridge.select_text(kUrl, "SELECT 1 AS one", Json::array()), R"([{"one":1}])");
}

// A close between the load ahead and the next load ends that pool: the next load opens the
// file again instead of answering for a pool that is gone. A bridge dropped with a load
// ahead still running waits for it.
TEST(SqlBridgeLoadAhead, ACloseInBetweenMakesTheNextLoadOpenAgain) {
  DataFolder folder;
  {
    SqlBridge bridge;
    bridge.load_ahead(kUrl);
    // Closed, or "not loaded" when the load ahead has not opened it yet: the same afterwards.
    (void)bridge.close(kUrl);
    // Either order of the close and the load ahead leads here. The close has erased the stored
    // outcome, so this load runs load_now, which opens the file again or finds the pool if the
    // thread opened it after the close.
    ASSERT_TRUE(bridge.load(kUrl).ok());
    EXPECT_EQ(*bridge.select_text(kUrl, "SELECT 1 AS one", Json::array()), R"([{"one":1}])");
  }
  // Destroyed before the folder, since it was declared later. Its destructor joins the thread and
  // closes whatever pool that thread opened.
  SqlBridge dropped;
  dropped.load_ahead("sqlite:other.db");
}

TEST_F(SqlBridgeTest, EveryConnectionEnforcesForeignKeysAndWaitsFiveSecondsOnALock) {
  // Many calls at once spread over every pooled connection.
  std::vector<std::future<Result<std::string>>> answers;
  // Both settings belong to a connection, not to the file. Thirty-two calls at once over the four
  // default connections make it likely, though not certain, that each connection is asked.
  for (int i = 0; i < 32; ++i) {
    answers.push_back(std::async(std::launch::async, [this] {
      return bridge.select_text(kUrl,
                                "SELECT (SELECT * FROM pragma_foreign_keys) AS fk, "
                                "(SELECT * FROM pragma_busy_timeout) AS timeout",
                                Json::array());
    }));
  }
  for (auto& a : answers) EXPECT_EQ(*a.get(), R"([{"fk":1,"timeout":5000}])");

  exec("CREATE TABLE parent(id TEXT PRIMARY KEY)");
  exec("CREATE TABLE child(id TEXT, parent_id TEXT REFERENCES parent(id) ON DELETE CASCADE)");
  // Repeated because each call may run on another connection. One that did not enforce foreign
  // keys would delete the parent and leave the child, giving a count of 1.
  for (int i = 0; i < 8; ++i) {
    exec("INSERT INTO parent VALUES (?)", Json::array({"p"}));
    exec("INSERT INTO child VALUES (?, ?)", Json::array({"c", "p"}));
    exec("DELETE FROM parent WHERE id = ?", Json::array({"p"}));
    EXPECT_EQ(rows("SELECT count(*) AS n FROM child"), R"([{"n":0}])");
  }
}

TEST_F(SqlBridgeTest, ExecuteAnswersRowsAffectedAndTheLastInsertedRowid) {
  auto created = exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE, n INTEGER)");
  // Creating a table changes no rows, so the count has to stay 0.
  EXPECT_EQ(created.rows_affected, 0);
  auto one = exec("INSERT INTO t(name, n) VALUES (?, ?)", Json::array({"a", 1}));
  EXPECT_EQ(one.rows_affected, 1);
  EXPECT_EQ(one.last_insert_id, 1);
  // Rows 2, 3 and 4 are added by one statement: the count is 3 and the id is that of the last row.
  // The id is read in the same job as the insert, so it does not matter which connection ran it.
  auto three = exec("INSERT INTO t(name, n) VALUES ('b', 2), ('c', 3), ('d', 4)");
  EXPECT_EQ(three.rows_affected, 3);
  EXPECT_EQ(three.last_insert_id, 4);
  // The column n holds 1, 2, 3 and 4 at this point, so three rows match.
  EXPECT_EQ(exec("UPDATE t SET n = n + 1 WHERE n >= ?", Json::array({2})).rows_affected, 3);
  EXPECT_EQ(exec("DELETE FROM t WHERE name = ?", Json::array({"none"})).rows_affected, 0);
  // A statement that changes no rows answers 0, not the count of an earlier statement.
  EXPECT_EQ(exec("PRAGMA user_version = 7").rows_affected, 0);
  EXPECT_EQ(exec("CREATE INDEX t_n ON t(n)").rows_affected, 0);
}

TEST_F(SqlBridgeTest, SelectConvertsEachSqliteTypeToItsJsonForm) {
  struct Case {
    std::string expr;
    std::string json;
  } cases[] = {
      {"NULL", "null"},
      {"42", "42"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"2.5", "2.5"},
      {"-0.125", "-0.125"},
      {"1e999", "null"},  // JSON has no infinity
      {"'plain'", R"("plain")"},
      {"'é ✓ 𝄞'", R"("é ✓ 𝄞")"},
      {"'q\"b\\' || char(10, 9, 1)", R"("q\"b\\\n\t\u0001")"},
      {"CAST(x'ff41' AS TEXT)", "\"\xEF\xBF\xBD" "A\""},  // not UTF-8: replaced, never fails
      {"x'00ff10'", "[0,255,16]"},
      {"x''", "[]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows("SELECT " + c.expr + " AS v"), "[{\"v\":" + c.json + "}]") << c.expr;
  }
  // The tree form reads the same text.
  auto tree = bridge.select(kUrl, "SELECT x'0102' AS b, 'é' AS s", Json::array());
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ((*tree)[0]["b"], Json::array({1, 2}));
  EXPECT_EQ((*tree)[0]["s"], "é");
}

TEST_F(SqlBridgeTest, RowsKeepTheQuerysColumnOrderAndAliases) {
  exec("CREATE TABLE t(a, b, c)");
  exec("INSERT INTO t VALUES (1, 2, 3)");
  // The names are out of alphabetical order on purpose, so sorting the keys anywhere on the way
  // would show.
  EXPECT_EQ(rows("SELECT c, a AS zeta, b AS alpha FROM t"), R"([{"c":3,"zeta":1,"alpha":2}])");
  EXPECT_EQ(rows("SELECT * FROM t"), R"([{"a":1,"b":2,"c":3}])");
  // Two columns with one name give one key, in the first one's place, with the later value.
  EXPECT_EQ(rows("SELECT a AS x, b AS y, c AS x FROM t"), R"([{"x":3,"y":2}])");
  // Sorted keys would read a, m, z. Getting z, m, a shows that the parsed tree keeps the order as
  // well as the text does.
  auto tree = bridge.select(kUrl, "SELECT c AS z, a AS m, b AS a FROM t", Json::array());
  ASSERT_TRUE(tree.ok());
  std::vector<std::string> keys;
  for (const auto& [key, _] : (*tree)[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "m", "a"}));
}

TEST_F(SqlBridgeTest, EmptyTablesAndQueriesWithoutPlaceholders) {
  exec("CREATE TABLE t(x)");
  EXPECT_EQ(rows("SELECT * FROM t"), "[]");
  // A null in place of the array passes check_values and is read as an empty array by as_values.
  EXPECT_EQ(rows("SELECT * FROM t", nullptr), "[]");
  EXPECT_EQ(rows("SELECT 1 AS one"), R"([{"one":1}])");
  // A placeholder without a value stays NULL; values beyond the placeholders are unused.
  EXPECT_EQ(rows("SELECT ? AS a, ? AS b", Json::array({1})), R"([{"a":1,"b":null}])");
  // The second value has no placeholder to go to and is ignored without an error.
  EXPECT_EQ(rows("SELECT ? AS a", Json::array({1, 2})), R"([{"a":1}])");
}

TEST_F(SqlBridgeTest, BindsNullStringsAndNumbersAndRefusesOtherValues) {
  // The text "1" stays text and is not turned into a number. The fifth value is the largest
  // unsigned 64-bit integer, which does not fit SQLite's signed integers, so it is bound as a
  // real.
  EXPECT_EQ(rows("SELECT typeof(?) AS a, typeof(?) AS b, typeof(?) AS c, typeof(?) AS d, typeof(?) AS e, ? AS f",
                 Json::array({nullptr, "1", 1, 1.5, 18446744073709551615ull, "it's"})),
            R"([{"a":"null","b":"text","c":"integer","d":"real","e":"real","f":"it's"}])");
  // This is 2^53 + 1, which a double would round to 9007199254740992, so the test fails if the
  // value passes through floating point in either direction.
  EXPECT_EQ(rows("SELECT ? AS big", Json::array({9007199254740993LL})), R"([{"big":9007199254740993}])");

  // The errors count values from 1: in the first case the boolean is the second element and is
  // reported as value 2. The last case is a string instead of an array, which fails before any
  // element is looked at.
  struct Case {
    Json values;
    std::string error;
  } cases[] = {
      {Json::array({1, true}), "cannot bind value 2 of the query: a boolean is not null, a string or a number"},
      {Json::array({Json::array({1})}), "cannot bind value 1 of the query: an array is not null, a string or a number"},
      {Json::array({Json{{"a", 1}}}), "cannot bind value 1 of the query: an object is not null, a string or a number"},
      {Json("x"), "the values of a query must be an array"},
  };
  exec("CREATE TABLE t(a, b)");
  for (const auto& c : cases) {
    EXPECT_EQ(error_of("INSERT INTO t VALUES (?, ?)", c.values), c.error) << c.values.dump();
  }
  // The values are checked before the query is queued, so none of the refused INSERTs left a row.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM t"), R"([{"n":0}])");
}

TEST_F(SqlBridgeTest, DatabaseErrorsCarryTheExtendedCodeAndMessage) {
  exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE)");
  exec("CREATE TABLE c(t_id INTEGER REFERENCES t(id))");
  // This row is what the duplicate insert below collides with.
  exec("INSERT INTO t(name) VALUES ('a')");
  // An extended code carries the primary code in its low byte: 2067 is 8 * 256 + 19 and 787 is 3 *
  // 256 + 19, where 19 is SQLite's constraint error. Plain errors such as a missing table stay at
  // 1.
  struct Case {
    std::string query;
    std::string error;
  } cases[] = {
      {"SELECT * FROM nope", "error returned from database: (code: 1) no such table: nope"},
      {"SELEC 1", R"(error returned from database: (code: 1) near "SELEC": syntax error)"},
      {"INSERT INTO t(name) VALUES ('a')", "error returned from database: (code: 2067) UNIQUE constraint failed: t.name"},
      {"INSERT INTO c VALUES (99)", "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.query), c.error);
  auto select = bridge.select_text(kUrl, "SELECT * FROM nope", Json::array());
  ASSERT_FALSE(select.ok());
  EXPECT_EQ(select.error(), "error returned from database: (code: 1) no such table: nope");
  // A failed statement changes nothing.
  EXPECT_FALSE(bridge.execute(kUrl, "INSERT INTO t(name) VALUES ('b'), ('a')", Json::array()).ok());
  // The value 'b' came before the duplicate 'a' in the same INSERT, so its absence shows that the
  // whole statement was undone.
  EXPECT_EQ(rows("SELECT name FROM t"), R"([{"name":"a"}])");
}

TEST_F(SqlBridgeTest, CallsOnAStringThatIsNotLoadedFail) {
  const std::string expected = "database sqlite:never.db not loaded";
  auto e = bridge.execute("sqlite:never.db", "SELECT 1", Json::array());
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error(), expected);
  auto s = bridge.select("sqlite:never.db", "SELECT 1", Json::array());
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), expected);
  // Closing by name reports a string that has no pool, unlike closing everything, which is tested
  // at the end.
  auto c = bridge.close("sqlite:never.db");
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error(), expected);

  // A second pool is needed to show that a close without a string ends more than the fixture's
  // own.
  ASSERT_TRUE(bridge.load("sqlite:second.db").ok());
  ASSERT_TRUE(bridge.close().ok());  // every pool
  for (const char* url : {kUrl, "sqlite:second.db"}) {
    auto after = bridge.execute(url, "SELECT 1", Json::array());
    ASSERT_FALSE(after.ok());
    EXPECT_EQ(after.error(), std::string("database ") + url + " not loaded");
  }
  // The branch for an empty string has no lookup that could fail, so it succeeds with an empty
  // table.
  EXPECT_TRUE(bridge.close().ok());  // closing nothing is fine
}

TEST_F(SqlBridgeTest, AQueryOfSeveralStatementsRunsThemAllInOrder) {
  exec("CREATE TABLE t(x)");
  // The values are handed out across the statements: the first takes 1, the second takes 2 and 3.
  // The counts 1 and 2 add up to 3.
  auto r = exec("INSERT INTO t VALUES (?); INSERT INTO t VALUES (?), (?);", Json::array({1, 2, 3}));
  EXPECT_EQ(r.rows_affected, 3);
  // Rows of both SELECTs land in one array, each with the keys of its own statement.
  EXPECT_EQ(rows("SELECT x FROM t ORDER BY x; SELECT 9 AS y"), R"([{"x":1},{"x":2},{"x":3},{"y":9}])");
  // Blank text holds no statement, so nothing is counted and the call still succeeds.
  EXPECT_EQ(exec("  ").rows_affected, 0);
}

TEST_F(SqlBridgeTest, AQueryThatFailsInsideItsOwnTransactionLeavesNoneOfItAndNoLock) {
  exec("CREATE TABLE t(x INTEGER UNIQUE)");
  // The row 0 makes the second INSERT of the first case break the UNIQUE rule after the
  // transaction has already written 1.
  exec("INSERT INTO t VALUES (0)");
  struct Case {
    std::string query;
    std::string error;
  } cases[] = {
      // Refused while stepping (a constraint), and refused while preparing (no such table).
      {"BEGIN IMMEDIATE; INSERT INTO t VALUES (1); INSERT INTO t VALUES (0); COMMIT",
       "UNIQUE constraint failed: t.x"},
      {"BEGIN IMMEDIATE; INSERT INTO t VALUES (1); INSERT INTO missing VALUES (2); COMMIT", "no such table: missing"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(error_of(c.query).find(c.error), std::string::npos) << c.query;
    // This read may run on another connection, which would not see uncommitted rows anyway. The
    // writes below are what reveal a transaction left open.
    EXPECT_EQ(rows("SELECT x FROM t"), R"([{"x":0}])") << c.query;
  }
  // Every pooled connection writes at once: none waits on a lock a failed query kept.
  std::vector<std::future<Result<ExecuteResult>>> writes;
  // SQLite allows one writer at a time, so a transaction still open on one connection would make
  // the writes on the others time out and fail.
  for (int i = 1; i <= 8; ++i) {
    writes.push_back(std::async(std::launch::async, [this, i] {
      return bridge.execute(kUrl, "INSERT INTO t VALUES (?)", Json::array({i}));
    }));
  }
  for (auto& w : writes) EXPECT_TRUE(w.get().ok());
  // The row 0 and the values 1 to 8 make 9; the two rows of the transaction below raise that to
  // 11.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM t"), R"([{"n":9}])");
  // A query whose transaction succeeds commits all of it.
  exec("BEGIN IMMEDIATE; INSERT INTO t VALUES (20); INSERT INTO t VALUES (21); COMMIT");
  EXPECT_EQ(rows("SELECT count(*) AS n FROM t"), R"([{"n":11}])");
}

TEST_F(SqlBridgeTest, EveryQueryEndsWithAnAnswerWhateverFollowsItsLastStatement) {
  exec("CREATE TABLE t(x)");
  using namespace std::string_literals;
  // The s suffix keeps the whole literal, while a plain C string would end at the NUL. Positions
  // count from 1: "SELECT 1 AS a" has 13 characters, so the NUL after it is byte 14.
  struct Case {
    std::string query;
    std::string answer;  // the rows, or the error
  } cases[] = {
      // SQLite stops reading at a NUL: such a query is refused whole, before any of it runs.
      {"SELECT 1 AS a\0"s, "the query contains a NUL character (byte 14), which SQL text cannot hold"},
      {"INSERT INTO t VALUES (1);\0 DROP TABLE t"s,
       "the query contains a NUL character (byte 26), which SQL text cannot hold"},
      {"SELECT '\0' AS a"s, "the query contains a NUL character (byte 9), which SQL text cannot hold"},
      {"\0"s, "the query contains a NUL character (byte 1), which SQL text cannot hold"},
      // Blanks and comments after the last statement end it.
      {"SELECT 1 AS a; \n\t ", R"([{"a":1}])"},
      {"SELECT 1 AS a; -- the end", R"([{"a":1}])"},
      {"SELECT 1 AS a /* the end */", R"([{"a":1}])"},
      {"SELECT 1 AS a; /* never closed", R"([{"a":1}])"},
      {";;; SELECT 1 AS a;;;", R"([{"a":1}])"},
      {"-- only a comment", "[]"},
      {"", "[]"},
  };
  for (const auto& c : cases) {
    auto r = bridge.select_text(kUrl, c.query, Json::array());
    // One field serves both outcomes: the rows when the query succeeds, the error text when it
    // does not.
    EXPECT_EQ(r ? *r : r.error(), c.answer) << Json(c.query).dump();
  }
  // The INSERT in front of the NUL was complete and could have run, so an empty table shows that
  // the query was refused as a whole.
  EXPECT_EQ(rows("SELECT count(*) AS n FROM t"), R"([{"n":0}])");
}

TEST(SqlBridgeClose, ClosingNeverWaitsForAStatementThatWouldNotEnd) {
  DataFolder folder;
  // No grace at all: whatever runs or waits when the pool closes is interrupted at once.
  SqlBridge bridge(2, std::chrono::milliseconds(0));
  ASSERT_TRUE(bridge.load(kUrl).ok());
  // The recursion has no limit and count(*) answers only at its end, so the query never produces a
  // row and can stop only by interruption.
  const std::string endless =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS c FROM n";
  // Three endless statements for two connections: one of them is still queued at the close.
  std::vector<std::future<Result<std::string>>> answers;
  for (int i = 0; i < 3; ++i) {
    // The promise is held by a shared pointer because std::function needs a callback that can be
    // copied, and a promise can only be moved.
    auto answer = std::make_shared<std::promise<Result<std::string>>>();
    answers.push_back(answer->get_future());
    bridge.select_text_async(kUrl, endless, Json::array(),
                             [answer](Result<std::string> r) { answer->set_value(std::move(r)); });
  }
  ASSERT_TRUE(bridge.close(kUrl).ok());
  // Each call has to be answered, the queued one included: a job dropped without a reply would
  // leave get() waiting or throwing. Code 9 is SQLite's code for an interrupted statement.
  for (auto& a : answers) {
    auto r = a.get();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "error returned from database: (code: 9) interrupted");
  }
  // The file was really closed: it opens again and answers.
  ASSERT_TRUE(bridge.load(kUrl).ok());
  EXPECT_EQ(*bridge.select_text(kUrl, "SELECT 1 AS a", Json::array()), R"([{"a":1}])");
}

TEST_F(SqlBridgeTest, APreparedQuerySeesALaterSchemaChange) {
  exec("CREATE TABLE t(a)");
  exec("INSERT INTO t VALUES (1)");
  // Run several times so that more than one connection may have met the query before the table
  // changes.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rows("SELECT * FROM t"), R"([{"a":1}])");
  exec("ALTER TABLE t ADD COLUMN b DEFAULT 'x'");
  // The text of the query is the same, but the star now covers two columns. WriteRows reads the
  // column names at the first row, after SQLite has prepared the statement again, so b appears
  // with its default.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rows("SELECT * FROM t"), R"([{"a":1,"b":"x"}])");
}

TEST_F(SqlBridgeTest, ReadsRunWhileWritersTakeTurns) {
  exec("CREATE TABLE t(id INTEGER PRIMARY KEY, writer INTEGER, n INTEGER)");
  constexpr int kWriters = 4;
  constexpr int kRowsEach = 100;
  // Set by the test thread and read by the readers, so it has to be atomic. Failures are counted
  // the same way and checked once all threads have ended.
  std::atomic<bool> writing{true};
  std::atomic<int> failures{0};

  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      // Each reader compares with its own last count, so the threads share no state for this
      // check.
      std::int64_t last = 0;
      while (writing) {
        auto count = bridge.select(kUrl, "SELECT count(*) AS n FROM t", Json::array());
        if (!count.ok()) {
          ++failures;
          continue;
        }
        const auto n = (*count)[0]["n"].get<std::int64_t>();
        if (n < last) ++failures;  // committed rows never disappear
        last = n;
      }
    });
  }
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kRowsEach; ++i) {
        // The writers compete for SQLite's single write lock and are expected to wait for it, so a
        // refused insert counts as a failure.
        if (!bridge.execute(kUrl, "INSERT INTO t(writer, n) VALUES (?, ?)", Json::array({w, i})).ok()) ++failures;
      }
    });
  }
  for (auto& t : writers) t.join();
  // Cleared only after the writers have ended, so reads overlap the writes throughout, and before
  // the readers are joined, as their loops would otherwise never stop.
  writing = false;
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures, 0);
  // Four writers with 100 rows each make 400, and four distinct writer numbers show that none was
  // left out.
  EXPECT_EQ(rows("SELECT count(*) AS n, count(DISTINCT writer) AS w FROM t"),
            R"([{"n":400,"w":4}])");
}

// ---- the "sql" facility through the command layer ----

class SqlFacilityTest : public ::testing::Test {
 protected:
  // The dispatcher is declared last, so the bridge and the executor it uses exist before it and
  // outlive it. Nothing is loaded here: each test sends its own load command.
  SqlFacilityTest() : dispatcher(CommandTable(), executor, permitted) {
    dispatcher.add_facility("sql", make_sql_facility(bridge));
  }

  // Returns the answer as the raw JSON text, by default as the main window; call_tree returns it
  // parsed and calls as the side window, so both forms and both windows are exercised.
  Result<std::string> call(std::string_view name, const Json& args, std::string window = "main") {
    return testing::call_command_text(dispatcher, name, args, CommandContext{window, nullptr});
  }
  Result<Json> call_tree(std::string_view name, const Json& args) {
    return testing::call_command(dispatcher, name, args, CommandContext{"side", nullptr});
  }
  static Json q(std::string query, Json values = Json::array()) {
    return Json{{"db", kUrl}, {"query", std::move(query)}, {"values", std::move(values)}};
  }

  DataFolder folder;
  SqlBridge bridge;
  PoolExecutor executor;
  Dispatcher dispatcher;
};

TEST_F(SqlFacilityTest, AnswersLoadExecuteSelectAndClose) {
  // The answer is JSON, so the string comes back with its quotation marks.
  EXPECT_EQ(*call("plugin:sql|load", Json{{"db", kUrl}}), std::string("\"") + kUrl + "\"");
  EXPECT_EQ(*call("plugin:sql|execute", q("CREATE TABLE t(id INTEGER PRIMARY KEY, s)")), "[0,0]");
  EXPECT_EQ(*call("plugin:sql|execute", q("INSERT INTO t(s) VALUES (?)", Json::array({"a"}))), "[1,1]");
  EXPECT_EQ(*call("plugin:sql|select", q("SELECT s AS b, id AS a FROM t")), R"([{"b":"a","a":1}])");
  // The second row gets id 2, so the pair reads one row changed, last id 2.
  EXPECT_EQ(*call_tree("plugin:sql|execute", q("INSERT INTO t(s) VALUES ('b')")), Json::array({1, 2}));
  EXPECT_EQ(*call_tree("plugin:sql|select", q("SELECT count(*) AS n FROM t")), Json::parse(R"([{"n":2}])"));
  EXPECT_EQ(*call("plugin:sql|close", Json{{"db", kUrl}}), "null");
  auto after = call("plugin:sql|select", q("SELECT 1"));
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), std::string("database ") + kUrl + " not loaded");
  // Without `db` the command closes every pool, which succeeds though none is left.
  EXPECT_EQ(*call("plugin:sql|close", Json::object()), "null");
}

// `arrays` asks for each row as the values in column order: every column is kept, also
// two of the same name, and every value crosses as in the keyed form. Without it (or with
// false) the rows stay keyed objects.
TEST_F(SqlFacilityTest, SelectAnswersRowsAsArraysOnlyWhenAsked) {
  ASSERT_TRUE(call("plugin:sql|load", Json{{"db", kUrl}}).ok());
  ASSERT_TRUE(call("plugin:sql|execute", q("CREATE TABLE t(id INTEGER PRIMARY KEY, s, x)")).ok());
  ASSERT_TRUE(call("plugin:sql|execute", q("INSERT INTO t(s, x) VALUES ('é\"', 1.5), (NULL, x'00ff')")).ok());
  // The first two columns share the name a. The keyed form keeps the later value, so the id is
  // lost there, while the array form keeps all three values.
  const std::string query = "SELECT id AS a, s AS a, x FROM t ORDER BY id";
  // Takes any JSON value for the flag, so that the last case can send a string where a boolean
  // belongs.
  auto arrays = [&](Json flag) {
    Json args = q(query);
    args["arrays"] = std::move(flag);
    return args;
  };
  EXPECT_EQ(*call("plugin:sql|select", arrays(true)), R"([[1,"é\"",1.5],[2,null,[0,255]]])");
  EXPECT_EQ(*call_tree("plugin:sql|select", arrays(true)), Json::parse(R"([[1,"é\"",1.5],[2,null,[0,255]]])"));
  EXPECT_EQ(*call("plugin:sql|select", arrays(false)), R"([{"a":"é\"","x":1.5},{"a":null,"x":[0,255]}])");
  EXPECT_EQ(*call("plugin:sql|select", q(query)), R"([{"a":"é\"","x":1.5},{"a":null,"x":[0,255]}])");
  // A query without rows gives the same empty array in either form.
  Json none = arrays(true);
  none["query"] = "SELECT 1 WHERE 0";
  EXPECT_EQ(*call("plugin:sql|select", none), "[]");
  auto refused = call("plugin:sql|select", arrays("yes"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "invalid args `arrays` for command `select`: invalid type: string \"yes\", expected a boolean");
}

TEST_F(SqlFacilityTest, ReadsArgumentsWithTheCommandLayersTexts) {
  ASSERT_TRUE(call("plugin:sql|load", Json{{"db", kUrl}}).ok());
  // The first six fail while the facility reads its arguments, and each error names the argument
  // and the command. Values sent as "x" get the text of this layer, not the bridge's own "must be
  // an array", so they are refused before the bridge sees them. The last command is refused by
  // permission, whatever its arguments.
  struct Case {
    std::string name;
    Json args;
    std::string error;
  } cases[] = {
      {"plugin:sql|load", Json::object(), "invalid args `db` for command `load`: command load missing required key db"},
      {"plugin:sql|load", Json{{"db", 1}}, "invalid args `db` for command `load`: invalid type: integer `1`, expected a string"},
      {"plugin:sql|execute", Json{{"db", kUrl}, {"values", Json::array()}},
       "invalid args `query` for command `execute`: command execute missing required key query"},
      {"plugin:sql|execute", Json{{"db", kUrl}, {"query", "SELECT 1"}},
       "invalid args `values` for command `execute`: command execute missing required key values"},
      {"plugin:sql|select", Json{{"db", kUrl}, {"query", "SELECT 1"}, {"values", "x"}},
       "invalid args `values` for command `select`: invalid type: string \"x\", expected a sequence"},
      {"plugin:sql|close", Json{{"db", 5}}, "invalid args `db` for command `close`: invalid type: integer `5`, expected a string"},
      {"plugin:sql|drop", Json::object(), "Command plugin:sql|drop not allowed by ACL"},
  };
  for (const auto& c : cases) {
    auto r = call(c.name, c.args);
    ASSERT_FALSE(r.ok()) << c.name << " " << c.args.dump();
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST_F(SqlFacilityTest, OnlyTheMainAndSideWindowsReachTheFacility) {
  // The side window loads and the main window queries below: a pool belongs to the bridge, not to
  // the window that asked for it.
  ASSERT_TRUE(call("plugin:sql|load", Json{{"db", kUrl}}, "side").ok());
  auto refused = call("plugin:sql|select", q("SELECT 1 AS x"), "third");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Command plugin:sql|select not allowed by ACL");
  // The same query on the same pool succeeds here, so the refusal above came from the window's
  // name alone.
  EXPECT_EQ(*call("plugin:sql|select", q("SELECT 1 AS x"), "main"), R"([{"x":1}])");
}

}  // namespace
}  // namespace tw
