// The stdio test host as the interface's tests drive it: one process, requests written one
// line at a time, answers read back by id. Hostile requests must be answered like any other
// and leave the host serving the next one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "testing/testing.h"

namespace tw {
namespace {

// The binary under test: TUNEWELL_TESTHOST when set (as for the interface's harness), else
// the one built beside this test.
std::string testhost_binary() {
  const char* set = std::getenv("TUNEWELL_TESTHOST");
  return set && *set ? set : TW_TESTHOST;
}

class TestHost {
 public:
  explicit TestHost(const std::filesystem::path& home) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    const std::string binary = testhost_binary();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_DATA_HOME", home.c_str(), 1);
      ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }

  ~TestHost() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Sends one request and waits for the next answer line, events on the way skipped (one
  // request at a time, so that is its answer). Gives the answer without its id, or a text
  // saying how the host ended.
  Json call(int id, const std::string& cmd, const std::string& args_text) {
    const std::string line = "{\"id\":" + std::to_string(id) + ",\"cmd\":" + Json(cmd).dump() +
                             ",\"args\":" + args_text + "}\n";
    if (!to_ || std::fwrite(line.data(), 1, line.size(), to_) != line.size() || std::fflush(to_) != 0) {
      return ended();
    }
    std::string text;
    for (int c; (c = std::fgetc(from_)) != EOF;) {
      if (c != '\n') {
        text.push_back(static_cast<char>(c));
        continue;
      }
      Json answer = Json::parse(text, nullptr, false);
      text.clear();
      if (!answer.is_object() || !answer.contains("ok")) continue;
      answer.erase("id");
      return answer;
    }
    return ended();
  }

 private:
  Json ended() {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
      pid_ = -1;
      if (WIFSIGNALED(status)) return "the host was killed by signal " + std::to_string(WTERMSIG(status));
      return "the host ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return "the host is gone";
  }

  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

std::string nested(int depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

Json refused(std::string error) { return Json{{"ok", false}, {"error", std::move(error)}}; }

constexpr const char* kDb = R"("db":"sqlite:korlem-tracks.db")";

TEST(TestHostProcess, HostileRequestsAreAnsweredAndTheHostServesTheNextOne) {
  testing::TempDir home;
  TestHost host(home.path());
  ASSERT_EQ(host.call(1, "plugin:sql|load", std::string("{") + kDb + "}"),
            (Json{{"ok", true}, {"value", "sqlite:korlem-tracks.db"}}));

  const std::string deep = nested(100'000);
  const std::string depth_error = "nesting deeper than 128 levels of arrays and objects";
  struct Case {
    std::string cmd;
    std::string args;
    Json answer;
  } cases[] = {
      // A NUL in a statement: a sentence, at once.
      {"plugin:sql|select", std::string("{") + kDb + R"(,"query":"SELECT 1 AS a\u0000","values":[]})",
       refused("the query contains a NUL character (byte 14), which SQL text cannot hold")},
      // Arguments nested 100,000 deep: the command's invalid-arguments answer.
      {"read_text_file", R"({"path":)" + deep + "}",
       refused("invalid args `path` for command `read_text_file`: " + depth_error)},
      {"paths_exist", R"({"paths":)" + deep + "}",
       refused("invalid args `paths` for command `paths_exist`: " + depth_error)},
      {"plugin:sql|execute", std::string("{") + kDb + R"(,"query":"SELECT ?","values":)" + deep + "}",
       refused("invalid args `values` for command `execute`: " + depth_error)},
      {"no_such_command", R"({"x":)" + deep + "}", refused("Command no_such_command not found")},
      {"read_text_file", deep, refused("unreadable request: the request nests deeper than 128 levels")},
      // Within the limit a deep value is read as any other: here of the wrong type.
      {"read_text_file", R"({"path":)" + nested(126) + "}",
       refused("invalid args `path` for command `read_text_file`: invalid type: sequence, expected a string")},
      // The close a restore sends is answered, and so is a request after it.
      {"plugin:sql|close", "{}", Json{{"ok", true}, {"value", nullptr}}},
      {"plugin:sql|select", std::string("{") + kDb + R"(,"query":"SELECT 1","values":[]})",
       refused("database sqlite:korlem-tracks.db not loaded")},
  };
  int id = 2;
  for (const auto& c : cases) {
    EXPECT_EQ(host.call(id++, c.cmd, c.args), c.answer) << c.cmd << " " << c.args.substr(0, 80);
  }
}

}  // namespace
}  // namespace tw
