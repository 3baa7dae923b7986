// index_place against find: builds a tree of 100,000 audio files in 10,000 folders (or
// reads the folder given as the first argument), then times the place scan and `find`
// over the same tree in the same run, each after a warm-up, best of several runs.
//
//   index_place_bench [folder]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "track_files/place_scan.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTopFolders = 100;
constexpr int kFoldersEach = 100;  // 10,000 folders that hold files
constexpr int kFilesEach = 10;     // 100,000 files
constexpr int kRuns = 5;

void build_tree(const fs::path& root) {
  for (int a = 0; a < kTopFolders; ++a) {
    for (int b = 0; b < kFoldersEach; ++b) {
      fs::path folder = root / ("Artist " + std::to_string(a)) / ("Album " + std::to_string(b));
      fs::create_directories(folder);
      for (int c = 0; c < kFilesEach; ++c) {
        std::ofstream(folder / ("Track " + std::to_string(c) + (c % 3 == 0 ? ".flac" : ".wav"))) << "x";
      }
    }
  }
}

// Runs a program with its output thrown away; answers its run time in milliseconds.
double time_program(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class F>
double best_of(F&& run) {
  run();  // warm-up: the same cached tree for every contender
  double best = 1e18;
  for (int i = 0; i < kRuns; ++i) best = std::min(best, run());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root;
  bool made = false;
  if (argc > 1) {
    root = argv[1];
  } else {
    root = fs::temp_directory_path() / ("tunewell-bench-" + std::to_string(getpid()));
    std::printf("building 100,000 files in 10,000 folders under %s ...\n", root.c_str());
    auto start = Clock::now();
    build_tree(root);
    made = true;
    std::printf("built in %.0f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }

  std::size_t found = 0;
  double scan = best_of([&] {
    auto start = Clock::now();
    auto index = tw::track_files::scan_place(root.string(), [](std::uint64_t) {});
    found = index.audio.size();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  });
  double find_plain = best_of([&] { return time_program({"find", root.string()}); });
  double find_stat = best_of([&] {
    return time_program({"find", root.string(), "-type", "f", "-printf", "%s %T@ %p\\n"});
  });

  std::printf("index_place:                       %8.1f ms  (%zu audio files)\n", scan, found);
  std::printf("find (names only):                 %8.1f ms\n", find_plain);
  std::printf("find -type f -printf size,time:    %8.1f ms\n", find_stat);
  std::printf("index_place / find:                %8.2f\n", scan / find_plain);

  if (made) fs::remove_all(root);
  return 0;
}
