/*
 * Turns Linux directory and metadata calls into the plain values the commands use, and makes raw
 * path bytes printable. Metadata queries go through statx_at into from_statx, where the choice to
 * follow links also decides whether a mount point is a link or a folder. Listings come from a
 * reader that the shared file system creates and that owns its open directory. The existence rule
 * ties both together: it queries the path first and reads the parent folder only when access is
 * refused.
 */
#include "track_files/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw::track_files {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not
// one. `bad` receives how many bytes form the maximal invalid part to replace.
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  // The cast matters because char may be signed: 0xFF would otherwise be negative and pass the
  // ASCII test below.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t need;
  // These limits apply to the second byte only; later ones may span 80 to BF. Raising lo after E0
  // or F0 rejects overlong forms, and lowering hi after F4 stops at U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // A sequence cut off by the end of the text keeps the count reached so far: E2 82 at the end
    // gives bad = 2, so both bytes become one replacement character.
    if (i + k >= s.size()) return 0;
    unsigned char d = b(i + k);
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    // The offending byte is not counted in bad, so the caller resumes at it: for E2 41 only E2 is
    // replaced and the "A" survives.
    if (d < l || d > h) return 0;
    bad = k + 1;
  }
  return need + 1;
}

// `entry_kinds`: judge the entry itself (a mount point counts as a link); otherwise a
// mount point is the folder it is.
Metadata from_statx(const struct statx& st, bool entry_kinds) {
  Metadata m;
  const mode_t mode = st.stx_mode;
  if (S_ISLNK(mode)) {
    m.kind = Kind::kLink;
  } else if (S_ISDIR(mode)) {
    // The mask tells whether the attribute is supported at all. Where it is not, a mount point
    // cannot be recognised and stays a folder.
    const bool mount_root = entry_kinds && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                            (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    m.kind = mount_root ? Kind::kLink : Kind::kFolder;
  } else if (S_ISREG(mode)) {
    m.kind = Kind::kFile;
  } else {
    m.kind = Kind::kOther;
  }
  m.size = st.stx_size;
  m.mtime_sec = st.stx_mtime.tv_sec;
  m.mtime_nsec = st.stx_mtime.tv_nsec;
  return m;
}

constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;

bool statx_at(int dirfd, const char* name, int flags, Metadata& out, int& error) {
  struct statx st;
  // AT_NO_AUTOMOUNT keeps a mere query from mounting an automount point.
  if (::statx(dirfd, name, flags | AT_NO_AUTOMOUNT, kStatxMask, &st) != 0) {
    error = errno;
    return false;
  }
  out = from_statx(st, (flags & AT_SYMLINK_NOFOLLOW) != 0);
  return true;
}

// The listing type does not reveal mount points, which arrive as kFolder; only the reader's stat
// can turn them into kLink.
FolderReader::Hint hint_of(unsigned char type) {
  switch (type) {
    case DT_REG: return FolderReader::Hint::kFile;
    case DT_DIR: return FolderReader::Hint::kFolder;
    case DT_LNK: return FolderReader::Hint::kLink;
    case DT_UNKNOWN: return FolderReader::Hint::kUnknown;
    default: return FolderReader::Hint::kOther;
  }
}

class SystemFolderReader : public FolderReader {
 public:
  explicit SystemFolderReader(DIR* dir) : dir_(dir) {}
  // closedir also closes the descriptor that fdopendir took over, so the reader is the sole owner
  // of both.
  ~SystemFolderReader() override { closedir(dir_); }

  Next next(Entry& out, int& error) override {
    for (;;) {
      // readdir returns null both at the end and on failure, and only errno tells them apart, so
      // it must be cleared before each call.
      errno = 0;
      struct dirent* e = readdir(dir_);
      if (!e) {
        if (errno != 0) {
          error = errno;
          return Next::kFailed;
        }
        return Next::kEnd;
      }
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      // The name is copied because the next readdir call may overwrite the entry it points to.
      out.name.assign(n);
      out.hint = hint_of(e->d_type);
      return Next::kEntry;
    }
  }

  bool stat(std::string_view name, Metadata& out, int& error) override {
    // A string_view need not end in a NUL, which the system call requires.
    std::string n(name);
    return statx_at(dirfd(dir_), n.c_str(), AT_SYMLINK_NOFOLLOW, out, error);
  }

 private:
  DIR* dir_;
};

class SystemFileSystem : public FileSystem {
 public:
  std::unique_ptr<FolderReader> open_folder(const std::string& path, int& error) override {
    // c_str() would be cut at the first NUL, so "/a\0b" would open "/a" instead of failing.
    if (path.find('\0') != std::string::npos) {
      error = EINVAL;
      return nullptr;
    }
    // O_NONBLOCK: opening a FIFO that pretends to be a folder must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
      // Saved before close, which may change errno. The descriptor is still ours here, since
      // fdopendir takes it over only on success.
      error = errno;
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<SystemFolderReader>(dir);
  }
};

// Splits a path into its folder and final name (as the existence rule's listing fallback
// needs them). Nullopt when there is no final name.
std::optional<std::pair<std::string, std::string>> split_parent(const std::string& path) {
  // Examples: "/m/a.wav/" gives "/m" and "a.wav", "a.wav" gives "." and "a.wav", and "/a" gives
  // "/" and "a". For "/" the name comes out empty, so there is no result.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  return std::make_pair(folder, name);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t bad;
    std::size_t n = utf8_sequence(bytes, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string path_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t bad;
    std::size_t n = utf8_sequence(bytes, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // bad is at least 1, so the loop moves on even through bytes that are all invalid.
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out.append(folder);
  // An empty folder also gets the slash, so "" and "a" give "/a".
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

std::string os_error_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

FileSystem& system_file_system() {
  // Never destroyed: scans on worker threads may still use it while the process exits.
  static auto* fs = new SystemFileSystem;
  return *fs;
}

std::optional<Metadata> lstat_path(const std::string& path, int& error) {
  if (path.find('\0') != std::string::npos) {
    error = EINVAL;
    return std::nullopt;
  }
  Metadata m;
  if (!statx_at(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, m, error)) return std::nullopt;
  return m;
}

// Unlike lstat_path, this reports a mount point as the folder it is.
std::optional<Metadata> stat_path(const std::string& path, int& error) {
  if (path.find('\0') != std::string::npos) {
    error = EINVAL;
    return std::nullopt;
  }
  Metadata m;
  if (!statx_at(AT_FDCWD, path.c_str(), 0, m, error)) return std::nullopt;
  return m;
}

std::optional<Existing> existing(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  Metadata m;
  int error = 0;
  if (statx_at(AT_FDCWD, path.c_str(), 0, m, error)) return Existing{m, false};
  // Other errors, such as a missing file or a broken link, are final; only a refusal leaves the
  // question open.
  if (error != EACCES && error != EPERM) return std::nullopt;

  // The path refuses to be described; a folder we may list can still vouch for it.
  auto parts = split_parent(path);
  if (!parts) return std::nullopt;
  int open_error = 0;
  auto reader = system_file_system().open_folder(parts->first, open_error);
  if (!reader) return std::nullopt;
  FolderReader::Entry entry;
  int next_error = 0;
  while (reader->next(entry, next_error) == FolderReader::Next::kEntry) {
    if (entry.name != parts->second) continue;
    FolderReader::Hint hint = entry.hint;
    // Some file systems give no type in their listings. If the query fails too, the hint stays
    // unknown and the entry is reported as kOther.
    if (hint == FolderReader::Hint::kUnknown) {
      Metadata own;
      int stat_error = 0;
      if (reader->stat(entry.name, own, stat_error)) {
        hint = own.kind == Kind::kLink     ? FolderReader::Hint::kLink
               : own.kind == Kind::kFolder ? FolderReader::Hint::kFolder
                                           : FolderReader::Hint::kFile;
      }
    }
    // The listing shows that the link is there but not whether its target is, so it cannot vouch
    // for the path.
    if (hint == FolderReader::Hint::kLink) return std::nullopt;
    Existing found;
    found.from_listing = true;
    found.meta.kind = hint == FolderReader::Hint::kFolder ? Kind::kFolder
                      : hint == FolderReader::Hint::kFile ? Kind::kFile
                                                          : Kind::kOther;
    return found;
  }
  return std::nullopt;
}

}  // namespace tw::track_files
