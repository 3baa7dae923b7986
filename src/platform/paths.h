#pragma once
// Where the program keeps its files on this system.

#include <filesystem>
#include <string>

#include "lib/result.h"

namespace tw::platform {

inline constexpr const char* kIdentifier = "com.korlem.tunewell";

// The program data folder ($XDG_DATA_HOME/com.korlem.tunewell, by default
// ~/.local/share/com.korlem.tunewell), created when missing. Fails with a sentence when
// neither XDG_DATA_HOME nor HOME names a usable place or the folder cannot be created.
Result<std::filesystem::path> data_dir();

// Where the program data folder is, without creating it: for callers that create only the
// subfolder they store into, and only when they store. Fails like data_dir when neither
// XDG_DATA_HOME nor HOME names a usable place.
Result<std::filesystem::path> data_dir_location();

// The log folder: `logs` inside the program data folder, created when missing.
Result<std::filesystem::path> log_dir();

// Where the log folder is, without creating anything: for readers of the log.
Result<std::filesystem::path> log_dir_location();

// COMPUTERNAME when set, else the host name.
std::string machine_name();

// The host name as the system reports it (gethostname), or the empty text on failure.
std::string host_name();

// Writes the file's buffers to disk.
Status flush_file(const std::filesystem::path& path);

}  // namespace tw::platform
