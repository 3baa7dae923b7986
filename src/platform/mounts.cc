/*
 * Turns the kernel's mount table into a list of volumes and finds a label and identifier for one
 * of them. The text from the table source goes through parse_mountinfo, whose entries
 * volume_mounts then filters; neither step touches a mounted path. Identification runs separately
 * on a single entry: it settles on a device number, probes the device node with libblkid, and
 * falls back to udev's link names. A failure along that path yields empty strings rather than an
 * error. The remaining functions work on text alone, undoing escapes and reducing an identifier to
 * a serial.
 */
#include "platform/mounts.h"

#include <blkid/blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <cstdlib>

namespace tw::platform {
namespace {

// Types are compared whole, so each protocol variant and FUSE subtype needs its own entry:
// "fuse.sshfs" matches, "fuse.portal" does not. Being listed makes a mount count as a volume and
// also stops identify_volume from looking for a device. The array size must match the list,
// because surplus elements would be empty views that match an empty type.
constexpr std::array<std::string_view, 14> kNetworkTypes = {
    "nfs",  "nfs4", "cifs",  "smb3",       "smbfs",          "ncpfs",      "afs",
    "ceph", "9p",   "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "glusterfs"};

int octal_digit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// Undoes the kernel's escapes of " ", "\t", "\n" and "\\" as backslash and three octal digits.
std::string unescape_mount_field(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The last digit sits at i + 3, so that index must exist. For "\040" the digits give 0 * 64 +
    // 4 * 8 + 0 = 32, a space. A backslash without three octal digits after it is kept as it
    // stands.
    if (s[i] == '\\' && i + 3 < s.size()) {
      int a = octal_digit(s[i + 1]), b = octal_digit(s[i + 2]), c = octal_digit(s[i + 3]);
      if (a >= 0 && b >= 0 && c >= 0) {
        out += static_cast<char>(a * 64 + b * 8 + c);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The returned views point into `line`, so its characters must outlive them. Runs of spaces
// produce no empty fields.
std::vector<std::string_view> split_spaces(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

class ProcMountTable : public MountTableSource {
 public:
  std::optional<std::string> read() override {
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return std::nullopt;
    // Files under /proc report a size of zero, so the text is read to its end instead of being
    // sized first.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
  }
};

// The block device behind a mount, when it has one we can name.
std::optional<dev_t> device_of(const MountEntry& m) {
  struct stat st;
  // The source is tried before the table's own number because some file systems, btrfs among them,
  // report an anonymous device with major 0 although a real block device lies beneath. A mount
  // listed as 0:52 with source /dev/mapper/root thus gets the number of that node.
  if (m.source.rfind("/dev/", 0) == 0 && stat(m.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
    return st.st_rdev;
  }
  if (m.major != 0) return makedev(m.major, m.minor);
  return std::nullopt;
}

std::optional<std::string> device_node(const MountEntry& m, dev_t dev) {
  struct stat st;
  if (m.source.rfind("/dev/", 0) == 0 && stat(m.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
    return m.source;
  }
  // The source may name no usable node, so the node is looked up by number instead: 8:17 becomes
  // /dev/block/8:17.
  std::string node = "/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  if (stat(node.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return node;
  return std::nullopt;
}

// The name of the /dev/disk/by-{kind} link that leads to `dev`, or empty.
std::string udev_link_to(const char* folder, dev_t dev) {
  DIR* dir = opendir(folder);
  if (!dir) return {};
  std::string found;
  while (struct dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string link = std::string(folder) + "/" + e->d_name;
    struct stat st;
    // stat follows the link, so st_rdev is the number of the device it leads to and can be
    // compared with `dev` directly.
    if (stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == dev) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::optional<VolumeIdentity> probe_volume_identity(const std::string& device) {
  blkid_probe pr = blkid_new_probe_from_filename(device.c_str());
  if (!pr) return std::nullopt;
  VolumeIdentity out;
  blkid_probe_enable_superblocks(pr, 1);
  blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
  // Zero means exactly one clear result. Finding nothing, finding conflicting signatures and read
  // errors give other values, and all of them end as nullopt.
  bool ok = blkid_do_safeprobe(pr) == 0;
  if (ok) {
    const char* value = nullptr;
    // The value belongs to the probe, so it is copied into `out` before the probe is freed. A file
    // system without a label still succeeds, with the label left empty.
    if (blkid_probe_lookup_value(pr, "LABEL", &value, nullptr) == 0 && value) out.label = value;
    if (blkid_probe_lookup_value(pr, "UUID", &value, nullptr) == 0 && value) out.id = value;
  }
  blkid_free_probe(pr);
  if (!ok) return std::nullopt;
  return out;
}

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Shifting only a to f is enough, since serial_from_id passes nothing but hexadecimal digits.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;

    // Splitting comes before unescaping; otherwise a space inside a mount point or source would
    // break the field in two and shift those after it.
    auto fields = split_spaces(line);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // The separator can stand no earlier than index 6, after the six fixed fields, and needs a
    // type and a source behind it. The number of optional fields varies, so the type and source
    // are found relative to it. Lines that don't fit are skipped and the rest are still parsed.
    if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3) continue;
    MountEntry m;
    std::string_view dev = fields[2];
    auto colon = dev.find(':');
    if (colon != std::string_view::npos) {
      m.major = static_cast<unsigned>(std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
      m.minor = static_cast<unsigned>(std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
    }
    m.root = unescape_mount_field(fields[3]);
    m.mount_point = unescape_mount_field(fields[4]);
    m.fs_type = unescape_mount_field(dash[1]);
    m.source = unescape_mount_field(dash[2]);
    out.push_back(std::move(m));
  }
  return out;
}

bool is_network_fs(std::string_view fs_type) {
  return std::find(kNetworkTypes.begin(), kNetworkTypes.end(), fs_type) != kNetworkTypes.end();
}

std::vector<MountEntry> volume_mounts(const std::vector<MountEntry>& table) {
  std::map<std::string, MountEntry> by_point;  // ordered by mount point
  for (const auto& m : table) {
    bool volume = m.mount_point == "/" || m.source.rfind("/dev/", 0) == 0 || is_network_fs(m.fs_type);
    if (volume) {
      // Later lines replace earlier ones for the same mount point, so the table must be passed in
      // the kernel's order for the topmost mount to win.
      by_point.insert_or_assign(m.mount_point, m);
    } else {
      // Something else mounted over a volume hides it.
      by_point.erase(m.mount_point);
    }
  }
  std::vector<MountEntry> out;
  for (auto& [_, m] : by_point) out.push_back(std::move(m));
  return out;
}

MountTableSource& system_mount_table() {
  // Never destroyed: the drive watcher reads it until the very end of the process.
  static auto* table = new ProcMountTable;
  return *table;
}

VolumeIdentity identify_volume(const MountEntry& mount) {
  VolumeIdentity id;
  // Tested first so that a network mount returns before any device lookup.
  if (is_network_fs(mount.fs_type)) return id;
  auto dev = device_of(mount);
  if (!dev) return id;
  if (auto node = device_node(mount, *dev)) {
    // A successful probe is final, even with an empty label; the udev links are read only when
    // there is no node or the probe fails.
    if (auto probed = probe_volume_identity(*node)) return *probed;
  }
  // Reading the device needs rights an ordinary user lacks; udev's links carry the same facts.
  id.id = udev_link_to("/dev/disk/by-uuid", *dev);
  id.label = unescape_udev_name(udev_link_to("/dev/disk/by-label", *dev));
  return id;
}

std::optional<std::string> serial_from_id(std::string_view id) {
  if (id.size() == 9 && id[4] == '-' &&
      std::all_of(id.begin(), id.begin() + 4, is_hex) && std::all_of(id.begin() + 5, id.end(), is_hex)) {
    return upper(std::string(id.substr(0, 4)) + std::string(id.substr(5)));
  }
  // This has to come before the general rule below, which would take the first eight digits:
  // "0123456789abcdef" must give "89ABCDEF", not "01234567".
  if (id.size() == 16 && std::all_of(id.begin(), id.end(), is_hex)) return upper(std::string(id.substr(8)));
  std::string digits;
  for (char c : id) {
    // Other characters are passed over, so "2023-01-01-12-00-00-00" gives "20230101".
    if (is_hex(c)) digits += c;
    if (digits.size() == 8) return upper(digits);
  }
  return std::nullopt;
}

std::string unescape_udev_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The second hexadecimal digit is at i + 3 and must lie within the name. "\x20" becomes the
    // byte 32, a space, while a cut-off "\x2" is copied unchanged.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && is_hex(name[i + 2]) && is_hex(name[i + 3])) {
      out += static_cast<char>(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
      i += 3;
      continue;
    }
    out += name[i];
  }
  return out;
}

}  // namespace tw::platform
