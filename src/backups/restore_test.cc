// A restore stopped by SIGKILL at any moment: the next start must open the old catalogue
// or the restored one, whole, and find none of the restore's work files.
#include "backups/restore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "backups/backup_fixture.h"
#include "backups/catalog_copy.h"
#include "backups/files.h"
#include "backups/operations.h"
#include "backups/prefs.h"
#include "testing/testing.h"

namespace tw::backups {
namespace {

using testing::BackupsTest;
using tw::testing::TempDir;

constexpr int kOldRows = 2000;  // about 8 MB of 4 KB titles
constexpr int kNewRows = 1950;
constexpr int kInJournal = 40;  // of each, the last rows live only in a journal

// Fills a WAL catalogue with `rows` titles beginning with `tag`, the last `in_journal` of
// them committed to the journal only, and leaves the journal beside the file.
void fill(const std::filesystem::path& path, const std::string& tag, int rows, int in_journal) {
  testing::make_catalog(path, {});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  auto insert = [&](int from, int to) {
    const std::string sql = "BEGIN; WITH RECURSIVE n(k) AS (SELECT " + std::to_string(from) +
                            " UNION ALL SELECT k + 1 FROM n WHERE k < " + std::to_string(to) +
                            ") INSERT INTO tracks (title) SELECT printf('" + tag +
                            " %d %.*c', k, 4000, 'x') FROM n; UPDATE tally SET n = (SELECT count(*) FROM tracks); COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  };
  insert(1, rows - in_journal);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (int k = rows - in_journal + 1; k <= rows; k += 10) insert(k, k + 9);
  sqlite3_close(db);
  (void)remove_file(with_suffix(path, "-shm"));
}

enum class Found { kOld, kNew, kTorn };

const char* text(Found found) {
  switch (found) {
    case Found::kOld: return "old";
    case Found::kNew: return "new";
    default: return "torn";
  }
}

// What a catalogue (with its journal, as SQLite would open it) holds.
Found classify(const std::filesystem::path& path, std::string& detail) {
  const auto state = testing::read_catalog(path);
  std::size_t olds = 0, news = 0;
  for (const auto& title : state.titles) {
    olds += title.starts_with("old ");
    news += title.starts_with("new ");
  }
  detail = "integrity " + state.integrity + ", " + std::to_string(state.titles.size()) + " rows (" +
           std::to_string(olds) + " old, " + std::to_string(news) + " new), tally " + std::to_string(state.tally);
  if (state.integrity != "ok" || state.tally != static_cast<long long>(state.titles.size())) return Found::kTorn;
  if (olds == kOldRows && state.titles.size() == olds) return Found::kOld;
  if (news == kNewRows && state.titles.size() == news) return Found::kNew;
  return Found::kTorn;
}

class RestoreKillTest : public BackupsTest {
 protected:
  void SetUp() override {
    BackupsTest::SetUp();
    fill(pristine_ / "old.db", "old", kOldRows, kInJournal);
    // The chosen copy in the older form: a catalogue file with its journal copy beside it.
    fill(picked(), "new", kNewRows, kInJournal);
  }

  std::filesystem::path picked() const { return pristine_ / "korlem-tracks-1700000000-studio.3f2a.db"; }

  // Puts the old catalogue (with its journal) in place in an empty data folder.
  void reset() {
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    std::filesystem::copy_file(pristine_ / "old.db", catalog());
    std::filesystem::copy_file(pristine_ / "old.db-wal", with_suffix(catalog(), "-wal"));
  }

  // Runs the restore in a child process; `arm` runs in the child first. Answers the
  // child's wait status.
  int restore_in_child(const std::function<void()>& arm, std::chrono::microseconds kill_after) {
    const pid_t child = fork();
    if (child == 0) {
      if (arm) arm();
      auto restored = restore_backup(picked().string(), nullptr);
      _exit(restored ? 0 : 3);
    }
    if (kill_after.count() > 0) {
      std::this_thread::sleep_for(kill_after);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  // The next start: its clean-up and launch copy, then what the catalogue opens to. Also
  // checks that nothing of the restore's work is left.
  Found next_start(const std::string& label) {
    launch_backup();
    for (const auto& folder : {data(), local()}) {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << label << ": left " << entry.path();
      }
    }
    std::string detail;
    const Found found = classify(catalog(), detail);
    EXPECT_NE(found, Found::kTorn) << label << ": " << detail;
    // The launch copy (the one without a reason) shows the catalogue the start found.
    for (const auto& copy : list_backup_dir(local(), kPlaceLocal)) {
      if (copy.name.find("-before-") != std::string::npos) continue;
      std::string copy_detail;
      EXPECT_EQ(classify(copy.path, copy_detail), found) << label << ": launch copy " << copy_detail;
    }
    return found;
  }

  TempDir pristine_;
};

TEST_F(RestoreKillTest, KilledAfterAnyStepTheNextStartOpensTheOldOrTheRestoredCatalogue) {
  struct Case {
    std::string step;  // a step of restore_backup, or the n-th snapshot taken ("snapshot n")
    Found expected;
  } cases[] = {
      {"source copied", Found::kOld},   {"source journal copied", Found::kOld},
      {"snapshot 1", Found::kOld},      {"staged", Found::kOld},
      {"snapshot 2", Found::kOld},      {"safety copy", Found::kOld},
      {"closed", Found::kOld},          {"folded", Found::kOld},
      {"journal removed", Found::kOld}, {"index removed", Found::kOld},
      {"renamed", Found::kNew},
  };
  for (const auto& c : cases) {
    reset();
    const int status = restore_in_child(
        [&] {
          if (c.step.starts_with("snapshot ")) {
            static int taken = 0;
            const int at = std::stoi(c.step.substr(9));
            set_snapshot_hook_for_testing([at] {
              if (++taken == at) raise(SIGKILL);
            });
          } else {
            set_restore_step_hook_for_testing([&](std::string_view step) {
              if (step == c.step) raise(SIGKILL);
            });
          }
        },
        std::chrono::microseconds(0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.step << ": the step was never reached";
    EXPECT_EQ(text(next_start(c.step)), std::string(text(c.expected))) << c.step;
  }
  // Run to the end, the restore leaves the restored catalogue and nothing else.
  reset();
  const int status = restore_in_child(nullptr, std::chrono::microseconds(0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(text(next_start("whole restore")), std::string(text(Found::kNew)));
}

TEST_F(RestoreKillTest, KilledAtRandomMomentsTheNextStartOpensTheOldOrTheRestoredCatalogue) {
  reset();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(restore_in_child(nullptr, std::chrono::microseconds(0)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> moment(1, whole.count() * 11 / 10);
  int found[3] = {0, 0, 0};
  for (int run = 0; run < 24; ++run) {
    reset();
    const std::chrono::microseconds at(moment(random));
    restore_in_child(nullptr, at);
    ++found[static_cast<int>(next_start("killed after " + std::to_string(at.count()) + " µs"))];
  }
  std::printf("restore of %lld µs killed 24 times: %d left the old catalogue, %d the restored one, %d neither\n",
              static_cast<long long>(whole.count()), found[0], found[1], found[2]);
  EXPECT_EQ(found[2], 0);
}

TEST_F(BackupsTest, ARestoreThatCannotEmptyTheOldJournalLeavesTheOldCatalogue) {
  testing::make_catalog(catalog(), {"live"});
  testing::add_titles(catalog(), {"live in the journal"});
  TempDir elsewhere;
  testing::make_catalog(elsewhere / "picked.db", {"picked"});

  // A connection the host could not close keeps reading the old catalogue through its
  // journal: folding the journal in can't finish, so the journal can't go either.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(catalog().c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM tracks;", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string sentence = error("restore_backup", Json{{"path", (elsewhere / "picked.db").string()}});
  sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  EXPECT_TRUE(sentence.starts_with("Restoring: ")) << sentence;
  const std::string saved_at = ". Your catalog as it was is saved at ";
  ASSERT_NE(sentence.find(saved_at), std::string::npos) << sentence;
  const std::string safety = sentence.substr(sentence.find(saved_at) + saved_at.size());
  EXPECT_EQ(testing::read_catalog(safety).titles, (std::vector<std::string>{"live", "live in the journal"}));
  // Folding in may have begun; it changes nothing the catalogue holds.
  const auto state = testing::read_catalog(catalog());
  EXPECT_EQ(state.integrity, "ok");
  EXPECT_EQ(state.titles, (std::vector<std::string>{"live", "live in the journal"}));
  for (const auto& entry : std::filesystem::directory_iterator(data())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

TEST_F(BackupsTest, TheStartRemovesWhatAnInterruptedRestoreOrCopyLeftAndNothingElse) {
  TempDir cloud;
  const auto second = cloud / "Tunewell";
  std::filesystem::create_directories(local());
  std::filesystem::create_directories(second);
  Prefs prefs;
  prefs.folder = second.string();
  ASSERT_TRUE(save_backup_prefs(prefs));
  testing::make_catalog(catalog(), {"kept"});
  struct Case {
    std::filesystem::path path;
    bool removed;
  } cases[] = {
      {data() / ".korlem-tracks-restoring.db", true},
      {data() / ".korlem-tracks-restoring.db-wal", true},
      {data() / ".korlem-tracks-restoring-source.db-shm", true},
      {data() / "..korlem-tracks-restoring.db.Ab12Cd", true},
      {data() / "..korlem-tracks-restoring.db.Ab12Cd-wal", true},
      {data() / ".backups.json.Zz9Yy8", true},
      {local() / ".korlem-tracks-1700000000-studio.3f2a.db.Qw3Er4", true},
      {local() / ".korlem-tracks-1700000000-studio.3f2a-before-restore.db.Qw3Er4", true},
      {data() / "korlem-tracks.db", false},
      {data() / "backups.json", false},
      {data() / ".hidden-by-someone-else", false},
      {local() / "korlem-tracks-1700000000-studio.3f2a.db", false},
      {local() / "korlem-tracks-1700000000-studio.3f2a.db-wal", false},
      {local() / ".something-else", false},
      // Another computer may be writing a copy into the shared second folder right now.
      {second / ".korlem-tracks-1700000000-other.1b2c.db.Qw3Er4", false},
  };
  for (const auto& c : cases) {
    if (!std::filesystem::exists(c.path)) tw::testing::write_file(c.path, "x");
  }
  std::filesystem::create_directories(data() / ".korlem-tracks-restoring.d");  // a folder stays
  launch_backup();
  for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(c.path), !c.removed) << c.path;
  EXPECT_TRUE(std::filesystem::is_directory(data() / ".korlem-tracks-restoring.d"));
  EXPECT_EQ(testing::read_catalog(catalog()).titles, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace tw::backups
