#pragma once
// The shell's own small services: whole text files, revealing a path, restarting, the
// install place, and the interface's log lines.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/commands.h"
#include "lib/result.h"

namespace tw::shell {

// Where the program is installed, as the interface asks at start.
struct InstallPlaceInfo {
  bool should_move = false;
  std::string place;  // "applications", "translocated", "disk_image" or "elsewhere"
  std::string version;
  std::optional<std::string> installed_version;
};

// The most a text file may hold: the text crosses to the page whole, so a larger file
// would take the program's memory several times over.
inline constexpr std::uint64_t kMaxTextFileBytes = 256ull << 20;

// The whole file as text (see tw::text::decode_text_file for the encodings it knows).
// Fails with the system's error text, with platform::kNotAFile for a named pipe, a
// socket or a device, or with a sentence when the file holds more than kMaxTextFileBytes.
Result<std::string> read_text_file(const std::filesystem::path& path);

// Makes the file hold `contents` as given (UTF-8 bytes, no mark added), written whole
// beside it and renamed over it, so a failed save leaves the old file. Fails with the
// system's error text, or with platform::kNotAFile when the path names a named pipe, a
// socket or a device.
Status save_text_file(const std::filesystem::path& path, std::string_view contents);

// Opens an existing path in the file manager; "Folder not found" when the path's metadata
// cannot be read.
Status reveal_path(const std::filesystem::path& path);

// This build never asks to be moved: it runs from wherever it was installed.
InstallPlaceInfo install_place();

// Writes one of the interface's lines: "ui: " and the message's first 600 characters under
// the diagnostics target, as an Error when `level` is exactly "error", else as a Warn.
void ui_log(std::string_view level, std::string_view message);

inline constexpr std::size_t kUiLogMaxChars = 600;

}  // namespace tw::shell

namespace tw {

// Adds read_text_file, save_text_file, reveal_path, relaunch_app, install_place,
// move_to_applications and ui_log; all run on the main thread.
void register_shell_commands(CommandTable& table);

}  // namespace tw
