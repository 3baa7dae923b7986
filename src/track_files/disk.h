#pragma once
// How the track-file commands see the disk: path texts, metadata, entry kinds, folder
// reading and the existence rule. Everything here only reads names and metadata, never the
// content of a file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tw::track_files {

// What a directory entry is, judged without following links. A mount point inside a folder
// counts as a link: it leads onto another volume, and a walk must not wander there (a dead
// network share mounted below a music folder would hang it).
enum class Kind {
  kFile,    // a regular file; FIFOs, sockets and devices are kOther and never read
  kFolder,
  kLink,
  kOther,
};

struct Metadata {
  Kind kind = Kind::kOther;
  std::uint64_t size = 0;
  std::int64_t mtime_sec = 0;   // last-write time, seconds since 1970 (negative before)
  std::uint32_t mtime_nsec = 0;
};

// The path's bytes as UTF-8 text; byte runs that are not valid UTF-8 become U+FFFD.
std::string path_text(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Folder joined with a name: one "/" between them unless the folder already ends in "/".
std::string join_path(std::string_view folder, std::string_view name);

// "{system message} (os error {code})".
std::string os_error_text(int error);

// The text that stands for a path holding a NUL, which no system call can take.
inline constexpr std::string_view kNulInPath = "strings passed to WinAPI cannot contain NULs";

// Seconds since 1970 for a FileEntry: the time's whole seconds, 0 before 1970.
inline std::uint64_t entry_mtime(const Metadata& m) {
  return m.mtime_sec < 0 ? 0 : static_cast<std::uint64_t>(m.mtime_sec);
}

// One folder open for reading. `next` hands out its entries in the order the system lists
// them ("." and ".." left out).
class FolderReader {
 public:
  enum class Next { kEntry, kEnd, kFailed };
  enum class Hint { kUnknown, kFile, kFolder, kLink, kOther };
  struct Entry {
    std::string name;  // raw bytes
    Hint hint = Hint::kUnknown;  // the kind as the listing tells it, when it does
  };

  virtual ~FolderReader() = default;
  // kFailed sets `error` to the system's error code.
  virtual Next next(Entry& out, int& error) = 0;
  // Metadata of an entry of this folder, links not followed. False sets `error`.
  virtual bool stat(std::string_view name, Metadata& out, int& error) = 0;
};

// Opens folders for reading. The system's one is used by the commands; tests wrap it to
// make folders fail on purpose. Must be safe to call from several threads at once.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null sets `error` to the system's error code.
  virtual std::unique_ptr<FolderReader> open_folder(const std::string& path, int& error) = 0;
};

FileSystem& system_file_system();

// Metadata of a path, links not followed; nullopt sets `error`.
std::optional<Metadata> lstat_path(const std::string& path, int& error);

// Metadata of a path, links followed (a broken link has none); nullopt sets `error`.
std::optional<Metadata> stat_path(const std::string& path, int& error);

// The existence rule: the metadata of a path with links followed. When the path itself
// refuses access, its folder's listing decides (an entry that is not a link exists, as a
// file or a folder as the listing tells; its size and time are then unknown and left 0,
// `from_listing` true). A broken link, a path holding a NUL and an empty text do not exist.
struct Existing {
  Metadata meta;
  bool from_listing = false;
};
std::optional<Existing> existing(const std::string& path);

}  // namespace tw::track_files
