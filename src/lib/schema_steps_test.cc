// The data moves inside the schema steps, each on a catalogue stopped just before its step
// by the program's own earlier steps, filled in that older shape, then brought forward.

#include <gtest/gtest.h>

#include "lib/schema_test_support.h"

namespace tw {
namespace {

using testing::kNull;
using testing::Row;
using testing::Rows;
using testing::TestCatalog;

// GoogleTest builds a new fixture for each test, so every test has its own catalogue. The order of
// calls matters: stop_before() first, then inserts that fit the tables as they stand at that step,
// then bring_forward(), then the queries. Columns that a later step adds can't be named in the
// inserts, and columns that a later step drops can't be named in the queries.
class SchemaStepData : public ::testing::Test {
 protected:
  // A catalogue as a program that only knew the steps before `step` left it.
  void stop_before(std::int64_t step) { catalog.migrate_through(step - 1); }
  // Runs through to the newest step, not just the tested one, so the expected rows must also allow
  // for what later steps do to the same columns.
  void bring_forward() { catalog.migrate_all(); }
  TestCatalog catalog;
};

TEST_F(SchemaStepData, Step3PutsEveryPlatformIntoTheDefaultGroup) {
  stop_before(3);
  catalog.exec("INSERT INTO platforms (id, name, sort_order) VALUES ('p1', 'Pond5', 2), ('p2', 'Envato', 1)");
  bring_forward();
  // Results are compared as text, so a stored 0 reads "0". The sort orders 2 and 1 come through as
  // inserted: the platforms get a group without being renumbered.
  EXPECT_EQ(catalog.query("SELECT id, group_id, hidden, sort_order FROM platforms ORDER BY id"),
            (Rows{{"p1", "default-group", "0", "2"}, {"p2", "default-group", "0", "1"}}));
}

TEST_F(SchemaStepData, Step6FilesEveryTrackInStocksAddedWhenItWasMade) {
  stop_before(6);
  catalog.exec("INSERT INTO tracks (id, title, created_at) VALUES"
               " ('t1', 'Dawn', '2021-03-04 05:06:07'), ('t2', 'Dusk', '2022-01-01 00:00:00')");
  bring_forward();
  // added_at equals each track's own created_at, not the time of the migration. Two different
  // dates show that the value is taken row by row.
  EXPECT_EQ(catalog.query("SELECT id, list_id, added_at FROM tracks ORDER BY id"),
            (Rows{{"t1", "stocks", "2021-03-04 05:06:07"}, {"t2", "stocks", "2022-01-01 00:00:00"}}));
}

TEST_F(SchemaStepData, Step7GivesEveryGroupWithoutAListTheStocksList) {
  stop_before(7);
  catalog.exec("INSERT INTO platform_groups (id, name, sort_order) VALUES ('g2', 'Societies', 1)");
  bring_forward();
  // default-group is not inserted by this test but comes from the schema steps, so both a built-in
  // group and an added one are covered.
  EXPECT_EQ(catalog.query("SELECT id, list_id FROM platform_groups ORDER BY id"),
            (Rows{{"default-group", "stocks"}, {"g2", "stocks"}}));
}

TEST_F(SchemaStepData, Step8MovesInboxTracksToStocksAndRetiresTheInbox) {
  stop_before(8);
  // One track for each situation: in the inbox, in a user's own list, and already in stocks. The
  // last two must not move.
  catalog.exec("INSERT INTO lists (id, name, sort_order) VALUES ('mine', 'Mine', 2);"
               "INSERT INTO tracks (id, title, list_id) VALUES"
               " ('t1', 'Dawn', 'inbox'), ('t2', 'Dusk', 'mine'), ('t3', 'Noon', 'stocks')");
  bring_forward();
  EXPECT_EQ(catalog.query("SELECT id, list_id FROM tracks ORDER BY id"),
            (Rows{{"t1", "stocks"}, {"t2", "mine"}, {"t3", "stocks"}}));
  // The whole list of ids is compared, so this also shows that the inbox row is gone.
  EXPECT_EQ(catalog.column("SELECT id FROM lists ORDER BY sort_order"), (Row{"stocks", "mine"}));
}

TEST_F(SchemaStepData, Step9ShowsEachPlatformInItsGroupsList) {
  stop_before(9);
  // The platforms cover the states a group can be in: p1 is in the built-in group, p2 in a group
  // with its own list, p3 in one whose list is missing, p4 in one with no list, and p5 has no
  // group. Step 7 has already run, so g-none keeps its NULL. Only p1 and p2 may get a row, and
  // each carries its own sort_order over.
  catalog.exec(
      "INSERT INTO lists (id, name, sort_order) VALUES ('mine', 'Mine', 2);"
      "INSERT INTO platform_groups (id, name, sort_order, list_id) VALUES"
      " ('g-mine', 'Mine', 1, 'mine'), ('g-gone', 'Old', 2, 'deleted-list'), ('g-none', 'Loose', 3, NULL);"
      "INSERT INTO platforms (id, name, sort_order, group_id) VALUES"
      " ('p1', 'Pond5', 3, 'default-group'), ('p2', 'Envato', 1, 'g-mine'),"
      " ('p3', 'BMI', 4, 'g-gone'), ('p4', 'Jamendo', 5, 'g-none'), ('p5', 'Pixabay', 6, NULL)");
  bring_forward();
  // A group whose list no longer exists gives no row (it would break the foreign key).
  EXPECT_EQ(catalog.query("SELECT list_id, platform_id, sort_order FROM list_platforms ORDER BY platform_id"),
            (Rows{{"stocks", "p1", "3"}, {"mine", "p2", "1"}}));
}

TEST_F(SchemaStepData, Step10GivesEveryPlatformACode) {
  stop_before(10);
  // Pairs of platform name and expected code. In the fallback rows, "ab" shows that a name shorter
  // than three characters gives what it has, and "épique" gives "éPI" because SQLite's built-in
  // upper() changes ASCII letters only.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Yummy", "YUM"}, {"korlemmusic", "KOR"}, {"Envato", "ENV"}, {"MotionArray", "MA"},
      {"Pond5", "P5"}, {"Adobe / Music Revolution", "ADB"}, {"YouTube ContentID", "CID"},
      {"Jamendo", "JAM"}, {"Distrokid", "DK"}, {"BMI", "BMI"}, {"Pixabay", "PXB"},
      {"100audio", "100"}, {"vFine", "VF"}, {"audiocrowd", "AC"}, {"Soundcloud", "SC"},
      // Anything else, including a known name in other letter case: first three, upper case.
      {"soundcloud", "SOU"}, {"Audiojungle", "AUD"}, {"ab", "AB"}, {"épique", "éPI"},
  };
  int n = 0;
  for (const auto& [name, code] : cases) {
    // Names are pasted straight into the SQL, so a name added to the table must not contain a
    // single quote. It must also be unique, because the check below finds the row by name.
    catalog.exec("INSERT INTO platforms (id, name) VALUES ('p" + std::to_string(n++) + "', '" + name + "')");
  }
  bring_forward();
  for (const auto& [name, code] : cases) {
    EXPECT_EQ(catalog.scalar("SELECT code FROM platforms WHERE name = '" + name + "'"), code) << name;
  }
}

TEST_F(SchemaStepData, Step12StartsAYearOnlyDateOnTheFirstOfJanuary) {
  stop_before(12);
  catalog.exec("INSERT INTO tracks (id, title, year) VALUES ('t1', 'Dawn', 2019), ('t2', 'Dusk', NULL)");
  bring_forward();
  // The year stays beside the new date: 2019 gives 2019-01-01. A track without a year keeps NULL
  // in both columns instead of getting an invented date.
  EXPECT_EQ(catalog.query("SELECT id, year, catalog_date FROM tracks ORDER BY id"),
            (Rows{{"t1", "2019", "2019-01-01"}, {"t2", kNull, kNull}}));
}

TEST_F(SchemaStepData, Step13MergesTagsThatDifferOnlyInLetterCase) {
  stop_before(13);
  catalog.exec(
      "INSERT INTO tracks (id, title) VALUES ('t1', 'Dawn'), ('t2', 'Dusk'), ('t3', 'Noon');"
      // Three spellings of one tag; the lower-case one survives although its id is largest.
      "INSERT INTO tags (id, name) VALUES ('a', 'Piano'), ('b', 'PIANO'), ('z', 'piano');"
      // No lower-case spelling: the smallest id survives, lower-cased.
      "INSERT INTO tags (id, name) VALUES ('r2', 'Rock'), ('r1', 'ROCK');"
      "INSERT INTO tags (id, name) VALUES ('s', 'Strings');"
      "INSERT INTO track_tags (track_id, tag_id) VALUES"
      " ('t1', 'a'), ('t1', 'z'), ('t2', 'b'), ('t3', 'a'), ('t3', 'b'), ('t3', 'z'),"
      " ('t1', 'r2'), ('t2', 'r1'), ('t2', 'r2'), ('t3', 's')");
  bring_forward();
  // Tag s has no rival spelling and is lower-cased all the same, so after this step the stored
  // names are in one letter case.
  EXPECT_EQ(catalog.query("SELECT id, name FROM tags ORDER BY id"),
            (Rows{{"r1", "rock"}, {"s", "strings"}, {"z", "piano"}}));
  // Links move to the surviving tag and repeats fold together: t1's a and z become one z, t2's r2
  // and r1 become one r1, and t3's a, b and z become one z. The ten links inserted above end as
  // six.
  EXPECT_EQ(catalog.query("SELECT track_id, tag_id FROM track_tags ORDER BY track_id, tag_id"),
            (Rows{{"t1", "r1"}, {"t1", "z"}, {"t2", "r1"}, {"t2", "z"}, {"t3", "s"}, {"t3", "z"}}));
  // try_exec() returns the error text, so a non-empty result means the insert was refused. "Rock"
  // clashes with the stored "rock", which keeps merged spellings from coming back.
  EXPECT_NE(catalog.try_exec("INSERT INTO tags (id, name) VALUES ('x', 'Rock')"), "");
}

TEST_F(SchemaStepData, Step14MovesTypedDurationsIntoTheTrack) {
  stop_before(14);
  catalog.exec(
      "INSERT INTO tracks (id, title) VALUES ('t1', 'Dawn'), ('t2', 'Dusk'), ('t3', 'Noon'), ('t4', 'Dim');"
      // t1: typed rows (no file) in mixed order, blanks and commas as separators, an empty
      // duration, and one scanned row whose duration counts too.
      "INSERT INTO track_versions (id, track_id, label, duration, sort_order, file) VALUES"
      " ('v1', 't1', 'Short', '0:30', 2, NULL),"
      " ('v2', 't1', 'Main', '2:31 1:02', 1, ''),"
      " ('v3', 't1', 'Loop', '', 3, NULL),"
      " ('v4', 't1', 'Alt', '1:15,  0:15 ', 4, 'alt.wav'),"
      " ('v5', 't1', 'Edit', '0:59', 0, NULL),"
      // t2: only scanned rows: untouched here (step 15 deals with it).
      " ('v6', 't2', 'Main', '3:00', 0, 'dusk.wav'),"
      // t3: a typed row without any duration.
      " ('v7', 't3', 'Main', NULL, 0, NULL)");
  // Stops right after step 14, because step 15 also writes durations and would blur which step did
  // what.
  catalog.migrate_through(14);
  // t1 is read in sort_order: v5 gives 0:59, v2 gives 2:31 and 1:02, v1 gives 0:30, v3 nothing, v4
  // gives 1:15 and 0:15. They are joined with a comma and a blank, whatever separators were typed.
  // A track with nothing to collect stays NULL, not an empty text.
  EXPECT_EQ(catalog.query("SELECT id, durations, folder_path FROM tracks ORDER BY id"),
            (Rows{{"t1", "0:59, 2:31, 1:02, 0:30, 1:15, 0:15", kNull},
                  {"t2", kNull, kNull},
                  {"t3", kNull, kNull},
                  {"t4", kNull, kNull}}));
  // Typed rows are deleted once read. v2 goes because an empty file name counts as no file, and v7
  // goes although it had no duration to hand over.
  EXPECT_EQ(catalog.column("SELECT id FROM track_versions ORDER BY id"), (Row{"v4", "v6"}));
  bring_forward();
  // Step 15 now fills t2 from its scanned row. t1 already has durations, so those of v4 are not
  // added a second time.
  EXPECT_EQ(catalog.column("SELECT durations FROM tracks ORDER BY id"),
            (Row{"0:59, 2:31, 1:02, 0:30, 1:15, 0:15", "3:00", kNull, kNull}));
}

TEST_F(SchemaStepData, Step15FillsMissingDurationsFromScannedVersions) {
  stop_before(15);
  // t1 has NULL durations and t2 only blanks, and both count as missing. t3 has a value of its
  // own, and t4 has a scanned version that knows no duration.
  catalog.exec(
      "INSERT INTO tracks (id, title, durations) VALUES"
      " ('t1', 'Dawn', NULL), ('t2', 'Dusk', '  '), ('t3', 'Noon', '9:99'), ('t4', 'Dim', NULL);"
      "INSERT INTO track_versions (id, track_id, duration, sort_order, file) VALUES"
      " ('v1', 't1', '3:00', 1, 'a.wav'), ('v2', 't1', '2:00', 0, 'b.wav'), ('v3', 't1', '', 2, 'c.wav'),"
      " ('v4', 't2', '1:00', 0, 'd.wav'),"
      " ('v5', 't3', '4:00', 0, 'e.wav'),"
      " ('v6', 't4', NULL, 0, 'f.wav')");
  bring_forward();
  // t1 follows sort_order, so 2:00 from v2 comes before 3:00 from v1, and the empty v3 leaves no
  // stray separator. t3 keeps "9:99": existing text is neither checked nor replaced.
  EXPECT_EQ(catalog.query("SELECT id, durations FROM tracks ORDER BY id"),
            (Rows{{"t1", "2:00, 3:00"}, {"t2", "1:00"}, {"t3", "9:99"}, {"t4", kNull}}));
}

TEST_F(SchemaStepData, Step19TurnsCatalogueNumbersIntoTextLabels) {
  stop_before(19);
  catalog.exec(
      "INSERT INTO tracks (id, title, catalog_number) VALUES ('t1', 'Dawn', 42), ('t2', 'Dusk', NULL);"
      "INSERT INTO platforms (id, name) VALUES ('p1', 'Pond5');"
      "INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('s1', 't1', 'p1', 'uploaded')");
  bring_forward();
  // The query hands back text either way, so 42 would look the same as an integer; typeof() is
  // what shows the stored type. A missing number must stay NULL and not become an empty label.
  EXPECT_EQ(catalog.query("SELECT id, catalog_no, typeof(catalog_no) FROM tracks ORDER BY id"),
            (Rows{{"t1", "42", "text"}, {"t2", kNull, "null"}}));
  // Looks the old column up in the table's description, since naming it in a SELECT would be an
  // error once it is gone.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM pragma_table_info('tracks') WHERE name = 'catalog_number'"),
            "0");
  // Rebuilding the table keeps the rows that hang on the tracks.
  EXPECT_EQ(catalog.query("SELECT track_id, status FROM track_platform_status"), (Rows{{"t1", "uploaded"}}));
}

TEST_F(SchemaStepData, Step21MakesReleasesFromSharedUpcs) {
  stop_before(21);
  // Blanks around a UPC don't count, so t1, t2 and t3 share one. t4 stands alone, and the blank t5
  // and the NULL t6 must give no release.
  catalog.exec(
      "INSERT INTO tracks (id, title, upc) VALUES"
      " ('t1', 'Charlie', '0123456789'), ('t2', 'Alpha', '  0123456789 '), ('t3', 'Bravo', '0123456789'),"
      " ('t4', 'Solo', '555'), ('t5', 'Plain', '   '), ('t6', 'None', NULL)");
  bring_forward();
  // Several tracks make an album, titled after the first of them by title, and one track makes a
  // single. The id is checked by shape: 32 characters, and the negated GLOB finds none outside 0-9
  // and a-f.
  EXPECT_EQ(catalog.query("SELECT title, kind, upc, kind_manual, length(id), NOT id GLOB '*[^0-9a-f]*'"
                          " FROM releases ORDER BY upc"),
            (Rows{{"Alpha", "album", "0123456789", "0", "32", "1"}, {"Solo", "single", "555", "0", "32", "1"}}));
  // Positions start at 1 and follow the title, not the order of insertion: Alpha (t2), Bravo (t3),
  // Charlie (t1).
  EXPECT_EQ(catalog.query("SELECT r.upc, rt.track_id, rt.position, rt.isrc FROM release_tracks rt"
                          " JOIN releases r ON r.id = rt.release_id ORDER BY r.upc, rt.position"),
            (Rows{{"0123456789", "t2", "1", kNull},
                  {"0123456789", "t3", "2", kNull},
                  {"0123456789", "t1", "3", kNull},
                  {"555", "t4", "1", kNull}}));
  // The release holds the UPC from now on, so the tracks' column is emptied, even for t5, whose
  // blanks led to no release.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM tracks WHERE upc IS NOT NULL"), "0");
}

TEST_F(SchemaStepData, Step21OrdersTracksOfEqualTitleById) {
  stop_before(21);
  // 'b' goes in first, so numbering by order of insertion would give the wrong positions.
  catalog.exec("INSERT INTO tracks (id, title, upc) VALUES ('b', 'Same', '9'), ('a', 'Same', '9')");
  bring_forward();
  EXPECT_EQ(catalog.query("SELECT track_id, position FROM release_tracks ORDER BY position"),
            (Rows{{"a", "1"}, {"b", "2"}}));
}

TEST_F(SchemaStepData, Step25KeepsOnePlacePerFolder) {
  stop_before(25);
  // backup_of holds the id of another place. Three rows share /music/a, and the other rows point
  // at the one that stays, at one that goes, and at an id that was never there.
  catalog.exec(
      "INSERT INTO places (id, path, backup_of) VALUES"
      " ('first', '/music/a', NULL), ('second', '/music/a', NULL), ('b', '/music/b', 'second'),"
      " ('c', '/music/c', 'first'), ('d', '/music/d', 'never-was'), ('third', '/music/a', 'c')");
  bring_forward();
  // 'first' stays; 'second' and 'third' go. b pointed at 'second' and ends with NULL: it is not
  // redirected to 'first', although that is the same folder. c keeps its link, and d loses one
  // that led nowhere.
  EXPECT_EQ(catalog.query("SELECT id, path, backup_of FROM places ORDER BY rowid"),
            (Rows{{"first", "/music/a", kNull},
                  {"b", "/music/b", kNull},
                  {"c", "/music/c", "first"},
                  {"d", "/music/d", kNull}}));
}

TEST_F(SchemaStepData, Step28MovesStageColoursToTheHueWheel) {
  stop_before(28);
  // Pairs of old and new colour. Old and new numbers overlap, so the move has to happen in one
  // pass: changing 2 to 6 and afterwards 6 to 1 would leave an old 2 at 1. Values 9 and 12 stay as
  // they are, which means that 1 and 9 both end at 9, and 7 and 12 both at 12.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 9}, {2, 6}, {3, 3}, {4, 5}, {5, 10},
                                                  {6, 1}, {7, 12}, {8, 2}, {9, 9}, {12, 12}};
  for (const auto& [from, to] : cases) {
    // The old colour goes into the id because two old colours can end as the same new one; the
    // check below could not tell such rows apart by colour.
    catalog.exec("INSERT INTO wip_stages (id, name, color, sort_order) VALUES ('s" + std::to_string(from) +
                 "', 'Stage', " + std::to_string(from) + ", 0)");
  }
  bring_forward();
  for (const auto& [from, to] : cases) {
    EXPECT_EQ(catalog.scalar("SELECT color FROM wip_stages WHERE id = 's" + std::to_string(from) + "'"),
              std::to_string(to))
        << "from " << from;
  }
}

TEST_F(SchemaStepData, Step29MovesFeedbackIntoTheNotes) {
  stop_before(29);
  // char(10) is a line feed, char(13) a carriage return and char(9) a tab. char(13, 10) is a
  // single line break and must give one blank, not two.
  catalog.exec(
      "INSERT INTO tracks (id, title, notes) VALUES"
      " ('t1', 'Dawn', 'Needs a master' || char(10) || char(10) || '  ' || char(13, 10) || char(9)),"
      " ('t2', 'Dusk', NULL),"
      " ('t3', 'Noon', ' ' || char(10) || char(9)),"
      " ('t4', 'Dim', 'Keep me'),"
      " ('t5', 'Dark', 'Alone');"
      // t1: the case from the notes: an author and a two-line text.
      "INSERT INTO track_feedback (id, track_id, author, text, created_at) VALUES"
      " ('f1', 't1', 'Anna', 'Too loud' || char(10) || 'in the intro', '2024-01-01 10:00:00');"
      // t2: ordered by time then row; blank authors give no prefix; every kind of line break
      // becomes a blank; blank texts are skipped.
      "INSERT INTO track_feedback (id, track_id, author, text, created_at) VALUES"
      " ('f4', 't2', '', 'third' || char(13) || 'part', '2024-03-01 00:00:00'),"
      " ('f2', 't2', ' Bo' || char(13, 10) || 'B ' || char(9), char(9) || ' fix ' || char(13, 10) || 'it  ', '2024-02-01 00:00:00'),"
      " ('f3', 't2', char(9) || ' ', 'second', '2024-02-01 00:00:00'),"
      " ('f5', 't2', 'Cy', ' ' || char(13, 10) || char(9), '2024-01-01 00:00:00');"
      "INSERT INTO track_feedback (id, track_id, author, text) VALUES"
      " ('f6', 't3', 'Di', 'Nice'),"
      " ('f7', 't4', 'Ed', '  ' || char(10))");
  bring_forward();
  // For t1, the blank end of the notes is cut before one empty line and the feedback are added.
  // For t2, f2 and f3 share a time and keep their row order, while f4 comes last although it was
  // inserted first. "fix  it" has two blanks, one typed and one from the line break. t3's notes
  // were only white space, so no empty line comes before the feedback.
  EXPECT_EQ(catalog.query("SELECT id, notes FROM tracks ORDER BY id"),
            (Rows{{"t1", "Needs a master\n\nAnna: Too loud in the intro"},
                  {"t2", "Bo B: fix  it\nsecond\nthird part"},
                  {"t3", "Di: Nice"},
                  {"t4", "Keep me"},
                  {"t5", "Alone"}}));
  // Rows whose text was blank and added nothing, f5 and f7, are removed too.
  EXPECT_EQ(catalog.scalar("SELECT COUNT(*) FROM track_feedback"), "0");
}

// A catalogue of a program that knew only the first 18 steps: everything it holds comes
// through steps 19 to 29.
TEST_F(SchemaStepData, CatalogueStoppedAtStep18KeepsItsData) {
  stop_before(19);
  // Parent rows go in before the rows that refer to them, so the inserts also work with foreign
  // keys enforced. catalog_number and upc are filled because later steps move both elsewhere.
  catalog.exec(
      "INSERT INTO lists (id, name, sort_order, archived, color) VALUES ('mine', 'Mine', 2, 1, '#aa0000');"
      "INSERT INTO tracks (id, title, catalog_number, year, catalog_date, upc, notes, list_id, durations) VALUES"
      " ('t1', 'Dawn', 101, 2020, '2020-05-06', ' 777 ', 'Mastered', 'stocks', '2:00'),"
      " ('t2', 'Dusk', 102, NULL, NULL, '777', NULL, 'mine', NULL),"
      " ('t3', 'Noon', NULL, NULL, NULL, NULL, NULL, 'stocks', NULL);"
      "INSERT INTO platforms (id, name, code, group_id) VALUES ('p1', 'Pond5', 'P5', 'default-group');"
      "INSERT INTO list_platforms (list_id, platform_id, sort_order) VALUES ('stocks', 'p1', 0);"
      "INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform)"
      " VALUES ('s1', 't1', 'p1', 'uploaded', 'Dawn (P5)');"
      "INSERT INTO tags (id, name) VALUES ('g1', 'calm');"
      "INSERT INTO track_tags (track_id, tag_id) VALUES ('t2', 'g1');"
      "INSERT INTO track_versions (id, track_id, label, duration, file) VALUES ('v1', 't1', 'Main', '2:00', 'dawn.wav');"
      "INSERT INTO track_attributes (track_id, list_id, value) VALUES ('t1', 'mood-x', 'warm');"
      "INSERT INTO app_state (key, value) VALUES ('kt.columns', '[\"title\"]')");
  bring_forward();

  // catalog_no takes over the old number as text, and upc is empty because the releases hold it
  // now. The test never sets stage, project_file_manual or touched_at, so those show the defaults
  // for existing tracks.
  EXPECT_EQ(catalog.query("SELECT id, catalog_no, year, catalog_date, upc, notes, list_id, durations,"
                          " stage, project_file_manual, touched_at FROM tracks ORDER BY id"),
            (Rows{{"t1", "101", "2020", "2020-05-06", kNull, "Mastered", "stocks", "2:00", "catalog", "0", kNull},
                  {"t2", "102", kNull, kNull, kNull, kNull, "mine", kNull, "catalog", "0", kNull},
                  {"t3", kNull, kNull, kNull, kNull, kNull, "stocks", kNull, "catalog", "0", kNull}}));
  // ' 777 ' and '777' are one UPC after trimming, so t1 and t2 form one album. Dawn sorts before
  // Dusk and gives the title and position 1; t3 has no UPC and is in no release.
  EXPECT_EQ(catalog.query("SELECT r.title, r.kind, r.upc, rt.track_id, rt.position FROM releases r"
                          " JOIN release_tracks rt ON rt.release_id = r.id ORDER BY rt.position"),
            (Rows{{"Dawn", "album", "777", "t1", "1"}, {"Dawn", "album", "777", "t2", "2"}}));
  // The stocks row is made by the schema steps. 'mine' keeps its archived flag and colour.
  EXPECT_EQ(catalog.query("SELECT id, name, sort_order, archived, color FROM lists ORDER BY sort_order"),
            (Rows{{"stocks", "Audio stocks", "1", "0", kNull}, {"mine", "Mine", "2", "1", "#aa0000"}}));
  EXPECT_EQ(catalog.query("SELECT track_id, platform_id, status, name_on_platform FROM track_platform_status"),
            (Rows{{"t1", "p1", "uploaded", "Dawn (P5)"}}));
  EXPECT_EQ(catalog.query("SELECT track_id, tag_id FROM track_tags"), (Rows{{"t2", "g1"}}));
  // The insert gives no kind, so an existing version must come out as "version" and not marked as
  // set by hand.
  EXPECT_EQ(catalog.query("SELECT id, kind, kind_manual FROM track_versions"), (Rows{{"v1", "version", "0"}}));
  // 'mood-x' is no row of lists, yet the foreign key check at the end finds nothing, so list_id
  // here is not tied to that table.
  EXPECT_EQ(catalog.query("SELECT track_id, list_id, value FROM track_attributes"),
            (Rows{{"t1", "mood-x", "warm"}}));
  EXPECT_EQ(catalog.query("SELECT key, value FROM app_state"), (Rows{{"kt.columns", "[\"title\"]"}}));
  EXPECT_EQ(catalog.query("SELECT list_id, platform_id FROM list_platforms"), (Rows{{"stocks", "p1"}}));
  // Steps 19 to 29 make eleven. The query has no upper bound, so adding a step means raising this
  // number.
  EXPECT_EQ(catalog.column("SELECT version FROM _schema_steps WHERE version >= 19 ORDER BY version").size(),
            11u);
  EXPECT_EQ(catalog.query("PRAGMA foreign_key_check"), Rows{});
}

}  // namespace
}  // namespace tw
