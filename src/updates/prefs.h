#pragma once
// The user's update preferences: `updates.json` in the program data folder and, beside it,
// the empty marker "first-check" that records that a check on this computer got an answer.
// Every read–change–write of the file holds one lock from the read to the write, so the
// preference commands (main thread) and the check (worker) never interleave.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/result.h"

namespace tw::updates {

struct UpdatePrefs {
  bool auto_check = true;                 // "auto"
  std::optional<std::uint64_t> last_check;  // Unix seconds of the last answered check
  std::optional<std::string> later;       // the version put off with "Later"

  bool operator==(const UpdatePrefs&) const = default;
};

// The record as the interface sees it: {"auto", "last_check", "later"} in that order.
Json prefs_json(const UpdatePrefs& prefs);

// The exact text written: pretty, two-space indent, no line end after the closing brace.
std::string encode_prefs(const UpdatePrefs& prefs);

// Tolerant reading: an object with any of the three keys (others ignored) or an array of at
// most three values in key order. Wrong types, a repeated key, trailing text or anything
// else answer none, which callers read as all defaults.
std::optional<UpdatePrefs> decode_prefs(std::string_view text);

// "Can’t find the data folder: {}" when the program data folder can't be located.
Result<std::filesystem::path> update_prefs_path();
// None when the program data folder can't be located.
std::optional<std::filesystem::path> first_check_marker_path();

// Never fails and never writes: defaults for a missing, unreadable or bad file.
UpdatePrefs update_prefs();

// Writes the whole record to a temporary file beside `updates.json`, flushes it and renames
// it over the file. Errors: "Can’t find the data folder: {}", the system's text when the
// folder can't be made, "Couldn’t save update settings: {}".
Status save_update_prefs(const UpdatePrefs& prefs);

// Reads, applies `change` and saves, holding the preferences lock throughout. Answers the
// record saved.
Result<UpdatePrefs> change_update_prefs(const std::function<void(UpdatePrefs&)>& change);

// The two setters behind the commands: read, change one key, save. `set_update_auto`
// answers the record saved; `set_update_later` stores the text as given.
Result<UpdatePrefs> set_update_auto(bool on);
Status set_update_later(const std::string& version);

// Creates the marker (and the data folder) when possible; every failure is silent.
void write_first_check_marker();

}  // namespace tw::updates
