/*
 * Checks the volume lookups and the drive watcher against mount tables written as text, with
 * identities supplied by a fake. The table is guarded by a mutex because the watcher reads it on
 * its own thread while the test replaces it. Watcher tests pace themselves by counting reads and
 * events instead of assuming how long a poll takes. One test uses the real system's table and
 * expects a volume at the root.
 */
#include "track_files/volumes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "testing/testing.h"

namespace tw::track_files {
namespace {

namespace fs = std::filesystem;

// A mount table given as text, changeable while a watcher reads it.
class FakeMountTable : public platform::MountTableSource {
 public:
  std::optional<std::string> read() override {
    std::lock_guard lock(mu_);
    // Counted under the same lock that guards the text, so a read counted after set() returns has
    // seen the new text.
    ++reads_;
    return text_;
  }
  void set(std::optional<std::string> text) {
    std::lock_guard lock(mu_);
    text_ = std::move(text);
  }
  int reads() {
    std::lock_guard lock(mu_);
    return reads_;
  }

 private:
  std::mutex mu_;
  std::optional<std::string> text_;
  int reads_ = 0;
};

// Makes one mountinfo line; the fields after the lone dash are the file-system type, the source
// and its options. Lines can be joined directly because each ends in a newline.
std::string line(int id, const std::string& point, const std::string& type, const std::string& source,
                 const std::string& dev = "8:1") {
  return std::to_string(id) + " 1 " + dev + " / " + point + " rw,relatime shared:1 - " + type + " " + source + " rw\n";
}

platform::VolumeIdentity fake_identity(const platform::MountEntry& m) {
  if (m.source == "/dev/sda2") return {"System", "3f2504e0-4f89-11d3-9a0c-0305e82c3301"};
  if (m.source == "/dev/sdb1") return {"MUSIC DRIVE", "04A1-0B2C"};
  if (m.source == "/dev/sdc1") return {"", "0123456789ABCDEF"};
  // Gives a label and serial that would show up in the result if a network share were ever
  // identified.
  if (m.source == "//nas/music") return {"should not be asked", "FFFF-FFFF"};
  return {};
}

TEST(Volumes, MountedVolumesFromATableGivenAsText) {
  FakeMountTable table;
  // The proc and tmpfs entries must drop out, leaving four volumes of six lines, and the \040
  // escape must come back as a space.
  table.set(line(20, "/", "ext4", "/dev/sda2") + line(21, "/proc", "proc", "proc", "0:5") +
            line(22, "/media/anna/MUSIC\\040DRIVE", "vfat", "/dev/sdb1") +
            line(23, "/mnt/nas", "cifs", "//nas/music", "0:50") + line(24, "/mnt/old", "ntfs3", "/dev/sdc1") +
            line(25, "/run/user/1000", "tmpfs", "tmpfs", "0:60"));
  auto volumes = mounted_volumes({&table, fake_identity});
  Json j = Json::array();
  for (const auto& v : volumes) j.push_back(to_json(v));
  // The serials cover three forms: a UUID gives its first eight digits in upper case, "04A1-0B2C"
  // loses its dash, and the sixteen digits 0123456789ABCDEF give the last eight, 89ABCDEF.
  EXPECT_EQ(j.dump(), Json::parse(R"([
    {"uuid":"3F2504E0","name":"System","root":"/"},
    {"uuid":"04A10B2C","name":"MUSIC DRIVE","root":"/media/anna/MUSIC DRIVE"},
    {"uuid":null,"name":"","root":"/mnt/nas"},
    {"uuid":"89ABCDEF","name":"","root":"/mnt/old"}
  ])").dump());

  table.set(std::nullopt);
  EXPECT_TRUE(mounted_volumes({&table, fake_identity}).empty());
}

TEST(Volumes, VolumeOfTakesTheDeepestMountHoldingThePath) {
  testing::TempDir dir;
  fs::create_directories(dir / "drive/Music/Album");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "drive/Music", dir / "elsewhere/shortcut");
  const std::string drive = (dir / "drive").string();
  FakeMountTable table;
  // Both "/" and the drive folder hold paths under the drive, so only the longer mount point
  // winning gives the expected root.
  table.set(line(20, "/", "ext4", "/dev/sda2") + line(21, drive, "vfat", "/dev/sdb1"));
  VolumeSources sources{&table, fake_identity};

  auto on_drive = volume_info((dir / "drive/Music/Album").string(), sources);
  ASSERT_TRUE(on_drive);
  EXPECT_EQ(on_drive->root, drive);
  EXPECT_EQ(on_drive->uuid, std::optional<std::string>("04A10B2C"));

  auto via_link = volume_info((dir / "elsewhere/shortcut").string(), sources);
  ASSERT_TRUE(via_link);
  EXPECT_EQ(via_link->root, drive) << "links are followed to the volume that holds the target";

  auto system = volume_info((dir / "elsewhere").string(), sources);
  ASSERT_TRUE(system);
  EXPECT_EQ(system->root, "/");
  // A sibling whose name only starts like the mount point is not on it.
  fs::create_directories(dir / "drive2");
  EXPECT_EQ(volume_info((dir / "drive2").string(), sources)->root, "/");

  EXPECT_FALSE(volume_info((dir / "missing").string(), sources));
  EXPECT_FALSE(volume_info("", sources));
}

TEST(Volumes, TheRealSystemHasAVolumeAtTheRoot) {
  auto volumes = mounted_volumes(system_volume_sources());
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front().root, "/");
  testing::TempDir dir;
  auto v = volume_info(dir.path().string(), system_volume_sources());
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->root.empty());
}

class CountingHost : public HostHandle {
 public:
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mu);
    events.push_back(std::string(event) + " " + payload.dump());
  }
  void send_channel(std::string_view, std::uint32_t, const Json&) override {}
  void relaunch() override {}
  std::size_t count() {
    std::lock_guard lock(mu);
    return events.size();
  }
  std::mutex mu;
  std::vector<std::string> events;
};

TEST(DriveWatcher, SignalsWhenTheSetOfMountsChanges) {
  using namespace std::chrono_literals;
  FakeMountTable table;
  const std::string base = line(20, "/", "ext4", "/dev/sda2");
  table.set(base + line(21, "/media/anna/USB", "vfat", "/dev/sdb1"));
  CountingHost host;
  // Declared after the host and the table, so even on an early exit the thread is stopped and
  // joined before they are destroyed.
  std::jthread watcher([&](std::stop_token stop) { watch_volumes(host, table, 5ms, stop); });

  // Waits for further polls, not for a fixed time. Reads are sequential, so by the time a second
  // new read is counted, the comparison and any event from the first are finished; asking for
  // three leaves a margin before checking that nothing was sent.
  auto wait_reads = [&](int more) {
    int target = table.reads() + more;
    while (table.reads() < target) std::this_thread::sleep_for(1ms);
  };
  // Gives up after 2000 one-millisecond sleeps and returns the count reached, so a missing event
  // fails the comparison instead of hanging the test.
  auto wait_events = [&](std::size_t n) {
    for (int i = 0; i < 2000 && host.count() < n; ++i) std::this_thread::sleep_for(1ms);
    return host.count();
  };

  wait_reads(3);
  EXPECT_EQ(host.count(), 0u) << "nothing is sent for the first reading";

  // Another device under the same mount point, and a tmpfs coming and going: no change of the set.
  table.set(base + line(21, "/media/anna/USB", "exfat", "/dev/sdc1") + line(30, "/tmp/x", "tmpfs", "tmpfs"));
  wait_reads(3);
  EXPECT_EQ(host.count(), 0u);

  table.set(base);  // unplugged
  // Waiting here before the next change matters: two changes between polls would be seen as one,
  // and the event count would fall short.
  EXPECT_EQ(wait_events(1), 1u);
  table.set(base + line(22, "/media/anna/NEW", "vfat", "/dev/sdd1"));  // plugged in
  EXPECT_EQ(wait_events(2), 2u);
  table.set(std::nullopt);  // the table cannot be read: an empty set, like a failed drive mask
  EXPECT_EQ(wait_events(3), 3u);
  // The table stays unreadable over these polls, and an empty set equal to the last one sends
  // nothing more.
  wait_reads(3);
  EXPECT_EQ(host.count(), 3u);

  watcher.request_stop();
  watcher.join();
  std::lock_guard lock(host.mu);
  for (const auto& e : host.events) EXPECT_EQ(e, "volumes-changed null");
}

}  // namespace
}  // namespace tw::track_files
