#pragma once
#include "lib/commands.h"

namespace tw::fill {

// fill_watch (`on`), fill_target, fill_status and fill_return on the main thread; fill_paste
// (`text`) as a task. fill_paste fails with a code ("no-target", "clipboard", "no-focus",
// "input") instead of a sentence.
void register_commands(CommandTable& table);

}  // namespace tw::fill
