#include "backups/operations.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "backups/catalog_copy.h"
#include "backups/files.h"
#include "backups/names.h"
#include "backups/prefs.h"
#include "backups/restore.h"
#include "lib/log.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tw::backups {
namespace {

std::uint64_t now_unix_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// Its metadata can be read (following links).
bool readable(const std::filesystem::path& path) { return file_facts(path).ok(); }

// The launch backup's failure text, held for the life of the process.
struct LaunchErrorSlot {
  std::mutex mu;
  std::optional<std::string> text;
};

LaunchErrorSlot& launch_error_slot() {
  static LaunchErrorSlot* slot = new LaunchErrorSlot();  // never destroyed: read until exit
  return *slot;
}

// Copies the fresh local copy (and its journal copy, which only a copy of a file SQLite
// couldn't read has) to the second folder. Answers the system's error text when the copy
// there isn't whole.
Status mirror_copy(const std::filesystem::path& local, const std::filesystem::path& folder) {
  const std::filesystem::path mirrored = folder / local.filename();
  const std::filesystem::path local_journal = with_suffix(local, kJournalSuffix);
  const std::filesystem::path mirrored_journal = with_suffix(mirrored, kJournalSuffix);
  if (!readable(local_journal)) {
    // A journal left there by an earlier copy of the same name would be read into this
    // one, so it goes before the new copy takes the name.
    if (auto s = remove_file(mirrored_journal); !s) return s;
    return copy_file_replacing(local, mirrored);
  }
  if (auto s = copy_file_replacing(local, mirrored); !s) return s;
  // The journal copy belongs to the copy: without it the copy there would open to a
  // state the catalogue never had.
  Status journal = copy_file_replacing(local_journal, mirrored_journal);
  if (!journal) (void)remove_file(mirrored);
  return journal;
}

// Old device names: copies tagged with the bare word "mac" take this computer's tag.
void rename_mac_copies(const std::filesystem::path& folder, const std::string& tag) {
  // The names are read first so the renaming can't change what the folder listing visits.
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  for (const std::string& name : names) {
    if (name.size() <= 13 || !name.starts_with(kCopyPrefix) || !is_valid_utf8(name)) continue;
    const std::string_view rest = std::string_view(name).substr(kCopyPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos) continue;
    const std::string_view number = rest.substr(0, dash);
    if (!parse_unsigned(number)) continue;
    const std::string_view tail = rest.substr(dash + 1);
    const std::string head = std::string(kCopyPrefix) + std::string(number) + "-" + tag;
    std::string renamed;
    if (tail.starts_with("mac.db")) {
      renamed = head + ".db" + std::string(tail.substr(6));  // keeps a "-wal" ending
    } else if (tail.starts_with("mac-")) {
      renamed = head + "-" + std::string(tail.substr(4));  // keeps the reason and ending
    } else {
      continue;
    }
    std::filesystem::rename(folder / name, folder / renamed, ec);  // failures are ignored
  }
}

}  // namespace

std::filesystem::path catalog_path(const std::filesystem::path& data_folder) {
  return data_folder / std::string(kCatalogName);
}

std::filesystem::path backups_folder(const std::filesystem::path& data_folder) {
  return data_folder / "backups";
}

Result<BackupResult> backup_now(const std::optional<std::string>& reason) {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  const std::filesystem::path catalog = catalog_path(*data);
  if (!readable(catalog)) return fail("There is no catalog yet.");
  const std::filesystem::path folder = backups_folder(*data);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("Backups folder: " + ec.message());

  std::optional<std::string_view> why;
  if (reason) why = *reason;
  const std::filesystem::path local = folder / copy_name(now_unix_seconds(), device_slug(), why);
  if (auto copied = copy_catalog(catalog, local); !copied) return fail("Copying: " + copied.error());
  prune_backups(folder, /*group_by_device=*/false);

  BackupResult result;
  const Prefs prefs = load_backup_prefs();
  if (prefs.folder) {
    const std::filesystem::path second = *prefs.folder;
    if (!is_folder(second)) {
      result.mirror_error = "the folder isn’t reachable";
    } else if (auto mirrored = mirror_copy(local, second); !mirrored) {
      result.mirror_error = mirrored.error();
    } else {
      prune_backups(second, /*group_by_device=*/true);
      result.mirrored = true;
    }
  }

  auto entry = backup_entry(local, kPlaceLocal);
  if (!entry) return fail("The copy can’t be read back after writing.");
  result.entry = std::move(*entry);
  return result;
}

Result<std::vector<BackupEntry>> list_backups() {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  std::vector<BackupEntry> entries = list_backup_dir(backups_folder(*data), kPlaceLocal);
  if (const Prefs prefs = load_backup_prefs(); prefs.folder) {
    for (BackupEntry& entry : list_backup_dir(*prefs.folder, kPlaceFolder)) {
      entries.push_back(std::move(entry));
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BackupEntry& a, const BackupEntry& b) { return a.when > b.when; });
  return entries;
}

Result<BackupEntry> inspect_copy(const std::string& path) {
  if (auto problem = check_catalog_file(path)) return fail(*problem);
  auto entry = backup_entry(path, kPlaceFile);
  if (!entry) return fail("The file can’t be read.");
  return std::move(*entry);
}

Status export_database(const std::string& dest) {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  const std::filesystem::path catalog = catalog_path(*data);
  if (!readable(catalog)) return fail("There is no catalog yet.");
  // Saving over the catalogue would replace the open file under the program's feet.
  std::error_code ec;
  if (std::filesystem::equivalent(dest, catalog, ec)) {
    return fail("Couldn’t save it: that is the catalog file itself");
  }
  // Only a file is replaced: a folder, a named pipe or a device under this name stays.
  if (auto ok = platform::check_file_or_nothing(dest); !ok) return fail("Couldn’t save it: " + ok.error());
  if (auto saved = export_catalog(catalog, dest); !saved) return fail("Couldn’t save it: " + saved.error());
  return {};
}

Result<BackupResult> set_backup_folder(const std::string& path) {
  if (!is_folder(path)) return fail("That folder isn’t there.");
  const std::filesystem::path probe = std::filesystem::path(path) / ".tunewell-write-test";
  if (!write_whole_file(probe, "ok")) return fail("Into that folder tunewell can’t write.");
  (void)remove_file(probe);
  Prefs prefs = load_backup_prefs();
  prefs.folder = path;
  if (auto saved = save_backup_prefs(prefs); !saved) return Error{saved.error()};
  return backup_now(std::nullopt);
}

Status clear_backup_folder() {
  Prefs prefs = load_backup_prefs();
  prefs.folder.reset();
  return save_backup_prefs(prefs);
}

Result<DataInfo> data_info() {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  DataInfo info;
  const std::filesystem::path catalog = catalog_path(*data);
  info.db_path = catalog.string();
  if (auto facts = file_facts(catalog)) info.db_size = facts->size;
  info.backups_dir = backups_folder(*data).string();
  info.folder = load_backup_prefs().folder;
  info.folder_ok = info.folder && is_folder(*info.folder);
  auto entries = list_backups();
  if (!entries) return Error{entries.error()};
  for (const BackupEntry& entry : *entries) {
    if (!entry.intact) continue;
    if (!info.last_backup) info.last_backup = entry;
    ++info.count;
  }
  info.launch_error = launch_error();
  info.device = device_slug();
  return info;
}

Status reveal_backups(const OpenInExplorer& open_in_explorer) {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  const std::filesystem::path folder = backups_folder(*data);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("Backups folder: " + ec.message());
  return open_in_explorer(folder);
}

namespace {

// The header's own verdict when it shows the file is no SQLite database at all.
std::optional<std::string> plainly_not_a_catalog(const std::filesystem::path& catalog) {
  auto problem = check_catalog_file(catalog);
  if (!problem) return std::nullopt;
  for (std::string_view definite : {"That isn’t a tunewell catalog.", "Too small to be a catalog.",
                                    "The file header is damaged."}) {
    if (*problem == definite) return problem;
  }
  return std::nullopt;
}

}  // namespace

void launch_backup() {
  auto data = data_folder();
  // A restore or copy stopped halfway (the program killed, the power gone) leaves its
  // staged and temporary files; they go before anything copies or opens the catalogue.
  if (data) remove_leftovers(*data);
  const std::string tag = device_slug();
  if (tag != "mac" && data) rename_mac_copies(backups_folder(*data), tag);

  const bool catalog_existed = !data || readable(catalog_path(*data));
  // A catalogue that is plainly not a database (another file written over it, a cloud folder
  // that left a stub) is not copied: every launch would add one more such copy, and pruning
  // to the newest 15 would in time push out every good copy the user could restore from.
  // A file that is only short or mid-checkpoint is still copied: the live catalogue can look
  // like that, and a copy of it beats none.
  std::optional<std::string> not_a_catalog;
  if (data && catalog_existed) not_a_catalog = plainly_not_a_catalog(catalog_path(*data));
  auto result = not_a_catalog ? Result<BackupResult>(Error{*not_a_catalog}) : backup_now(std::nullopt);
  if (!result) {
    if (catalog_existed) {
      log::error(log::kBackups, "launch backup FAILED: " + result.error());
      auto& slot = launch_error_slot();
      std::lock_guard lock(slot.mu);
      slot.text = result.error();
      return;
    }
  } else if (result->mirror_error) {
    log::warn(log::kBackups, "launch backup: mirror failed: " + *result->mirror_error);
  }
  log::info(log::kBackups, "launch backup: ok");
}

std::optional<std::string> launch_error() {
  auto& slot = launch_error_slot();
  std::lock_guard lock(slot.mu);
  return slot.text;
}

Result<std::string> backup_before_update() {
  auto data = data_folder();
  if (!data) return Error{data.error()};
  auto copy = backup_now(std::string(kBeforeUpdate));
  if (!copy) return Error{copy.error()};
  const std::filesystem::path path = copy->entry.path;
  if (auto problem = verify_copy(catalog_path(*data), path)) return fail(*problem);

  std::vector<std::filesystem::path> to_flush{path};
  if (const auto journal = with_suffix(path, kJournalSuffix); readable(journal)) to_flush.push_back(journal);
  // The copy arrived under its name by a rename: the folder's entry must reach the disk too.
  to_flush.push_back(path.parent_path());
  for (const auto& file : to_flush) {
    if (auto flushed = platform::flush_file(file); !flushed) {
      return fail("The copy couldn’t be written to disk: " + flushed.error());
    }
  }
  return copy->entry.path;
}

}  // namespace tw::backups
