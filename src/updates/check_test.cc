// The update check against a local service: the first-check address and its marker,
// last_check, the pending slot, the log, and what a hostile service may send.

#include <filesystem>
#include <fstream>

#include "app/command_set.h"
#include "lib/log.h"
#include "lib/pending.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"
#include "testing/testing.h"
#include "updates/prefs.h"
#include "updates/service.h"
#include "updates/test_server.h"
#include "updates/test_signing.h"
#include "updates/updater.h"

namespace tw::updates {
namespace {

namespace fs = std::filesystem;
using testing::Answer;
using testing::TestServer;

// Runs the update_check command through the real dispatcher against a local server, with a fresh
// data folder and log for each test. The updater configuration and the pending slot belong to the
// process, so SetUp resets both to keep one test's release out of the next.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<tw::testing::TempDir>();
    setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
    log::init(home_->path() / "logs", /*to_stdout=*/false);
    use(server_.origin());
    pending_update().set(std::nullopt);
  }
  void TearDown() override { log::shutdown(); }

  // Replaces the whole updater configuration. With the placeholders filled in, the endpoint
  // becomes the server's origin plus path(), that is /update/linux/x86_64/1.3.3. An empty `ca`
  // leaves only the system's authorities.
  void use(const std::string& service, const std::string& ca = "") {
    UpdaterConfig c;
    c.service = service;
    c.endpoints = {service + "/update/{{target}}/{{arch}}/{{current_version}}"};
    c.public_key = key_.public_key();
    c.arch = "x86_64";
    c.version = "1.3.3";
    c.ca_file = ca;
    configure(c);
  }
  static std::string path() { return "/update/linux/x86_64/1.3.3"; }
  // Builds a description with one Linux package. `extra` is pasted in as raw JSON between two
  // members, so when it isn't empty it must end with its own comma. No package is served at the
  // url, because a check only reads the description.
  static std::string release(const std::string& version, const std::string& extra = "") {
    return R"({"version": ")" + version + R"(", "notes": "- One\n- Two", "pub_date": "2026-03-07T09:30:00Z",)" + extra +
           R"( "platforms": {"linux-x86_64": {"url": "http://127.0.0.1:1/p", "signature": "c2ln"}}})";
  }
  fs::path data() const { return home_->path() / "data" / "com.korlem.tunewell"; }
  fs::path marker() const { return data() / "first-check"; }
  std::string log_text() const { return tw::testing::read_file(home_->path() / "logs" / "tunewell.log"); }
  Result<Json> check() { return tw::testing::call_command(dispatcher_, "update_check", Json::object()); }

  std::unique_ptr<tw::testing::TempDir> home_;
  TestServer server_;
  testing::TestKey key_;
  PoolExecutor executor_;
  // Takes a reference to the executor during construction, so executor_ has to be declared above
  // it.
  Dispatcher dispatcher_{program_commands(), executor_, nullptr};
};

TEST_F(UpdateCheckTest, FirstCheckUsesTheFirstAddressUntilOneIsAnswered) {
  // No network yet: the answer is the error, nothing is written, and the next check is a
  // first check again.
  use("http://127.0.0.1:1");
  // Nothing answers at this address, so the check ends in a transport error, which is both
  // returned and logged as a warning.
  auto failed = check();
  ASSERT_FALSE(failed);
  EXPECT_NE(log_text().find("[app_lib::updates][WARN] update check failed: " + failed.error()), std::string::npos);
  EXPECT_FALSE(fs::exists(marker()));
  EXPECT_FALSE(fs::exists(data() / "updates.json"));

  use(server_.origin());
  // Status 204 is the service's way to say there is no update; the command then succeeds with
  // null.
  server_.set(path(), Answer{204, "", "text/plain", ""});
  auto first = check();
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(first->is_null());
  EXPECT_TRUE(fs::exists(marker()));
  EXPECT_EQ(fs::file_size(marker()), 0u);
  const auto prefs = update_prefs();
  ASSERT_TRUE(prefs.last_check);
  // last_check is in whole seconds since the epoch; the five seconds allow for a slow run.
  EXPECT_NEAR(static_cast<double>(*prefs.last_check), static_cast<double>(std::time(nullptr)), 5);
  EXPECT_TRUE(prefs.auto_check);

  ASSERT_TRUE(check());
  const auto requests = server_.requests();
  // The failed attempt went to another address and isn't among these. The first answered check
  // still carries ?first=1, and the one after it, with the marker in place, doesn't.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], path() + "?first=1");
  EXPECT_EQ(requests[1], path());
  EXPECT_NE(log_text().find("[app_lib::updates][INFO] update check: up to date"), std::string::npos);
}

TEST_F(UpdateCheckTest, MarkerMissingWithLastCheckIsWrittenBeforeTheRequest) {
  // The values are auto_check, last_check and later, in that order. A stored last_check shows that
  // a check was answered before, so the lost marker is restored without waiting for a new answer.
  ASSERT_TRUE(save_update_prefs({true, 1000, std::nullopt}));
  use("http://127.0.0.1:1");  // the request fails, the marker is there anyway
  EXPECT_FALSE(check());
  EXPECT_TRUE(fs::exists(marker()));
  // A failed check must not move the time of the last answered one.
  EXPECT_EQ(update_prefs().last_check, 1000u);
}

TEST_F(UpdateCheckTest, MarkerPresentPrefsMissingMakesTheFile) {
  fs::create_directories(data());
  // The marker alone decides the address: even with no preferences stored, the request goes out
  // without ?first=1. The answered check then creates the preferences, with auto_check on and no
  // postponed version.
  tw::testing::write_file(marker(), "");
  server_.set(path(), Answer{204, "", "text/plain", ""});
  ASSERT_TRUE(check());
  EXPECT_EQ(server_.requests().at(0), path());
  const auto prefs = update_prefs();
  EXPECT_TRUE(prefs.auto_check);
  EXPECT_TRUE(prefs.last_check);
  EXPECT_FALSE(prefs.later);
}

TEST_F(UpdateCheckTest, ANewerReleaseIsAnsweredAndKept) {
  fs::create_directories(data());
  tw::testing::write_file(marker(), "");
  ASSERT_TRUE(save_update_prefs({true, std::nullopt, "1.4.0"}));  // later changes nothing here
  server_.set(path(), Answer{200, release("1.4.0"), "application/json", ""});
  auto got = check();
  ASSERT_TRUE(got) << got.error();
  // The window gets only the version, a shortened date and the notes. The package's url stays in
  // the pending slot, where the install finds it.
  EXPECT_EQ(got->dump(), R"({"version":"1.4.0","date":"2026-03-07","notes":"- One\n- Two"})");
  ASSERT_FALSE(pending_update().empty());
  EXPECT_EQ((*pending_update().copy())["url"], "http://127.0.0.1:1/p");
  EXPECT_NE(log_text().find("[app_lib::updates][INFO] update check: 1.4.0 available"), std::string::npos);

  // A failed check keeps the release; one that finds nothing empties the slot.
  server_.set(path(), Answer{500, "oops", "text/plain", ""});
  auto failed = check();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "the update service answered with status 500");
  EXPECT_FALSE(pending_update().empty());
  // The offered version equals the configured 1.3.3, so the release counts as nothing new and the
  // slot is emptied.
  server_.set(path(), Answer{200, release("1.3.3"), "application/json", ""});
  auto same = check();
  ASSERT_TRUE(same) << same.error();
  EXPECT_TRUE(same->is_null());
  EXPECT_TRUE(pending_update().empty());
}

// A textual date is cut to its first ten characters, not bytes: "2026-03-0é7 extra" gives
// "2026-03-0é", which is eleven bytes long, so the cut never splits a character. Shorter text such
// as "2026" stays whole, a number or a missing date gives null, and missing or null notes become
// empty text.
TEST_F(UpdateCheckTest, InfoDatesAndNotes) {
  struct Case {
    Json release;
    const char* want;
  } cases[] = {
      {{{"version", "1.4.0"}, {"pub_date", "2026-03-07T09:30:00Z"}, {"notes", "x"}},
       R"({"version":"1.4.0","date":"2026-03-07","notes":"x"})"},
      {{{"version", "1.4.0"}}, R"({"version":"1.4.0","date":null,"notes":""})"},
      {{{"version", "1.4.0"}, {"pub_date", 20260307}, {"notes", nullptr}}, R"({"version":"1.4.0","date":null,"notes":""})"},
      {{{"version", "1.4.0"}, {"pub_date", "2026-03-0é7 extra"}}, R"({"version":"1.4.0","date":"2026-03-0é","notes":""})"},
      {{{"version", "1.4.0"}, {"pub_date", "2026"}}, R"({"version":"1.4.0","date":"2026","notes":""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(update_info(c.release).dump(), c.want) << c.release.dump();
}

TEST(ReleaseDescription, HostileAndWrongAnswers) {
  // A valid package list, shared so that each case using it can fail only for the reason it is
  // named after.
  const std::string ok_platforms = R"("platforms": {"linux-x86_64": {"url": "https://x.test/p", "signature": "s"}})";
  // The oversized case puts kMaxDescriptionBytes characters into the notes alone, so the rest of
  // the JSON pushes the body past the limit. The two nesting cases show that depth is limited both
  // at the top, with 5000 brackets, and inside a member, with 40.
  struct Case {
    const char* what;
    std::string body;
    const char* error;  // null: read fine
  } cases[] = {
      {"fine", R"({"version": "2.0.0", )" + ok_platforms + "}", nullptr},
      {"not JSON", "<html>", "the update service’s answer isn’t a release description"},
      {"an array", "[1]", "the update service’s answer isn’t a release description"},
      {"too deep", std::string(5000, '[') + std::string(5000, ']'), "the update service’s answer isn’t a release description"},
      {"deep inside", R"({"version": "2.0.0", "x": )" + std::string(40, '[') + std::string(40, ']') + ", " + ok_platforms + "}",
       "the update service’s answer isn’t a release description"},
      {"too large", R"({"version": "2.0.0", "notes": ")" + std::string(kMaxDescriptionBytes, 'n') + "\", " + ok_platforms + "}",
       "the update service’s answer is too large"},
      {"version a number", R"({"version": 2, )" + ok_platforms + "}", "the release description has no version"},
      {"version unreadable", R"({"version": "two", )" + ok_platforms + "}", "the release description’s version isn’t readable"},
      {"no platforms", R"({"version": "2.0.0"})", "the release description lists no packages"},
      {"platforms an array", R"({"version": "2.0.0", "platforms": []})", "the release description lists no packages"},
      {"other platform", R"({"version": "2.0.0", "platforms": {"windows-x86_64": {"url": "https://x.test", "signature": "s"}}})",
       "the release has no package for linux-x86_64"},
      {"url a number", R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": 5, "signature": "s"}}})",
       "the release’s package has no address or signature"},
      {"plain http elsewhere", R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "http://x.test/p", "signature": "s"}}})",
       "the address http://x.test/p isn’t a secure (https) address"},
  };
  for (const auto& c : cases) {
    // read_release has three outcomes: an error, success without a value when the release isn't
    // newer, and success with the release.
    auto got = read_release(c.body, "linux-x86_64", "1.3.3");
    if (!c.error) {
      ASSERT_TRUE(got) << c.what << ": " << got.error();
      EXPECT_TRUE(got->has_value()) << c.what;
    } else {
      ASSERT_FALSE(got) << c.what;
      EXPECT_EQ(got.error(), c.error) << c.what;
    }
  }
  // Not newer: no update, whatever else the description lacks.
  for (const char* v : {"1.3.3", "1.3.2", "1.3.3-rc.1", "0.9.0"}) {
    // The body holds nothing but a version, so success here proves that versions are compared
    // before packages are looked for. A pre-release sorts below its release, which makes
    // 1.3.3-rc.1 older than 1.3.3.
    auto got = read_release(std::string(R"({"version": ")") + v + "\"}", "linux-x86_64", "1.3.3");
    ASSERT_TRUE(got) << v;
    EXPECT_FALSE(got->has_value()) << v;
  }
}

TEST_F(UpdateCheckTest, OverHttpsWithTheTestCa) {
  const auto certs = testing::make_test_certificates(home_->path() / "tls");
  TestServer secure(&certs);
  secure.set(path(), Answer{200, release("1.4.0"), "application/json", ""});
  fs::create_directories(data());
  tw::testing::write_file(marker(), "");

  use(secure.origin());  // the system's CAs don't know the test CA
  auto refused = check();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(pending_update().empty());

  // The same server and answer as before; only the added CA file turns the refusal into a success.
  use(secure.origin(), certs.ca.string());
  auto got = check();
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ((*got)["version"], "1.4.0");
}

TEST_F(UpdateCheckTest, PlainHttpOffThisMachineIsNeverAsked) {
  use("http://example.com");
  auto got = check();
  ASSERT_FALSE(got);
  // The message quotes the address with its placeholders filled in and ?first=1 added, since no
  // marker exists yet, and the prefix names the first-check address as the one refused.
  EXPECT_EQ(got.error(), "first check url: the address http://example.com/update/linux/x86_64/1.3.3?first=1 isn’t a secure (https) address");
}

}  // namespace
}  // namespace tw::updates
