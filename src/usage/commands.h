#pragma once
#include "lib/commands.h"

namespace tw::usage {

// usage_prefs, usage_set_consent (`on`, `installId`), usage_new_id (`installId`),
// usage_opened (`version`), usage_record (`name`, `props`) and usage_batch on the main
// thread; usage_send (`body`, `count`) on a worker of the task runtime.
void register_commands(CommandTable& table);

}  // namespace tw::usage
