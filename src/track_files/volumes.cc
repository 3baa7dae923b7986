/*
 * Answers questions about mounted volumes from the platform's mount table and watches that table
 * for changes. Each lookup reads and parses the table afresh, so nothing is cached between calls,
 * and a mount is identified only when it is about to be described. The watcher shares the reading
 * step but keeps just the mount points, comparing each reading with the one before.
 */
#include "track_files/volumes.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "track_files/disk.h"

namespace tw::track_files {
namespace {

std::vector<platform::MountEntry> read_volumes(platform::MountTableSource& table) {
  auto text = table.read();
  if (!text) return {};
  return platform::volume_mounts(platform::parse_mountinfo(*text));
}

// Matches whole path components: "/media/a" holds "/media/a" and "/media/a/x" but not "/media/ab",
// because the prefix must be followed by a slash or the end. The root needs its own branch, since
// the general test would look for a slash at index 1 and reject "/home".
bool holds(const std::string& mount_point, const std::string& path) {
  if (mount_point == "/") return !path.empty() && path.front() == '/';
  return path.compare(0, mount_point.size(), mount_point) == 0 &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

std::vector<std::string> mount_points(platform::MountTableSource& table) {
  std::vector<std::string> out;
  for (auto& m : read_volumes(table)) out.push_back(std::move(m.mount_point));
  return out;  // already ordered by mount point
}

}  // namespace

Json to_json(const VolumeInfo& volume) {
  Json j = Json::object();
  j["uuid"] = volume.uuid ? Json(*volume.uuid) : Json(nullptr);
  j["name"] = volume.name;
  j["root"] = volume.root;
  return j;
}

VolumeSources system_volume_sources() {
  return VolumeSources{&platform::system_mount_table(), platform::identify_volume};
}

VolumeInfo describe_volume(const platform::MountEntry& mount, const platform::VolumeIdentifier& identify) {
  VolumeInfo v;
  v.root = path_text(mount.mount_point);
  // A network share carries no label or serial of its own here.
  if (platform::is_network_fs(mount.fs_type) || !identify) return v;
  platform::VolumeIdentity id = identify(mount);
  v.name = path_text(id.label);
  v.uuid = platform::serial_from_id(id.id);
  return v;
}

std::vector<VolumeInfo> mounted_volumes(const VolumeSources& sources) {
  std::vector<VolumeInfo> out;
  for (const auto& m : read_volumes(*sources.table)) out.push_back(describe_volume(m, sources.identify));
  return out;
}

std::optional<VolumeInfo> volume_info(const std::string& path, const VolumeSources& sources) {
  if (!existing(path)) return std::nullopt;
  std::string where = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    where = real;
    std::free(real);
  }
  // Points into `volumes`, which must therefore stay alive and unchanged until the description is
  // built.
  const platform::MountEntry* best = nullptr;
  auto volumes = read_volumes(*sources.table);
  for (const auto& m : volumes) {
    if (holds(m.mount_point, where) && (!best || m.mount_point.size() > best->mount_point.size())) best = &m;
  }
  if (!best) return std::nullopt;
  return describe_volume(*best, sources.identify);
}

void watch_volumes(HostHandle& host, platform::MountTableSource& table, std::chrono::milliseconds every,
                   std::stop_token stop) {
  std::mutex mu;
  std::condition_variable_any wake;
  auto known = mount_points(table);
  for (;;) {
    {
      std::unique_lock lock(mu);
      // The constant false predicate keeps a spurious wake-up from ending the wait early.
      wake.wait_for(lock, stop, every, [] { return false; });  // sleeps `every` unless stopped
      if (stop.stop_requested()) return;
    }
    auto now = mount_points(table);
    // An unreadable table gives an empty list, so losing it counts as a change, and so does
    // getting it back.
    if (now != known) host.emit("volumes-changed", Json(nullptr));
    known = std::move(now);
  }
}

Status start_drive_watcher(HostHandle& host) {
  try {
    // The detached thread keeps a reference to `host`, which must outlive it. A default stop token
    // can never report a stop.
    std::thread([&host] {
      watch_volumes(host, platform::system_mount_table(), kDriveWatchEvery, std::stop_token());
    }).detach();
  } catch (const std::system_error& e) {
    return fail(std::string("The drive watcher could not start: ") + e.what());
  }
  return {};
}

}  // namespace tw::track_files
