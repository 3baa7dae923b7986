// The state file and the two rules on it, against real files in a fresh data folder.
#include "usage/state.h"

#include <gtest/gtest.h>

#include "usage/test_fixture.h"

namespace tw::usage {
namespace {

using testing::event;
using StateTest = testing::UsageTest;

// The exact bytes of an empty record, so a change in key order or spacing fails the test as well
// as a change in values.
constexpr const char* kDefaults =
    R"({"consent":null,"asked_at":null,"install_id":null,"last_sent":null,"last_version":null,"days":[],"queue":[],"pending":[]})";

TEST_F(StateTest, NoFileReadsAsDefaultsAndTheFirstSaveWritesEveryKeyCompactly) {
  EXPECT_EQ(load_usage(), Stored{});
  // Loading must not create the data folder as a side effect; the save below does that.
  EXPECT_FALSE(std::filesystem::exists(file().parent_path()));
  save_usage(load_usage());
  EXPECT_EQ(text(), kDefaults);
}

// A file is taken whole or not at all. Several of the rejected cases begin with a valid consent of
// true, so a reader that kept what it had parsed before the error would differ from Stored{}.
TEST_F(StateTest, FilesThatReadAsTheirValuesOrAsDefaults) {
  struct Case {
    const char* name;
    std::string file;
    bool defaults;
  };
  // Starts with a comma because it continues an object that already has members. It leaves out the
  // queue, so both accepted cases also show that a missing list reads as empty. The repeated x in
  // the extra key is allowed because that object is neither the state nor an event.
  const std::string tail = R"(,"days":["2026-01-01"],"pending":[])";
  const Case cases[] = {
      {"missing queue", R"({"consent":true,"install_id":"ab")" + tail + "}", false},
      {"extra key", R"({"consent":true,"install_id":"ab","extra":[1,{"x":1,"x":2}])" + tail + "}", false},
      {"consent as text", R"({"consent":"yes"})", true},
      {"event without day", R"({"consent":true,"queue":[{"name":"undo"}]})", true},
      {"event without name", R"({"consent":true,"queue":[{"day":"2026-01-01"}]})", true},
      {"props not an object", R"({"consent":true,"queue":[{"day":"d","name":"n","props":[]}]})", true},
      {"n negative", R"({"consent":true,"queue":[{"day":"d","name":"n","n":-1}]})", true},
      {"n past 32 bits", R"({"consent":true,"queue":[{"day":"d","name":"n","n":4294967296}]})", true},
      {"n as a fraction", R"({"consent":true,"queue":[{"day":"d","name":"n","n":1.5}]})", true},
      {"state key twice", R"({"consent":true,"consent":false})", true},
      {"event key twice", R"({"consent":true,"queue":[{"day":"d","day":"e","name":"n"}]})", true},
      {"last_sent negative", R"({"consent":true,"last_sent":-5})", true},
      {"not JSON", R"({"consent":true,)", true},
      {"not UTF-8", "{\"consent\":true,\"asked_at\":\"\xff\"}", true},
      {"an array", "[]", true},
  };
  for (const Case& c : cases) {
    write(c.file);
    const Stored s = load_usage();
    if (c.defaults) {
      EXPECT_EQ(s, Stored{}) << c.name;
    } else {
      // These values differ from the defaults, which proves the file was read and not silently
      // replaced.
      EXPECT_EQ(s.consent, true) << c.name;
      EXPECT_EQ(s.install_id, "ab") << c.name;
      EXPECT_EQ(s.days, std::vector<std::string>{"2026-01-01"}) << c.name;
      EXPECT_TRUE(s.queue.empty()) << c.name;
    }
  }
}

// The first event omits props and n to get their defaults. The second is saved with B before a
// before z, since capitals have lower byte values, and its nested object is sorted as well.
TEST_F(StateTest, EventsReadWithTheirDefaultsAndPropsComeBackSortedByByte) {
  write(R"({"consent":true,"queue":[{"day":"2026-01-08","name":"a"},)"
        R"({"day":"2026-01-08","name":"b","props":{"z":1,"B":2,"a":{"y":1,"x":2},"z":3},"n":7}],"pending":[]})");
  const Stored s = load_usage();
  ASSERT_EQ(s.queue.size(), 2u);
  EXPECT_EQ(s.queue[0].n, 1u);
  EXPECT_EQ(s.queue[0].props, Props::object());
  EXPECT_EQ(s.queue[1].props["z"], 3);  // a repeated key inside props: the later value wins
  save_usage(s);
  EXPECT_EQ(text(),
            R"({"consent":true,"asked_at":null,"install_id":null,"last_sent":null,"last_version":null,"days":[],)"
            R"("queue":[{"day":"2026-01-08","name":"a","props":{},"n":1},)"
            R"({"day":"2026-01-08","name":"b","props":{"B":2,"a":{"x":2,"y":1},"z":3},"n":7}],"pending":[]})");
}

TEST_F(StateTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  // The old content is longer than the new text, so writing over it without replacing it would
  // leave trailing x characters and the load would fail.
  write(std::string(5000, 'x'));
  Stored s;
  s.consent = false;
  // The largest 64-bit unsigned value: passing through a signed or floating type on the way would
  // change it.
  s.last_sent = 18446744073709551615ull;
  save_usage(s);
  EXPECT_EQ(load_usage(), s);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file().parent_path())) ++files;
  // Counts everything in the data folder, so a leftover temporary file would make it 2.
  EXPECT_EQ(files, 1);
}

TEST_F(StateTest, ASaveWhereTheDataFolderCannotBeMadeLogsOneWarning) {
  // No folder can be made beneath a regular file, whoever runs the test; removing write permission
  // would not stop root.
  tw::testing::write_file(home_->path() / "blocker", "a file where a folder should be");
  setenv("XDG_DATA_HOME", (home_->path() / "blocker" / "data").c_str(), 1);
  save_usage(Stored{});
  int warnings = 0;
  for (const auto& line : log_lines()) {
    if (line.find("[app_lib::usage][WARN] usage: couldn’t save usage.json: ") != std::string::npos) ++warnings;
  }
  // Exactly one, because save_usage returns at its first failure and doesn't go on to the write.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(home_->path() / "blocker"));
}

// The first two calls differ just in key order and fold into one entry with n at 2. The third has
// another day, which is enough to start a new entry.
TEST_F(StateTest, RecordingCountsRepeatsWhateverTheOrderOfTheirProperties) {
  Stored s;
  s.consent = true;
  record_usage_event(s, "2026-01-08", "import_done", Props::parse(R"({"rows":"1-75","kind":"csv"})"));
  record_usage_event(s, "2026-01-08", "import_done", Props::parse(R"({"kind":"csv","rows":"1-75"})"));
  record_usage_event(s, "2026-01-09", "import_done", Props::parse(R"({"kind":"csv","rows":"1-75"})"));
  ASSERT_EQ(s.queue.size(), 2u);
  EXPECT_EQ(s.queue[0].n, 2u);
  EXPECT_EQ(s.queue[1].day, "2026-01-09");
  EXPECT_TRUE(s.pending.empty());
}

TEST_F(StateTest, RecordingKeepsTheLimitsOfBothLists) {
  Stored waiting;  // consent not asked: pending, at most 200, new events dropped
  // Distinct names keep the entries from folding into one, so the list really reaches its limit.
  for (int i = 0; i < 200; ++i) record_usage_event(waiting, "2026-01-08", "e" + std::to_string(i), Props::object());
  record_usage_event(waiting, "2026-01-08", "new", Props::object());
  // A repeat is still counted when the list is full: "new" was dropped, yet e5 goes up to 2.
  record_usage_event(waiting, "2026-01-08", "e5", Props::object());
  ASSERT_EQ(waiting.pending.size(), 200u);
  EXPECT_EQ(waiting.pending.back().name, "e199");
  EXPECT_EQ(waiting.pending[5].n, 2u);
  EXPECT_TRUE(waiting.queue.empty());

  Stored on;  // consent on: the queue, at most 1,000, the oldest dropped
  on.consent = true;
  // Filled directly up to the limit, so the single recorded event below is the one that pushes out
  // e0.
  for (int i = 0; i < 1000; ++i) on.queue.push_back(event("e" + std::to_string(i)));
  record_usage_event(on, "2026-01-08", "new", Props::object());
  ASSERT_EQ(on.queue.size(), 1000u);
  EXPECT_EQ(on.queue.front().name, "e1");
  EXPECT_EQ(on.queue.back().name, "new");

  Stored off;  // consent off: nothing changes
  off.consent = false;
  off.queue.push_back(event("kept"));
  const Stored before = off;
  // Same day, name and props as the stored entry, so a rule that ignored the refusal would raise
  // its n and show up in the comparison.
  record_usage_event(off, "2026-01-08", "kept", Props::object());
  EXPECT_EQ(off, before);

  Stored full;
  full.consent = true;
  full.queue.push_back(event("undo"));
  // One more increment of a 32-bit counter would wrap to 0, so the count has to stay where it is.
  full.queue[0].n = kMaxRepeat;
  record_usage_event(full, "2026-01-08", "undo", Props::object());
  EXPECT_EQ(full.queue[0].n, kMaxRepeat);
}

// Each case checks the count and also the list left behind, since the function changes both.
TEST_F(StateTest, NotingADayKeepsTheNewestThirtyAndCountsTheLastSeven) {
  struct Case {
    std::vector<std::string> days;
    std::string today;
    std::int64_t count;
    std::vector<std::string> after;
  };
  std::vector<std::string> thirty;
  // Days below 10 need the leading zero, or text order would no longer be date order.
  for (int d = 1; d <= 30; ++d) thirty.push_back((d < 10 ? "2026-01-0" : "2026-01-") + std::to_string(d));
  std::vector<std::string> shifted(thirty.begin() + 1, thirty.end());
  shifted.push_back("2026-01-31");
  // The first case counts 2, as 2026-01-01 lies before the window that starts on 2026-01-02, and
  // today isn't added twice. The second goes from 30 days to 31, loses the oldest and counts the
  // 25th to the 31st. The pair around the new year tests the first day of the window and the day
  // before it, and the last case leaves out a day in the future.
  const Case cases[] = {
      {{"2026-01-01", "2026-01-07", "2026-01-08"}, "2026-01-08", 2, {"2026-01-01", "2026-01-07", "2026-01-08"}},
      {thirty, "2026-01-31", 7, shifted},
      {{"not a date", "2026-01-02"}, "2026-01-03", 2, {"2026-01-02", "2026-01-03", "not a date"}},
      {{"2025-12-31"}, "2026-01-06", 2, {"2025-12-31", "2026-01-06"}},
      {{"2025-12-30"}, "2026-01-06", 1, {"2025-12-30", "2026-01-06"}},
      {{"2026-01-09"}, "2026-01-08", 1, {"2026-01-08", "2026-01-09"}},
  };
  for (const Case& c : cases) {
    Stored s;
    s.days = c.days;
    EXPECT_EQ(note_day_of_use(s, c.today), c.count) << c.today;
    EXPECT_EQ(s.days, c.after) << c.today;
  }
}

// The value depends on the clock, so the test checks the shape: ten characters with hyphens at
// positions 4 and 7.
TEST_F(StateTest, TodayIsTheLocalDateInItsFixedForm) {
  const std::string today = today_string();
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[4], '-');
  EXPECT_EQ(today[7], '-');
}

}  // namespace
}  // namespace tw::usage
