#pragma once
// Writing a whole file so that a failure or a crash half-way never leaves a part of it: the
// bytes go to a temporary file in the same folder, which is flushed to disk and then renamed
// over the final name.

#include <filesystem>
#include <string_view>

#include "lib/result.h"

namespace tw::platform {

// Makes `path` hold exactly `bytes`. An existing file keeps its permissions, and a link to
// a file keeps being a link (the file it points to is replaced). Fails with the system's
// text; then the file under `path` is as it was and no temporary file is left.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tw::platform
