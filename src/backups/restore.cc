#include "backups/restore.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "backups/catalog_copy.h"
#include "backups/files.h"
#include "backups/names.h"
#include "backups/operations.h"
#include "backups/prefs.h"

namespace tw::backups {
namespace {

// The restore's own files in the program data folder: a private copy of the chosen file
// (with its journal) to read from, and the staged replacement. Every file the restore
// makes there, temporary files included, begins with one of these two prefixes.
constexpr std::string_view kRestorePrefix = ".korlem-tracks-restoring";
constexpr std::string_view kRestoreTempPrefix = "..korlem-tracks-restoring";
constexpr std::string_view kSourceName = ".korlem-tracks-restoring-source.db";
constexpr std::string_view kStagedName = ".korlem-tracks-restoring.db";
// Temporary files are named after the file they become, with a full stop before it: those
// of copies in the backups folder, and that of the settings, which a copy may write when
// it draws this computer's device suffix.
constexpr std::string_view kCopyTempPrefix = ".korlem-tracks-";
constexpr std::string_view kPrefsTempPrefix = ".backups.json.";

std::function<void(std::string_view)>& step_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void step(std::string_view name) {
  if (step_hook()) step_hook()(name);
}

// Removes the files (not folders) in `folder` whose names begin with one of `prefixes`.
void remove_files_named(const std::filesystem::path& folder, std::initializer_list<std::string_view> prefixes) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return;
  std::vector<std::filesystem::path> doomed;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    bool named = false;
    for (std::string_view prefix : prefixes) named = named || name.starts_with(prefix);
    if (!named || it->is_directory(ec)) continue;
    doomed.push_back(it->path());
  }
  for (const auto& path : doomed) (void)remove_file(path);
}

void remove_restore_files(const std::filesystem::path& data) {
  remove_files_named(data, {kRestorePrefix, kRestoreTempPrefix});
}

// Writes the chosen file's state, with its journal, as one checked file at `staged`.
// Answers the restore's failure sentence.
Status stage(const std::filesystem::path& chosen, const std::filesystem::path& catalog,
             const std::filesystem::path& data, const std::filesystem::path& staged) {
  std::filesystem::path source = chosen;
  std::error_code ec;
  if (!std::filesystem::equivalent(chosen, catalog, ec)) {
    // The chosen file is read from a private copy: opening it where it lies would leave
    // SQLite's files beside it (in a cloud folder, say) and could fold its journal into it.
    source = data / kSourceName;
    if (auto s = copy_file_replacing(chosen, source); !s) return fail("Restoring: " + s.error());
    step("source copied");
    const std::filesystem::path journal = with_suffix(chosen, kJournalSuffix);
    if (auto facts = file_facts(journal); facts && facts->size > 0) {
      if (auto s = copy_file_replacing(journal, with_suffix(source, kJournalSuffix)); !s) {
        return fail("Restoring the journal: " + s.error());
      }
      step("source journal copied");
    }
  }
  if (auto s = stage_catalog(source, staged); !s) return fail("Restoring: " + s.error());
  return {};
}

}  // namespace

void set_restore_step_hook_for_testing(std::function<void(std::string_view)> hook) {
  step_hook() = std::move(hook);
}

void remove_leftovers(const std::filesystem::path& data_folder) {
  remove_files_named(data_folder, {kRestorePrefix, kRestoreTempPrefix, kPrefsTempPrefix});
  remove_files_named(backups_folder(data_folder), {kCopyTempPrefix});
}

Result<std::string> restore_backup(const std::string& path, const CloseCatalog& close_catalog) {
  if (auto problem = check_catalog_file(path)) return fail(*problem);
  auto data = data_folder();
  if (!data) return Error{data.error()};
  const std::filesystem::path catalog = catalog_path(*data);
  const std::filesystem::path staged = *data / kStagedName;

  // 1. Stage the replacement in the data folder, where no pruning reaches: the safety copy
  //    below may prune the chosen copy itself (the oldest of 15), and the chosen file may
  //    be the live catalogue. The live catalogue stays untouched meanwhile.
  remove_restore_files(*data);
  if (auto staged_ok = stage(path, catalog, *data, staged); !staged_ok) {
    remove_restore_files(*data);
    return Error{staged_ok.error()};
  }
  // The private copy of the chosen file has served; only the staged file stays.
  (void)remove_file(*data / kSourceName);
  (void)remove_file(with_suffix(*data / kSourceName, kJournalSuffix));
  (void)remove_file(with_suffix(*data / kSourceName, kShmSuffix));
  step("staged");

  // 2. The safety copy. Its failure doesn't stop the restore (a missing catalogue can
  //    still be replaced); the answer then carries no path.
  std::string safety;
  if (auto taken = backup_now(std::string(kBeforeRestore))) safety = taken->entry.path;
  step("safety copy");
  auto restoring_failed = [&](const std::string& error) -> Error {
    remove_restore_files(*data);
    if (safety.empty()) return fail("Restoring: " + error);
    return fail("Restoring: " + error + ". Your catalog as it was is saved at " + safety);
  };

  // 3. Let go of the catalogue and swap. The old journal must not outlive the old file:
  //    SQLite would replay it into whatever file then bears the catalogue's name. So the
  //    journal is first folded into the old file (which then holds every change alone),
  //    then removed, and only then does the staged file take the name in one rename.
  if (close_catalog) close_catalog();
  step("closed");
  if (auto s = fold_journal(catalog); !s) return restoring_failed(s.error());
  step("folded");
  if (auto s = remove_file(with_suffix(catalog, kJournalSuffix)); !s) return restoring_failed(s.error());
  step("journal removed");
  (void)remove_file(with_suffix(catalog, kShmSuffix));
  step("index removed");
  std::error_code ec;
  std::filesystem::rename(staged, catalog, ec);
  if (ec) return restoring_failed(ec.message());
  step("renamed");
  sync_folder_of(catalog);
  return safety;
}

}  // namespace tw::backups
