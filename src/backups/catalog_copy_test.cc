/*
 * Tests the snapshot functions on real SQLite files, both at rest and while another connection
 * writes or checkpoints. A test builds a catalogue in a temporary folder, calls copy_catalog,
 * export_catalog or stage_catalog, and judges the result through read_catalog, which opens a
 * scratch copy so that looking doesn't alter the evidence. Wholeness rests on the tally that
 * changes in the same transaction as the tracks. The snapshot hook is shared by the process, so a
 * test that sets it has to clear it again.
 */
#include "backups/catalog_copy.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "backups/backup_fixture.h"
#include "backups/copies.h"
#include "backups/files.h"
#include "testing/testing.h"

namespace tw::backups {
namespace {

using testing::add_titles;
using testing::make_catalog;
using testing::read_catalog;
using testing::Writer;
using tw::testing::read_file;
using tw::testing::TempDir;
using tw::testing::write_file;

// An integrity check can pass on a copy that holds half of a change, but the tally is raised in
// the same transaction as its track, so three titles must come with a tally of 3. The default of
// -1 matches no size, so a state that was never read fails too.
void expect_whole(const testing::CatalogState& state, const std::string& label) {
  EXPECT_EQ(state.integrity, "ok") << label;
  EXPECT_EQ(state.tally, static_cast<long long>(state.titles.size())) << label;
}

TEST(CatalogCopy, CopiesTakenWhileAnotherConnectionWritesAreWhole) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"first"});
  // Declared outside the writer's block because it is checked once more after the writer is gone.
  std::size_t last_count = 0;
  {
    Writer writer(catalog);
    for (int i = 0; i < 60; ++i) {
      const auto copy = dir / ("copy-" + std::to_string(i) + ".db");
      ASSERT_TRUE(copy_catalog(catalog, copy));
      const auto state = read_catalog(copy);
      expect_whole(state, copy.filename().string());
      // Equal counts are fine, as the writer may not have committed between two copies; a smaller
      // count would mean a later copy showed an earlier state.
      EXPECT_GE(state.titles.size(), last_count);  // copies follow the catalogue forward
      last_count = state.titles.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // Without this the test could pass on an idle catalogue and prove nothing about copying beside
    // a writer.
    EXPECT_GT(writer.changes(), 20);
    EXPECT_EQ(writer.failure(), "");
  }
  // The catalogue starts with one title, so more than one shows that the writer's tracks reached a
  // copy.
  EXPECT_GT(last_count, 1u);
}

TEST(CatalogCopy, WritesAndCheckpointsDuringTheCopyDoNotReachIt) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"a"});
  // Rows of several pages each, left in the journal.
  add_titles(catalog, {std::string(6000, 'b'), std::string(6000, 'c')});
  ASSERT_GT(std::filesystem::file_size(with_suffix(catalog, "-wal")), 0u);

  int done = 0;
  // Runs after copy_catalog has fixed its view with a read transaction and before the first page
  // is copied, the moment at which foreign changes could do harm.
  set_snapshot_hook_for_testing([&] {
    sqlite3* other = nullptr;
    sqlite3_open(catalog.c_str(), &other);
    // Fold the journal in (growing the catalogue file), then write more and fold again:
    // none of it may show in the copy, and the copy's header must match its length.
    for (int i = 0; i < 2; ++i) {
      // A passive checkpoint folds in what it can without waiting for readers, so the copy's open
      // transaction can't block it.
      if (sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) ++done;
      if (sqlite3_exec(other, ("BEGIN IMMEDIATE; INSERT INTO tracks (title) VALUES ('d" + std::to_string(i) +
                               "' || zeroblob(20000)); UPDATE tally SET n = n + 1; COMMIT;").c_str(),
                       nullptr, nullptr, nullptr) == SQLITE_OK) {
        ++done;
      }
    }
    sqlite3_close(other);
  });
  const auto copy = dir / "copy.db";
  const Status copied = copy_catalog(catalog, copy);
  // Cleared before the assertion below, which may leave the test: the hook refers to locals that
  // would be gone when a later test took a snapshot.
  set_snapshot_hook_for_testing(nullptr);
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(done, 4);  // the copy only read: folding in and writing went on beside it

  EXPECT_FALSE(std::filesystem::exists(with_suffix(copy, "-wal")));
  EXPECT_EQ(check_catalog_file(copy), std::nullopt);
  const auto state = read_catalog(copy);
  expect_whole(state, "copy");
  EXPECT_EQ(state.titles, (std::vector<std::string>{"a", std::string(6000, 'b'), std::string(6000, 'c')}));
  const auto live = read_catalog(catalog);
  expect_whole(live, "catalogue");
  // Three titles from before the copy and two from the hook; the copy above holds just the first
  // three.
  EXPECT_EQ(live.titles.size(), 5u);
}

TEST(CatalogCopy, ExportsTakenWhileAnotherConnectionWritesAreWholeSingleFiles) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"first"});
  // Declared after the folder, so it is destroyed first and its thread doesn't outlive the files
  // it writes.
  Writer writer(catalog);
  for (int i = 0; i < 15; ++i) {
    const auto exported = dir / ("export-" + std::to_string(i) + ".db");
    ASSERT_TRUE(export_catalog(catalog, exported));
    EXPECT_FALSE(std::filesystem::exists(with_suffix(exported, "-wal")));
    expect_whole(read_catalog(exported), exported.filename().string());
  }
  EXPECT_EQ(writer.failure(), "");
}

TEST(CatalogCopy, ACopyIsOneFileWithTheJournalsChangesAndLeavesTheCatalogueAsItWas) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"one", "two", "three"});
  const auto journal = with_suffix(catalog, "-wal");
  // With an empty journal the byte comparisons below couldn't show that nothing was folded in.
  ASSERT_GT(std::filesystem::file_size(journal), 0u);
  const std::string catalog_bytes = read_file(catalog);
  const std::string journal_bytes = read_file(journal);

  const auto copy = dir / "copy.db";
  ASSERT_TRUE(copy_catalog(catalog, copy));
  EXPECT_FALSE(std::filesystem::exists(with_suffix(copy, "-wal")));
  EXPECT_EQ(read_catalog(copy).titles, (std::vector<std::string>{"one", "two", "three"}));
  // Taking the copy folded nothing in.
  EXPECT_EQ(read_file(catalog), catalog_bytes);
  EXPECT_EQ(read_file(journal), journal_bytes);
  // Nothing but the copy was left in its folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // Directory order is unspecified, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy.db", "korlem-tracks.db", "korlem-tracks.db-shm", "korlem-tracks.db-wal"}));
}

TEST(CatalogCopy, AnEmptyJournalLeavesNoJournalCopyAndRemovesAStaleOne) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"one"});
  sqlite3* db = nullptr;
  sqlite3_open(catalog.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // SQLite may delete the journal on the last close or leave it empty; both count as an empty
  // journal here.
  ASSERT_FALSE(std::filesystem::exists(with_suffix(catalog, "-wal")) &&
               std::filesystem::file_size(with_suffix(catalog, "-wal")) > 0);

  const auto copy = dir / "copy.db";
  write_file(with_suffix(copy, "-wal"), "a journal of an earlier copy with the same name");
  ASSERT_TRUE(copy_catalog(catalog, copy));
  EXPECT_FALSE(std::filesystem::exists(with_suffix(copy, "-wal")));
  EXPECT_EQ(read_catalog(copy).titles, std::vector<std::string>{"one"});
}

TEST(CatalogCopy, AFileSQLiteCannotReadIsCopiedAsItIs) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  // The length of 16 keeps the magic's closing null byte. What follows is no valid header, so
  // SQLite rejects the file and the byte-for-byte fallback runs.
  const std::string bytes = std::string("SQLite format 3\0", 16) + std::string(8192, '\x7f');
  write_file(catalog, bytes);
  write_file(with_suffix(catalog, "-wal"), "journal bytes");
  ASSERT_TRUE(copy_catalog(catalog, dir / "copy.db"));
  EXPECT_EQ(read_file(dir / "copy.db"), bytes);
  EXPECT_EQ(read_file(dir / "copy.db-wal"), "journal bytes");
  ASSERT_TRUE(export_catalog(catalog, dir / "export.db"));
  EXPECT_EQ(read_file(dir / "export.db"), bytes);
}

TEST(CatalogCopy, FailuresLeaveNothingUnderTheCopysName) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"one"});
  EXPECT_FALSE(copy_catalog(catalog, dir / "missing-folder" / "copy.db"));
  EXPECT_FALSE(export_catalog(catalog, dir / "missing-folder" / "export.db"));
  // The source is opened without SQLite's create flag, so a missing file is an error instead of a
  // new empty database.
  EXPECT_FALSE(copy_catalog(dir / "nothing.db", dir / "copy.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "copy.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing.db"));  // never created by trying
}

TEST(CatalogCopy, StagingChecksTheWholeFileAndFoldsItsJournalIn) {
  TempDir dir;
  const auto source = dir / "source.db";
  make_catalog(source, {"kept", std::string(9000, 'j')});  // both in the journal
  ASSERT_TRUE(stage_catalog(source, dir / "staged.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "staged.db-wal"));
  EXPECT_FALSE(std::filesystem::exists(dir / "staged.db-shm"));
  EXPECT_EQ(read_catalog(dir / "staged.db").titles, (std::vector<std::string>{"kept", std::string(9000, 'j')}));

  // A file whose header is fine but whose pages are not: the integrity check refuses it
  // and nothing is staged.
  const auto damaged = dir / "damaged.db";
  make_catalog(damaged, {std::string(20000, 'x')});
  sqlite3* db = nullptr;
  sqlite3_open(damaged.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = read_file(damaged);
  // Page index 2 must exist in full before it can be overwritten: 3 pages of 4096 bytes are 12288.
  ASSERT_GT(bytes.size(), 4096u * 3);
  // Overwrites bytes 8292 to 12287, inside the third page; the header in the first page stays
  // good, so the file still opens and the integrity check has to find the damage.
  for (std::size_t i = 4096 * 2 + 100; i < 4096 * 3; ++i) bytes[i] = '\x5a';
  write_file(damaged, bytes);
  (void)remove_file(with_suffix(damaged, "-wal"));
  (void)remove_file(with_suffix(damaged, "-shm"));
  const Status refused = stage_catalog(damaged, dir / "refused.db");
  EXPECT_FALSE(refused);
  EXPECT_FALSE(std::filesystem::exists(dir / "refused.db"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

}  // namespace
}  // namespace tw::backups
