// Every program command that opens a path the user gave, against what can stand where a
// file is expected: a named pipe, a socket, a folder, a device. Each must answer at once
// with a sentence (or, for the per-path audio facts, with no length) and leave the thing
// itself alone. Before, a named pipe held the main thread or a blocking-pool worker for ever
// and /dev/zero was read until the memory ran out.

#include <gtest/gtest.h>

#include <functional>

#include "app/command_set.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience{60};

enum class Kind { kFifo, kSocket, kFolder, kDevice };

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::kFifo: return "named pipe";
    case Kind::kSocket: return "socket";
    case Kind::kFolder: return "folder";
    case Kind::kDevice: return "device";
  }
  return "?";
}

// Makes `kind` under `path` (a device is not made: /dev/zero stands for every one).
fs::path make(Kind kind, const fs::path& path) {
  switch (kind) {
    case Kind::kFifo: testing::make_fifo(path); break;
    case Kind::kSocket: testing::make_socket(path); break;
    case Kind::kFolder: fs::create_directory(path); break;
    case Kind::kDevice: return "/dev/zero";
  }
  return path;
}

struct CommandCase {
  const char* command;
  const char* extension;  // the name a user would pick for it
  std::function<Json(const std::string& path)> args;
  const char* prefix;     // in front of the sentence
  bool devices;           // whether a device is tried (never as a place to write)
};

const CommandCase kCommands[] = {
    {"read_text_file", ".csv", [](const std::string& p) { return Json{{"path", p}}; }, "", true},
    {"save_text_file", ".csv", [](const std::string& p) { return Json{{"path", p}, {"contents", "a;b\r\n"}}; }, "", false},
    {"list_spreadsheet_sheets", ".xlsx", [](const std::string& p) { return Json{{"path", p}}; }, "I/O error: ", true},
    {"list_spreadsheet_sheets", ".xls", [](const std::string& p) { return Json{{"path", p}}; }, "I/O error: ", true},
    {"read_spreadsheet_sheet", ".xlsx", [](const std::string& p) { return Json{{"path", p}, {"sheet", "Sheet1"}}; }, "I/O error: ", true},
    {"read_spreadsheet_sheet", ".ods", [](const std::string& p) { return Json{{"path", p}, {"sheet", "Sheet1"}}; }, "I/O error: ", true},
    {"waveform_peaks", ".wav", [](const std::string& p) { return Json{{"path", p}}; }, "", true},
};

std::string expected_sentence(Kind kind) {
  return kind == Kind::kFolder ? "Is a directory" : "That isn’t a file.";
}

class UserPaths : public ::testing::Test {
 protected:
  Result<Json> call(std::string_view name, const Json& args) {
    return testing::within(kPatience, [&] { return testing::call_command(dispatcher_, name, args); });
  }

  PoolExecutor executor_;
  Dispatcher dispatcher_{program_commands(), executor_, nullptr};
  testing::TempDir dir_;
};

TEST_F(UserPaths, EveryCommandThatOpensAPathRefusesWhatIsNotAFile) {
  int n = 0;
  for (const auto& c : kCommands) {
    for (Kind kind : {Kind::kFifo, Kind::kSocket, Kind::kFolder, Kind::kDevice}) {
      if (kind == Kind::kDevice && !c.devices) continue;
      const fs::path path = make(kind, dir_ / ("x" + std::to_string(n++) + c.extension));
      SCOPED_TRACE(std::string(c.command) + " on a " + kind_name(kind) + " named " + path.string());
      auto r = call(c.command, c.args(path.string()));
      ASSERT_FALSE(r.ok()) << r->dump();
      EXPECT_EQ(r.error(), c.prefix + expected_sentence(kind));
      if (kind != Kind::kDevice) {
        EXPECT_EQ(fs::symlink_status(path).type(), kind == Kind::kFifo     ? fs::file_type::fifo
                                                   : kind == Kind::kSocket ? fs::file_type::socket
                                                                           : fs::file_type::directory)
            << "left as it was";
      }
    }
  }
}

TEST_F(UserPaths, AudioFactsGiveWhatIsNotAFileNoLength) {
  std::vector<std::string> paths;
  for (Kind kind : {Kind::kFifo, Kind::kSocket, Kind::kFolder, Kind::kDevice}) {
    paths.push_back(make(kind, dir_ / ("x" + std::to_string(paths.size()) + ".wav")).string());
  }
  auto r = call("read_audio", Json{{"paths", paths}});
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->size(), paths.size());
  for (const auto& entry : *r) EXPECT_EQ(entry["duration_secs"], 0) << entry.dump();
}

}  // namespace
}  // namespace tw
