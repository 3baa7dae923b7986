#pragma once
// Putting a copy in the catalogue's place so that a stop at any moment leaves either the
// old catalogue or the restored one, whole; and clearing what an interrupted restore or
// copy left behind.

#include <filesystem>
#include <functional>
#include <string_view>

namespace tw::backups {

// Removes what an interrupted restore or copy left behind: the restore's staged files and
// the settings' temporary file in the program data folder, and the temporary files of
// copies in the local backups folder.
// Never fails. Run at start, before anything copies or opens the catalogue.
void remove_leftovers(const std::filesystem::path& data_folder);

// Test seam: called with the name of each step of restore_backup as it completes, so a
// test can stop the process between any two steps.
void set_restore_step_hook_for_testing(std::function<void(std::string_view step)> hook);

}  // namespace tw::backups
