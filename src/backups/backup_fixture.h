#pragma once
// Test support for the backups: a fresh program data folder per test, real SQLite
// catalogues, and calls through the real command layer.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backups/host_seams.h"
#include "lib/commands.h"
#include "lib/thread_pool.h"
#include "testing/testing.h"

namespace tw::backups::testing {

// Creates (or opens) a WAL catalogue at `path` with a `tracks` table and a `tally` row that
// every change keeps equal to the number of tracks, then adds `titles`.
void make_catalog(const std::filesystem::path& path, const std::vector<std::string>& titles);
void add_titles(const std::filesystem::path& path, const std::vector<std::string>& titles);

// What a copy opens to: read from a scratch copy of the file and its journal, so reading
// never changes the copy itself.
struct CatalogState {
  std::string integrity;            // PRAGMA integrity_check's first line
  std::vector<std::string> titles;  // in id order
  long long tally = -1;
};
CatalogState read_catalog(const std::filesystem::path& path);

// Another connection that keeps writing, as the interface does through the bridge: each
// change adds a track and raises the tally in one transaction, and every few changes it
// folds the journal in, so checkpoints land while copies are taken.
class Writer {
 public:
  explicit Writer(std::filesystem::path catalog);
  ~Writer();
  int changes() const { return changes_.load(); }
  // The writer's error, once it stopped on one.
  std::string failure() const { return failed_.load() ? failure_ : std::string(); }

 private:
  void run();
  std::filesystem::path catalog_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> changes_{0};
  std::atomic<bool> failed_{false};
  std::string failure_;  // written once, before failed_
};

// Another connection that grows the catalogue in large batches kept in the journal and folds
// each batch in with a checkpoint of its own, so the catalogue file grows while copies are
// taken (the checkpoint writes the first page, with the new page count, before the pages
// that lengthen the file).
class Checkpointer {
 public:
  explicit Checkpointer(std::filesystem::path catalog);
  ~Checkpointer();
  int checkpoints() const { return checkpoints_.load(); }
  std::string failure() const { return failed_.load() ? failure_ : std::string(); }

 private:
  void run();
  std::filesystem::path catalog_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> checkpoints_{0};
  std::atomic<bool> failed_{false};
  std::string failure_;
};

// A folder into which nothing can be written, also for root; empty when none can be made.
std::filesystem::path read_only_folder(const tw::testing::TempDir& scratch);

// Lines of the program log written while the fixture's log is on.
std::vector<std::string> log_lines();

class BackupsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program data folder of this test (fresh for every test).
  std::filesystem::path data() const;
  std::filesystem::path catalog() const { return data() / "korlem-tracks.db"; }
  std::filesystem::path local() const { return data() / "backups"; }

  Result<Json> call(std::string_view command, const Json& args = Json::object());
  // Calls a command that must succeed.
  Json ok(std::string_view command, const Json& args = Json::object());
  // Calls a command that must fail, and answers its sentence.
  std::string error(std::string_view command, const Json& args = Json::object());

  std::unique_ptr<tw::testing::TempDir> home_;
  std::string saved_data_home_;
  std::string saved_computer_name_;
  bool had_computer_name_ = false;
  HostSeams saved_seams_;
  PoolExecutor executor_;
  std::unique_ptr<Dispatcher> dispatcher_;
  int closes_ = 0;  // calls of the close-the-catalogue step
};

}  // namespace tw::backups::testing
