/*
 * Checks what a dying process leaves behind: its exit state, its stderr and the line in its log.
 * The forked child starts the log, installs the hook and dies; the parent then reads the log file
 * from the folder both know. The last test needs no child, as it only describes exceptions.
 */
#include "app/panic.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "lib/log.h"
#include "testing/testing.h"

namespace tw::app {
namespace {

// Each case runs in a forked child (death tests), so the hook never stays installed in
// the test process; the child shares the parent's temporary folder, where it logs.
class PanicHook : public ::testing::Test {
 protected:
  // The fast style forks without starting the test binary again, so dir_ names the same folder in
  // parent and child.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  std::string log_text() { return tw::testing::read_file(dir_ / "tunewell.log"); }
  void start_logging() { log::init(dir_.path(), false); }

  tw::testing::TempDir dir_;
};

[[noreturn]] void previous_terminate() {
  std::fputs("previous hook ran\n", stderr);
  std::abort();
}

TEST_F(PanicHook, UncaughtExceptionIsLoggedThenHandedOver) {
  // An exception leaving a thread's function calls std::terminate, so join never gets to return
  // it. The earlier handler is set before the install, because the install is what records it.
  EXPECT_DEATH(
      {
        start_logging();
        std::set_terminate(previous_terminate);
        install_panic_hook();
        std::thread([] { throw std::runtime_error("catalogue on fire"); }).join();
      },
      "previous hook ran");
  const std::string text = log_text();
  EXPECT_NE(text.find("[app_lib][ERROR] panic: thread '"), std::string::npos) << text;
  EXPECT_NE(text.find("': uncaught exception std::runtime_error: catalogue on fire\n"), std::string::npos) << text;
  // One line only: the abort that follows is not logged a second time.
  EXPECT_EQ(text.find("panic:"), text.rfind("panic:")) << text;
}

TEST_F(PanicHook, FatalSignalIsLogged) {
  EXPECT_EXIT(
      {
        start_logging();
        install_panic_hook();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string text = log_text();
  EXPECT_NE(text.find("[app_lib][ERROR] panic: thread '"), std::string::npos) << text;
  // 11 is the number of SIGSEGV on Linux.
  EXPECT_NE(text.find("fatal signal 11 (Segmentation fault)"), std::string::npos) << text;
  // Same line layout as every other line: "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message".
  ASSERT_GE(text.size(), 22u);
  // The stamp fills 22 characters, as in "[2000-02-29][12:34:56]": the date closes at index 11 and
  // the time at 21.
  EXPECT_EQ(text[0], '[');
  EXPECT_EQ(text[5], '-');
  EXPECT_EQ(text[11], ']');
  EXPECT_EQ(text[12], '[');
  EXPECT_EQ(text[15], ':');
  EXPECT_EQ(text[21], ']');
}

TEST_F(PanicHook, PreviousSignalHandlerRuns) {
  EXPECT_EXIT(
      {
        start_logging();
        std::signal(SIGBUS, [](int) {
          std::fputs("previous signal handler ran\n", stderr);
          // The exit code 7 can only come from this handler, while the default action would kill
          // the child by signal. std::signal registers it without SA_SIGINFO, so the hook calls it
          // through sa_handler.
          std::_Exit(7);
        });
        install_panic_hook();
        std::raise(SIGBUS);
      },
      ::testing::ExitedWithCode(7), "previous signal handler ran");
  EXPECT_NE(log_text().find("fatal signal 7 (Bus error)"), std::string::npos) << log_text();
}

TEST_F(PanicHook, ProgramsOwnFatalErrorIsLoggedOnce) {
  EXPECT_DEATH(
      {
        start_logging();
        install_panic_hook();
        panic("the main window could not be created");
      },
      "");
  const std::string text = log_text();
  EXPECT_NE(text.find("': the main window could not be created\n"), std::string::npos) << text;
  // First and last match coincide only when there is one line; the SIGABRT from panic's abort must
  // not add another.
  EXPECT_EQ(text.find("panic:"), text.rfind("panic:")) << text;
}

TEST(PanicText, DescribesTheException) {
  try {
    throw std::invalid_argument("bad value");
  } catch (...) {
    EXPECT_EQ(describe_current_exception(), "uncaught exception std::invalid_argument: bad value");
  }
  EXPECT_EQ(describe_current_exception(), "terminate called without an active exception");
}

}  // namespace
}  // namespace tw::app
