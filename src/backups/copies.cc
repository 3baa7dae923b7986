/*
 * Finds the catalogue copies in a folder, describes them, thins them out and judges whether a file
 * is a usable SQLite database. Listing and pruning both start from the same name filter, so they
 * consider the same files. Listing turns each name into an entry, whose intact flag comes from the
 * header check; verifying a copy runs that check first and then compares sizes. The functions
 * share no state and read the disk afresh on each call.
 */
#include "backups/copies.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>

#include "backups/files.h"
#include "backups/names.h"

namespace tw::backups {
namespace {

// Names of the regular files in `folder` that listing and pruning consider, in the order
// the folder gives them.
std::vector<std::string> copy_file_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return names;
  for (; it != end; it.increment(ec)) {
    // An error midway ends the walk but keeps the names gathered so far.
    if (ec) break;
    std::string name = it->path().filename().string();
    if (!is_copy_file_name(name)) continue;
    auto facts = file_facts(it->path());
    if (facts && facts->regular) names.push_back(std::move(name));
  }
  return names;
}

// Loops because one read may return fewer bytes than asked for. A signal interruption is retried,
// while end of file before `size` bytes counts as failure.
bool read_exactly(int fd, unsigned char* out, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<BackupEntry> backup_entry(const std::filesystem::path& path, const std::string& place) {
  const std::string name = path.filename().string();
  if (name.empty() || !is_valid_utf8(name)) return std::nullopt;
  auto facts = file_facts(path);
  if (!facts) return std::nullopt;
  ParsedName parsed = parse_backup_name(name);
  BackupEntry entry;
  entry.name = name;
  entry.path = path.string();
  // The name's time wins over the modified time. The test for a positive value keeps a negative
  // time from becoming a huge unsigned one, so `when` stays 0.
  if (parsed.when) {
    entry.when = *parsed.when;
  } else if (facts->modified > 0) {
    entry.when = static_cast<std::uint64_t>(facts->modified);
  }
  entry.size = facts->size;
  entry.place = place;
  entry.device = std::move(parsed.device);
  // A copy that fails the check is still listed, only marked as not intact.
  entry.intact = !check_catalog_file(path).has_value();
  return entry;
}

std::vector<BackupEntry> list_backup_dir(const std::filesystem::path& folder, const std::string& place) {
  std::vector<BackupEntry> entries;
  for (const std::string& name : copy_file_names(folder)) {
    if (auto entry = backup_entry(folder / name, place)) entries.push_back(std::move(*entry));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BackupEntry& a, const BackupEntry& b) { return a.when > b.when; });
  return entries;
}

void prune_backups(const std::filesystem::path& folder, bool group_by_device) {
  std::map<std::string, std::vector<std::string>> groups;
  // The names are collected in full before anything is deleted. Without grouping they share one
  // key, so the limit covers the whole folder.
  for (std::string& name : copy_file_names(folder)) {
    std::string key = group_by_device ? parse_backup_name(name).device : std::string();
    groups[key].push_back(std::move(name));
  }
  for (auto& [device, names] : groups) {
    if (names.size() <= kKeepCopies) continue;
    std::sort(names.begin(), names.end());  // byte order of the UTF-8 names
    // The check above keeps this unsigned subtraction from wrapping. With 18 names the excess is
    // 3, so indexes 0 to 2 go.
    const std::size_t excess = names.size() - kKeepCopies;
    for (std::size_t i = 0; i < excess; ++i) {
      (void)remove_file(folder / names[i]);
      (void)remove_file(folder / (names[i] + std::string(kJournalSuffix)));
    }
  }
}

std::optional<std::string> check_catalog_file(const std::filesystem::path& path) {
  auto facts = file_facts(path);
  if (!facts) return "The file isn’t there any more.";
  if (facts->size == 0) {
    return "The file is empty — your cloud folder may have moved its contents off this disk.";
  }
  if (facts->size < 512) return "Too small to be a catalog.";

  std::array<unsigned char, 32> header{};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "The file can’t be read.";
  const bool read = read_exactly(fd, header.data(), header.size());
  ::close(fd);
  if (!read) return "The file can’t be read.";

  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero byte
  if (!std::equal(std::begin(kMagic), std::end(kMagic), header.begin(),
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return "That isn’t a tunewell catalog.";
  }
  // The page size is big-endian: bytes 0x10 0x00 give 4096. The format stores 65536 as 1, since it
  // doesn't fit in two bytes.
  std::uint64_t page_size = (std::uint64_t{header[16]} << 8) | header[17];
  if (page_size == 1) page_size = 65536;
  // A power of two shares no bits with the number below it, so 4096 passes and 5000 fails.
  if (page_size < 512 || (page_size & (page_size - 1)) != 0) return "The file header is damaged.";
  const std::uint64_t page_count = (std::uint64_t{header[28]} << 24) | (std::uint64_t{header[29]} << 16) |
                                   (std::uint64_t{header[30]} << 8) | header[31];
  // With 4096-byte pages and a count of 100, anything under 409600 bytes is partial; a longer file
  // passes. A count of zero skips the test.
  if (page_count != 0 && facts->size < page_size * page_count) {
    return "Only part of the file is here — let your cloud folder finish downloading it.";
  }
  return std::nullopt;
}

std::optional<std::string> verify_copy(const std::filesystem::path& catalog,
                                       const std::filesystem::path& copy) {
  if (auto problem = check_catalog_file(copy)) return "The copy is damaged: " + *problem;
  auto catalog_facts = file_facts(catalog);
  if (!catalog_facts) return catalog_facts.error();
  auto copy_facts = file_facts(copy);
  if (!copy_facts) return copy_facts.error();
  // Only sizes are compared, not contents, so the catalogue must not grow or shrink between
  // copying and this call.
  if (catalog_facts->size != copy_facts->size) {
    return "The copy is " + std::to_string(copy_facts->size) + " bytes, the catalog " +
           std::to_string(catalog_facts->size) + ".";
  }
  return std::nullopt;
}

}  // namespace tw::backups
