#pragma once
// Mounted volumes, read from the kernel's mount table (/proc/self/mountinfo) and never by
// touching the mounts themselves: a dead network share answers a stat only when the
// system gives up on it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::platform {

// One line of the mount table, with its escapes (\040 and the like) undone.
struct MountEntry {
  std::string mount_point;
  std::string root;    // the part of the file system mounted there ("/" for a whole volume)
  std::string source;  // "/dev/sdb1", "server:/share", "//server/share", ...
  std::string fs_type;
  unsigned major = 0;
  unsigned minor = 0;
};

std::vector<MountEntry> parse_mountinfo(std::string_view text);

bool is_network_fs(std::string_view fs_type);

// The mounts that count as volumes: the one at "/" (the system's own drive, whatever backs
// it), block devices under /dev/ and network file systems. One entry per mount point (the
// mount on top wins), ordered by mount point.
std::vector<MountEntry> volume_mounts(const std::vector<MountEntry>& table);

// Where the mount table comes from; tests hand in their own text.
class MountTableSource {
 public:
  virtual ~MountTableSource() = default;
  // The table's text, or nullopt when it cannot be read.
  virtual std::optional<std::string> read() = 0;
};

// /proc/self/mountinfo.
MountTableSource& system_mount_table();

// A volume's label and its file-system identifier as the system's probe tells it.
struct VolumeIdentity {
  std::string label;
  std::string id;  // "ABCD-1234", "0123456789ABCDEF", a UUID, or empty
};

// Reads a mount's identity: libblkid on its device when the device may be read, else the
// udev links under /dev/disk/by-uuid and /dev/disk/by-label. Network mounts have none.
using VolumeIdentifier = std::function<VolumeIdentity(const MountEntry&)>;
VolumeIdentity identify_volume(const MountEntry& mount);

// The label and identifier of the file system on a device (or in an image file), read with
// libblkid; nullopt when it cannot be read or holds no known file system.
std::optional<VolumeIdentity> probe_volume_identity(const std::string& device);

// The eight upper-case hexadecimal digits that stand for a volume's serial: a FAT or exFAT
// serial ("ABCD-1234") without its dash, the last eight of an NTFS serial (16 digits), else
// the first eight hexadecimal digits of the identifier; nullopt when it has fewer.
std::optional<std::string> serial_from_id(std::string_view id);

// Undoes udev's \xNN escapes in a /dev/disk/by-label name.
std::string unescape_udev_name(std::string_view name);

}  // namespace tw::platform
