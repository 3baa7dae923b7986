#pragma once
#include "lib/commands.h"

namespace tw::diag {

// diagnostics (`catalog`, optional): the report text, on the main thread; never fails.
void register_commands(CommandTable& table);

}  // namespace tw::diag
