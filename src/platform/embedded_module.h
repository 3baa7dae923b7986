#pragma once
// Shared modules compiled into the program and loaded when first needed, so that the
// libraries they pull in cost nothing at start. The module is loaded from the program's own
// bytes through an anonymous in-memory file: nothing is read from a folder or a path the
// environment could name, and the program stays one file (updates replace that file alone).

#include <cstddef>
#include <string>

#include "lib/result.h"

namespace tw::platform {

// Loads the module image `bytes` (a whole ELF shared object) under the display name `name`
// and answers the address of its symbol `entry`. The module stays loaded for the life of
// the process. Fails with a sentence naming `name` when the image cannot be loaded or lacks
// `entry`.
Result<void*> load_embedded_module(const std::string& name, const unsigned char* bytes, std::size_t size,
                                   const char* entry);

}  // namespace tw::platform
