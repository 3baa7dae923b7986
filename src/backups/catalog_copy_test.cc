#include "backups/catalog_copy.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "backups/backup_fixture.h"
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

void expect_whole(const testing::CatalogState& state, const std::string& label) {
  EXPECT_EQ(state.integrity, "ok") << label;
  EXPECT_EQ(state.tally, static_cast<long long>(state.titles.size())) << label;
}

TEST(CatalogCopy, CopiesTakenWhileAnotherConnectionWritesAreWhole) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"first"});
  std::size_t last_count = 0;
  {
    Writer writer(catalog);
    for (int i = 0; i < 60; ++i) {
      const auto copy = dir / ("copy-" + std::to_string(i) + ".db");
      ASSERT_TRUE(copy_catalog(catalog, copy));
      const auto state = read_catalog(copy);
      expect_whole(state, copy.filename().string());
      EXPECT_GE(state.titles.size(), last_count);  // copies follow the catalogue forward
      last_count = state.titles.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GT(writer.changes(), 20);
    EXPECT_EQ(writer.failure(), "");
  }
  EXPECT_GT(last_count, 1u);
}

TEST(CatalogCopy, AWriteAndCheckpointBetweenTheTwoFilesCannotTearTheCopy) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"a"});
  // Rows of several pages each, left in the journal.
  add_titles(catalog, {std::string(6000, 'b'), std::string(6000, 'c')});
  ASSERT_GT(std::filesystem::file_size(with_suffix(catalog, "-wal")), 0u);

  int refused = 0;
  set_between_files_hook_for_testing([&] {
    sqlite3* other = nullptr;
    sqlite3_open(catalog.c_str(), &other);
    // Reading goes on beside the copy (and makes this connection take up the journal).
    if (sqlite3_exec(other, "SELECT count(*) FROM tracks", nullptr, nullptr, nullptr) != SQLITE_OK) ++refused;
    // Fold the whole journal in and start it afresh, then write: an unguarded copy would
    // pair the old catalogue file with a journal that holds only this last write.
    if (sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
      ++refused;
    }
    if (sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO tracks (title) VALUES ('d'); UPDATE tally SET n = n + 1; COMMIT;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      ++refused;
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
  });
  const auto copy = dir / "copy.db";
  const Status copied = copy_catalog(catalog, copy);
  set_between_files_hook_for_testing(nullptr);
  ASSERT_TRUE(copied) << copied.error();

  const auto state = read_catalog(copy);
  expect_whole(state, "copy");
  EXPECT_EQ(state.titles, (std::vector<std::string>{"a", std::string(6000, 'b'), std::string(6000, 'c')}));
  EXPECT_EQ(refused, 2);  // the copy held the catalogue still: no fold-in, no write
  expect_whole(read_catalog(catalog), "catalogue");
}

TEST(CatalogCopy, ExportsTakenWhileAnotherConnectionWritesAreWholeSingleFiles) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"first"});
  Writer writer(catalog);
  for (int i = 0; i < 15; ++i) {
    const auto exported = dir / ("export-" + std::to_string(i) + ".db");
    ASSERT_TRUE(export_catalog(catalog, exported));
    EXPECT_FALSE(std::filesystem::exists(with_suffix(exported, "-wal")));
    expect_whole(read_catalog(exported), exported.filename().string());
  }
  EXPECT_EQ(writer.failure(), "");
}

TEST(CatalogCopy, CarriesANonEmptyJournalAndLeavesTheCatalogueAsItWas) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"one", "two", "three"});
  const auto journal = with_suffix(catalog, "-wal");
  ASSERT_GT(std::filesystem::file_size(journal), 0u);
  const std::string catalog_bytes = read_file(catalog);
  const std::string journal_bytes = read_file(journal);

  const auto copy = dir / "copy.db";
  ASSERT_TRUE(copy_catalog(catalog, copy));
  EXPECT_EQ(read_file(copy), catalog_bytes);
  EXPECT_EQ(read_file(with_suffix(copy, "-wal")), journal_bytes);
  // Taking the copy folded nothing in.
  EXPECT_EQ(read_file(catalog), catalog_bytes);
  EXPECT_EQ(read_file(journal), journal_bytes);
  EXPECT_EQ(read_catalog(copy).titles, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(CatalogCopy, AnEmptyJournalLeavesNoJournalCopyAndRemovesAStaleOne) {
  TempDir dir;
  const auto catalog = dir / "korlem-tracks.db";
  make_catalog(catalog, {"one"});
  sqlite3* db = nullptr;
  sqlite3_open(catalog.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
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
  EXPECT_FALSE(copy_catalog(dir / "nothing.db", dir / "copy.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "copy.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing.db"));  // never created by trying
}

}  // namespace
}  // namespace tw::backups
