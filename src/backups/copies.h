#pragma once
// The copies in a folder: one copy as the interface sees it, listing newest first, pruning
// to the newest 15, and the checks that decide whether a file is a usable catalogue copy.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace tw::backups {

// Where a listed copy lies.
inline constexpr const char* kPlaceLocal = "local";    // the local backups folder
inline constexpr const char* kPlaceFolder = "folder";  // the second folder
inline constexpr const char* kPlaceFile = "file";      // a file the user opened

// Copies kept in each place (per device in the second folder) after every new copy.
inline constexpr std::size_t kKeepCopies = 15;

// One copy, its fields in the order they cross to the interface. `size` and `intact`
// speak of the ".db" file alone; a copy's journal copy is never an entry of its own.
struct BackupEntry {
  std::string name;
  std::string path;
  std::uint64_t when = 0;  // the name's time, else the file's modified time, else 0
  std::uint64_t size = 0;
  std::string place;
  std::string device;      // the empty text when the name has none
  bool intact = false;     // passes check_catalog_file
};

// None when the name isn't valid UTF-8 or the file's metadata can't be read.
std::optional<BackupEntry> backup_entry(const std::filesystem::path& path, const std::string& place);

// The copies in `folder`, newest first (equal times keep the folder's order). An unreadable
// folder or entry gives nothing; never fails.
std::vector<BackupEntry> list_backup_dir(const std::filesystem::path& folder, const std::string& place);

// Keeps the last 15 copies by file name (oldest first for ten-digit times) in each group,
// deleting the others with their journal copies. The local folder is one group; the second
// folder, which several computers may share, one group per device tag. Never fails.
void prune_backups(const std::filesystem::path& folder, bool group_by_device);

// None when the file looks like a whole SQLite catalogue, else the first failed test's
// sentence for the user.
std::optional<std::string> check_catalog_file(const std::filesystem::path& path);

// None when `copy` passes the file check and has exactly the catalogue's size.
std::optional<std::string> verify_copy(const std::filesystem::path& catalog,
                                       const std::filesystem::path& copy);

}  // namespace tw::backups
