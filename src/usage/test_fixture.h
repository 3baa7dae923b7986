/*
 * Gives the usage tests a shared base class that redirects the data folder and log into a
 * temporary directory, plus helpers to read and write the state file, read the log and run
 * commands. SetUp must set the environment before anything looks up the data folder, and TearDown
 * undoes the setup in reverse. The variable belongs to the whole process, so these tests can't run
 * in parallel threads of one process.
 */
#pragma once
// Each usage test runs on a fresh program data folder (XDG_DATA_HOME in a temporary folder)
// with the log written to a file of its own, and calls commands through the real table.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_set.h"
#include "lib/log.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"
#include "testing/testing.h"
#include "usage/state.h"

namespace tw::usage::testing {

class UsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<tw::testing::TempDir>();
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    setenv("XDG_DATA_HOME", (home_->path() / "data-home").c_str(), 1);
    log::init(home_->path() / "logs", /*to_stdout=*/false);
    dispatcher_ = std::make_unique<Dispatcher>(program_commands(), executor_, nullptr);
  }
  // The dispatcher goes while the log is still open, and the temporary folder goes last because
  // the log file lies in it.
  void TearDown() override {
    dispatcher_.reset();
    log::shutdown();
    setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    home_.reset();
  }

  std::filesystem::path file() const { return home_->path() / "data-home" / "com.korlem.tunewell" / "usage.json"; }
  std::string text() const { return tw::testing::read_file(file()); }
  // Makes the folder first, as a fresh test has none.
  void write(const std::string& bytes) {
    std::filesystem::create_directories(file().parent_path());
    tw::testing::write_file(file(), bytes);
  }
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    std::ifstream in(home_->path() / "logs" / "tunewell.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  Result<Json> call(std::string_view command, const Json& args = Json::object()) {
    return tw::testing::call_command(*dispatcher_, command, args, CommandContext{"main", nullptr});
  }
  Json ok(std::string_view command, const Json& args = Json::object()) {
    auto r = call(command, args);
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value. After a
    // failure the caller gets a null Json and the test goes on.
    EXPECT_TRUE(r.ok()) << command << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? *r : Json();
  }

  std::unique_ptr<tw::testing::TempDir> home_;
  std::string saved_;
  PoolExecutor executor_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The name comes first here for short calls, but the struct starts with the day, so the two swap
// places.
inline QueuedEvent event(std::string name, std::string day = "2026-01-08") {
  return {std::move(day), std::move(name), Props::object(), 1};
}

}  // namespace tw::usage::testing
