// The six quick usage commands through the real command layer, on real files.
#include "usage/commands.h"

#include <gtest/gtest.h>

#include "usage/service.h"
#include "usage/test_fixture.h"

namespace tw::usage {
namespace {

using testing::event;
using CommandsTest = testing::UsageTest;

// The whole answer is compared as text, so the order of the keys is pinned along with the values.
// Reading the preferences must not create the file either.
TEST_F(CommandsTest, PrefsWithNoFileAnswerTheDefaultsAndWriteNothing) {
  const Json p = ok("usage_prefs");
  EXPECT_EQ(p.dump(), R"({"consent":null,"asked_at":null,"install_id":null,"last_sent":null,"queued":0,"os":"linux","arch":")" +
                          machine_arch() + "\"}");
  EXPECT_FALSE(std::filesystem::exists(file()));
}

// The rows share one queue, pending list, send time, list of days and last version; only the
// consent and the stored number differ. Turning on joins the pending events behind the queue and
// keeps the send time, while turning off clears the number, both lists and the send time. The days
// and the last version survive either change.
TEST_F(CommandsTest, ConsentTransitions) {
  struct Case {
    const char* name;
    std::optional<bool> from;
    bool to;
    std::optional<std::string> stored_id;
    std::optional<std::string> expect_id;
    std::vector<std::string> expect_queue;
    std::optional<std::uint64_t> expect_last_sent;
  };
  const Case cases[] = {
      {"not asked → on", std::nullopt, true, std::nullopt, "new", {"q", "p"}, 100},
      {"not asked → off", std::nullopt, false, std::nullopt, std::nullopt, {}, std::nullopt},
      {"off → on", false, true, std::nullopt, "new", {"q", "p"}, 100},
      {"on → off", true, false, "old", std::nullopt, {}, std::nullopt},
      {"on → on keeps the number", true, true, "old", "old", {"q", "p"}, 100},
      {"off → off", false, false, std::nullopt, std::nullopt, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    Stored s;
    s.consent = c.from;
    s.install_id = c.stored_id;
    s.last_sent = 100;
    s.days = {"2026-01-01"};
    s.last_version = "1.0.0";
    s.queue = {event("q")};
    s.pending = {event("p")};
    save_usage(s);
    // The number "new" is offered whenever reports are turned on, so the row that expects "old"
    // shows that a stored number wins over the one given.
    const Json p = ok("usage_set_consent", {{"on", c.to}, {"installId", c.to ? Json("new") : Json(nullptr)}});
    const Stored after = load_usage();
    EXPECT_EQ(after.consent, c.to) << c.name;
    EXPECT_EQ(after.asked_at, today_string()) << c.name;
    EXPECT_EQ(after.install_id, c.expect_id) << c.name;
    std::vector<std::string> names;
    for (const auto& e : after.queue) names.push_back(e.name);
    EXPECT_EQ(names, c.expect_queue) << c.name;
    EXPECT_TRUE(after.pending.empty()) << c.name;
    EXPECT_EQ(after.last_sent, c.expect_last_sent) << c.name;
    EXPECT_EQ(after.days, s.days) << c.name;
    EXPECT_EQ(after.last_version, s.last_version) << c.name;
    EXPECT_EQ(p["queued"], names.size()) << c.name;
  }
}

// No number is made up when none is given or stored: consent still turns on and the number stays
// null.
TEST_F(CommandsTest, TurningOnWithNoNumberGivenOrStoredKeepsNone) {
  const Json p = ok("usage_set_consent", {{"on", true}, {"installId", nullptr}});
  EXPECT_TRUE(p["install_id"].is_null());
  EXPECT_EQ(p["consent"], true);
}

// The 900 queued and 150 pending events make 1050, so the limit of 1000 drops the 50 oldest from
// the front: q0 to q49 go, and p149 stays last.
TEST_F(CommandsTest, TurningOnMovesPendingBehindTheQueueAndKeepsTheNewestThousand) {
  Stored s;
  for (int i = 0; i < 900; ++i) s.queue.push_back(event("q" + std::to_string(i)));
  for (int i = 0; i < 150; ++i) s.pending.push_back(event("p" + std::to_string(i)));
  s.consent = false;
  save_usage(s);
  ok("usage_set_consent", {{"on", true}, {"installId", "abc"}});
  // Turning off emptied both lists; start again with consent not asked.
  s.consent.reset();
  save_usage(s);
  ok("usage_set_consent", {{"on", true}, {"installId", "abc"}});
  const Stored after = load_usage();
  ASSERT_EQ(after.queue.size(), 1000u);
  EXPECT_EQ(after.queue.front().name, "q50");
  EXPECT_EQ(after.queue.back().name, "p149");
}

// The recorded event must be gone once reports come back on, so nothing gathered under the first
// number is reported under the second.
TEST_F(CommandsTest, OffAndOnAgainGivesANewNumberAndAFreshStart) {
  ok("usage_set_consent", {{"on", true}, {"installId", "first"}});
  ok("usage_record", {{"name", "undo"}, {"props", Json::object()}});
  ok("usage_set_consent", {{"on", false}, {"installId", nullptr}});
  const Json p = ok("usage_set_consent", {{"on", true}, {"installId", "second"}});
  EXPECT_EQ(p["install_id"], "second");
  EXPECT_EQ(p["queued"], 0);
  EXPECT_TRUE(p["last_sent"].is_null());
}

TEST_F(CommandsTest, ANewNumberOnlyWhileReportsAreOn) {
  // The file text is compared byte for byte, because an ignored change must leave the file alone
  // and not even rewrite it with its absent fields filled in.
  for (const char* consent : {"null", "false"}) {
    const std::string before = std::string(R"({"consent":)") + consent + R"(,"queue":[{"day":"d","name":"n"}]})";
    write(before);
    const Json p = ok("usage_new_id", {{"installId", "x"}});
    EXPECT_TRUE(p["install_id"].is_null()) << consent;
    EXPECT_EQ(text(), before) << consent;
  }
  Stored s;
  s.consent = true;
  s.install_id = "old";
  s.last_sent = 5;
  s.queue = {event("q")};
  s.pending = {event("p")};
  save_usage(s);
  const Json p = ok("usage_new_id", {{"installId", "new"}});
  EXPECT_EQ(p["install_id"], "new");
  EXPECT_EQ(p["queued"], 0);
  // A new number empties the queue only: the last send time and the pending list stay as they
  // were.
  EXPECT_EQ(load_usage().last_sent, 5u);
  EXPECT_EQ(load_usage().pending.size(), 1u);
}

// The first opening has no earlier version to compare with and the second finds the same one, so
// only the third, from 1.0.0 to 1.1.0, records an event. Three openings on one day leave a single
// entry in the days.
TEST_F(CommandsTest, OpenedNotesTheVersionAndRecordsAnUpdateOnce) {
  Json o = ok("usage_opened", {{"version", "1.0.0"}});
  EXPECT_EQ(o.dump(), R"({"days_used_7":1,"updated_from":null})");
  o = ok("usage_opened", {{"version", "1.0.0"}});
  EXPECT_TRUE(o["updated_from"].is_null());
  EXPECT_TRUE(load_usage().pending.empty());
  o = ok("usage_opened", {{"version", "1.1.0"}});
  EXPECT_EQ(o["updated_from"], "1.0.0");
  const Stored s = load_usage();
  ASSERT_EQ(s.pending.size(), 1u);  // consent not asked yet
  EXPECT_EQ(s.pending[0].name, "update_installed");
  EXPECT_EQ(s.last_version, "1.1.0");
  EXPECT_EQ(s.days, std::vector<std::string>{today_string()});
}

TEST_F(CommandsTest, RecordingWithReportsOffStillRewritesTheFileUnchanged) {
  const std::string before = R"({"consent":false,"asked_at":"2026-01-01","install_id":null,"last_sent":null,)"
                             R"("last_version":null,"days":[],"queue":[],"pending":[]})";
  write(before);
  // The file time is set back an hour so that a rewrite shows even where file times are coarse;
  // the text alone could not tell a rewrite from no write.
  std::filesystem::last_write_time(file(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto old_time = std::filesystem::last_write_time(file());
  EXPECT_TRUE(ok("usage_record", {{"name", "undo"}, {"props", Json::object()}}).is_null());
  EXPECT_EQ(text(), before);
  EXPECT_NE(std::filesystem::last_write_time(file()), old_time);
}

// The two records give the same properties in a different key order, and must end up as one entry
// with n at 2.
TEST_F(CommandsTest, RecordAndBatchKeepPropertiesSortedAndRefuseOtherKinds) {
  ok("usage_set_consent", {{"on", true}, {"installId", "id"}});
  ok("usage_record", {{"name", "import_done"}, {"props", Json::parse(R"({"rows":"1-75","kind":"csv"})")}});
  ok("usage_record", {{"name", "import_done"}, {"props", Json::parse(R"({"kind":"csv","rows":"1-75"})")}});
  const Json batch = ok("usage_batch");
  EXPECT_EQ(batch.dump(), R"([{"day":")" + today_string() + R"(","name":"import_done","props":{"kind":"csv","rows":"1-75"},"n":2}])");

  // An array is refused by the command's own check, a missing key while the argument is read, so
  // the two messages differ.
  auto refused = call("usage_record", {{"name", "x"}, {"props", Json::array()}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().rfind("invalid args `props` for command `usage_record`", 0), 0u) << refused.error();
  refused = call("usage_record", {{"name", "x"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("missing required key props"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace tw::usage
