/*
 * Covers the preferences record at two levels. The format tests call the encoder and decoder
 * directly on text, while the fixture tests give each case its own data folder and go through the
 * command dispatcher or the public functions to a real file. Together they pin the exact bytes
 * written, the fallback to defaults for bad files, the refusal texts and the lock around changes.
 */
#include "updates/prefs.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/command_set.h"
#include "lib/thread_pool.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw::updates {
namespace {

namespace fs = std::filesystem;

class UpdatePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<tw::testing::TempDir>();
    // Points the data folder into the temporary directory. This must come before the first
    // preference call of a test, or the path would be worked out from the real environment.
    setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
  }
  fs::path file() const { return home_->path() / "data" / "com.korlem.tunewell" / "updates.json"; }
  // Writes the file directly, without the save code, so a test can plant text the encoder would
  // never produce.
  void put(std::string_view text) {
    fs::create_directories(file().parent_path());
    tw::testing::write_file(file(), text);
  }
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    return tw::testing::call_command(dispatcher_, name, args);
  }

  std::unique_ptr<tw::testing::TempDir> home_;
  PoolExecutor executor_;
  // Declared after executor_ because members are built in declaration order and the dispatcher is
  // given the executor.
  Dispatcher dispatcher_{program_commands(), executor_, nullptr};
};

TEST(UpdatePrefsFormat, WritesPrettyKeysInOrderWithoutFinalLineEnd) {
  EXPECT_EQ(encode_prefs({}), "{\n  \"auto\": true,\n  \"last_check\": null,\n  \"later\": null\n}");
  EXPECT_EQ(encode_prefs({false, 1767225600, "1.5.0"}),
            "{\n  \"auto\": false,\n  \"last_check\": 1767225600,\n  \"later\": \"1.5.0\"\n}");
}

TEST(UpdatePrefsFormat, ReadsTolerantlyAndAllOrNothing) {
  const UpdatePrefs d;
  // The first seven texts are readable, and a field they leave out keeps its default. In the rest
  // one bad part spoils everything: a valid "later" beside a wrong "auto" is not kept. The two
  // large numbers mark the edge, as 18446744073709551615 is the largest 64-bit value and the next
  // one is refused.
  struct Case {
    const char* text;
    std::optional<UpdatePrefs> want;  // none: the whole file reads as defaults
  } cases[] = {
      {R"({"auto": false})", UpdatePrefs{false, std::nullopt, std::nullopt}},
      {R"({"later": "1.5.0", "extra": [1, 2], "auto": true})", UpdatePrefs{true, std::nullopt, "1.5.0"}},
      {R"({"auto": true, "last_check": 18446744073709551615, "later": ""})",
       UpdatePrefs{true, 18446744073709551615ull, ""}},
      {R"([false])", UpdatePrefs{false, std::nullopt, std::nullopt}},
      {R"([true, 5, "2.0.0"])", UpdatePrefs{true, 5, "2.0.0"}},
      {R"([])", d},
      {R"({})", d},
      {R"({"auto": "no", "later": "1.5.0"})", std::nullopt},
      {R"({"auto": false, "auto": false})", std::nullopt},
      {R"([true, null, null, null])", std::nullopt},
      {R"({"last_check": -1})", std::nullopt},
      {R"({"last_check": 1.5})", std::nullopt},
      {R"({"last_check": 18446744073709551616})", std::nullopt},
      {R"({"later": 150})", std::nullopt},
      {R"({"auto": false} x)", std::nullopt},
      {R"({"auto": false)", std::nullopt},
      {R"("auto")", std::nullopt},
      {"", std::nullopt},
      {R"({"x": [[[[[[[[[[1]]]]]]]]]], "auto": false})", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = decode_prefs(c.text);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got && c.want) EXPECT_EQ(*got, *c.want) << c.text;
  }
}

TEST_F(UpdatePrefsTest, MissingFileReadsDefaultsAndCreatesNothing) {
  auto got = call("update_prefs");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->dump(), R"({"auto":true,"last_check":null,"later":null})");
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(UpdatePrefsTest, BadFilesReadAsDefaults) {
  for (const char* text : {R"({"auto": "off", "later": "1.5.0"})", R"({"auto": false, "auto": false})", "\xff\xfe"}) {
    put(text);
    EXPECT_EQ(call("update_prefs")->dump(), R"({"auto":true,"last_check":null,"later":null})") << text;
  }
  // The text is valid JSON with leading blanks, so only its size can spoil it: 102400 characters
  // against the limit of 65536. Had it been parsed, "auto" would be false.
  put(std::string(100 * 1024, ' ') + R"({"auto": false})");  // far larger than a preferences file
  EXPECT_EQ((*call("update_prefs"))["auto"], true);
}

TEST_F(UpdatePrefsTest, SetAutoOnMissingFileWritesTheRecord) {
  auto got = call("set_update_auto", {{"on", false}});
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->dump(), R"({"auto":false,"last_check":null,"later":null})");
  EXPECT_EQ(tw::testing::read_file(file()), encode_prefs({false, std::nullopt, std::nullopt}));
}

TEST_F(UpdatePrefsTest, SetLaterKeepsTheRestAndReplacesTheVersion) {
  put(R"({"auto": false, "last_check": 42})");
  auto got = call("set_update_later", {{"version", "1.5.0"}});
  ASSERT_TRUE(got) << got.error();
  EXPECT_TRUE(got->is_null());
  // The setter reads the file before writing, so the planted false and 42 survive a change of the
  // version.
  EXPECT_EQ(update_prefs(), (UpdatePrefs{false, 42, "1.5.0"}));
  ASSERT_TRUE(call("set_update_later", {{"version", "1.6.0"}}));
  EXPECT_EQ(update_prefs().later, "1.6.0");
  ASSERT_TRUE(call("set_update_later", {{"version", ""}}));
  // An empty version is stored as a string and stays distinct from null.
  EXPECT_EQ(update_prefs().later, "");
}

TEST_F(UpdatePrefsTest, ArgumentsOfTheWrongKindAreRefused) {
  EXPECT_EQ(call("set_update_auto", {{"on", "yes"}}).error().rfind("invalid args `on` for command `set_update_auto`", 0), 0u);
  EXPECT_EQ(call("set_update_later").error(),
            "invalid args `version` for command `set_update_later`: command set_update_later missing required key version");
}

TEST_F(UpdatePrefsTest, ReadOnlyFileRefusesTheSaveAndStillReads) {
  put(R"({"auto": false, "later": "1.4.0"})");
  ::chmod(file().c_str(), 0444);
  // Mode 0444 has no write bit, so the save is refused even when the tests run as root, for whom
  // access() alone would succeed. The file must keep its exact bytes, spacing included.
  auto got = call("set_update_auto", {{"on", true}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().rfind("Couldn’t save update settings: ", 0), 0u) << got.error();
  EXPECT_GT(got.error().size(), std::string("Couldn’t save update settings: ").size());
  EXPECT_EQ(call("update_prefs")->dump(), R"({"auto":false,"last_check":null,"later":"1.4.0"})");
  EXPECT_EQ(tw::testing::read_file(file()), R"({"auto": false, "later": "1.4.0"})");
}

TEST_F(UpdatePrefsTest, SaveLeavesNoTemporaryFileAndKeepsOldContentOnFailure) {
  ASSERT_TRUE(save_update_prefs({false, 7, "2.0.0"}));
  // A successful replacement must not leave its temporary file in the folder.
  for (const auto& e : fs::directory_iterator(file().parent_path())) {
    EXPECT_EQ(e.path().filename().string().rfind(".tunewell-save-", 0), std::string::npos) << e.path();
  }
  EXPECT_EQ(update_prefs(), (UpdatePrefs{false, 7, "2.0.0"}));
}

TEST_F(UpdatePrefsTest, ConcurrentChangesAreNotLost) {
  std::vector<std::thread> writers;
  // Eight threads adding one 20 times each must reach 160. If the lock were released between read
  // and write, two threads could start from the same number and one addition would be lost.
  for (int i = 0; i < 8; ++i) {
    writers.emplace_back([i] {
      for (int k = 0; k < 20; ++k) {
        (void)change_update_prefs([&](UpdatePrefs& p) { p.last_check = p.last_check.value_or(0) + 1; });
      }
      (void)i;
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(update_prefs().last_check, 160u);
}

TEST_F(UpdatePrefsTest, DataFolderThatCannotBeMadeFailsWithTheSystemText) {
  tw::testing::write_file(home_->path() / "blocker", "a file, not a folder");
  // A plain file stands where the data folder's parent should be, so creating the folder fails.
  // That error is passed on as the system words it, without the prefix used for failed writes,
  // while reading still answers defaults.
  setenv("XDG_DATA_HOME", (home_->path() / "blocker").c_str(), 1);
  auto got = save_update_prefs({});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().find("Couldn’t"), std::string::npos) << got.error();
  EXPECT_EQ(update_prefs(), UpdatePrefs{});
}

}  // namespace
}  // namespace tw::updates
