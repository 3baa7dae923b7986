#pragma once
// The backup operations: copies on request, at launch and before an update; listing,
// checking, restoring and exporting; the second folder; the data information.
// Each runs on the caller's thread and answers a value or one sentence for the user.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backups/copies.h"
#include "lib/result.h"

namespace tw::backups {

struct BackupResult {
  BackupEntry entry;                        // the new copy in the local backups folder
  bool mirrored = false;                    // it also went to the second folder
  std::optional<std::string> mirror_error;  // why not, when a second folder is set
};

struct DataInfo {
  std::string db_path;
  std::uint64_t db_size = 0;  // 0 when the catalogue doesn't exist
  std::string backups_dir;
  std::optional<std::string> folder;
  bool folder_ok = false;                  // a second folder is set and is a folder
  std::optional<BackupEntry> last_backup;  // the newest intact copy in either place
  std::uint64_t count = 0;                 // intact copies (one in both places counts twice)
  std::optional<std::string> launch_error;
  std::string device;
};

// Closes every connection the program holds on the catalogue (every bridge pool).
using CloseCatalog = std::function<void()>;
// Shows a folder in the system's file explorer.
using OpenInExplorer = std::function<Status(const std::filesystem::path&)>;

std::filesystem::path catalog_path(const std::filesystem::path& data_folder);
std::filesystem::path backups_folder(const std::filesystem::path& data_folder);

// Copies the catalogue into the local backups folder (and on to the second folder when one
// is set), prunes, and answers the new copy. A failure in the second folder never fails it.
Result<BackupResult> backup_now(const std::optional<std::string>& reason);

// Both places, newest first; equal times keep local copies before the second folder's.
Result<std::vector<BackupEntry>> list_backups();

// A file the user picked, checked, as an entry with place "file".
Result<BackupEntry> inspect_copy(const std::string& path);

// Puts the copy at `path` in the catalogue's place and answers the safety copy's path, or
// the empty text when no safety copy could be taken. The live catalogue stays untouched
// until a checked, self-contained replacement sits flushed beside it in the data folder;
// `close_catalog` runs right before the swap so no open connection folds an old journal
// into the new file. The swap is one rename: stopped at any moment, the catalogue's name
// holds the old catalogue or the restored one, whole. The program must restart afterwards.
Result<std::string> restore_backup(const std::string& path, const CloseCatalog& close_catalog);

// Saves the catalogue as one file at `dest`.
Status export_database(const std::string& dest);

// Checks that the folder exists and takes a file, stores it, then backs up.
Result<BackupResult> set_backup_folder(const std::string& path);
Status clear_backup_folder();

Result<DataInfo> data_info();

Status reveal_backups(const OpenInExplorer& open_in_explorer);

// The launch backup of the setup step: removes what an interrupted restore or copy left
// behind, renames copies tagged "mac" to this computer's tag, takes a copy, logs the
// outcome and holds a failure for data_info. Never fails.
void launch_backup();

// The launch backup's failure text, when it failed while a catalogue existed.
std::optional<std::string> launch_error();

// The copy before an update is installed: backs up, verifies the copy against the
// catalogue and flushes it to disk. Answers the copy's path. Safe on a worker thread.
Result<std::string> backup_before_update();

}  // namespace tw::backups
