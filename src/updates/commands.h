#pragma once
#include "lib/commands.h"

namespace tw::updates {

// Adds update_prefs, set_update_auto, set_update_later (main thread), update_check and
// update_install (worker pool; both use the process's pending-update slot).
void register_commands(CommandTable& table);

}  // namespace tw::updates
