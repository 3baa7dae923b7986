#pragma once
// What the report says about the machine, asked of the system directly (no process is
// started).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tw::diag {

// The processor architecture as uname gives it ("x86_64"); "unknown" when it can't be read.
std::string architecture();

// "{PRETTY_NAME} ({sysname} {release})" from `os_release` and uname; either part alone
// when only it can be read; "Linux" when neither can.
std::string system_line(const std::filesystem::path& os_release = "/etc/os-release");

// PRETTY_NAME of an os-release file, unquoted; none when missing or empty.
std::optional<std::string> pretty_name(const std::filesystem::path& os_release);

// The bytes free to the calling user on the file system holding `folder`.
std::optional<std::uintmax_t> free_bytes(const std::filesystem::path& folder);

// The local date and time with its offset from UTC: "%Y-%m-%d %H:%M %z".
std::string local_time_text();

}  // namespace tw::diag
