/*
 * Checks replace_file() by the contents, permissions and folder listing it leaves behind. The
 * listings matter as much as the contents, because a forgotten temporary file would show only
 * there.
 */
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/testing.h"

namespace tw::platform {
namespace {

namespace fs = std::filesystem;

// Sorted, as a folder is listed in no fixed order.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ReplaceFile, ReplacesTheWholeFileKeepingItsPermissionsAndLeavesNothingBeside) {
  testing::TempDir dir;
  const auto path = dir / "export.csv";
  // Far longer than the five bytes written next, so a tail left from the old contents would show.
  testing::write_file(path, std::string(10'000, 'x'));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(replace_file(path, "a;b\r\n").ok());
  EXPECT_EQ(testing::read_file(path), "a;b\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // 0640 differs from the 0644 a new file gets under the common umask 022, so the mode must have
  // been carried over.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"export.csv"});
}

TEST(ReplaceFile, ALinkStaysALinkAndItsFileIsReplaced) {
  testing::TempDir dir;
  fs::create_directory(dir / "real");
  testing::write_file(dir / "real" / "f.csv", "old");
  fs::create_symlink(dir / "real" / "f.csv", dir / "link.csv");
  ASSERT_TRUE(replace_file(dir / "link.csv", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(testing::read_file(dir / "real" / "f.csv"), "new");
  EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"f.csv"});
}

TEST(ReplaceFile, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  testing::TempDir dir;
  // Fails early, when the temporary file is created in a folder that isn't there.
  auto missing = replace_file(dir / "no" / "f.csv", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");

  // A folder under the final name can't be renamed over.
  fs::create_directories(dir / "taken" / "inside");
  // Fails late, at the rename, when the temporary file is already written and has to be removed.
  auto taken = replace_file(dir / "taken", "x");
  ASSERT_FALSE(taken.ok());
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace tw::platform
