#pragma once
// Starting this program anew.

#include <string>
#include <vector>

#include "lib/result.h"

namespace tw::platform {

// The arguments this process was started with, the program name first (from
// /proc/self/cmdline).
Result<std::vector<std::string>> own_arguments();

// Starts a new copy of this program with the same arguments and environment and returns at
// once. The new copy is the program file now at the running program's path, so a program
// replaced by an update starts in its new form. It inherits no open files besides standard
// input, output and error.
Status spawn_self();

// spawn_self(), then ends this process (exit status 0) without running exit-time
// destructors, so threads still at work cannot trip over torn-down statics. Returns only
// when the new copy could not be started.
Status relaunch_self();

}  // namespace tw::platform
