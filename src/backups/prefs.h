#pragma once
// The backup settings file `backups.json` in the program data folder, and where that
// folder is. The file is read whole and written whole; nothing locks it.

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.h"

namespace tw::backups {

struct Prefs {
  std::optional<std::string> folder;   // the second backup folder, as the user chose it
  std::optional<std::string> machine;  // the device suffix, four hexadecimal digits
};

// The program data folder, or "Can’t find the data folder: {}" with the resolver's text.
Result<std::filesystem::path> data_folder();

Result<std::filesystem::path> backup_prefs_path();

// Never fails: a missing, unreadable or malformed file reads as both fields null.
// Keys other than the two are ignored; a missing key reads as null.
Prefs load_backup_prefs();

// Writes both keys, indented by two blanks, in the order folder, machine, with no final
// line break. Errors: "Data folder: {}", "Couldn’t save that setting: {}".
Status save_backup_prefs(const Prefs& prefs);

// The exact text save_backup_prefs writes.
std::string prefs_text(const Prefs& prefs);

}  // namespace tw::backups
