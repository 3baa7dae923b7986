/*
 * Checks the report's text against temporary folders, mostly line by line. ReportTest supplies
 * fixed sources, so the version, system and time lines are known beforehand and a test changes
 * just the files or the block it is about. The system helpers are tried on small os-release files.
 * The last test takes the other route, through the dispatcher and the live sources, with
 * XDG_DATA_HOME pointing at a temporary folder and a log written by the real logger.
 */
#include "diag/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/command_set.h"
#include "diag/system.h"
#include "lib/log.h"
#include "lib/thread_pool.h"
#include "lib/version.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw::diag {
namespace {

namespace fs = std::filesystem;
using tw::testing::TempDir;
using tw::testing::write_file;

// A final line feed gives no extra empty line, as in log_lines, but carriage returns are kept.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Both ends are included: numbered(1, 150) gives 150 lines, each with its line feed.
std::string numbered(int from, int to, const std::string& extra = "") {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + extra + "\n";
  return out;
}

// The log folder lies inside the data folder. Neither a catalogue nor a log exists until a test
// writes one, so by default the report shows its fallback lines for both.
class ReportTest : public ::testing::Test {
 protected:
  fs::path data() const { return scratch_ / "data"; }
  fs::path logs() const { return data() / "logs"; }

  ReportSources sources() const {
    ReportSources s{"9.8.7", "x86_64", "Test OS (Linux 6.1)", "2026-01-02 03:04 +0000", data(), logs()};
    return s;
  }
  // The report with no catalogue file, so the lines after the catalogue block are fixed.
  std::string report(const std::optional<std::string>& catalog = std::nullopt) const {
    return build_report(catalog, sources());
  }
  // The folders must exist before a test writes files into them, and the free space is asked of
  // the data folder.
  void SetUp() override { fs::create_directories(logs()); }

  TempDir scratch_;
};

// The pairs sit on both sides of each boundary: 999,999 and 1,000,000 where the unit changes,
// 1,049,999 and 1,050,000 where the tenth rounds up. The largest shows that megabytes are the last
// unit.
TEST(SizeText, RoundsAsTheReportWritesSizes) {
  const std::vector<std::pair<std::uintmax_t, std::string>> cases = {
      {0, "0 KB"},           {999, "0 KB"},           {999'999, "999 KB"},
      {1'000'000, "1.0 MB"}, {23'456'789, "23.5 MB"}, {1'049'999, "1.0 MB"},
      {1'050'000, "1.1 MB"}, {250'000'000'000ULL, "250000.0 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(size_text(bytes), text) << bytes;
}

// The fourth line tells the cases apart: with no block, or a blank one, the catalogue size line
// moves up into that place.
TEST_F(ReportTest, CatalogueBlockStandsAfterTheTimeOnlyWhenGiven) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "catalog: unreadable"},
      {std::string(""), "catalog: unreadable"},
      {std::string(" \n\t "), "catalog: unreadable"},
      {std::string("\n  tracks: 3 · platforms: 2 · lists: 1\nrecent: x  \n"), "tracks: 3 · platforms: 2 · lists: 1"},
  };
  for (const auto& [catalog, fourth] : cases) {
    const auto lines = split(report(catalog));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "tunewell 9.8.7 (x86_64)");
    EXPECT_EQ(lines[1], "Test OS (Linux 6.1)");
    EXPECT_EQ(lines[2], "generated: 2026-01-02 03:04 +0000");
    // Compared as a prefix, because the unreadable line goes on with the system's message and a
    // path that differs on each run.
    EXPECT_EQ(lines[3].substr(0, fourth.size()), fourth);
    // The second line of the block shows that the inner line feed survives and that the spaces
    // after "x" are trimmed.
    if (catalog && fourth.rfind("tracks", 0) == 0) {
      EXPECT_EQ(lines[4], "recent: x");
    }
  }
}

TEST_F(ReportTest, CatalogueAndJournalSizes) {
  struct Case {
    // No value means the file is not created; zero means it exists and is empty.
    std::optional<std::uintmax_t> catalog, journal;
    std::string catalog_line, journal_line;
  };
  const auto path = (data() / "korlem-tracks.db").string();
  // The last case has a journal without a catalogue: the two sizes are read separately, so one
  // failing leaves the other line intact.
  const std::vector<Case> cases = {
      {0, std::nullopt, "catalog: 0 KB (" + path + ")", "journal (-wal): empty"},
      {999'999, 0, "catalog: 999 KB (" + path + ")", "journal (-wal): empty"},
      {1'000'000, 23'456'789, "catalog: 1.0 MB (" + path + ")", "journal (-wal): 23.5 MB"},
      {std::nullopt, 4'000, "catalog: unreadable — No such file or directory (" + path + ")", "journal (-wal): 4 KB"},
  };
  for (const auto& c : cases) {
    // Files of the case before must go first, or a case without a value would find them. Removing
    // a missing file is no error.
    fs::remove(data() / "korlem-tracks.db");
    fs::remove(data() / "korlem-tracks.db-wal");
    // The comma expression creates the empty file first and then yields its path; resize_file
    // needs an existing file. This sets the size without writing the content, even for 23 MB.
    if (c.catalog) fs::resize_file((write_file(data() / "korlem-tracks.db", ""), data() / "korlem-tracks.db"), *c.catalog);
    if (c.journal) fs::resize_file((write_file(data() / "korlem-tracks.db-wal", ""), data() / "korlem-tracks.db-wal"), *c.journal);
    const auto lines = split(report());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], c.catalog_line);
    EXPECT_EQ(lines[4], c.journal_line);
    // The amount depends on the machine, so just the label is fixed, and that a figure was found.
    EXPECT_EQ(lines[5].rfind("disk free: ", 0), 0u);
    EXPECT_NE(lines[5], "disk free: unknown");
  }
}

TEST_F(ReportTest, LogTailAndErrors) {
  struct Case {
    std::string name, log;
    std::vector<std::string> tail;    // empty: the empty-log line
    std::vector<std::string> errors;  // empty: no errors section
  };
  // Fifty lines, error and lower-case ones in turn. The lower-case ones must not be counted, and
  // of the 25 errors the first five drop out, leaving 6 to 25.
  std::string errors25;
  std::vector<std::string> last20;
  for (int i = 1; i <= 25; ++i) {
    errors25 += "[2026-01-01][00:00:00][app_lib][ERROR] failure " + std::to_string(i) + "\n";
    errors25 += "[2026-01-01][00:00:00][app_lib][error] not counted\n";
    if (i > 5) last20.push_back("[2026-01-01][00:00:00][app_lib][ERROR] failure " + std::to_string(i));
  }
  std::vector<std::string> all150, last200;
  for (int i = 1; i <= 150; ++i) all150.push_back("line " + std::to_string(i));
  // 4801 to 5000 is exactly 200 lines, so a tail off by one at either end fails.
  for (int i = 4801; i <= 5000; ++i) last200.push_back("line " + std::to_string(i));
  // The invalid UTF-8 case carries an error mark on purpose: such a file yields no lines, so it
  // gets no errors section either. Its expected report is the same as for the blank and the
  // missing log.
  const std::vector<Case> cases = {
      {"150 lines, all kept", numbered(1, 150), all150, {}},
      {"5,000 lines, the last 200", numbered(1, 5000), last200, {}},
      {"carriage returns dropped, no final line feed", "a\r\nb\r\nc", {"a", "b", "c"}, {}},
      {"25 error lines and a lower-case marker", errors25, {}, last20},
      {"invalid UTF-8", "fine\n\xff\xfe broken [ERROR]\n", {}, {}},
      {"blank", "\n \n", {}, {}},
      {"missing", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(logs() / "tunewell.log");
    // The case's name decides here: an empty `log` alone would still create the file. With none
    // there, chosen_log falls back to the same path, so the "log:" line below holds for each case.
    if (c.name != "missing") write_file(logs() / "tunewell.log", c.log);
    const auto text = report();
    auto lines = split(text);
    // Found by content rather than by number, so the lines before the log section can change
    // without breaking this test.
    auto at = std::find(lines.begin(), lines.end(), "log: " + (logs() / "tunewell.log").string());
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at - 1), "");
    // Taken up to the end of the report, so an unexpected section after the log fails the
    // comparison as well.
    std::vector<std::string> rest(at + 1, lines.end());
    std::vector<std::string> want;
    // `want` takes one of three shapes: the empty-log line, a tail alone, or a tail followed by
    // errors. In the last, the tail comes from the log itself, as the case leaves `tail` empty.
    if (c.tail.empty() && c.errors.empty()) {
      want = {"(log is empty — this launch has written nothing yet)"};
    } else if (c.errors.empty()) {
      want.push_back("--- last 200 lines ---");
      want.insert(want.end(), c.tail.begin(), c.tail.end());
    } else {
      // The error log: its tail is its own last 200 lines.
      const auto file = split(c.log);
      want.push_back("--- last 200 lines ---");
      // The present error log has 50 lines and is taken whole; the other branch serves a case with
      // more than 200.
      want.insert(want.end(), file.size() > 200 ? file.end() - 200 : file.begin(), file.end());
      want.push_back("--- errors in this log ---");
      want.insert(want.end(), c.errors.begin(), c.errors.end());
    }
    EXPECT_EQ(rest, want);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
  }
}

TEST_F(ReportTest, TheNewestLogFileIsReported) {
  write_file(logs() / "tunewell.log", "current\n");
  write_file(logs() / "tunewell.2026-01-01.log", "rotated\n");
  write_file(logs() / "later.LOG", "wrong case\n");
  write_file(logs() / "later.log.txt", "wrong extension\n");
  // Times are set by hand, as files written one after another may get equal ones. The two files
  // with a wrong extension are made the newest, so they would win if the extension were matched
  // loosely or without regard to case.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(logs() / "tunewell.log", now - std::chrono::hours(2));
  fs::last_write_time(logs() / "tunewell.2026-01-01.log", now - std::chrono::hours(1));
  fs::last_write_time(logs() / "later.LOG", now);
  fs::last_write_time(logs() / "later.log.txt", now);
  EXPECT_EQ(chosen_log(logs()), logs() / "tunewell.2026-01-01.log");
  const auto text = report();
  // The rotated file's text must follow the heading at once, which shows that the report reads the
  // file chosen_log picked.
  EXPECT_NE(text.find("--- last 200 lines ---\nrotated\n"), std::string::npos) << text;

  // An empty folder and an absent one both answer the default name, even though no such file
  // exists.
  TempDir empty;
  EXPECT_EQ(chosen_log(empty.path()), empty.path() / "tunewell.log");
  EXPECT_EQ(chosen_log(empty.path() / "absent"), empty.path() / "absent" / "tunewell.log");
}

// The two failures read differently: a missing data folder leaves no trace, while a missing log
// folder gives a line with its error. The empty line before it belongs to the log section.
TEST_F(ReportTest, UnresolvedFolders) {
  auto s = sources();
  s.data_folder = Error{"no home"};
  s.log_folder = Error{"There is no home folder."};
  const auto lines = split(build_report(std::string("block"), s));
  const std::vector<std::string> want = {"tunewell 9.8.7 (x86_64)", "Test OS (Linux 6.1)", "generated: 2026-01-02 03:04 +0000",
                                         "block", "", "log: unavailable — There is no home folder."};
  EXPECT_EQ(lines, want);
}

TEST(SystemLine, ReadsOsReleaseAndFallsBack) {
  TempDir dir;
  // Double quotes, single quotes and no quotes give the same kind of name. An empty quoted name
  // counts as none, just like a file without the key.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"NAME=X\nPRETTY_NAME=\"Debian GNU/Linux 13 (trixie)\"\nID=debian\n", "Debian GNU/Linux 13 (trixie)"},
      {"PRETTY_NAME='Single'\n", "Single"},
      {"PRETTY_NAME=Bare words\n", "Bare words"},
      {"PRETTY_NAME=\"\"\n", std::nullopt},
      {"NAME=Other\n", std::nullopt},
  };
  for (const auto& [file, name] : cases) {
    write_file(dir / "os-release", file);
    EXPECT_EQ(pretty_name(dir / "os-release"), name) << file;
  }
  EXPECT_EQ(pretty_name(dir / "missing"), std::nullopt);
  // uname always answers here, so only the kernel part stands without an os-release file.
  const auto line = system_line(dir / "missing");
  EXPECT_EQ(line.rfind("Linux ", 0), 0u) << line;
  write_file(dir / "os-release", "PRETTY_NAME=\"Test OS\"\n");
  // `line` holds the kernel part alone from the call without a file, so the same text must now
  // stand in the brackets after the name.
  EXPECT_EQ(system_line(dir / "os-release"), "Test OS (" + line + ")");
  EXPECT_FALSE(architecture().empty());
}

TEST(FreeBytes, AnswersForAFolderAndNotForAMissingOne) {
  TempDir dir;
  EXPECT_TRUE(free_bytes(dir.path()).has_value());
  EXPECT_FALSE(free_bytes(dir / "absent").has_value());
}

// The command through the program's command table, against a real data folder.
TEST(DiagnosticsCommand, WholeReportLineByLine) {
  TempDir home;
  // Kept so that the end of the test can put the variable back; an empty string here stands for
  // "was not set".
  const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  // Has to be set before the command runs, as the live sources look up the data and log folders
  // during the call.
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const auto data = home.path() / "com.korlem.tunewell";
  fs::create_directories(data / "logs");
  // 2,500,000 bytes round to 25 tenths, the "2.5 MB" expected below.
  fs::resize_file((write_file(data / "korlem-tracks.db", ""), data / "korlem-tracks.db"), 2'500'000);
  log::init(data / "logs", false);
  log::info(log::kApp, "tunewell starting");
  // This one line must appear twice in the report: in the tail and again under the errors.
  log::error(log::kBackups, "backup: disk full");
  // Read before the first call: it supplies the expected log lines and is compared with the file
  // at the end, to show that reporting writes no log entry.
  const auto log_before = tw::testing::read_file(data / "logs" / "tunewell.log");

  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, nullptr);
  // A failed call is recorded and answers an empty string, so the checks that follow fail on their
  // own text instead of reading a result that isn't there.
  const auto call = [&](const Json& args) {
    auto r = tw::testing::call_command(dispatcher, "diagnostics", args, CommandContext{"main", nullptr});
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() && r->is_string() ? r->get<std::string>() : std::string();
  };
  const auto text = call(Json{{"catalog", "tracks: 2 · platforms: 1 · lists: 1\nrecent: nothing noted this launch"}});
  auto lines = split(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], system_line());
  EXPECT_EQ(lines[2].rfind("generated: ", 0), 0u);
  // Checked just above, then replaced by fixed words, since both depend on where and when the test
  // runs.
  lines[1] = "<system>";
  lines[2] = "<time>";
  const auto log_lines_now = split(log_before);
  ASSERT_EQ(log_lines_now.size(), 2u);
  // The disk line is copied from the answer, as its figure can't be known here, and is checked
  // separately after the comparison. The size test keeps a short report from being read past its
  // end.
  std::vector<std::string> want = {"tunewell " + std::string(kVersion) + " (" + architecture() + ")",
                                   "<system>",
                                   "<time>",
                                   "tracks: 2 · platforms: 1 · lists: 1",
                                   "recent: nothing noted this launch",
                                   "catalog: 2.5 MB (" + (data / "korlem-tracks.db").string() + ")",
                                   "journal (-wal): empty",
                                   lines.size() > 7 ? lines[7] : "",
                                   "",
                                   "log: " + (data / "logs" / "tunewell.log").string(),
                                   "--- last 200 lines ---",
                                   log_lines_now[0],
                                   log_lines_now[1],
                                   "--- errors in this log ---",
                                   log_lines_now[1]};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(lines[7].rfind("disk free: ", 0), 0u);
  EXPECT_NE(lines[7], "disk free: unknown");
  EXPECT_NE(log_lines_now[1].find("[ERROR]"), std::string::npos);
  // Asking again, with no or an odd argument, still answers and writes nothing to the log.
  EXPECT_NE(call(Json::object()).find("journal (-wal): empty\n"), std::string::npos);
  // A null block counts as none, so the report comes without one.
  EXPECT_NE(call(Json{{"catalog", nullptr}}).find("generated: "), std::string::npos);
  EXPECT_EQ(tw::testing::read_file(data / "logs" / "tunewell.log"), log_before);
  log::shutdown();
  if (saved.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace tw::diag
