#pragma once
// Volumes: which mounted volume holds a path, which volumes are mounted, and the drive
// watcher that tells the windows when the set of mounts changes.
//
// A volume's root is its mount point, its name the file-system label, its uuid eight
// upper-case hexadecimal digits from the file-system serial (null for network shares).

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "lib/commands.h"
#include "lib/json.h"
#include "lib/result.h"
#include "platform/mounts.h"

namespace tw::track_files {

struct VolumeInfo {
  std::optional<std::string> uuid;
  std::string name;
  std::string root;
};

// {uuid (text or null), name, root}.
Json to_json(const VolumeInfo& volume);

// Where the volume commands learn about mounts; the system's by default, fakes in tests.
struct VolumeSources {
  platform::MountTableSource* table = nullptr;
  platform::VolumeIdentifier identify;
};
VolumeSources system_volume_sources();

VolumeInfo describe_volume(const platform::MountEntry& mount, const platform::VolumeIdentifier& identify);

// Every mounted volume, ordered by root; empty when the mount table cannot be read.
std::vector<VolumeInfo> mounted_volumes(const VolumeSources& sources);

// The volume that holds an existing path (links followed), or none when the path does not
// exist or no volume holds it.
std::optional<VolumeInfo> volume_info(const std::string& path, const VolumeSources& sources);

// The drive watcher's body: reads the mount table at start, then every `every` compares
// the set of volume mount points with the last one and sends "volumes-changed" (payload
// null) when it differs. It reads the table only and never touches a mount. Returns when
// `stop` is requested (the program's watcher is never stopped).
void watch_volumes(HostHandle& host, platform::MountTableSource& table, std::chrono::milliseconds every,
                   std::stop_token stop);

inline constexpr std::chrono::milliseconds kDriveWatchEvery{2000};

// Starts the drive watcher on a thread of its own that runs until the process exits.
// Fails when the thread cannot be made (the setup step then fails).
Status start_drive_watcher(HostHandle& host);

}  // namespace tw::track_files
