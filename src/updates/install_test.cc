// Installing a found update against a local service: the safety copy first, progress on
// the channel, the signature checked before anything is replaced, the atomic replacement of
// a stand-in program file, and the relaunch.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/command_set.h"
#include "backups/backup_fixture.h"
#include "lib/log.h"
#include "lib/pending.h"
#include "lib/thread_pool.h"
#include "platform/replace_file.h"
#include "testing/commands.h"
#include "testing/testing.h"
#include "updates/service.h"
#include "updates/test_server.h"
#include "updates/test_signing.h"
#include "updates/updater.h"

namespace tw::updates {
namespace {

namespace fs = std::filesystem;
using testing::Answer;
using testing::TestServer;

// Adds a relaunch counter to the recording host. It is atomic because the install runs on a pool
// thread while the test reads it.
class CountingHost : public tw::testing::RecordingHost {
 public:
  void relaunch() override { ++relaunches; }
  std::atomic<int> relaunches{0};
};

class UpdateInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<tw::testing::TempDir>();
    setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
    fs::create_directories(data());
    log::init(home_->path() / "logs", /*to_stdout=*/false);
    program_ = home_->path() / "bin" / "tunewell";
    fs::create_directories(program_.parent_path());
    tw::testing::write_file(program_, old_program_);
    ::chmod(program_.c_str(), 0755);
    // The program locator is shared by the whole process. It has to be swapped before any install,
    // or the update would land on the real program file.
    saved_program_ = install_program_file();
    install_program_file() = [this]() -> Result<fs::path> { return program_; };
    configure_with(key_);
    pending_update().set(std::nullopt);
  }
  void TearDown() override {
    // The replacement captured this fixture, so it must be gone before the fixture is destroyed.
    install_program_file() = saved_program_;
    pending_update().set(std::nullopt);
    log::shutdown();
  }

  void configure_with(const testing::TestKey& key) {
    UpdaterConfig c;
    c.service = server_.origin();
    c.endpoints = {c.service + "/update/{{target}}/{{arch}}/{{current_version}}"};
    c.public_key = key.public_key();
    c.arch = "x86_64";
    c.version = "1.3.3";
    configure(c);
  }
  fs::path data() const { return home_->path() / "data" / "com.korlem.tunewell"; }
  void with_catalog() { backups::testing::make_catalog(data() / "korlem-tracks.db", {"a", "b"}); }
  // Offers `package` signed as `signature` at /pkg.
  void offer(const std::string& package, const std::string& signature, Answer answer = {}) {
    // The package always becomes the body; a caller's `answer` sets only the status, type and
    // length header.
    answer.body = package;
    server_.set("/pkg", answer);
    pending_update().set(Json{{"version", "1.4.0"},
                              {"notes", "n"},
                              {"pub_date", nullptr},
                              {"url", server_.origin() + "/pkg"},
                              {"signature", signature}});
  }
  Result<Json> install() {
    CommandContext ctx;
    ctx.host = &host_;
    // The channel travels as text, as it would from a window; the command turns it back into a
    // channel whose frames end up in host_.
    return tw::testing::call_command(dispatcher_, "update_install", {{"onEvent", "__CHANNEL__:7"}}, ctx);
  }
  std::vector<Json> messages() {
    std::lock_guard lock(host_.mu);
    std::vector<Json> out;
    for (const auto& f : host_.frames) {
      // Frames without a message are skipped, so the tests count only what the installer itself
      // sent.
      if (f.frame.contains("message")) out.push_back(f.frame["message"]);
    }
    return out;
  }
  int before_update_copies() {
    int n = 0;
    // Searches the whole data folder, so the tests don't depend on where the copies are kept. The
    // extension check leaves out other files that carry the same name.
    for (const auto& e : fs::recursive_directory_iterator(data())) {
      if (e.path().filename().string().find("before-update") != std::string::npos &&
          e.path().extension() == ".db") {
        ++n;
      }
    }
    return n;
  }
  std::string log_text() const { return tw::testing::read_file(home_->path() / "logs" / "tunewell.log"); }

  std::unique_ptr<tw::testing::TempDir> home_;
  TestServer server_;
  testing::TestKey key_;
  CountingHost host_;
  fs::path program_;
  const std::string old_program_ = "#!/bin/sh\necho old\n";
  std::function<Result<fs::path>()> saved_program_;
  PoolExecutor executor_;
  Dispatcher dispatcher_{program_commands(), executor_, nullptr};
};

TEST_F(UpdateInstallTest, EmptySlotFailsAtOnceWithoutACopy) {
  // With a catalog present a copy would succeed, so finding none proves that the slot is checked
  // before the backup starts.
  with_catalog();
  auto got = install();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "No update to install — check again.");
  EXPECT_EQ(before_update_copies(), 0);
  EXPECT_EQ(log_text().find("update"), std::string::npos);
}

// The catalog is left out on purpose. The safety copy then fails, and since it comes before the
// download, the server sees no request although the offered package is valid.
TEST_F(UpdateInstallTest, NoCatalogMeansNoDownload) {
  const std::string package = "new program";
  offer(package, key_.sign(package));
  auto got = install();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "backup: There is no catalog yet.");
  EXPECT_NE(log_text().find("[app_lib::updates][ERROR] update: backup failed, nothing installed: There is no catalog yet."),
            std::string::npos);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(UpdateInstallTest, HappyPathReplacesTheProgramAndRelaunches) {
  with_catalog();
  const std::string package = "#!/bin/sh\necho new version\n" + std::string(200000, 'x');
  offer(package, key_.sign(package));
  auto got = install();
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(tw::testing::read_file(program_), package);
  struct stat st {};
  ASSERT_EQ(::stat(program_.c_str(), &st), 0);
  // The new file must be as executable as the one SetUp made.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(host_.relaunches.load(), 1);
  EXPECT_EQ(before_update_copies(), 1);
  // Nothing but the program is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_.parent_path()), fs::directory_iterator()), 1);

  const auto m = messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m.back().dump(), R"({"kind":"installing"})");
  std::uint64_t last = 0;
  // Leaves out the last message, which is "installing". As `last` starts at 0 and each value must
  // exceed the one before, neither an empty first report nor a repeated one passes.
  for (std::size_t i = 0; i + 1 < m.size(); ++i) {
    EXPECT_EQ(m[i]["kind"], "progress");
    EXPECT_EQ(m[i]["total"], package.size());
    EXPECT_GT(m[i]["done"].get<std::uint64_t>(), last);
    last = m[i]["done"].get<std::uint64_t>();
  }
  // The final progress report has to reach the full size before "installing" is sent.
  EXPECT_EQ(last, package.size());
  const auto log = log_text();
  EXPECT_NE(log.find("[app_lib::updates][INFO] update: installing 1.4.0 (backup "), std::string::npos);
  EXPECT_NE(log.find("[app_lib::updates][INFO] update: 1.4.0 installed, restarting"), std::string::npos);
  EXPECT_NE(server_.request_headers().at(0).find("Accept: application/octet-stream"), std::string::npos);
  // A successful install leaves the slot filled; only a check or an explicit reset empties it in
  // these tests.
  EXPECT_FALSE(pending_update().empty());
}

TEST_F(UpdateInstallTest, RefusedPackagesAreNeverInstalled) {
  with_catalog();
  const std::string package = "#!/bin/sh\necho new\n";
  testing::TestKey other;
  std::string tampered = package;
  // Turns "/bin" into "/Xin" without changing the length, so only the signature can reveal the
  // difference.
  tampered[3] = 'X';
  struct Case {
    const char* what;
    std::string served;
    std::string signature;
    const char* error;
  } cases[] = {
      {"tampered", tampered, key_.sign(package), "install: the update’s signature doesn’t match the package"},
      {"wrong key", package, other.sign(package), "install: the update was signed with another key"},
      {"no signature", package, "", "install: the update’s signature is unreadable"},
  };
  for (const auto& c : cases) {
    // Messages from the previous case would otherwise satisfy the check on the last message.
    host_.frames.clear();
    offer(c.served, c.signature);
    auto got = install();
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), c.error) << c.what;
    EXPECT_EQ(tw::testing::read_file(program_), old_program_) << c.what;
    // The signature covers the whole package, so it is checked after the download and after
    // "installing" is announced. A window can therefore see that message and still get an error.
    EXPECT_EQ(messages().back().dump(), R"({"kind":"installing"})") << c.what;
    // One entry means that the refused package left no temporary file beside the program.
    EXPECT_EQ(std::distance(fs::directory_iterator(program_.parent_path()), fs::directory_iterator()), 1) << c.what;
  }
  EXPECT_EQ(host_.relaunches.load(), 0);
  EXPECT_NE(log_text().find("[app_lib::updates][ERROR] update install failed: the update was signed with another key"),
            std::string::npos);
  // Each attempt took a copy first (copies within one second share a name), and the slot
  // still holds the update for a retry.
  EXPECT_GE(before_update_copies(), 1);
  EXPECT_FALSE(pending_update().empty());
}

TEST_F(UpdateInstallTest, NotFoundSendsNoMessages) {
  with_catalog();
  // The server has no answer set for this path and replies 404. The status is examined before any
  // progress is reported, while the safety copy has already been made.
  pending_update().set(Json{{"version", "1.4.0"}, {"url", server_.origin() + "/missing"}, {"signature", "x"}});
  auto got = install();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "install: the download answered with status 404");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(before_update_copies(), 1);
  EXPECT_EQ(tw::testing::read_file(program_), old_program_);
}

TEST_F(UpdateInstallTest, LengthsThatAreMissingOrUnreadableGiveNullTotals) {
  with_catalog();
  const std::string package = "#!/bin/sh\necho new\n";
  for (const char* length : {"none", "12abc"}) {
    host_.frames.clear();
    // The last field replaces the length header. Neither value yields a usable number, so progress
    // must be reported with an unknown total, not a wrong one or zero.
    offer(package, key_.sign(package), Answer{200, "", "application/octet-stream", length});
    auto got = install();
    const auto m = messages();
    ASSERT_GE(m.size(), 1u) << length << " " << (got ? "" : got.error());
    EXPECT_EQ(m.front()["kind"], "progress") << length;
    EXPECT_TRUE(m.front()["total"].is_null()) << length;
  }
}

TEST_F(UpdateInstallTest, AClosedChannelDoesNotStopTheInstall) {
  with_catalog();
  const std::string package = "#!/bin/sh\necho new\n";
  offer(package, key_.sign(package));
  CommandContext ctx;  // no host: every message is undeliverable
  // Calls the installer directly with a hand-made host whose send drops every message, showing
  // that delivery plays no part in whether the program is replaced.
  InstallHost host;
  host.backup = [] { return backups::backup_before_update(); };
  host.program = install_program_file();
  host.send = [](const Json&) {};
  int relaunched = 0;
  host.relaunch = [&] { ++relaunched; };
  ASSERT_TRUE(update_install(pending_update(), host));
  EXPECT_EQ(tw::testing::read_file(program_), package);
  EXPECT_EQ(relaunched, 1);
}

TEST_F(UpdateInstallTest, ReadOnlyProgramFolderFailsWithInstall) {
  with_catalog();
  const auto locked = backups::testing::read_only_folder(*home_);
  // Some environments, such as running as root, ignore folder permissions; the helper then returns
  // an empty path and the test has nothing to check.
  if (locked.empty()) GTEST_SKIP() << "no read-only folder can be made here";
  const fs::path in_locked = locked / "tunewell";
  install_program_file() = [in_locked]() -> Result<fs::path> { return in_locked; };
  const std::string package = "new";
  offer(package, key_.sign(package));
  auto got = install();
  ASSERT_FALSE(got);
  // Only the prefix is compared, because the rest of the text comes from the failing system call
  // and can differ.
  EXPECT_EQ(got.error().rfind("install: ", 0), 0u) << got.error();
  EXPECT_EQ(host_.relaunches.load(), 0);
}

TEST_F(UpdateInstallTest, HttpsDownloadNeedsTheTrustedCa) {
  with_catalog();
  const auto certs = testing::make_test_certificates(home_->path() / "tls");
  TestServer secure(&certs);
  const std::string package = "#!/bin/sh\necho secure\n";
  secure.set("/pkg", Answer{200, package, "application/octet-stream", ""});
  pending_update().set(Json{{"version", "1.4.0"}, {"url", secure.origin() + "/pkg"}, {"signature", key_.sign(package)}});
  auto refused = install();
  ASSERT_FALSE(refused);
  EXPECT_EQ(tw::testing::read_file(program_), old_program_);

  // Copies the current configuration and changes only the CA file. The refused attempt left the
  // update in the slot, so the second install can use it without another offer.
  UpdaterConfig c = *updater_config();
  c.ca_file = certs.ca.string();
  configure(c);
  auto got = install();
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(tw::testing::read_file(program_), package);
}

// A process killed while the new program is written leaves the old program whole (or, had
// the rename happened, the new one whole), never a part of either.
TEST_F(UpdateInstallTest, KillDuringTheReplacementLeavesAWholeProgram) {
  // 96 MiB takes long enough to write that the kill is likely to arrive midway.
  const std::string package(96 * 1024 * 1024, 'n');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)platform::replace_file(program_, package);
    // Ends the child without running destructors or exit handlers, which would otherwise delete
    // the temporary folder that the parent is still examining.
    std::_Exit(0);
  }
  // Kill it as soon as its temporary file appears.
  bool seen = false;
  // Polls every 50 microseconds, at least ten seconds in all, so the loop ends even if no
  // temporary file is ever seen.
  for (int i = 0; i < 200000 && !seen; ++i) {
    for (const auto& e : fs::directory_iterator(program_.parent_path())) {
      if (e.path() != program_) seen = true;
    }
    if (!seen) ::usleep(50);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Read only after waitpid has collected the child, when nothing can still be writing to the
  // folder.
  const std::string now = tw::testing::read_file(program_);
  // Either version is acceptable, since the rename may have happened before the signal arrived; a
  // mix or a shortened file is not.
  EXPECT_TRUE(now == old_program_ || now == package) << "a program of " << now.size() << " bytes";
  // What may be left besides it is a hidden temporary file that nothing runs.
  for (const auto& e : fs::directory_iterator(program_.parent_path())) {
    if (e.path() == program_) continue;
    EXPECT_EQ(e.path().filename().string().rfind(".tunewell-save-", 0), 0u) << e.path();
  }
}

}  // namespace
}  // namespace tw::updates
