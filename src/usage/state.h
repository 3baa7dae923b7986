#pragma once
// The usage state file `usage.json` in the program data folder: the consent answer, the
// install number, the last accepted report, the days of use and the two event lists. It is
// read whole, changed in memory and written whole by every usage command; `state_lock`
// keeps one read–change–write from interleaving with another.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/result.h"

namespace tw::usage {

// Properties keep their keys sorted by byte (nlohmann::json holds objects in a std::map), so
// the order a caller gave them in is lost, as the file format wants.
using Props = nlohmann::json;

inline constexpr std::uint32_t kMaxRepeat = 4'294'967'295u;
inline constexpr std::size_t kMaxQueue = 1000;
inline constexpr std::size_t kMaxPending = 200;
inline constexpr std::size_t kMaxDays = 30;

struct QueuedEvent {
  std::string day;
  std::string name;
  Props props = Props::object();
  std::uint32_t n = 1;
  bool operator==(const QueuedEvent&) const = default;
};

struct Stored {
  std::optional<bool> consent;
  std::optional<std::string> asked_at;
  std::optional<std::string> install_id;
  std::optional<std::uint64_t> last_sent;
  std::optional<std::string> last_version;
  std::vector<std::string> days;
  std::vector<QueuedEvent> queue;
  std::vector<QueuedEvent> pending;
  bool operator==(const Stored&) const = default;
};

// Held from the read to the write of every change of the file.
std::mutex& state_lock();

// The data folder joined with "usage.json", or "Can’t find the data folder: {}".
Result<std::filesystem::path> usage_path();

// Never fails: no folder, no file, bytes that are not UTF-8 or text that does not fit the
// records all read as the defaults, silently.
Stored load_usage();

// Never fails towards its caller: a failure is the warning
// "usage: couldn’t save usage.json: {}" under app_lib::usage. The file is replaced whole
// (temporary file, flushed, renamed), so a crash never leaves half of it.
void save_usage(const Stored& state);

// The file's text: compact JSON, every key written, no final line break.
std::string usage_text(const Stored& state);
// Parses the file's text; none when it is not a valid state.
std::optional<Stored> parse_usage(std::string_view text);

// Today's local date, "%Y-%m-%d".
std::string today_string();

// The recording rule: by consent into `pending` (at most 200; new events dropped when full),
// into `queue` (at most 1,000; the oldest dropped) or nowhere; a repeat of the same day, name
// and properties counts up its `n`, which stops at 4,294,967,295.
void record_usage_event(Stored& state, const std::string& day, const std::string& name, const Props& props);

// Notes `today` in `days` (ascending, newest 30 kept) and answers how many of its dates lie
// in the seven days ending today. Entries that are not dates stay and are not counted.
std::int64_t note_day_of_use(Stored& state, const std::string& today);

}  // namespace tw::usage
