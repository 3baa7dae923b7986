/*
 * Runs the path checks against real files, folders and links in a temporary folder that the
 * fixture rebuilds for each test. Answers are compared with tables of path and expected result.
 * Opening is tested with a recording function in place of the system's opener; that function is
 * state outside the fixture, so the last test takes it out again.
 */
#include "track_files/path_checks.h"

#include <gtest/gtest.h>

#include "testing/testing.h"
#include "track_files/test_fixtures.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;

class PathChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::make_tree(dir.path(), {"Song.wav", ".Song.wav.icloud", ".Gone.wav.icloud", ".Album.icloud", "folder/"});
    fs::create_symlink(dir / "Song.wav", dir / "link.wav");
    // The target nothing.wav is never created. With the placeholder written on the next line,
    // broken.wav is a missing path and a cloud file at once.
    fs::create_symlink(dir / "nothing.wav", dir / "broken.wav");
    testing::write_file(dir / ".broken.wav.icloud", "");
  }
  std::string at(const std::string& rel) const { return (dir / rel).string(); }
  testing::TempDir dir;
};

TEST_F(PathChecks, ExistenceAndPlaceholders) {
  // The NUL in the last path is built with an explicit length: a plain "\0" literal would add
  // nothing, and the case would name the existing Song.wav.
  struct Case {
    std::string path;
    bool exists;
    bool in_icloud;
  } cases[] = {
      {at("Song.wav"), true, false},   // present, whatever lies beside it
      {at("folder"), true, false},
      {at("folder/"), true, false},
      {at("link.wav"), true, false},
      {at("Gone.wav"), false, true},
      {at("Album"), false, true},
      {at("Album/"), false, true},      // a trailing separator keeps the final name
      {at("Album/."), false, true},
      {at("Other.wav"), false, false},
      {at("broken.wav"), false, true},  // a broken link does not exist; its own name's placeholder counts
      {at("x/.."), false, false},
      {"/", true, false},
      {"", false, false},
      {at("Song.wav") + std::string("\0", 1), false, false},
  };
  std::vector<std::string> paths;
  std::vector<bool> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(in_icloud_check(c.path), c.in_icloud) << c.path;
    paths.push_back(c.path);
    expected.push_back(c.exists);
  }
  EXPECT_EQ(paths_exist(paths), expected);
  EXPECT_EQ(paths_exist({at("Song.wav"), at("Song.wav")}), (std::vector<bool>{true, true}));
  EXPECT_TRUE(paths_exist({}).empty());
}

TEST_F(PathChecks, LastWriteTimes) {
  testing::write_file(dir / "epoch.wav", "");
  fixtures::set_mtime(dir / "epoch.wav", 0);
  testing::write_file(dir / "almost2.wav", "");
  fixtures::set_mtime(dir / "almost2.wav", 1, 999'999'900);
  testing::write_file(dir / "old.wav", "");
  // Half a second before 1970 (-1 s + 0.5 s). Cutting the fraction towards zero would give 0, the
  // answer for epoch.wav, instead of none.
  fixtures::set_mtime(dir / "old.wav", -1, 500'000'000);
  // set_mtime does not follow links, so link.wav keeps its own time and can give this value only
  // by way of Song.wav.
  fixtures::set_mtime(dir / "Song.wav", 1'700'000'123);

  struct Case {
    std::string path;
    std::optional<std::uint64_t> mtime;
  } cases[] = {
      {at("epoch.wav"), 0u},
      {at("almost2.wav"), 1u},
      {at("old.wav"), std::nullopt},
      {at("Song.wav"), 1'700'000'123u},
      {at("link.wav"), 1'700'000'123u},  // a link answers for its file
      {at("folder"), std::nullopt},
      {at("missing.wav"), std::nullopt},
      {at("broken.wav"), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(file_mtime_secs(c.path), c.mtime) << c.path;
}

TEST_F(PathChecks, OpeningGoesThroughTheOpenerOnlyForExistingPaths) {
  std::vector<std::string> opened;
  set_path_opener([&](const std::string& p) -> Status {
    // Recorded before the refusal, so the refused folder still appears in `opened`.
    opened.push_back(p);
    if (p == at("folder")) return fail("No application is registered as handling this file");
    return {};
  });
  for (const std::string& missing : {at("missing.wav"), std::string(), at("broken.wav")}) {
    Status s = open_existing_path(missing);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "not found");
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(open_existing_path(at("Song.wav")).ok());
  Status refused = open_existing_path(at("folder"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "No application is registered as handling this file");
  EXPECT_EQ(opened, (std::vector<std::string>{at("Song.wav"), at("folder")}));

  // Also lets go of the lambda, whose reference to `opened` would dangle once this test returns.
  set_path_opener(nullptr);
  Status unset = open_existing_path(at("Song.wav"));
  ASSERT_FALSE(unset.ok());
  EXPECT_NE(unset.error(), "not found");
}

}  // namespace
}  // namespace tw::track_files
