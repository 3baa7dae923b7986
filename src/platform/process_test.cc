#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "testing/testing.h"

namespace tw::platform {
namespace {

// Set in the process that relaunches itself; the copy it starts reads it.
constexpr const char* kProbe = "TUNEWELL_TEST_RELAUNCH_PROBE";
constexpr const char* kHeldFile = "held-open";

// The relaunched copy of this test program must not run any test: before main it writes
// down its arguments and the files it holds open, then ends.
[[maybe_unused]] const bool kRelaunchedCopy = [] {
  const char* probe = getenv(kProbe);
  if (!probe) return false;
  const std::string final_path = probe;
  {
    std::ofstream out(final_path + ".tmp");
    auto args = own_arguments();
    if (args) {
      for (const auto& a : *args) out << "arg " << a << "\n";
    }
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      auto target = std::filesystem::read_symlink(fd.path(), ec).string();
      if (target.find(kHeldFile) != std::string::npos) out << "held " << target << "\n";
    }
  }
  std::rename((final_path + ".tmp").c_str(), final_path.c_str());
  _exit(0);
}();

TEST(Process, OwnArgumentsStartWithTheProgram) {
  auto args = own_arguments();
  ASSERT_TRUE(args.ok()) << args.error();
  ASSERT_FALSE(args->empty());
  EXPECT_NE(args->front().find("platform_tests"), std::string::npos) << args->front();
}

TEST(Process, RelaunchStartsTheProgramAgainWithItsArgumentsAndEnds) {
  testing::TempDir dir;
  const auto probe = dir / "probe";
  auto args = own_arguments();
  ASSERT_TRUE(args.ok());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kProbe, probe.c_str(), 1);
    // An open file without close-on-exec: the new copy must not inherit it.
    ::open((dir / kHeldFile).c_str(), O_WRONLY | O_CREAT, 0644);
    relaunch_self();
    _exit(3);  // reached only when the copy could not be started
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the relaunching process ends by itself";

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(probe) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string expected;
  for (const auto& a : *args) expected += "arg " + a + "\n";
  EXPECT_EQ(testing::read_file(probe), expected);
}

}  // namespace
}  // namespace tw::platform
