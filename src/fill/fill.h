#pragma once
// Filling another program's form: while watching, a thread remembers which window of
// another program was last in front; a paste puts a value on the clipboard, brings that
// window back, presses Control+V in it and later puts the user's own clipboard text back.
// X11 only; without an X display nothing is remembered and `supported` is false.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::platform {
class XConnection;
}

namespace tw::fill {

// The four ways a paste fails, as the interface receives them.
inline constexpr std::string_view kNoTarget = "no-target";
inline constexpr std::string_view kClipboard = "clipboard";
inline constexpr std::string_view kNoFocus = "no-focus";
inline constexpr std::string_view kInput = "input";

struct FillStatus {
  bool trusted = true;     // this program may press keys in other programs
  bool supported = false;  // filling works in this session (an X display is reachable)
};

// Turns watching on or off. Each change from off to on starts one watcher thread, which
// ends at its first poll that finds watching off (within 200 ms).
void fill_watch(bool on);
// The remembered program's name; none when nothing is remembered, its window is gone, or no
// name can be found.
std::optional<std::string> fill_target();
// The whole paste of `text` into the remembered window. Answers the program's name (empty
// when unknown), or fails with one of the four codes above.
Result<std::string> fill_paste(const std::string& text);
FillStatus fill_status();

// The remembered window and its process (0 when none); nothing ever clears them.
std::uint64_t remembered_window();
std::uint32_t remembered_pid();

// A program's name: the class of its window, trimmed, else the file name of its executable.
std::optional<std::string> app_name_of_process(platform::XConnection& x, std::uint64_t window,
                                               std::uint32_t pid);
// The file name of an executable's path, ".exe" or ".EXE" dropped; none when empty.
std::optional<std::string> name_from_exe_path(std::string_view path);
// A window class as a name: NUL characters at the end dropped, white space trimmed.
std::optional<std::string> name_from_class(std::string_view window_class);

}  // namespace tw::fill
