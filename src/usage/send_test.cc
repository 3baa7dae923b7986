// usage_send against an HTTP server of the test's own on 127.0.0.1: what is sent, what only
// 204 changes, and what a send that is refused or never answered leaves.
#include "usage/send.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

#include "usage/test_fixture.h"
#include "usage/test_server.h"

namespace tw::usage {
namespace {

using testing::event;
using testing::TestServer;

// Points the sender at the test's own server before each test, since the address is global and
// some tests set it to something else.
class SendTest : public testing::UsageTest {
 protected:
  void SetUp() override {
    UsageTest::SetUp();
    set_service_address(server_.address());
  }
  // Leaves the last send time empty, so a test can tell whether a send set one. The events are
  // named e0, e1 and so on, from the front of the queue.
  void reports_on(int queued) {
    Stored s;
    s.consent = true;
    s.install_id = "id1";
    for (int i = 0; i < queued; ++i) s.queue.push_back(event("e" + std::to_string(i)));
    save_usage(s);
  }
  bool warned(const std::string& text) {
    for (const auto& line : log_lines()) {
      // Compared from the end of the line, so whatever stands before the tag does not matter.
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
  // Of e0 to e9 the first four go, so e4 comes to the front and six are left.
  ASSERT_EQ(s.queue.size(), 6u);
  EXPECT_EQ(s.queue.front().name, "e4");
  ASSERT_TRUE(s.last_sent);
  EXPECT_GE(*s.last_sent, before);
}

// An empty queue still sends and notes the time. A count of 5 against 2 events must empty the
// queue and not fail.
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
  // The hold keeps the answer back until the release, and its callback tells that the request has
  // arrived. Only then are the new events recorded, so they come after the sender's first read of
  // the state.
  server_.hold([&] { arrived.set_value(); });
  // This needs a thread of its own: a deferred call would not start until get(), and the wait for
  // the arrival would never end.
  auto sending = std::async(std::launch::async, [&] { return call("usage_send", {{"body", "{}"}, {"count", 10}}); });
  arrived.get_future().wait();
  // These calls can finish because the sender does not hold the state lock while it waits. The
  // queue is then 13 long, and taking 10 from the front leaves a, b and c.
  for (const char* name : {"a", "b", "c"}) ok("usage_record", {{"name", name}, {"props", Json::object()}});
  server_.release();
  ASSERT_TRUE(sending.get().ok());
  std::vector<std::string> names;
  for (const auto& e : load_usage().queue) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

// After either change the answer belongs to a report that no longer counts. With the new number
// the queue holds only "later", which a count of 3 would otherwise take; with reports off it stays
// empty. The state is compared as a whole, with no send time added.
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

// A 200 is a failure too, and its body appears nowhere in the message. The file text must be the
// same as before, so both events stay for another try.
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
  // The text comes from libcurl and can differ between its versions, so it is only required to be
  // there and to match the log.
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

namespace tw::usage {
namespace {

// A free loopback port: bound, read and let go again.
int free_port() {
  // The port is left at 0, so the system picks one; getsockname then tells which, in network byte
  // order, hence ntohs.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A TLS server whose certificate no trust store knows: the report must not go to it.
TEST_F(SendTest, APeerWhoseCertificateIsNotTrustedGetsNothing) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
  const auto key = home_->path() / "key.pem";
  const auto cert = home_->path() / "cert.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                           key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const int port = free_port();
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    const std::string accept = std::to_string(port);
    ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
             key.c_str(), static_cast<char*>(nullptr));
    // Reached only when openssl could not be started. _Exit ends the child at once, without
    // running the test program's exit handlers a second time.
    std::_Exit(127);
  }
  bool up = false;
  // Up to 1000 tries with 10 ms between them, so about ten seconds before giving up.
  for (int i = 0; i < 1000 && !(up = accepts(port)); ++i) ::usleep(10'000);
  reports_on(1);
  set_service_address("https://127.0.0.1:" + std::to_string(port));
  const std::string before = text();
  auto r = call("usage_send", {{"body", "{}"}, {"count", 1}});
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  // Checked only after the server is stopped and reaped, since a failed ASSERT leaves the test at
  // once and would leave the child running.
  ASSERT_TRUE(up) << "the TLS server did not start";
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
  EXPECT_TRUE(warned("usage: not sent: " + r.error()));
  EXPECT_EQ(text(), before);
}

}  // namespace
}  // namespace tw::usage
