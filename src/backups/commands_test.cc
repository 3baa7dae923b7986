// The backup commands through the real command layer, against real catalogue files in a
// fresh program data folder per test.
#include "backups/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <chrono>
#include <regex>

#include "backups/backup_fixture.h"
#include "backups/catalog_copy.h"
#include "backups/files.h"
#include "backups/names.h"
#include "backups/operations.h"
#include "backups/prefs.h"
#include "testing/testing.h"

namespace tw::backups {
namespace {

using testing::add_titles;
using testing::BackupsTest;
using testing::make_catalog;
using testing::read_catalog;
using tw::testing::read_file;
using tw::testing::TempDir;
using tw::testing::write_file;

using Titles = std::vector<std::string>;

// Keeps the order in which the object yields its keys, so comparing with a list pins the order of
// the fields as well as their names.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, _] : object.items()) out.push_back(key);
  return out;
}

// Whole seconds since the epoch, the unit of a copy's `when`, so the two can be compared directly.
std::uint64_t now() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Compares just the end of a line, so what the log writes in front of the text doesn't matter, but
// the message must match to its last character.
bool has_line(const std::string& ending) {
  for (const auto& line : testing::log_lines()) {
    if (line.ends_with(ending)) return true;
  }
  return false;
}

class BackupCommandsTest : public BackupsTest {
 protected:
  // Asks for the slug on each call and keeps none, so a test that sets another computer name first
  // gets the tag that belongs to it.
  std::string tag() { return device_slug(); }
  // A copy of the current catalogue (with its journal) under a name of the local folder.
  std::filesystem::path old_copy(std::uint64_t when) {
    // copy_catalog fails when the target folder is missing, and a fresh data folder has no backups
    // folder yet.
    std::filesystem::create_directories(local());
    const auto path = local() / copy_name(when, tag());
    EXPECT_TRUE(copy_catalog(catalog(), path));
    return path;
  }
  std::size_t copies_in(const std::filesystem::path& folder) { return list_backup_dir(folder, kPlaceLocal).size(); }
};

// ---- backup_now ----

TEST_F(BackupCommandsTest, BackupNowWithoutACatalogue) {
  EXPECT_EQ(error("backup_now"), "There is no catalog yet.");
  // The refusal has to come before the folder is made, or a failed backup would leave an empty one
  // behind.
  EXPECT_FALSE(std::filesystem::exists(local()));
}

TEST_F(BackupCommandsTest, BackupNowCopiesTheCatalogueWithItsJournalAsOneFile) {
  make_catalog(catalog(), {"one", "two"});
  // Taken before the command, so that the copy's time can be bracketed between this and a second
  // reading afterwards.
  const std::uint64_t before = now();
  const Json result = ok("backup_now");
  EXPECT_EQ(keys(result), (std::vector<std::string>{"entry", "mirrored", "mirror_error"}));
  EXPECT_EQ(result["mirrored"], false);
  EXPECT_EQ(result["mirror_error"], nullptr);

  const Json& entry = result["entry"];
  EXPECT_EQ(keys(entry), (std::vector<std::string>{"name", "path", "when", "size", "place", "device", "intact"}));
  const std::string name = entry["name"];
  std::smatch m;
  // Group 1 is the time and group 2 the device: up to 12 lower-case letters or digits, a dot and
  // four hex digits. korlem-tracks-1700000000-studio.3f2a.db would give 1700000000 and
  // studio.3f2a.
  ASSERT_TRUE(std::regex_match(name, m, std::regex("korlem-tracks-([0-9]+)-([a-z0-9]{1,12}\\.[0-9a-f]{4})\\.db")))
      << name;
  // The entry's fields must agree with the file name, since the name is what carries time and
  // device to another computer.
  EXPECT_EQ(entry["when"], std::stoull(m[1]));
  EXPECT_GE(entry["when"].get<std::uint64_t>(), before);
  EXPECT_LE(entry["when"].get<std::uint64_t>(), now());
  EXPECT_EQ(entry["device"], m[2].str());
  EXPECT_EQ(entry["device"], tag());
  EXPECT_EQ(entry["path"], (local() / name).string());
  EXPECT_EQ(entry["place"], "local");
  EXPECT_EQ(entry["intact"], true);
  EXPECT_EQ(entry["size"], std::filesystem::file_size(local() / name));
  // The journal wasn't folded in; the copy holds its changes all the same, in one file.
  EXPECT_FALSE(std::filesystem::exists(local() / (name + "-wal")));
  EXPECT_EQ(read_catalog(local() / name).titles, (Titles{"one", "two"}));
  EXPECT_GT(std::filesystem::file_size(data() / "korlem-tracks.db-wal"), 0u);  // left as it was
}

TEST_F(BackupCommandsTest, BackupNowNamesTheReason) {
  make_catalog(catalog(), {"one"});
  // The last two cases must give the same ending: a null reason and a missing one both mean a copy
  // without a reason in its name.
  struct Case {
    Json args;
    std::string ending;
  } cases[] = {
      {Json{{"reason", "before-import"}}, "-" + tag() + "-before-import.db"},
      {Json{{"reason", nullptr}}, "-" + tag() + ".db"},
      {Json::object(), "-" + tag() + ".db"},
  };
  for (const auto& c : cases) {
    const std::string name = ok("backup_now", c.args)["entry"]["name"];
    EXPECT_TRUE(name.ends_with(c.ending)) << name;
  }
}

TEST_F(BackupCommandsTest, BackupNowPrunesTheLocalFolderTo15) {
  make_catalog(catalog(), {"one"});
  // Times 1600000000 to 1600000014 fill the folder to its limit, so the backup below is the
  // sixteenth copy and exactly one has to go.
  for (int i = 0; i < 15; ++i) old_copy(1600000000 + i);
  ok("backup_now");
  const auto entries = list_backup_dir(local(), kPlaceLocal);
  ASSERT_EQ(entries.size(), 15u);
  EXPECT_FALSE(std::filesystem::exists(local() / copy_name(1600000000, tag())));
  EXPECT_FALSE(std::filesystem::exists(local() / (copy_name(1600000000, tag()) + "-wal")));
  // The second oldest must survive, which shows that pruning stops once 15 copies are left.
  EXPECT_TRUE(std::filesystem::exists(local() / copy_name(1600000001, tag())));
}

TEST_F(BackupCommandsTest, ACopyTakenWhileAnotherConnectionWritesOpensWhole) {
  make_catalog(catalog(), {"first"});
  testing::Writer writer(catalog());
  for (int i = 0; i < 5; ++i) {
    // The reason is part of the file name, so copies taken within the same second still get
    // different names.
    const std::string path = ok("backup_now", Json{{"reason", "r" + std::to_string(i)}})["entry"]["path"];
    const auto state = read_catalog(path);
    EXPECT_EQ(state.integrity, "ok");
    EXPECT_EQ(state.tally, static_cast<long long>(state.titles.size()));
  }
  EXPECT_EQ(writer.failure(), "");
}

TEST_F(BackupCommandsTest, CopiesTakenWhileAnotherConnectionCheckpointsAreIntactAndRestorable) {
  make_catalog(catalog(), {"first"});
  // The loop takes 20 backups but the local folder keeps 15, so copies needed later are saved
  // outside it, where neither this pruning nor that of the restores' safety copies reaches them.
  TempDir aside;
  std::vector<std::filesystem::path> kept;
  {
    // Lives in this inner block so that it is gone before the restores below replace the catalogue
    // file it works on.
    testing::Checkpointer checkpointer(catalog());
    for (int i = 0; i < 20; ++i) {
      const Json entry = ok("backup_now", Json{{"reason", "r" + std::to_string(i)}})["entry"];
      const std::string path = entry["path"];
      EXPECT_EQ(entry["intact"], true) << path << ": " << check_catalog_file(path).value_or("");
      // The entry's own flag was set when the copy was made; inspecting looks at the finished file
      // again, and the two must agree.
      EXPECT_EQ(ok("inspect_copy", Json{{"path", path}})["intact"], true) << path;
      const auto state = read_catalog(path);
      EXPECT_EQ(state.integrity, "ok") << path;
      EXPECT_EQ(state.tally, static_cast<long long>(state.titles.size())) << path;
      // Keeps the copies for i = 0, 5, 10 and 15, a sample from across the run, to be restored
      // afterwards.
      if (i % 5 == 0) {
        kept.push_back(aside / ("kept-" + std::to_string(i) + ".db"));
        std::filesystem::copy_file(path, kept.back());
        // A copy's journal belongs to its content, so if one exists it has to travel along under
        // the matching name.
        if (std::filesystem::exists(path + "-wal")) std::filesystem::copy_file(path + "-wal", with_suffix(kept.back(), "-wal"));
      }
    }
    // Makes sure that checkpoints really ran beside the copies; otherwise the checks above would
    // have tested a quiet catalogue.
    EXPECT_GT(checkpointer.checkpoints(), 10);
    EXPECT_EQ(checkpointer.failure(), "");
  }
  for (const auto& copy : kept) {
    // Read before the restore, so the expected titles come from the kept copy and not from
    // anything the restore did.
    const auto expected = read_catalog(copy);
    ok("restore_backup", Json{{"path", copy.string()}});
    const auto restored = read_catalog(catalog());
    EXPECT_EQ(restored.integrity, "ok") << copy;
    EXPECT_EQ(restored.titles, expected.titles) << copy;
  }
}

// ---- restore_backup ----

TEST_F(BackupCommandsTest, BackUpChangeRestoreGivesTheOldData) {
  make_catalog(catalog(), {"a", "b"});
  const std::string copy = ok("backup_now")["entry"]["path"];
  // Makes the live state differ from the copy: the copy holds a and b, the live catalogue a, b and
  // c, so the titles tell which one is being read.
  add_titles(catalog(), {"c"});

  // At the moment the host lets go of the catalogue, the live file is still whole and
  // untouched, and the checked replacement waits beside it.
  std::optional<testing::CatalogState> at_close;
  bool staged = false;
  // Replaces the fixture's step, so it has to raise closes_ itself. It runs in the middle of
  // restore_backup and records what the data folder looks like at that moment.
  host_seams().close_catalog = [&] {
    ++closes_;
    at_close = read_catalog(catalog());
    staged = std::filesystem::exists(data() / ".korlem-tracks-restoring.db");
  };
  // Stands for an index left by the old file. It describes a journal that no longer fits after the
  // swap, so the restore has to remove it.
  write_file(data() / "korlem-tracks.db-shm", "index");

  const Json safety = ok("restore_backup", Json{{"path", copy}});
  ASSERT_TRUE(safety.is_string());
  // The command answers the path of the safety copy it took of the live catalogue, recognisable by
  // the before-restore reason.
  EXPECT_TRUE(std::regex_match(safety.get<std::string>(),
                               std::regex(".*/backups/korlem-tracks-[0-9]+-.*-before-restore\\.db")))
      << safety;
  // The host must be asked to let go of the catalogue exactly once for one restore.
  EXPECT_EQ(closes_, 1);
  ASSERT_TRUE(at_close.has_value());
  EXPECT_EQ(at_close->titles, (Titles{"a", "b", "c"}));
  EXPECT_TRUE(staged);

  EXPECT_EQ(read_catalog(catalog()).titles, (Titles{"a", "b"}));
  EXPECT_EQ(read_catalog(catalog()).integrity, "ok");
  // The safety copy holds the state from just before the restore, including c, so the restore
  // itself can be undone.
  EXPECT_EQ(read_catalog(safety.get<std::string>()).titles, (Titles{"a", "b", "c"}));
  EXPECT_FALSE(std::filesystem::exists(data() / "korlem-tracks.db-shm"));
  // The staged file was renamed over the catalogue, so its temporary name must be free again.
  EXPECT_FALSE(std::filesystem::exists(data() / ".korlem-tracks-restoring.db"));
}

TEST_F(BackupCommandsTest, RestoringTheOldestOf15Copies) {
  make_catalog(catalog(), {"old"});
  const auto oldest = old_copy(1600000000);
  // Added after the oldest copy was taken, so that copy alone lacks "new" and the restored titles
  // show which one was used.
  add_titles(catalog(), {"new"});
  // Fourteen more copies with later times; together with the oldest the folder is exactly full.
  for (int i = 1; i < 15; ++i) old_copy(1600000000 + i);
  ASSERT_EQ(copies_in(local()), 15u);

  // The safety copy prunes the chosen copy away; the restore still uses it.
  const std::string safety = ok("restore_backup", Json{{"path", oldest.string()}});
  EXPECT_FALSE(safety.empty());
  EXPECT_FALSE(std::filesystem::exists(oldest));
  // 15 copies and the safety copy make 16, and pruning takes the oldest away again. The chosen
  // content must therefore be read before the safety copy is taken.
  EXPECT_EQ(copies_in(local()), 15u);
  EXPECT_EQ(read_catalog(catalog()).titles, Titles{"old"});
  EXPECT_EQ(read_catalog(catalog()).integrity, "ok");
  EXPECT_EQ(read_catalog(safety).titles, (Titles{"old", "new"}));
}

TEST_F(BackupCommandsTest, RestoringTheLiveCatalogueItself) {
  make_catalog(catalog(), {"a"});
  add_titles(catalog(), {"b"});  // left in the journal
  // Source and target are the same path. "b" is still in the journal, so the state must be staged
  // with its journal before the old file and journal are replaced, or "b" would be lost.
  const std::string safety = ok("restore_backup", Json{{"path", catalog().string()}});
  EXPECT_FALSE(safety.empty());
  EXPECT_EQ(read_catalog(catalog()).titles, (Titles{"a", "b"}));
  EXPECT_EQ(read_catalog(catalog()).integrity, "ok");
}

TEST_F(BackupCommandsTest, RestoreFoldsTheCopysJournalInAndLeavesNoOldJournal) {
  struct Case {
    std::string label;
    std::optional<std::string> copy_journal;  // none: no journal copy beside the copy
    // What the live catalogue must hold afterwards. Just the genuine journal adds a second title;
    // SQLite ignores one that is empty or has no valid header.
    Titles restored;
  } cases[] = {
      {"journal copy", "(its own)", {"picked", "in its journal"}},
      {"empty journal copy", "", {"picked"}},
      {"no journal copy", std::nullopt, {"picked"}},
      {"journal copy that isn't a journal", "not a journal", {"picked"}},
  };
  for (const auto& c : cases) {
    // Starts over for each case, so that no catalogue, journal or safety copy of the previous one
    // can influence the result.
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    // The live catalogue has changes in its journal, which must not reach the restored file.
    make_catalog(catalog(), {"live"});
    add_titles(catalog(), {"live in the journal"});
    // The live journal must hold something, or the case couldn't show that old changes stay out of
    // the restored file.
    ASSERT_GT(std::filesystem::file_size(data() / "korlem-tracks.db-wal"), 0u);

    TempDir elsewhere;
    const auto copy = elsewhere / "picked.db";
    make_catalog(copy, {"picked"});
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    // Moves "picked" into the file itself, so that whether the journal is read decides about the
    // second title and nothing else.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::filesystem::remove(with_suffix(copy, "-shm"));
    // "(its own)" is a marker, not content: a real journal is made by adding a title. Other texts
    // are written to the journal file as they are.
    if (c.copy_journal && *c.copy_journal == "(its own)") {
      add_titles(copy, {"in its journal"});
      ASSERT_GT(std::filesystem::file_size(with_suffix(copy, "-wal")), 0u);
    } else {
      // Closing the last connection may already have removed the journal; removing a missing file
      // is no error here.
      std::filesystem::remove(with_suffix(copy, "-wal"));
      if (c.copy_journal) write_file(with_suffix(copy, "-wal"), *c.copy_journal);
    }
    // Cleared once more after add_titles, so that an index found beside the copy afterwards can
    // only come from the restore.
    std::filesystem::remove(with_suffix(copy, "-shm"));
    const std::string copy_bytes = read_file(copy);

    const std::string safety = ok("restore_backup", Json{{"path", copy.string()}});
    EXPECT_FALSE(std::filesystem::exists(data() / "korlem-tracks.db-shm")) << c.label;
    EXPECT_FALSE(std::filesystem::exists(data() / "korlem-tracks.db-wal")) << c.label;
    const auto restored = read_catalog(catalog());
    EXPECT_EQ(restored.titles, c.restored) << c.label;
    EXPECT_EQ(restored.integrity, "ok") << c.label;
    // The safety copy must include what was still in the live journal, although the restored file
    // must not.
    EXPECT_EQ(read_catalog(safety).titles, (Titles{"live", "live in the journal"})) << c.label;
    // The chosen file was only read.
    EXPECT_EQ(read_file(copy), copy_bytes) << c.label;
    EXPECT_FALSE(std::filesystem::exists(with_suffix(copy, "-shm"))) << c.label;
    // The staged replacement has a name that begins with a dot, so such a name in the data folder
    // would be a leftover of the restore.
    for (const auto& entry : std::filesystem::directory_iterator(data())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << c.label << ": " << entry.path();
    }
  }
}

TEST_F(BackupCommandsTest, RestoreOfAnUnusableFileChangesNothing) {
  make_catalog(catalog(), {"live"});
  const std::string bytes = read_file(catalog());
  TempDir elsewhere;
  // 300 bytes fail on size alone, while the 4096 bytes of the next file are enough to get past
  // that check and are refused for their content.
  write_file(elsewhere / "small.db", std::string(300, 'x'));
  write_file(elsewhere / "text.db", std::string(4096, 'x'));
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {(elsewhere / "missing.db").string(), "The file isn’t there any more."},
      {(elsewhere / "small.db").string(), "Too small to be a catalog."},
      {(elsewhere / "text.db").string(), "That isn’t a tunewell catalog."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error("restore_backup", Json{{"path", c.path}}), c.error);
  }
  // The chosen file is checked before the host is asked to close anything, so a refused restore
  // doesn't interrupt the running program.
  EXPECT_EQ(closes_, 0);
  EXPECT_EQ(read_file(catalog()), bytes);
  EXPECT_FALSE(std::filesystem::exists(local()));  // no safety copy was taken
}

TEST_F(BackupCommandsTest, RestoreWithoutASafetyCopyAnswersTheEmptyText) {
  TempDir elsewhere;
  make_catalog(elsewhere / "picked.db", {"picked"});
  // No catalogue yet: the safety copy fails, the restore goes on and says none was taken.
  EXPECT_EQ(ok("restore_backup", Json{{"path", (elsewhere / "picked.db").string()}}), Json(""));
  EXPECT_EQ(read_catalog(catalog()).titles, Titles{"picked"});
}

// ---- inspect_copy and export_database ----

TEST_F(BackupCommandsTest, InspectCopyChecksThePickedFile) {
  TempDir elsewhere;
  // The time and device below are read from this name: 1700000000 and studio.3f2a, not this
  // computer's own tag.
  make_catalog(elsewhere / "korlem-tracks-1700000000-studio.3f2a.db", {"x"});
  write_file(elsewhere / "small.db", std::string(300, '\0'));
  const Json entry = ok("inspect_copy", Json{{"path", (elsewhere / "korlem-tracks-1700000000-studio.3f2a.db").string()}});
  // A picked file is marked "file", to tell it from copies listed as "local" or "folder".
  EXPECT_EQ(entry["place"], "file");
  EXPECT_EQ(entry["when"], 1700000000u);
  EXPECT_EQ(entry["device"], "studio.3f2a");
  EXPECT_EQ(entry["intact"], true);
  EXPECT_EQ(error("inspect_copy", Json{{"path", (elsewhere / "small.db").string()}}), "Too small to be a catalog.");
  EXPECT_EQ(error("inspect_copy", Json{{"path", (elsewhere / "gone.db").string()}}), "The file isn’t there any more.");
}

TEST_F(BackupCommandsTest, ExportSavesTheWholeCatalogueAsOneFile) {
  TempDir elsewhere;
  EXPECT_EQ(error("export_database", Json{{"dest", (elsewhere / "out.db").string()}}), "There is no catalog yet.");
  make_catalog(catalog(), {"a", "b"});  // "b" still in the journal
  // The file already there is far larger than the export. It must be replaced whole, since a tail
  // left from it would make the file longer than its header says.
  write_file(elsewhere / "out.db", std::string(100000, 'z'));
  EXPECT_EQ(ok("export_database", Json{{"dest", (elsewhere / "out.db").string()}}), Json(nullptr));
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "out.db-wal"));
  EXPECT_EQ(check_catalog_file(elsewhere / "out.db"), std::nullopt);
  EXPECT_EQ(read_catalog(elsewhere / "out.db").titles, (Titles{"a", "b"}));

  const std::string bytes = read_file(catalog());
  // Exporting onto the catalogue would replace the live file under its open connections, so that
  // path is refused and the file stays byte for byte the same.
  EXPECT_EQ(error("export_database", Json{{"dest", catalog().string()}}),
            "Couldn’t save it: that is the catalog file itself");
  EXPECT_EQ(read_file(catalog()), bytes);
  // Just the start is compared, because the rest of the sentence is the reason for the failed
  // write.
  EXPECT_TRUE(error("export_database", Json{{"dest", (elsewhere / "no" / "out.db").string()}})
                  .starts_with("Couldn’t save it: "));

  // What is not a file under the chosen name stays as it was.
  const auto fifo = elsewhere / "pipe.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Renaming a file over a pipe would succeed and replace it, so the refusal can't be left to the
  // rename and has to come from looking at what is there.
  EXPECT_EQ(error("export_database", Json{{"dest", fifo.string()}}), "Couldn’t save it: That isn’t a file.");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::filesystem::create_directory(elsewhere / "folder.db");
  EXPECT_EQ(error("export_database", Json{{"dest", (elsewhere / "folder.db").string()}}),
            "Couldn’t save it: Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(elsewhere / "folder.db"));
}

// ---- the second folder ----

TEST_F(BackupCommandsTest, SetBackupFolderRefusesMissingAndReadOnlyFolders) {
  TempDir elsewhere;
  make_catalog(catalog(), {"a"});
  ok("data_info");  // draws the device suffix, so backups.json exists
  // Kept to show that a refused folder leaves the stored settings unchanged to the byte.
  const std::string prefs = read_file(data() / "backups.json");
  write_file(elsewhere / "file", "x");
  EXPECT_EQ(error("set_backup_folder", Json{{"path", (elsewhere / "missing").string()}}), "That folder isn’t there.");
  // A plain file under the path gets the same answer as a missing folder.
  EXPECT_EQ(error("set_backup_folder", Json{{"path", (elsewhere / "file").string()}}), "That folder isn’t there.");
  const auto read_only = testing::read_only_folder(elsewhere);
  // The helper answers an empty path where no such folder can be made; this check is then left out
  // and the others still count.
  if (!read_only.empty()) {
    EXPECT_EQ(error("set_backup_folder", Json{{"path", read_only.string()}}), "Into that folder tunewell can’t write.");
  }
  EXPECT_EQ(read_file(data() / "backups.json"), prefs);
}

TEST_F(BackupCommandsTest, SetBackupFolderMirrorsEveryCopy) {
  TempDir cloud;
  make_catalog(catalog(), {"a"});
  const std::string folder = (cloud / "Tunewell").string();
  std::filesystem::create_directories(folder);
  // Setting the folder also takes a backup, so the answer has the same shape as that of
  // backup_now.
  const Json result = ok("set_backup_folder", Json{{"path", folder}});
  EXPECT_EQ(result["mirrored"], true);
  EXPECT_EQ(result["mirror_error"], nullptr);
  const std::string name = result["entry"]["name"];
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / name));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / (name + "-wal")));
  // Whether the folder can be written to is tried with a probe file, which must not stay behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / ".tunewell-write-test"));
  EXPECT_EQ(load_backup_prefs().folder, folder);
  EXPECT_EQ(read_catalog(std::filesystem::path(folder) / name).titles, Titles{"a"});

  // Listed once per place, local first; counted twice.
  const Json list = ok("list_backups");
  // One backup gives two entries, one for the local file and one for its mirror, and data_info
  // counts both.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], name);
  EXPECT_EQ(list[0]["place"], "local");
  EXPECT_EQ(list[1]["name"], name);
  EXPECT_EQ(list[1]["place"], "folder");
  const Json info = ok("data_info");
  EXPECT_EQ(info["count"], 2u);
  EXPECT_EQ(info["folder"], folder);
  EXPECT_EQ(info["folder_ok"], true);
  EXPECT_EQ(info["last_backup"]["name"], name);

  EXPECT_EQ(ok("clear_backup_folder"), Json(nullptr));
  EXPECT_EQ(load_backup_prefs().folder, std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / name));  // nothing deleted
  // Clearing the folder takes its copies out of the list without touching the files, so the local
  // entry is the one that remains.
  EXPECT_EQ(ok("list_backups").size(), 1u);
}

TEST_F(BackupCommandsTest, SecondFolderIsPrunedPerDevice) {
  TempDir cloud;
  make_catalog(catalog(), {"a"});
  // Two sets of 15 with the same times, one from another device. The new mirror raises this
  // device's set to 16 and leaves the other at 15, so one file of this device has to go and none
  // of the other's.
  for (int i = 0; i < 15; ++i) {
    write_file(cloud / copy_name(1600000000 + i, "office.91bc"), "x");
    // The content is no catalogue, which shows that unusable copies count towards the limit and
    // are pruned as well.
    write_file(cloud / copy_name(1600000000 + i, tag()), "x");
  }
  ok("set_backup_folder", Json{{"path", cloud.path().string()}});
  EXPECT_TRUE(std::filesystem::exists(cloud / copy_name(1600000000, "office.91bc")));
  EXPECT_FALSE(std::filesystem::exists(cloud / copy_name(1600000000, tag())));
  EXPECT_TRUE(std::filesystem::exists(cloud / copy_name(1600000001, tag())));
}

TEST_F(BackupCommandsTest, SetBackupFolderKeepsTheFolderWhenItsBackupFails) {
  TempDir cloud;
  // The command fails because its backup has nothing to copy, but the folder was accepted and
  // stored before that, as the next line checks.
  EXPECT_EQ(error("set_backup_folder", Json{{"path", cloud.path().string()}}), "There is no catalog yet.");
  EXPECT_EQ(load_backup_prefs().folder, cloud.path().string());
}

TEST_F(BackupCommandsTest, UnreachableSecondFolder) {
  make_catalog(catalog(), {"a"});
  TempDir gone_drive;
  const std::string folder = (gone_drive / "unplugged").string();
  // Stored directly, because set_backup_folder would refuse a folder that isn't there. This is the
  // state after a drive was unplugged.
  ASSERT_TRUE(save_backup_prefs(Prefs{folder, std::nullopt}));
  const Json result = ok("backup_now");
  EXPECT_EQ(result["mirrored"], false);
  // A mirror that fails doesn't fail the command: the local copy counts, and the reason is
  // reported beside it.
  EXPECT_EQ(result["mirror_error"], "the folder isn’t reachable");
  const Json info = ok("data_info");
  EXPECT_EQ(info["folder"], folder);
  EXPECT_EQ(info["folder_ok"], false);
  const Json list = ok("list_backups");
  // A folder that can't be reached adds nothing to the list and doesn't turn the listing into an
  // error.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["place"], "local");
}

TEST_F(BackupCommandsTest, ReadOnlySecondFolder) {
  make_catalog(catalog(), {"a"});
  TempDir scratch;
  const auto folder = testing::read_only_folder(scratch);
  if (folder.empty()) GTEST_SKIP() << "no read-only folder can be made here";
  ASSERT_TRUE(save_backup_prefs(Prefs{folder.string(), std::nullopt}));
  const Json result = ok("backup_now");
  EXPECT_EQ(result["mirrored"], false);
  ASSERT_TRUE(result["mirror_error"].is_string());
  // The folder is there but refuses writing, so the reason must be another than for a missing one.
  // Its exact words aren't fixed here, just that there are some.
  EXPECT_NE(result["mirror_error"], "the folder isn’t reachable");
  EXPECT_NE(result["mirror_error"], "");
  EXPECT_TRUE(std::filesystem::exists(result["entry"]["path"].get<std::string>()));
}

// ---- data_info, launch backup, update copy, reveal ----

TEST_F(BackupCommandsTest, FirstStartWithoutACatalogue) {
  // Having no catalogue yet is the normal first start, so it is logged as ok, unlike backup_now,
  // which answers an error for the same state.
  launch_backup();
  EXPECT_TRUE(has_line("[app_lib::backups][INFO] launch backup: ok"));
  for (const auto& line : testing::log_lines()) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
  const Json info = ok("data_info");
  EXPECT_EQ(keys(info), (std::vector<std::string>{"db_path", "db_size", "backups_dir", "folder", "folder_ok",
                                                  "last_backup", "count", "launch_error", "device"}));
  EXPECT_EQ(info["db_path"], catalog().string());
  // A missing catalogue is reported with size 0 and not as a failure of the command.
  EXPECT_EQ(info["db_size"], 0u);
  EXPECT_EQ(info["backups_dir"], local().string());
  EXPECT_EQ(info["folder"], nullptr);
  // Without a chosen folder this is false; `folder` being null is what tells that case from an
  // unreachable folder.
  EXPECT_EQ(info["folder_ok"], false);
  EXPECT_EQ(info["last_backup"], nullptr);
  EXPECT_EQ(info["count"], 0u);
  EXPECT_EQ(info["launch_error"], nullptr);
  EXPECT_EQ(info["device"], tag());
}

TEST_F(BackupCommandsTest, DataInfoCountsIntactCopiesOnly) {
  make_catalog(catalog(), {"a"});
  const auto intact = old_copy(1600000000);
  // The damaged copy has the later time, so it would be the last backup if it weren't skipped for
  // its content.
  write_file(local() / copy_name(1700000000, tag()), "not a catalogue");
  const Json info = ok("data_info");
  EXPECT_EQ(info["count"], 1u);
  EXPECT_EQ(info["last_backup"]["path"], intact.string());
  EXPECT_EQ(info["db_size"], std::filesystem::file_size(catalog()));
}

TEST_F(BackupCommandsTest, LaunchBackupGivesMacCopiesThisComputersTag) {
  make_catalog(catalog(), {"a"});
  std::filesystem::create_directories(local());
  const std::string t = tag();
  // Where both names are equal the file must be left alone: a time that isn't a number, a device
  // that merely begins with mac, another device's tag, or no device. A leading plus sign still
  // counts as a number.
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"korlem-tracks-1600000000-mac.db", "korlem-tracks-1600000000-" + t + ".db"},
      {"korlem-tracks-1600000000-mac.db-wal", "korlem-tracks-1600000000-" + t + ".db-wal"},
      {"korlem-tracks-1600000001-mac-before-import.db", "korlem-tracks-1600000001-" + t + "-before-import.db"},
      {"korlem-tracks-1600000001-mac-before-import.db-wal", "korlem-tracks-1600000001-" + t + "-before-import.db-wal"},
      {"korlem-tracks-+1600000002-mac.db", "korlem-tracks-+1600000002-" + t + ".db"},
      {"korlem-tracks-abc-mac.db", "korlem-tracks-abc-mac.db"},
      {"korlem-tracks-1600000003-macbook.db", "korlem-tracks-1600000003-macbook.db"},
      {"korlem-tracks-1600000004-studio.3f2a.db", "korlem-tracks-1600000004-studio.3f2a.db"},
      {"korlem-tracks-1600000005.db", "korlem-tracks-1600000005.db"},
  };
  // The content is the old name, so reading a file under its new name shows which one was moved
  // there. The seven .db names and the launch's own copy stay below 15, so pruning removes none of
  // them.
  for (const auto& c : cases) write_file(local() / c.before, c.before);
  launch_backup();
  for (const auto& c : cases) {
    EXPECT_EQ(read_file(local() / c.after), c.before) << c.after;
    // Unchanged rows are left out, as their old name is also the new one and has to exist.
    if (c.after != c.before) {
      EXPECT_FALSE(std::filesystem::exists(local() / c.before)) << c.before;
    }
  }
  EXPECT_TRUE(has_line("[app_lib::backups][INFO] launch backup: ok"));
}

TEST_F(BackupCommandsTest, LaunchBackupOnAComputerTaggedMacRenamesNothing) {
  // Changes the environment of the whole process; the fixture has fields to keep the previous name
  // in.
  setenv("COMPUTERNAME", "Mac", 1);
  std::filesystem::create_directories(data() / "backups.json");  // no suffix can be stored
  // The case depends on this: with no suffix stored, the tag is plain "mac", the same text that is
  // looked for in old names, so renaming would lead to the same name.
  ASSERT_EQ(tag(), "mac");
  make_catalog(catalog(), {"a"});
  std::filesystem::create_directories(local());
  write_file(local() / "korlem-tracks-1600000000-mac.db", "x");
  launch_backup();
  EXPECT_TRUE(std::filesystem::exists(local() / "korlem-tracks-1600000000-mac.db"));
}

TEST_F(BackupCommandsTest, LaunchBackupWarnsWhenTheMirrorFails) {
  make_catalog(catalog(), {"a"});
  TempDir gone;
  ASSERT_TRUE(save_backup_prefs(Prefs{(gone / "unplugged").string(), std::nullopt}));
  launch_backup();
  // A failed mirror is logged as a warning, and the launch still counts as ok because the local
  // copy was made.
  EXPECT_TRUE(has_line("[app_lib::backups][WARN] launch backup: mirror failed: the folder isn’t reachable"));
  EXPECT_TRUE(has_line("[app_lib::backups][INFO] launch backup: ok"));
  EXPECT_EQ(copies_in(local()), 1u);
}

TEST_F(BackupCommandsTest, LaunchBackupHoldsItsFailureForDataInfo) {
  // The held failure lasts for the life of the process, so it is taken in a child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In this style the child starts the test program anew and runs the test up to the exit check,
  // so it builds a catalogue and a blocking file of its own.
  make_catalog(catalog(), {"a"});
  // A plain file under the folder's name means the folder can't be created, which makes the launch
  // backup fail.
  write_file(local(), "a file where the backups folder goes");
  // The parent sees just the exit code and the error output, so the child works out the checks
  // itself, prints them and exits with 0 when they hold. The printed values show which part
  // failed.
  EXPECT_EXIT(
      {
        launch_backup();
        const Json held = ok("data_info")["launch_error"];
        const bool is_text = held.is_string() && held.get<std::string>().starts_with("Backups folder: ");
        const bool logged =
            is_text && has_line("[app_lib::backups][ERROR] launch backup FAILED: " + held.get<std::string>());
        const bool ok_line = has_line("launch backup: ok");
        std::fprintf(stderr, "held=%d logged=%d ok_line=%d (%s)\n", is_text, logged, ok_line, held.dump().c_str());
        std::exit(is_text && logged && !ok_line ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "held=1 logged=1 ok_line=0");
}

// A catalogue that something wrote over is no database: launches don't copy it, so pruning
// can never push the good copies out, however often the program is started meanwhile.
TEST_F(BackupCommandsTest, LaunchesOfAWrittenOverCatalogueKeepEveryGoodCopy) {
  // The failure is held for the life of the process, so each case needs a child of its own;
  // otherwise one case could see the sentence held by another.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::string bytes;
    // The exact sentence that data_info has to answer and the log has to carry. The three differ,
    // so each case must be stopped by its own check.
    const char* held;
  };
  // Built with its length, because a plain C string would end before the sixteenth byte, the null.
  const std::string magic("SQLite format 3\0", 16);
  const std::vector<Case> cases = {
      {"a few words", "the catalogue was here", "Too small to be a catalog."},
      {"a page of something else", std::string(8192, 'x'), "That isn’t a tunewell catalog."},
      {"the magic with no page size", magic + std::string(8192 - 16, '\0'), "The file header is damaged."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(local());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(catalog().string() + suffix);
    make_catalog(catalog(), {"good"});
    // Fills the folder to its limit with good copies, so that one more copy would already push a
    // good one out.
    for (int i = 0; i < 15; ++i) old_copy(1600000000 + i);
    // The journal still holds good pages, which could stand in for the overwritten file and make
    // it readable again.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(catalog().string() + suffix);
    write_file(catalog(), c.bytes);
    // Twenty starts are more than the 15 copies kept, so if each added a copy of the bad file, no
    // good one would be left.
    EXPECT_EXIT(
        {
          for (int start = 0; start < 20; ++start) launch_backup();
          const auto kept = list_backup_dir(local(), kPlaceLocal);
          const bool all_good = kept.size() == 15 && std::all_of(kept.begin(), kept.end(), [](const auto& e) { return e.intact; });
          const Json held = ok("data_info")["launch_error"];
          const bool said = held == c.held && has_line(std::string("[app_lib::backups][ERROR] launch backup FAILED: ") + c.held) &&
                            !has_line("launch backup: ok");
          std::fprintf(stderr, "kept=%zu all_good=%d said=%d (%s)\n", kept.size(), all_good, said, held.dump().c_str());
          std::exit(all_good && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "kept=15 all_good=1 said=1");
  }
}

// A live catalogue caught between its file and its journal may look cut short: it is copied
// all the same.
TEST_F(BackupCommandsTest, LaunchBackupStillCopiesACatalogueThatOnlyLooksShort) {
  make_catalog(catalog(), {"a"});
  // With pages of 4096 bytes the file now ends in the middle of a page, while its journal is left
  // untouched.
  std::filesystem::resize_file(catalog(), std::filesystem::file_size(catalog()) - 512);
  launch_backup();
  EXPECT_TRUE(has_line("[app_lib::backups][INFO] launch backup: ok"));
  // Looking short must not stop the launch backup, in contrast to the overwritten files of the
  // test above.
  EXPECT_EQ(copies_in(local()), 1u);
}

TEST_F(BackupCommandsTest, BackupBeforeUpdateVerifiesAndAnswersTheCopy) {
  // Called directly, as this step is not among the registered commands. Without a catalogue it
  // fails with the same sentence as backup_now.
  EXPECT_EQ(backup_before_update().error(), "There is no catalog yet.");
  make_catalog(catalog(), {"a"});
  auto path = backup_before_update();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_TRUE(path->ends_with("-" + tag() + "-before-update.db")) << *path;
  // Compares the copy with the catalogue once more from outside; no finding means that the two
  // agree.
  EXPECT_EQ(verify_copy(catalog(), *path), std::nullopt);
  EXPECT_EQ(read_catalog(*path).titles, Titles{"a"});
}

TEST_F(BackupCommandsTest, RevealBackupsShowsTheLocalFolder) {
  std::vector<std::filesystem::path> shown;
  // Stands in for the host's file manager and records the folder, so the test opens no window.
  host_seams().open_in_explorer = [&](const std::filesystem::path& folder) -> Status {
    shown.push_back(folder);
    return {};
  };
  EXPECT_EQ(ok("reveal_backups"), Json(nullptr));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], local());
  // Nothing was backed up before, so the folder exists because revealing it creates it first.
  EXPECT_TRUE(std::filesystem::is_directory(local()));
}

TEST_F(BackupCommandsTest, ArgumentErrors) {
  struct Case {
    std::string command;
    Json args;
    std::string error;
  } cases[] = {
      {"restore_backup", Json::object(),
       "invalid args `path` for command `restore_backup`: command restore_backup missing required key path"},
      {"inspect_copy", Json{{"path", 5}}, "invalid args `path` for command `inspect_copy`: invalid type: integer `5`, expected a string"},
      {"export_database", Json::object(),
       "invalid args `dest` for command `export_database`: command export_database missing required key dest"},
      {"set_backup_folder", Json{{"path", nullptr}},
       "invalid args `path` for command `set_backup_folder`: invalid type: null, expected a string"},
      {"backup_now", Json{{"reason", true}}, "invalid args `reason` for command `backup_now`: invalid type: boolean `true`, expected a string"},
  };
  // These calls fail while their arguments are unpacked. A required text refuses null and a
  // missing key with different sentences, whereas backup_now accepts both for its reason and
  // refuses just a wrong type.
  for (const auto& c : cases) EXPECT_EQ(error(c.command, c.args), c.error) << c.command;
}

}  // namespace
}  // namespace tw::backups
