/*
 * Checks the mount table code mostly with hand-written mountinfo text and literal identifiers, so
 * the expected results don't depend on the machine. Parsing and volume selection are chained as in
 * real use, and the string helpers are tested on their own. Two tests reach the system: one makes
 * a small ext image with mke2fs and probes it, and skips itself if that program fails; the other
 * reads the live mount table.
 */
#include "platform/mounts.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


#include "testing/testing.h"

extern char** environ;

namespace tw::platform {
namespace {

// The lines carry one, two and no optional fields, which moves the "-" between index 6 and index
// 8. "\134" is 1 * 64 + 3 * 8 + 4 = 92, a backslash. The garbage line has two fields and is
// dropped, leaving four entries.
TEST(MountTable, ParsesLinesWithOptionalFieldsAndEscapes) {
  const char* text =
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "90 28 8:17 / /media/anna/My\\040Songs\\134x rw,nosuid shared:50 master:3 - vfat /dev/sdb1 rw,uid=1000\n"
      "91 28 0:52 /@home /home rw - btrfs /dev/mapper/root rw\n"
      "garbage line\n"
      "92 28 0:60 / /mnt/nas rw - cifs //nas/My\\040Share rw\n";
  auto table = parse_mountinfo(text);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].mount_point, "/");
  EXPECT_EQ(table[0].source, "/dev/vda");
  EXPECT_EQ(table[0].major, 254u);
  EXPECT_EQ(table[1].mount_point, "/media/anna/My Songs\\x");
  EXPECT_EQ(table[1].fs_type, "vfat");
  EXPECT_EQ(table[1].source, "/dev/sdb1");
  EXPECT_EQ(table[1].minor, 17u);
  EXPECT_EQ(table[2].root, "/@home");
  EXPECT_EQ(table[3].source, "//nas/My Share");
}

// The overlay is kept only because it is mounted at "/". On /mnt/usb the later sdc1 replaces sdb1,
// and on /mnt/hidden the tmpfs removes the ext4 volume beneath it. The proc, devtmpfs and
// fuse.portal mounts have neither a /dev/ source nor a listed network type.
TEST(MountTable, VolumesAreRealFileSystemsOnePerMountPoint) {
  const char* text =
      "1 0 0:30 / / rw - overlay overlay rw\n"
      "2 1 0:5 / /proc rw - proc proc rw\n"
      "3 1 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
      "4 1 8:1 / /mnt/usb rw - vfat /dev/sdb1 rw\n"
      "5 1 8:2 / /mnt/usb rw - exfat /dev/sdc1 rw\n"
      "6 1 0:40 / /mnt/nfs rw - nfs4 server:/export rw\n"
      "7 1 8:3 / /mnt/hidden rw - ext4 /dev/sdd1 rw\n"
      "8 1 0:41 / /mnt/hidden rw - tmpfs tmpfs rw\n"
      "9 1 0:42 / /home/anna/.cache/doc rw - fuse.portal portal rw\n";
  auto volumes = volume_mounts(parse_mountinfo(text));
  std::vector<std::string> points, sources;
  for (const auto& v : volumes) {
    points.push_back(v.mount_point);
    sources.push_back(v.source);
  }
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/mnt/nfs", "/mnt/usb"}));
  EXPECT_EQ(sources, (std::vector<std::string>{"overlay", "server:/export", "/dev/sdc1"}));
}

TEST(VolumeSerials, EightUpperCaseHexDigits) {
  struct Case {
    std::string id;
    std::optional<std::string> serial;
  } cases[] = {
      {"04a1-0b2c", "04A10B2C"},                           // FAT and exFAT
      {"0123456789abcdef", "89ABCDEF"},                    // NTFS: its low 32 bits
      {"3f2504e0-4f89-11d3-9a0c-0305e82c3301", "3F2504E0"},  // a UUID
      {"0000-0001", "00000001"},                           // leading zeros stay
      {"2023-01-01-12-00-00-00", "20230101"},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  // The identifier is printed on failure, since the cases share one assertion.
  for (const auto& c : cases) EXPECT_EQ(serial_from_id(c.id), c.serial) << c.id;
}

TEST(VolumeLabels, UdevEscapesAreUndone) {
  EXPECT_EQ(unescape_udev_name("MUSIC\\x20DRIVE"), "MUSIC DRIVE");
  EXPECT_EQ(unescape_udev_name("a\\x2fb"), "a/b");
  // Only one digit follows the "x", so the text must come back untouched.
  EXPECT_EQ(unescape_udev_name("plain\\x2"), "plain\\x2");
}

TEST(VolumeIdentity, NetworkSharesHaveNone) {
  MountEntry share{"/mnt/nas", "/", "//nas/music", "cifs", 0, 50};
  auto id = identify_volume(share);
  EXPECT_EQ(id.id, "");
  EXPECT_EQ(id.label, "");
}

// Runs a program (no shell); true when it exits with 0.
bool run(std::vector<std::string> argv) {
  // The pointers refer to the strings in `argv`, which therefore must not change until the spawn
  // has been made. The list has to end with a null pointer.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  // The program is searched for in PATH. A failed spawn gives false, as does a non-zero exit, so
  // the caller can't tell a missing program from one that failed.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(VolumeIdentity, ProbesTheFileSystemOnADevice) {
  testing::TempDir dir;
  const std::string image = (dir / "volume.img").string();
  testing::write_file(image, std::string(2 * 1024 * 1024, '\0'));
  // mke2fs needs -F because the target is a regular file and not a block device. The label and
  // UUID are fixed here so that the probe's answer can be compared exactly.
  if (!run({"mke2fs", "-q", "-F", "-L", "My Music", "-U", "3f2504e0-4f89-11d3-9a0c-0305e82c3301", image})) {
    GTEST_SKIP() << "mke2fs is not available to make a file system";
  }
  auto id = probe_volume_identity(image);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->label, "My Music");
  EXPECT_EQ(id->id, "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
  EXPECT_EQ(serial_from_id(id->id), std::optional<std::string>("3F2504E0"));

  testing::write_file(dir / "blank.img", std::string(64 * 1024, '\0'));
  // The two failures take different ways to nullopt: the blank image opens but holds no known
  // signature, while the missing one gives no probe at all.
  EXPECT_FALSE(probe_volume_identity((dir / "blank.img").string()));
  EXPECT_FALSE(probe_volume_identity((dir / "missing.img").string()));
}

TEST(SystemMountTable, IsReadable) {
  auto text = system_mount_table().read();
  ASSERT_TRUE(text);
  auto volumes = volume_mounts(parse_mountinfo(*text));
  ASSERT_FALSE(volumes.empty());
  // "/" is a prefix of every absolute path and so sorts first among the mount points.
  EXPECT_EQ(volumes.front().mount_point, "/");
}

}  // namespace
}  // namespace tw::platform
