#pragma once
#include "lib/commands.h"

namespace tw::backups {

// backup_now, list_backups, inspect_copy, restore_backup, export_database,
// set_backup_folder, clear_backup_folder, data_info, reveal_backups: all on the main thread.
void register_commands(CommandTable& table);

}  // namespace tw::backups
