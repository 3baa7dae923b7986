#pragma once
// Path checks and opening: is each path there, is a missing file a cloud placeholder, when
// was each file last written, and opening a path with the system.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace tw::track_files {

// One answer per path, in order, by the existence rule (disk.h).
std::vector<bool> paths_exist(const std::vector<std::string>& paths);

// True when the path is missing and the placeholder ".{name}.icloud" beside it exists.
bool in_icloud_check(const std::string& path);

// The file's last-write time in whole Unix seconds; none for a missing path, a folder or a
// time before 1970.
std::optional<std::uint64_t> file_mtime_secs(const std::string& path);

// Hands a path to the system to open (a folder in the file manager, a file in the program
// that its type is opened with). Must start the program directly, never through a shell.
using PathOpener = std::function<Status(const std::string& path)>;

// Points opening at the platform's opener. Until it is set, opening fails with a sentence.
void set_path_opener(PathOpener opener);

// Fails "not found" for a missing path; otherwise the opener's answer.
Status open_existing_path(const std::string& path);

}  // namespace tw::track_files
