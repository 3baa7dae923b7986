/*
 * Covers the three outcomes of a start-up run: work done on a separate large stack, an exception
 * passed on, and a refused stack size.
 */
#include "app/startup_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <thread>

namespace tw::app {
namespace {

TEST(StartupThread, RunsOnItsOwnThreadWithTheAskedStack) {
  std::size_t stack = 0;
  std::thread::id id;
  auto r = run_on_thread_with_stack(kStartupStackBytes, [&] {
    pthread_attr_t attr;
    // A failure here leaves only the lambda; stack then stays 0 and the size check below fails
    // too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    id = std::this_thread::get_id();
  });
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_GE(stack, std::size_t{8 * 1024 * 1024});
  EXPECT_NE(id, std::this_thread::get_id());
}

TEST(StartupThread, ExceptionsReachTheCaller) {
  EXPECT_THROW((void)run_on_thread_with_stack(kStartupStackBytes, [] { throw std::runtime_error("bad config"); }),
               std::runtime_error);
}

TEST(StartupThread, ImpossibleStackIsRefused) {
  // One byte is below the system's minimum, so setting the stack size fails before a thread
  // exists.
  auto r = run_on_thread_with_stack(1, [] {});
  EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace tw::app
