// usage_send against an HTTP server of the test's own on 127.0.0.1: what is sent, what only
// 204 changes, and what a send that is refused or never answered leaves.
#include "usage/send.h"

#include <gtest/gtest.h>

#include <future>

#include "usage/test_fixture.h"
#include "usage/test_server.h"

namespace tw::usage {
namespace {

using testing::event;
using testing::TestServer;

class SendTest : public testing::UsageTest {
 protected:
  void SetUp() override {
    UsageTest::SetUp();
    set_service_address(server_.address());
  }
  void reports_on(int queued) {
    Stored s;
    s.consent = true;
    s.install_id = "id1";
    for (int i = 0; i < queued; ++i) s.queue.push_back(event("e" + std::to_string(i)));
    save_usage(s);
  }
  bool warned(const std::string& text) {
    for (const auto& line : log_lines()) {
      if (line.ends_with("[app_lib::usage][WARN] " + text)) return true;
    }
    return false;
  }
  TestServer server_;
};

TEST_F(SendTest, NothingIsSentWithoutConsent) {
  for (const char* consent : {"null", "false"}) {
    write(std::string(R"({"consent":)") + consent + "}");
    EXPECT_TRUE(ok("usage_send", {{"body", "{}"}, {"count", 0}}).is_null());
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SendTest, A204RemovesTheSentEventsAndNotesTheTime) {
  reports_on(10);
  const auto before = static_cast<std::uint64_t>(std::time(nullptr));
  EXPECT_TRUE(ok("usage_send", {{"body", R"({"v":1})"}, {"count", 4}}).is_null());
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/usage");
  EXPECT_EQ(seen[0].body, R"({"v":1})");
  EXPECT_NE(std::find(seen[0].headers.begin(), seen[0].headers.end(), "content-type: text/plain"), seen[0].headers.end());
  const Stored s = load_usage();
  ASSERT_EQ(s.queue.size(), 6u);
  EXPECT_EQ(s.queue.front().name, "e4");
  ASSERT_TRUE(s.last_sent);
  EXPECT_GE(*s.last_sent, before);
}

TEST_F(SendTest, AnEmptyReportOnlyNotesTheTimeAndACountPastTheQueueEmptiesIt) {
  reports_on(0);
  ok("usage_send", {{"body", "{}"}, {"count", 0}});
  EXPECT_TRUE(load_usage().last_sent);
  reports_on(2);
  ok("usage_send", {{"body", "{}"}, {"count", 5}});
  EXPECT_TRUE(load_usage().queue.empty());
}

TEST_F(SendTest, EventsRecordedWhileTheRequestIsOutSurvive) {
  reports_on(10);
  std::promise<void> arrived;
  server_.hold([&] { arrived.set_value(); });
  auto sending = std::async(std::launch::async, [&] { return call("usage_send", {{"body", "{}"}, {"count", 10}}); });
  arrived.get_future().wait();
  for (const char* name : {"a", "b", "c"}) ok("usage_record", {{"name", name}, {"props", Json::object()}});
  server_.release();
  ASSERT_TRUE(sending.get().ok());
  std::vector<std::string> names;
  for (const auto& e : load_usage().queue) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SendTest, ANewNumberOrReportsTurnedOffWhileOutKeepTheStateAsItIsNow) {
  struct Case {
    const char* name;
    Json change;
    const char* command;
  };
  const Case cases[] = {
      {"new number", {{"installId", "id2"}}, "usage_new_id"},
      {"off", {{"on", false}, {"installId", nullptr}}, "usage_set_consent"},
  };
  for (const Case& c : cases) {
    reports_on(3);
    std::promise<void> arrived;
    server_.hold([&] { arrived.set_value(); });
    auto sending = std::async(std::launch::async, [&] { return call("usage_send", {{"body", "{}"}, {"count", 3}}); });
    arrived.get_future().wait();
    ok(c.command, c.change);
    ok("usage_record", {{"name", "later"}, {"props", Json::object()}});
    const Stored expected = load_usage();
    server_.release();
    ASSERT_TRUE(sending.get().ok()) << c.name;
    EXPECT_EQ(load_usage(), expected) << c.name;
    EXPECT_FALSE(load_usage().last_sent) << c.name;
  }
}

TEST_F(SendTest, AnyOtherStatusIsAFailureNamingTheHostAndChangesNothing) {
  struct Case {
    int status;
    const char* body;
    const char* said;
  };
  const Case cases[] = {
      {200, "thanks", "127.0.0.1 answered 200 OK"},
      {500, "", "127.0.0.1 answered 500 Internal Server Error"},
      {299, "", "127.0.0.1 answered 299 <unknown status code>"},
  };
  for (const Case& c : cases) {
    reports_on(2);
    const std::string before = text();
    server_.answer(c.status, c.body);
    auto r = call("usage_send", {{"body", "{}"}, {"count", 2}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.said);
    EXPECT_TRUE(warned(std::string("usage: ") + c.said)) << c.said;
    EXPECT_EQ(text(), before);
  }
}

TEST_F(SendTest, NoAnswerFailsWithTheClientsTextAndLogsIt) {
  reports_on(1);
  int port = 0;
  {
    TestServer gone;  // a port that was just free and is closed again
    port = std::stoi(gone.address().substr(gone.address().rfind(':') + 1));
  }
  set_service_address("http://127.0.0.1:" + std::to_string(port));
  const std::string before = text();
  auto r = call("usage_send", {{"body", "{}"}, {"count", 1}});
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.error().empty());
  EXPECT_TRUE(warned("usage: not sent: " + r.error())) << r.error();
  EXPECT_EQ(text(), before);
}

TEST_F(SendTest, OnlyWebAddressesAreFollowed) {
  reports_on(1);
  set_service_address("file:///etc");
  EXPECT_FALSE(call("usage_send", {{"body", "{}"}, {"count", 1}}).ok());
  EXPECT_EQ(load_usage().queue.size(), 1u);
}

TEST_F(SendTest, StatusTexts) {
  EXPECT_EQ(status_text(204), "204 No Content");
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(host_of("https://usage.example.org:8443/tunewell"), "usage.example.org");
}

}  // namespace
}  // namespace tw::usage
