/*
 * Checks the program log at two levels: the text of a single line and the level cut-off, as plain
 * function calls, and the file that write leaves on disk, through a fixture. The log is one
 * process-wide sink, so the file cases run between init and shutdown on a temporary folder. They
 * can read the file back right after logging, because write opens, appends and closes it for each
 * line.
 */
#include "lib/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "testing/testing.h"

namespace tw::log {
namespace {

// Every case starts with the log pointed at a fresh folder and stops writing to it after.
class LogFile : public ::testing::Test {
 protected:
  void SetUp() override { init(dir_ / "logs", /*to_stdout=*/false); }
  void TearDown() override { shutdown(); }
  std::filesystem::path file() const { return dir_ / "logs" / "tunewell.log"; }

  // Destroyed after TearDown has run, so by then the log no longer holds a path inside it.
  testing::TempDir dir_;
};

// gmtime_r counts months from 0 and years from 1900, so a missed correction shows in the date.
// 1704067199 is the last second of 2023; one more would turn every field over. An empty message
// still leaves the space after the level.
TEST(LogFormat, LinesFollowTheFixedTemplate) {
  struct Case {
    std::int64_t when;
    Level level;
    std::string_view target;
    std::string_view message;
    std::string_view line;
  } cases[] = {
      {0, Level::kInfo, kApp, "tunewell 1.3.3 starting",
       "[1970-01-01][00:00:00][app_lib][INFO] tunewell 1.3.3 starting\n"},
      {1717243505, Level::kError, kDiag, "ui: boom",
       "[2024-06-01][12:05:05][app_lib::diag][ERROR] ui: boom\n"},
      {1704067199, Level::kWarn, kBackups, "",
       "[2023-12-31][23:59:59][app_lib::backups][WARN] \n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_line(c.when, c.level, c.target, c.message), c.line);
  }
}

TEST(LogLevels, InfoAndAboveOnly) {
  EXPECT_TRUE(enabled(Level::kError));
  EXPECT_TRUE(enabled(Level::kWarn));
  EXPECT_TRUE(enabled(Level::kInfo));
  EXPECT_FALSE(enabled(Level::kDebug));
  EXPECT_FALSE(enabled(Level::kTrace));
}

// SetUp has called init alone, which opens and closes the file without writing, hence the size of
// 0.
TEST_F(LogFile, CreatedWhenMissingWithItsFolder) {
  EXPECT_EQ(file_path(), file());
  ASSERT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(std::filesystem::file_size(file()), 0u);
}

TEST_F(LogFile, WritesTheCurrentUtcTimeAndDropsDebugAndTrace) {
  info(kApp, "one");
  write(Level::kDebug, kApp, "dropped");
  write(Level::kTrace, kApp, "dropped");
  warn(kUsage, "two");
  error(kUpdates, "three");
  const std::string text = testing::read_file(file());
  const std::regex shape(
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib\]\[INFO\] one\n)"
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib::usage\]\[WARN\] two\n)"
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib::updates\]\[ERROR\] three\n)");
  // regex_match must cover the whole text, so a dropped line that got through would fail it.
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

TEST_F(LogFile, AppendsAcrossRuns) {
  info(kApp, "first run");
  shutdown();
  init(dir_ / "logs", false);
  info(kApp, "second run");
  const std::string text = testing::read_file(file());
  EXPECT_NE(text.find("] first run\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] second run\n"), std::string::npos) << text;
  EXPECT_LT(text.find("first run"), text.find("second run"));
}

// The line written below is 40 bytes: a 22-byte time, "[t][INFO] ", 7 bytes, a line feed.
constexpr std::string_view kSevenBytes = "abcdefg";

TEST_F(LogFile, ALineThatWouldPassTheLimitBeginsTheFileAnew) {
  const std::string filler(kLogLimitBytes - 10, 'x');  // 10 bytes short of the limit
  testing::write_file(file(), filler);
  // 1,999,990 bytes plus 40 is 2,000,030, past 2,000,000, so write unlinks the file first.
  info("t", kSevenBytes);
  const std::string text = testing::read_file(file());
  ASSERT_EQ(text.size(), 40u) << "the file holds that line alone";
  EXPECT_EQ(text.substr(22), "[t][INFO] abcdefg\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "logs" / "tunewell.log.1"));
  // One entry in the folder rules out an older copy kept under some other name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "logs"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(LogFile, ALineThatReachesTheLimitExactlyIsAppended) {
  // 1,999,960 plus 40 is exactly 2,000,000, and the check in write is a strict "greater than".
  const std::string filler(kLogLimitBytes - 40, 'x');
  testing::write_file(file(), filler);
  info("t", kSevenBytes);
  EXPECT_EQ(std::filesystem::file_size(file()), kLogLimitBytes);
}

// The limit is tested only when the file already has bytes; otherwise a line longer than the limit
// could never be stored.
TEST_F(LogFile, AnOversizedLineStillGoesIntoAnEmptyFile) {
  const std::string huge(kLogLimitBytes + 5, 'y');
  info(kApp, huge);
  EXPECT_GT(std::filesystem::file_size(file()), kLogLimitBytes);
  info(kApp, "next");  // the non-empty file now starts over
  // What remains is "next" with its prefix, 43 bytes.
  EXPECT_LT(std::filesystem::file_size(file()), 100u);
}

TEST_F(LogFile, AFileRemovedWhileRunningIsBegunAnew) {
  info(kApp, "before");
  std::filesystem::remove(file());
  info(kApp, "after");
  const std::string text = testing::read_file(file());
  EXPECT_EQ(text.find("before"), std::string::npos);
  EXPECT_NE(text.find("] after\n"), std::string::npos);
}

}  // namespace
}  // namespace tw::log
