/*
 * Checks against the real file system how entries are classified and how system errors are worded.
 */
#include "track_files/disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/testing.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;

TEST(EntryKinds, JudgedWithoutFollowingLinks) {
  testing::TempDir dir;
  testing::write_file(dir / "file.wav", "abc");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "file.wav", dir / "link.wav");
  // A FIFO with an audio name shows that the kind comes from the mode, not the name. Nothing here
  // opens it, so no writer is needed.
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  int error = 0;
  auto reader = system_file_system().open_folder(dir.path().string(), error);
  ASSERT_TRUE(reader);
  struct Case {
    std::string name;
    Kind kind;
  } cases[] = {{"file.wav", Kind::kFile}, {"folder", Kind::kFolder}, {"link.wav", Kind::kLink}, {"pipe.wav", Kind::kOther}};
  for (const auto& c : cases) {
    Metadata m;
    ASSERT_TRUE(reader->stat(c.name, m, error)) << c.name;
    EXPECT_EQ(m.kind, c.kind) << c.name;
  }
  Metadata m;
  EXPECT_FALSE(reader->stat("missing", m, error));
  EXPECT_EQ(error, ENOENT);
}

TEST(EntryKinds, AMountPointInsideAFolderCountsAsALinkButExistsAsAFolder) {
  // /proc is a mount of its own on every Linux system.
  int error = 0;
  auto root = system_file_system().open_folder("/", error);
  ASSERT_TRUE(root);
  Metadata m;
  // The reader judges the entry itself, so the mount point is a link; existing follows the path
  // and sees the mounted folder. Both answers come from the same from_statx, differing only in
  // entry_kinds.
  ASSERT_TRUE(root->stat("proc", m, error));
  EXPECT_EQ(m.kind, Kind::kLink);
  auto followed = existing("/proc");
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->meta.kind, Kind::kFolder);
}

TEST(OsErrors, MessageThenCode) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace tw::track_files
