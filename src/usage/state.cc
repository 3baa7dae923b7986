/*
 * Converts usage.json to a Stored record and back, and applies the recording and day-counting
 * rules to such a record in memory. Loading runs the bytes through StrictReader into a json
 * document, then copies its members with type checks; one bad member rejects the whole file.
 * Saving builds the text by hand and hands it to replace_file. Nothing here takes state_lock, so a
 * caller that changes the file must hold it from load_usage to save_usage.
 */
#include "usage/state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "lib/log.h"
#include "platform/paths.h"
#include "platform/replace_file.h"

namespace tw::usage {
namespace {

using nlohmann::json;

// Builds the document like the library's own reader, and refuses a key given twice in the
// state object or in an event object (a repeated key inside `props` is no error: the later
// value wins there, as the library's reader does).
class StrictReader {
 public:
  // With exceptions off, a syntax error makes the DOM builder return false, which sax_parse passes
  // on as its result.
  explicit StrictReader(json& out) : dom_(out, /*allow_exceptions=*/false) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool v) { return value() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return value() && dom_.number_float(v, s); }
  bool string(std::string& v) { return value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return value() && dom_.binary(v); }

  // The role depends on the enclosing frame: the outermost object is the state, an object directly
  // inside an event list is an event, and anything deeper is kOther. In
  // {"queue":[{"props":{"z":1,"z":3}}]} the frames are kState, kEvents, kEvent, kOther, so the
  // second z passes.
  bool start_object(std::size_t n) {
    Role role = Role::kOther;
    if (frames_.empty()) role = Role::kState;
    else if (frames_.back().role == Role::kEvents) role = Role::kEvent;
    frames_.push_back({role, {}, {}});
    return dom_.start_object(n);
  }
  bool key(std::string& k) {
    Frame& f = frames_.back();
    // Returning false stops the parse at once, so a duplicate key rejects the file before a later
    // value can replace the first.
    if ((f.role == Role::kState || f.role == Role::kEvent) && !f.keys.insert(k).second) return false;
    // start_array reads this to learn which member the array belongs to.
    f.last_key = k;
    return dom_.key(k);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    Role role = Role::kOther;
    // The parent must be the state object itself; an array called "queue" inside props or an
    // unknown key gets no duplicate check.
    if (!frames_.empty() && frames_.back().role == Role::kState &&
        (frames_.back().last_key == "queue" || frames_.back().last_key == "pending"))
      role = Role::kEvents;
    frames_.push_back({role, {}, {}});
    return dom_.start_array(n);
  }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception& e) {
    return dom_.parse_error(pos, token, e);
  }

 private:
  enum class Role { kState, kEvents, kEvent, kOther };
  // One entry per open object or array, pushed at its start and popped at its end, so the last
  // frame describes the container being read.
  struct Frame {
    Role role;
    std::set<std::string> keys;
    std::string last_key;
  };
  static bool value() { return true; }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

// Reads an optional text: absent or null is none; anything but text spoils the file.
bool read_text(const json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Missing props or n keep the defaults of QueuedEvent, an empty object and 1. A null in either
// place is refused, unlike the optional texts of the state.
bool read_event(const json& value, QueuedEvent& out) {
  if (!value.is_object()) return false;
  auto day = value.find("day");
  auto name = value.find("name");
  if (day == value.end() || !day->is_string() || name == value.end() || !name->is_string()) return false;
  out.day = day->get<std::string>();
  out.name = name->get<std::string>();
  if (auto props = value.find("props"); props != value.end()) {
    if (!props->is_object()) return false;
    out.props = *props;
  }
  if (auto n = value.find("n"); n != value.end()) {
    // The parser stores -1 as signed and 1.5 as floating, so the type test refuses both. The limit
    // is compared in 64 bits, before the cast, because 4294967296 would otherwise narrow to 0.
    if (!n->is_number_unsigned() || n->get<std::uint64_t>() > kMaxRepeat) return false;
    out.n = static_cast<std::uint32_t>(n->get<std::uint64_t>());
  }
  return true;
}

// A false return can leave some events in `out`; parse_usage then drops the whole record, so they
// are not used.
bool read_events(const json& object, const char* key, std::vector<QueuedEvent>& out) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array()) return false;
  for (const auto& value : *it) {
    QueuedEvent event;
    if (!read_event(value, event)) return false;
    out.push_back(std::move(event));
  }
  return true;
}

// Invalid UTF-8 in a string is written as the replacement character; the library's default handler
// would throw, and saving must not fail that way.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

template <class T>
std::string opt(const std::optional<T>& value) {
  return value ? dump(json(*value)) : "null";
}

// The objects are assembled by hand to keep the order day, name, props, n. A json object would
// sort its keys and put n before name.
std::string events_text(const std::vector<QueuedEvent>& events) {
  std::string out = "[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const QueuedEvent& e = events[i];
    if (i) out += ',';
    out += "{\"day\":" + dump(json(e.day)) + ",\"name\":" + dump(json(e.name)) +
           ",\"props\":" + dump(e.props.is_object() ? e.props : json::object()) + ",\"n\":" + std::to_string(e.n) + "}";
  }
  return out + "]";
}

std::optional<std::chrono::sys_days> parse_day(std::string_view text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  const std::string s(text);
  // Year, month and day as digits joined by hyphens, nothing after them.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
  // The %c after the day catches trailing text: "2026-01-08" converts 3 fields, "2026-01-08x"
  // converts 4 and is refused. The digit test above is needed because %d would skip leading blanks
  // and accept a sign.
  if (std::sscanf(s.c_str(), "%d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  // %2d can read "-1", hence the tests for values below 1; ok() refuses dates that don't exist,
  // such as 2026-02-30.
  if (m < 1 || d < 1 || !ymd.ok()) return std::nullopt;
  return std::chrono::sys_days{ymd};
}

}  // namespace

std::mutex& state_lock() {
  // A function-local static is built on first use, and the language guarantees that happens once
  // even when threads race.
  static std::mutex mu;
  return mu;
}

Result<std::filesystem::path> usage_path() {
  auto dir = platform::data_dir_location();
  if (!dir) return fail("Can’t find the data folder: " + dir.error());
  return *dir / "usage.json";
}

// Unknown keys are ignored and absent ones keep their defaults. Null counts as absent for consent,
// last_sent and the texts, but not for the three lists.
std::optional<Stored> parse_usage(std::string_view text) {
  json doc;
  StrictReader reader(doc);
  bool parsed = false;
  try {
    // Strict mode also refuses anything but white space after the closing brace.
    parsed = json::sax_parse(text, &reader, json::input_format_t::json, /*strict=*/true);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!parsed || !doc.is_object()) return std::nullopt;
  Stored s;
  if (auto it = doc.find("consent"); it != doc.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::nullopt;
    s.consent = it->get<bool>();
  }
  if (!read_text(doc, "asked_at", s.asked_at) || !read_text(doc, "install_id", s.install_id) ||
      !read_text(doc, "last_version", s.last_version))
    return std::nullopt;
  if (auto it = doc.find("last_sent"); it != doc.end() && !it->is_null()) {
    if (!it->is_number_unsigned()) return std::nullopt;
    s.last_sent = it->get<std::uint64_t>();
  }
  if (auto it = doc.find("days"); it != doc.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& day : *it) {
      if (!day.is_string()) return std::nullopt;
      s.days.push_back(day.get<std::string>());
    }
  }
  if (!read_events(doc, "queue", s.queue) || !read_events(doc, "pending", s.pending)) return std::nullopt;
  return s;
}

Stored load_usage() {
  auto path = usage_path();
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return {};
  // An empty file isn't JSON and so gives the defaults too. A command that then saves replaces the
  // rejected text with those defaults plus its own change.
  return parse_usage(bytes.str()).value_or(Stored{});
}

// Built by hand for the same reason as events_text: the keys keep this order, where a json object
// would put asked_at first.
std::string usage_text(const Stored& s) {
  std::string days = "[";
  for (std::size_t i = 0; i < s.days.size(); ++i) days += (i ? "," : "") + dump(json(s.days[i]));
  days += "]";
  return "{\"consent\":" + opt(s.consent) + ",\"asked_at\":" + opt(s.asked_at) +
         ",\"install_id\":" + opt(s.install_id) + ",\"last_sent\":" + opt(s.last_sent) +
         ",\"last_version\":" + opt(s.last_version) + ",\"days\":" + days + ",\"queue\":" + events_text(s.queue) +
         ",\"pending\":" + events_text(s.pending) + "}";
}

void save_usage(const Stored& state) {
  auto warn = [](const std::string& why) { log::warn(log::kUsage, "usage: couldn’t save usage.json: " + why); };
  auto path = usage_path();
  if (!path) return warn(path.error());
  std::error_code ec;
  // The data folder may not exist yet on the first save, since loading doesn't create it. An
  // existing folder is no error.
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return warn(ec.message());
  if (auto written = platform::replace_file(*path, usage_text(state)); !written) return warn(written.error());
}

std::string today_string() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

// Works on the record alone; the caller loads and saves it.
void record_usage_event(Stored& state, const std::string& day, const std::string& name, const Props& props) {
  std::vector<QueuedEvent>* target = nullptr;
  if (!state.consent) target = &state.pending;
  else if (*state.consent) target = &state.queue;
  else return;
  const Props given = props.is_object() ? props : Props::object();
  for (QueuedEvent& e : *target) {
    // Props compare as sorted maps, so the order in which a caller gave the keys doesn't matter.
    if (e.day == day && e.name == name && e.props == given) {
      if (e.n < kMaxRepeat) ++e.n;
      return;
    }
  }
  // Tested after the search for repeats, so a full pending list still counts up events it already
  // holds.
  if (target == &state.pending && target->size() >= kMaxPending) return;
  target->push_back({day, name, given, 1});
  // The new event is already in: 1,000 entries become 1,001, and the one at the front goes.
  if (target == &state.queue && target->size() > kMaxQueue)
    target->erase(target->begin(), target->begin() + static_cast<std::ptrdiff_t>(target->size() - kMaxQueue));
}

std::int64_t note_day_of_use(Stored& state, const std::string& today) {
  auto& days = state.days;
  if (std::find(days.begin(), days.end(), today) == days.end()) days.push_back(today);
  if (days.size() > 1) {
    // Dates written as YYYY-MM-DD sort as text in calendar order, so the oldest are at the front
    // for the trim. Text starting with a letter sorts behind them.
    std::sort(days.begin(), days.end());
    if (days.size() > kMaxDays) days.erase(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() - kMaxDays));
  }
  const auto now = parse_day(today);
  if (!now) return 0;
  std::int64_t count = 0;
  for (const auto& day : days) {
    const auto when = parse_day(day);
    // Both ends count, so seven days means today and the six before it: for 2026-01-06, 2025-12-31
    // is in and 2025-12-30 is out. Days after today, as left by a clock set back, aren't counted.
    if (when && *when >= *now - std::chrono::days{6} && *when <= *now) ++count;
  }
  return count;
}

}  // namespace tw::usage
