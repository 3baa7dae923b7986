/*
 * Calls the shell commands by name with JSON arguments, as the interface does, and checks the
 * exact answers and error sentences, so a change of wording fails here too. Each test has its own
 * dispatcher and temporary folder. What reaches beyond them is replaced and then put back: the
 * desktop launcher by recording or failing functions, the log by one in the temporary folder that
 * is shut down after each test. Restarting goes to a counting host instead of ending the test
 * process.
 */
#include "lib/shell_commands.h"

#include <gtest/gtest.h>

#include "app/command_set.h"
#include "lib/log.h"
#include "lib/thread_pool.h"
#include "lib/version.h"
#include "platform/opener.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw {
namespace {

// Drives the program's real command table through the real dispatcher.
class ShellCommands : public ::testing::Test {
 protected:
  // Without a host, relaunch_app falls through to platform::relaunch_self(), so a test of that
  // command has to pass one. The other commands do not look at the host.
  Result<Json> call(std::string_view name, const Json& args, HostHandle* host = nullptr) {
    return testing::call_command(dispatcher_, name, args, CommandContext{"main", host});
  }

  // Declared before the dispatcher, which is built with it: members are constructed in the order
  // of declaration and destroyed in reverse, so the executor also outlives the dispatcher.
  PoolExecutor executor_;
  Dispatcher dispatcher_{program_commands(), executor_, nullptr};
  testing::TempDir dir_;
};

// ---- read_text_file ----

struct DecodeCase {
  // Names the case in a failure message, since the bytes themselves would print badly.
  const char* name;
  // A std::string, because UTF-16 input holds zero bytes. A plain literal would end at the first
  // one, so those cases give their length: FF FE, h, 0, i, 0 is 6.
  std::string bytes;
  std::string text;
};

// Some literals are split, as in "a\xFF" "b", because a hex escape takes in each hex digit that
// follows it, and b is one. Several inputs come in pairs that show what a mark changes: the cut
// sequence E2 82 is read as two windows-1252 characters without a mark, but becomes a single
// U+FFFD after a UTF-8 mark.
const DecodeCase kDecodeCases[] = {
    {"empty file", "", ""},
    {"one ASCII byte", "A", "A"},
    {"one byte that is not UTF-8", "\xE9", "\u00E9"},
    {"two bytes of valid UTF-8", "\xC3\xA9", "\u00E9"},
    {"two bytes that are not UTF-8", "\xE9\xE8", "\u00E9\u00E8"},
    {"UTF-8 without a mark is taken as it is", "caf\xC3\xA9 \xF0\x9F\x8E\xB5\n", "caf\u00E9 \U0001F3B5\n"},
    {"windows-1252 CSV", "Caf\xE9;na\xEFve;\x93quoted\x94\r\n",
     "Caf\u00E9;na\u00EFve;\u201Cquoted\u201D\r\n"},
    {"windows-1252 bytes the code page leaves undefined", "\x80\x81\x8D\x8F\x90\x9D\x9F",
     "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"},
    {"truncated UTF-8 without a mark falls back whole", "a\xE2\x82", "a\u00E2\u201A"},
    {"overlong UTF-8 without a mark falls back whole", "\xC0\x80", "\u00C0\u20AC"},
    {"encoded surrogate without a mark falls back whole", "\xED\xA0\x80", "\u00ED\u00A0\u20AC"},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
    {"UTF-8 mark is dropped", "\xEF\xBB\xBFhi", "hi"},
    {"first two bytes of a UTF-8 mark are not a mark", "\xEF\xBB", "\u00EF\u00BB"},
    {"malformed UTF-8 after a mark becomes U+FFFD", "\xEF\xBB\xBF" "a\xFF" "b", "a\uFFFDb"},
    {"a cut sequence after a mark is one U+FFFD", "\xEF\xBB\xBF" "a\xE2\x82", "a\uFFFD"},
    {"each bad byte after a mark is its own U+FFFD", "\xEF\xBB\xBF\xF0\x80", "\uFFFD\uFFFD"},
    {"UTF-16LE", std::string("\xFF\xFEh\0i\0", 6), "hi"},
    {"UTF-16BE", std::string("\xFE\xFF\0h\0\xE9", 6), "h\u00E9"},
    {"UTF-16LE surrogate pair", "\xFF\xFE\x3C\xD8\xB5\xDF", "\U0001F3B5"},
    {"UTF-16LE lone surrogate", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\uFFFDa"},
    {"UTF-16LE odd last byte", "\xFF\xFE" "a", "\uFFFD"},
    {"UTF-16BE odd last byte after a character", std::string("\xFE\xFF\0a\0", 5), "a\uFFFD"},
    {"UTF-8 mark then UTF-16LE mark", std::string("\xEF\xBB\xBF\xFF\xFEh\0i\0", 9), "hi"},
    {"UTF-16BE mark then UTF-8 mark", "\xFE\xFF\xEF\xBB\xBFx", "x"},
    {"the same mark twice", std::string("\xFF\xFE\xFF\xFE" "a\0", 6), "a"},
    {"a third mark is text", std::string("\xFF\xFE\xFF\xFE\xFF\xFE" "a\0", 8), "\uFEFF" "a"},
    {"malformed UTF-8 with a mark after a UTF-16 mark", "\xFF\xFE\xEF\xBB\xBF\xC3", "\uFFFD"},
};

TEST_F(ShellCommands, ReadTextFileDecodesByMarkElseUtf8ElseWindows1252) {
  // All cases share one path. A failed read ends the test, because there is no text to compare; a
  // wrong text is reported and the loop goes on.
  for (const auto& c : kDecodeCases) {
    const auto path = dir_ / "case.txt";
    testing::write_file(path, c.bytes);
    auto r = call("read_text_file", Json{{"path", path.string()}});
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_EQ(*r, Json(c.text)) << c.name;
  }
}

TEST_F(ShellCommands, ReadTextFileFailsWithTheSystemsText) {
  auto missing = call("read_text_file", Json{{"path", (dir_ / "nope.csv").string()}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
  // A folder gets the system's own sentence, not the platform::kNotAFile text that pipes, sockets
  // and devices get.
  auto folder = call("read_text_file", Json{{"path", dir_.path().string()}});
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory");
}

TEST_F(ShellCommands, ReadTextFileRefusesAFileLargerThanItsBound) {
  // A sparse file: the bound is checked before anything is read or held.
  const auto path = dir_ / "big.csv";
  // resize_file works on an existing file, so a small one is written first and then stretched.
  testing::write_file(path, "Title\n");
  // One byte over is the smallest size refused, as the check is "greater than": 268,435,456 bytes
  // pass and 268,435,457 do not.
  std::filesystem::resize_file(path, shell::kMaxTextFileBytes + 1);
  auto r = call("read_text_file", Json{{"path", path.string()}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "This file is too large to read: it holds more than 256 MiB.");
}

TEST_F(ShellCommands, InvalidArgumentsAreRefusedWithTheLayersSentence) {
  // Arguments are read one at a time and the first bad one is reported. ui_log with just a message
  // therefore complains about level, and save_text_file without contents fails before it touches
  // the path "x".
  struct Case {
    const char* command;
    Json args;
    std::string error;
  } cases[] = {
      {"read_text_file", Json{{"path", 5}},
       "invalid args `path` for command `read_text_file`: invalid type: integer `5`, expected a string"},
      {"save_text_file", Json{{"path", "x"}},
       "invalid args `contents` for command `save_text_file`: command save_text_file missing required key contents"},
      {"ui_log", Json{{"message", "m"}},
       "invalid args `level` for command `ui_log`: command ui_log missing required key level"},
      {"reveal_path", Json{{"path", Json::array()}},
       "invalid args `path` for command `reveal_path`: invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) {
    auto r = call(c.command, c.args);
    ASSERT_FALSE(r.ok()) << c.command;
    EXPECT_EQ(r.error(), c.error);
  }
}

// ---- save_text_file ----

TEST_F(ShellCommands, SaveTextFileWritesTheBytesAsGivenAndLeavesNoTail) {
  const auto path = dir_ / "export.csv";
  // Far longer than the new text, so a save that wrote over the old bytes without shortening the
  // file would leave x's at the end.
  testing::write_file(path, std::string(10'000, 'x'));
  // Starts with U+FEFF and uses CRLF line ends. Saving must neither add, drop nor convert
  // anything, while reading takes the mark off, so the two comparisons below expect different
  // text.
  const std::string contents = "\uFEFFTitle;Year\r\nCaf\u00E9;2024\r\n";
  auto r = call("save_text_file", Json{{"path", path.string()}, {"contents", contents}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, Json(nullptr));
  EXPECT_EQ(testing::read_file(path), contents);

  // What was saved reads back the same, its mark dropped.
  EXPECT_EQ(*call("read_text_file", Json{{"path", path.string()}}), Json("Title;Year\r\nCaf\u00E9;2024\r\n"));
}

TEST_F(ShellCommands, SaveTextFileCreatesAFileAndFailsWhereItCannot) {
  const auto path = dir_ / "new.txt";
  // Empty contents are a valid save and still create the file.
  ASSERT_TRUE(call("save_text_file", Json{{"path", path.string()}, {"contents", ""}}).ok());
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  // Missing parent folders are not created; the save fails with the system's text.
  auto r = call("save_text_file", Json{{"path", (dir_ / "no" / "such" / "f.txt").string()}, {"contents", "x"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory");
}

// ---- reveal_path ----

// Records what the opener would hand to the desktop instead of starting a file manager.
class RecordingLauncher {
 public:
  // The callbacks hold this object's address, so it must stay where it is and must not outlive its
  // place as the launcher. They answer success, so the command behaves as if the desktop had taken
  // the request.
  RecordingLauncher() {
    previous_ = platform::replace_launcher(platform::Launcher{
        [this](const std::string& uri) { opened.push_back(uri); return Status(); },
        [this](const std::string& uri) { shown.push_back(uri); return Status(); },
    });
  }
  // Puts the earlier launcher back even when an assertion leaves the test early, so later tests
  // never call into a destroyed recorder.
  ~RecordingLauncher() { platform::replace_launcher(previous_); }
  std::vector<std::string> opened;
  std::vector<std::string> shown;

 private:
  platform::Launcher previous_;
};

TEST_F(ShellCommands, RevealPathOpensAnExistingPathAndRefusesAMissingOne) {
  RecordingLauncher launcher;
  std::filesystem::create_directories(dir_ / "backups");
  auto r = call("reveal_path", Json{{"path", (dir_ / "backups").string()}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, Json(nullptr));
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0], platform::file_uri(dir_ / "backups"));

  // The empty path takes the same way as the missing one: stat fails on both, and the command
  // answers before it reaches the opener. The count after the loop confirms this, as it is still 1
  // from the folder opened above.
  for (std::string path : {(dir_ / "gone").string(), std::string()}) {
    auto missing = call("reveal_path", Json{{"path", path}});
    ASSERT_FALSE(missing.ok()) << path;
    EXPECT_EQ(missing.error(), "Folder not found");
  }
  EXPECT_EQ(launcher.opened.size(), 1u);
}

TEST_F(ShellCommands, RevealPathPassesTheOpenersFailureOn) {
  auto previous = platform::replace_launcher(platform::Launcher{
      [](const std::string&) -> Status { return fail("No application is registered as handling this file"); },
      [](const std::string&) -> Status { return {}; },
  });
  auto r = call("reveal_path", Json{{"path", dir_.path().string()}});
  // Restored before the assertions, because a failed ASSERT returns at once and would leave the
  // failing launcher in place for the tests that follow.
  platform::replace_launcher(previous);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No application is registered as handling this file");
}

// ---- relaunch_app, install_place, move_to_applications ----

class RelaunchHost : public HostHandle {
 public:
  void emit(std::string_view, const Json&) override {}
  void send_channel(std::string_view, std::uint32_t, const Json&) override {}
  // Counts instead of restarting, so the test can see that the command handed over exactly once
  // and that the process is still there to answer.
  void relaunch() override { ++relaunches; }
  int relaunches = 0;
};

TEST_F(ShellCommands, RelaunchAppHandsOverToTheHost) {
  RelaunchHost host;
  ASSERT_TRUE(call("relaunch_app", Json::object(), &host).ok());
  EXPECT_EQ(host.relaunches, 1);
}

TEST_F(ShellCommands, InstallPlaceAnswersItsKeysInOrder) {
  auto r = call("install_place", Json::object());
  ASSERT_TRUE(r.ok());
  // Compares the dumped text, not the values, so the order in which to_json adds the keys is part
  // of the check. The version comes from kVersion and needs no edit when it changes.
  EXPECT_EQ(r->dump(), std::string(R"({"should_move":false,"place":"applications","version":")") +
                           kVersion + R"(","installed_version":null})");
}

TEST_F(ShellCommands, MoveToApplicationsIsOnlyForAMac) {
  auto r = call("move_to_applications", Json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Only needed on a Mac.");
}

// ---- ui_log ----

class UiLog : public ShellCommands {
 protected:
  // The log is shared by the whole process, so each test points it at its own folder and TearDown
  // closes it. TearDown runs before the members are destroyed, so the log is closed while the
  // folder still exists.
  void SetUp() override { log::init(dir_ / "logs", /*to_stdout=*/false); }
  void TearDown() override { log::shutdown(); }

  // The file's lines without their time stamps ("[YYYY-MM-DD][HH:MM:SS]", 22 bytes).
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string text = testing::read_file(dir_ / "logs" / "tunewell.log");
    std::size_t start = 0;
    // Takes just lines that end in a newline. A 60-byte line from offset 0 gives substr(22, 38).
    // Lines must have at least the 22 bytes of the stamp, or the unsigned length would wrap round.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(text.substr(start + 22, end - start - 22));
    }
    return out;
  }
};

TEST_F(UiLog, OnlyTheExactWordErrorWritesAnErrorLine) {
  // Pairs the level as sent with the level as written. Capitals and an empty word are included
  // because the comparison is exact and has no failure case: whatever is not "error" becomes a
  // warning.
  const std::pair<std::string, std::string> cases[] = {
      {"error", "ERROR"}, {"warn", "WARN"}, {"ERROR", "WARN"},
      {"Error", "WARN"},  {"", "WARN"},     {"info", "WARN"},
  };
  for (const auto& [level, _] : cases) {
    auto r = call("ui_log", Json{{"level", level}, {"message", "from " + level}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, Json(nullptr));
  }
  auto written = lines();
  // Checked with ASSERT, since the loop below uses the index of a written line to look up its
  // case.
  ASSERT_EQ(written.size(), std::size(cases));
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto& [level, shown] = cases[i];
    EXPECT_EQ(written[i], "[app_lib::diag][" + shown + "] ui: from " + level);
  }
}

TEST_F(UiLog, MessagesAreCutTo600CharactersNotBytes) {
  std::string ascii(700, 'a');
  std::string accented;
  // 700 characters in 1400 bytes. The expected 600 characters take 1200 bytes; a cut by bytes
  // would keep just 300 of them.
  for (int i = 0; i < 700; ++i) accented += "\u00E9";  // two bytes each
  std::string mixed;
  // Puts the limit right after a two-byte character that follows 599 four-byte ones: 599 * 4 + 2 =
  // 2398 bytes are kept and just the final z is lost.
  for (int i = 0; i < 599; ++i) mixed += "\U0001F3B5";  // four bytes each
  mixed += "\u00E9z";                                     // the 600th and 601st characters
  std::string short_one = "status sound failed: NotAllowedError";

  const std::pair<std::string, std::string> cases[] = {
      {ascii, std::string(600, 'a')},
      {accented, accented.substr(0, 1200)},
      {mixed, mixed.substr(0, 599 * 4 + 2)},
      {short_one, short_one},
  };
  for (const auto& [message, _] : cases) {
    ASSERT_TRUE(call("ui_log", Json{{"level", "warn"}, {"message", message}}).ok());
  }
  auto written = lines();
  ASSERT_EQ(written.size(), std::size(cases));
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The limit applies to the message alone, so a cut line has the "ui: " prefix and then the
    // full 600 characters.
    EXPECT_EQ(written[i], "[app_lib::diag][WARN] ui: " + cases[i].second) << i;
  }
}

}  // namespace
}  // namespace tw
