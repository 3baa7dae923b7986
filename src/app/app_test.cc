/*
 * Checks the wording of exit codes, the log lines written for loop events, and the pending-update
 * slot as it is filled, copied and cleared.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include "lib/log.h"
#include "lib/pending.h"
#include "testing/testing.h"

namespace tw::app {
namespace {

TEST(ExitRequest, CodeIsWrittenAsAnOptional) {
  EXPECT_EQ(exit_code_text(std::nullopt), "None");
  EXPECT_EQ(exit_code_text(0), "Some(0)");
  EXPECT_EQ(exit_code_text(3), "Some(3)");
  EXPECT_EQ(exit_code_text(-1), "Some(-1)");
}

TEST(ExitRequest, LoopEventsAreLogged) {
  testing::TempDir dir;
  log::init(dir.path(), false);
  on_run_event(RunEvent::kExitRequested);
  on_run_event(RunEvent::kExitRequested, 2);
  on_run_event(RunEvent::kExit);
  log::shutdown();
  const std::string text = testing::read_file(dir / "tunewell.log");
  EXPECT_NE(text.find("[app_lib][INFO] exit requested (code None)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[app_lib][INFO] exit requested (code Some(2))\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[app_lib][INFO] exit\n"), std::string::npos) << text;
}

TEST(PendingUpdate, EmptyAtStartCopiedAndReplaced) {
  Pending slot;
  EXPECT_TRUE(slot.empty());
  EXPECT_FALSE(slot.copy().has_value());
  slot.set(Json{{"version", "1.4.0"}});
  // Replaces the first release instead of queuing behind it, so the copy below must hold 1.4.1.
  slot.set(Json{{"version", "1.4.1"}});
  auto copied = slot.copy();
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ((*copied)["version"], "1.4.1");
  EXPECT_FALSE(slot.empty());  // a copy leaves the release for a retry
  slot.set(std::nullopt);
  EXPECT_TRUE(slot.empty());
  // This is the shared slot, which the local `slot` never touches; the check holds only while no
  // earlier test in the same process has left a release there.
  EXPECT_TRUE(pending_update().empty());
}

}  // namespace
}  // namespace tw::app
