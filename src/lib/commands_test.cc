/*
 * Checks the command layer from request text to answer, using a small table of sample commands and
 * a facility that echoes the command it is given. Tests that dispatch build their own Dispatcher
 * over a PoolExecutor, and call and call_text send one request down the value path or the text
 * path. The last tests feed read_request JSON nested past the limit and check the refusal that
 * follows. Error sentences are mostly compared whole, so a change of wording in the layer shows up
 * here.
 */
#include "lib/commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/command_set.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"

namespace tw {
namespace {

using testing::RecordingHost;

// Passes no host, so frames sent by a command called this way are dropped; the channel test brings
// its own host.
Result<Json> call(Dispatcher& d, std::string_view name, const Json& args, std::string window = "main") {
  return testing::call_command(d, name, args, CommandContext{window, nullptr});
}

// Covers the three modes and four argument styles: a required string, an optional one, a channel
// and none. The names are just keys: read_text_file answers its path and opens no file.
CommandTable sample_table() {
  CommandTable t;
  t.add("read_text_file", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return Json(*path);
  });
  t.add("backup_now", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto reason = a.optional<std::string>("reason");
    if (!reason) return Error{reason.error()};
    // The first star opens the Result, the second the optional inside it.
    return reason->has_value() ? Json(**reason) : Json(nullptr);
  });
  t.add("slow", Mode::kBlocking, [](const Args&) -> Result<Json> { return fail("Folder not found"); });
  // Sends both frames before it answers, so they are all there once the caller has the answer.
  t.add("streamed", Mode::kTask, [](const Args& a) -> Result<Json> {
    auto ch = a.channel("onEvent");
    if (!ch) return Error{ch.error()};
    ch->send(Json{{"kind", "progress"}});
    ch->end();
    return Json(nullptr);
  });
  return t;
}

TEST(CommandLayer, MatchesNamesExactly) {
  // The null permission check below is enough here, since names from the table are not put to it.
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, nullptr);
  // A changed capital and a trailing space both miss: names are neither folded nor trimmed.
  for (std::string name : {"Read_text_file", "read_text_file ", "nope"}) {
    auto r = call(d, name, Json{{"path", "x"}});
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error(), "Command " + name + " not found");
  }
  // The key "extra" is ignored, as the command looks up just the key it needs.
  EXPECT_EQ(*call(d, "read_text_file", Json{{"path", "x"}, {"extra", 1}}), Json("x"));
}

// An absent path, a number and a null share the opening words but get separate reasons. Null
// counts as present for a required argument.
TEST(CommandLayer, ArgumentErrors) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, nullptr);
  struct Case {
    Json args;
    std::string error;
  } cases[] = {
      {Json::object(), "invalid args `path` for command `read_text_file`: command read_text_file missing required key path"},
      {Json{{"path", 5}}, "invalid args `path` for command `read_text_file`: invalid type: integer `5`, expected a string"},
      {Json{{"path", nullptr}}, "invalid args `path` for command `read_text_file`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    auto r = call(d, "read_text_file", c.args);
    ASSERT_FALSE(r.ok()) << c.args.dump();
    EXPECT_EQ(r.error(), c.error);
  }
}

// The null that a required argument refuses is accepted here and gives the same answer as no key
// at all.
TEST(CommandLayer, OptionalArgumentsAbsentOrNullReadAsNone) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, nullptr);
  EXPECT_EQ(*call(d, "backup_now", Json::object()), Json(nullptr));
  EXPECT_EQ(*call(d, "backup_now", Json{{"reason", nullptr}}), Json(nullptr));
  EXPECT_EQ(*call(d, "backup_now", Json{{"reason", "import"}}), Json("import"));
}

// slow runs in blocking mode, so its error crosses the executor and must still arrive without a
// prefix or quotes.
TEST(CommandLayer, ErrorsReachTheCallerAsTheBareSentence) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, nullptr);
  auto r = call(d, "slow", Json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Folder not found");
}

TEST(CommandLayer, ChannelFramesCarryConsecutiveIndexes) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, nullptr);
  RecordingHost host;
  // Uses the helper directly, because call has no parameter for a host.
  ASSERT_TRUE(testing::call_command(d, "streamed", Json{{"onEvent", "__CHANNEL__:7"}}, CommandContext{"main", &host}).ok());
  ASSERT_EQ(host.frames.size(), 2u);
  EXPECT_EQ(host.frames[0].id, 7u);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(host.frames[0].frame, (Json{{"index", 0}, {"message", {{"kind", "progress"}}}}));
  EXPECT_EQ(host.frames[1].frame, (Json{{"index", 1}, {"end", true}}));
}

// Answers the command name it receives, which shows what is left after the prefix and facility are
// cut off. It leaves handle_text to the base class, so text calls go through the default that
// serialises handle's value.
class EchoFacility : public Facility {
 public:
  void handle(std::string_view command, const Json&, const CommandContext&, Reply reply) override {
    reply(Json(std::string(command)));
  }
};

// The check looks at the window label alone: side passes and third is refused. The call to nosuch
// comes from main, which is permitted, so its error can come just from the facility lookup.
TEST(CommandLayer, FacilitiesAreCheckedByWindowLabel) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, [](std::string_view window, std::string_view, std::string_view) {
    return window == "main" || window == "side";
  });
  d.add_facility("sql", std::make_shared<EchoFacility>());
  EXPECT_EQ(*call(d, "plugin:sql|select", Json::object(), "side"), Json("select"));
  auto refused = call(d, "plugin:sql|select", Json::object(), "third");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Command plugin:sql|select not allowed by ACL");
  auto unknown = call(d, "plugin:nosuch|x", Json::object());
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "plugin nosuch not found");
}

// Takes the program's own table instead of the sample one, so it also shows that the command is
// registered under this name.
TEST(CommandLayer, FillRequestPermissionAnswersTrue) {
  PoolExecutor ex;
  Dispatcher d(program_commands(), ex, nullptr);
  EXPECT_EQ(*call(d, "fill_request_permission", Json::object()), Json(true));
}

// The answer is JSON text, so a string value keeps its quotes: version comes back with them.
Result<std::string> call_text(Dispatcher& d, std::string_view name, const Json& args,
                              std::string window = "main") {
  return testing::call_command_text(d, name, args, CommandContext{window, nullptr});
}

TEST(CommandLayer, TextAnswersAreTheJsonOfTheValueOrTheBareSentence) {
  PoolExecutor ex;
  CommandTable t = sample_table();
  t.add("ordered", Mode::kTask, [](const Args&) -> Result<Json> {
    Json record;
    record["should_move"] = false;
    record["place"] = "applications";
    record["text"] = std::string("caf\xC3\xA9 \xFF");  // the last byte is not UTF-8
    return record;
  });
  Dispatcher d(std::move(t), ex, [](auto...) { return true; });
  d.add_facility("echo", std::make_shared<EchoFacility>());
  // Keys come out in the order they were set, the accented letter stays as its two bytes, and the
  // stray FF becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(*call_text(d, "ordered", Json::object()),
            "{\"should_move\":false,\"place\":\"applications\",\"text\":\"caf\xC3\xA9 \xEF\xBF\xBD\"}");
  EXPECT_EQ(*call_text(d, "backup_now", Json::object()), "null");
  EXPECT_EQ(*call_text(d, "plugin:echo|version", Json::object()), "\"version\"");
  auto refused = call_text(d, "slow", Json::object());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Folder not found");
  auto unknown = call_text(d, "plugin:nosuch|x", Json::object());
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "plugin nosuch not found");
}

// One raw command per mode, because handle_text calls run_raw_guarded separately for main mode and
// for queued work.
TEST(CommandLayer, RawTextAnswersPassThroughTheTextPathAndParseForValues) {
  PoolExecutor ex;
  CommandTable t;
  // Text no serialiser would write (spacing, key order, an escaped slash) shows that the
  // text path hands it on untouched.
  const std::string raw = "{ \"b\":[1, \"\\/\"], \"a\" :null}";
  for (Mode mode : {Mode::kMain, Mode::kTask, Mode::kBlocking}) {
    // The enum values give raw0, raw1 and raw2, which the loop below spells out, so a new mode has
    // to be added to both lists.
    const std::string name = "raw" + std::to_string(static_cast<int>(mode));
    t.add_raw(name, mode, [raw](const Args& a) -> Result<RawJson> {
      auto fails = a.optional<bool>("fail");
      if (!fails) return Error{fails.error()};
      if (fails->value_or(false)) return fail("Sheet not found");
      // Throws where the "fail" key returns an error, so both ways a handler can fail are tested.
      if (a.optional<bool>("throw")->value_or(false)) throw std::runtime_error("disk on fire");
      return RawJson{raw};
    });
  }
  Dispatcher d(std::move(t), ex, nullptr);
  for (const char* name : {"raw0", "raw1", "raw2"}) {
    EXPECT_EQ(*call_text(d, name, Json::object()), raw) << name;
    auto value = call(d, name, Json::object());
    ASSERT_TRUE(value.ok()) << name;
    // The value path parses the text: the spacing is lost, the escaped slash becomes a plain one,
    // and b stays ahead of a.
    EXPECT_EQ(value->dump(), R"({"b":[1,"/"],"a":null})") << name;

    // Each failure goes down both paths, since run_raw_guarded and run_guarded catch separately.
    for (const char* key : {"fail", "throw"}) {
      auto as_text = call_text(d, name, Json{{key, true}});
      auto as_value = call(d, name, Json{{key, true}});
      ASSERT_FALSE(as_text.ok());
      ASSERT_FALSE(as_value.ok());
      const std::string want = std::string(key) == "fail" ? "Sheet not found" : "disk on fire";
      EXPECT_EQ(as_text.error(), want) << name;
      EXPECT_EQ(as_value.error(), want) << name;
    }
    auto bad_arg = call_text(d, name, Json{{"fail", "yes"}});
    ASSERT_FALSE(bad_arg.ok());
    EXPECT_EQ(bad_arg.error(), "invalid args `fail` for command `" + std::string(name) +
                                   "`: invalid type: string \"yes\", expected a boolean");
  }
}

// Main mode runs inside handle itself, so an exception that was not caught would unwind into the
// code that made the request.
TEST(CommandLayer, AnExceptionInAMainModeCommandBecomesItsError) {
  PoolExecutor ex;
  CommandTable t;
  t.add("throws", Mode::kMain, [](const Args&) -> Result<Json> { throw std::runtime_error("disk on fire"); });
  Dispatcher d(std::move(t), ex, nullptr);
  auto r = call(d, "throws", Json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "disk on fire");
}

TEST(CommandLayer, ReadsASequenceOfAnyValues) {
  PoolExecutor ex;
  CommandTable t;
  t.add("values", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto v = a.get<std::vector<Json>>("values");
    if (!v) return Error{v.error()};
    return Json(v->size());
  });
  Dispatcher d(std::move(t), ex, nullptr);
  // The null counts as an element, which gives 3; the elements may be of mixed types.
  EXPECT_EQ(*call(d, "values", Json{{"values", Json::array({1, "a", nullptr})}}), Json(3));
  // The inner braces build an object with the key a, not an array, hence "map" in the message.
  auto r = call(d, "values", Json{{"values", Json{{"a", 1}}}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid args `values` for command `values`: invalid type: map, expected a sequence");
}

// nested(2) gives [[1]]: depth is the number of arrays around inner.
std::string nested(int depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// nested_objects(2) gives {"k":{"k":1}}. Its keys lie below the level of the argument names, so
// they must not change which argument is blamed.
std::string nested_objects(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += "{\"k\":";
  out += "1";
  out.append(depth, '}');
  return out;
}

// A row with an error expects the read to fail; the others expect a request and the name of the
// argument left out. The rows with 126 and 127 levels pin the exact edge, while 100,000 levels
// would put the stack at risk if anything recursed once per level.
TEST(CommandLayer, RequestsNestedTooDeepAreRefusedAsTheyAreRead) {
  const std::string too_deep = "the request nests deeper than 128 levels";
  struct Case {
    std::string text;
    std::optional<std::string> deep_argument;  // when the request is read
    std::string error;                         // when it is not
  } cases[] = {
      // An argument's value starts at the third level: 126 more fit, 127 do not.
      {R"({"cmd":"c","args":{"a":)" + nested(126) + "}}", std::nullopt, ""},
      {R"({"cmd":"c","args":{"a":)" + nested(127) + "}}", "a", ""},
      {R"({"cmd":"c","args":{"a":1,"b":)" + nested(100'000) + R"(,"c":2}})", "b", ""},
      {R"({"cmd":"c","args":{"a":)" + nested_objects(100'000) + "}}", "a", ""},
      {R"({"cmd":"c","args":{"a":)" + nested(100'000) + R"(,"b":)" + nested(100'000) + "}}", "a", ""},
      // Brackets inside a string are text, not nesting.
      {R"({"cmd":"c","args":{"a":")" + std::string(100'000, '[') + R"("}})", std::nullopt, ""},
      // Too deep anywhere else, the request cannot be read at all.
      {R"({"id":)" + nested(100'000) + R"(,"cmd":"c","args":{}})", std::nullopt, too_deep},
      {R"({"cmd":"c","args":)" + nested(100'000) + "}", std::nullopt, too_deep},
      {R"({"cmd":"c","args":{"a":[{"b":)" + nested(100'000) + "}]}}", "a", ""},
      {R"({"cmd":"c","args":{"a":1},"other":{"b":)" + nested(100'000) + "}}", std::nullopt, too_deep},
      {nested(100'000), std::nullopt, too_deep},
  };
  for (const auto& c : cases) {
    auto r = read_request(c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok()) << c.text.substr(0, 60);
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.text.substr(0, 60) << ": " << r.error();
    // An empty optional means that nothing was cut. Where both a and b are too deep, the first one
    // read is named.
    EXPECT_EQ(r->too_deep, c.deep_argument) << c.text.substr(0, 60);
    EXPECT_EQ(r->value["cmd"], "c");
    // The refused argument is left out; the others are read as sent.
    EXPECT_EQ(r->value["args"].contains("a"), c.deep_argument != "a") << c.text.substr(0, 60);
  }
  // The text ends after the colon. The JSON reader's own message is passed on, and rfind at
  // position 0 tests just its beginning, as the rest is the library's wording.
  auto broken = read_request(R"({"cmd":)");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().rfind("[json.exception.parse_error", 0), 0u) << broken.error();
}

// Only main may call facilities here. slow is sent from side to show that table commands are
// answered without a permission check. The sql rows show the bare command in the argument error
// but the full name in the refusal.
TEST(CommandLayer, AnArgumentNestedTooDeepGetsTheInvalidArgumentsAnswer) {
  PoolExecutor ex;
  Dispatcher d(sample_table(), ex, [](std::string_view window, auto...) { return window == "main"; });
  d.add_facility("sql", std::make_shared<EchoFacility>());
  const std::string reason = "nesting deeper than 128 levels of arrays and objects";
  struct Case {
    std::string name;
    std::string key;
    std::string window;
    std::string error;
  } cases[] = {
      {"read_text_file", "path", "main", "invalid args `path` for command `read_text_file`: " + reason},
      {"slow", "x", "side", "invalid args `x` for command `slow`: " + reason},
      {"plugin:sql|execute", "values", "main", "invalid args `values` for command `execute`: " + reason},
      {"Read_text_file", "path", "main", "Command Read_text_file not found"},
      {"plugin:sql|execute", "values", "side", "Command plugin:sql|execute not allowed by ACL"},
      {"plugin:nosuch|x", "values", "main", "plugin nosuch not found"},
  };
  for (const auto& c : cases) {
    // Starts empty, so that no answer can be told from an error. The lambda writes to this local
    // by reference, which works because the answer comes before refuse_too_deep returns.
    std::optional<Result<std::string>> answer;
    d.refuse_too_deep(c.name, c.key, CommandContext{c.window, nullptr},
                      [&](Result<std::string> r) { answer = std::move(r); });
    ASSERT_TRUE(answer.has_value()) << c.name;  // answered at once, nothing run
    ASSERT_FALSE(answer->ok()) << c.name;
    EXPECT_EQ(answer->error(), c.error);
  }
}

}  // namespace
}  // namespace tw
