#pragma once
#include "lib/commands.h"

namespace tw {

// The table of every program command the interface can name. Each service adds its own
// commands through its register function; a name missing here is "Command {} not found".
CommandTable program_commands();

}  // namespace tw
