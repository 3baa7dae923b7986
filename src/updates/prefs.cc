/*
 * Keeps the update preferences as a small JSON file in the data folder. Reading goes from file to
 * strict parse to record and falls back to defaults at any failure, while saving goes from record
 * to text to a whole-file replacement and reports its errors. The public functions take one
 * process-wide lock and then call the *_unlocked helpers, so a change is read, applied and written
 * as one step.
 */
#include "updates/prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/replace_file.h"

namespace tw::updates {
namespace {

// A preferences file is a few dozen bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxPrefsBytes = 64 * 1024;

// Built on first use and shared by all callers in the process. It is not recursive, so code
// already holding it must use the *_unlocked helpers.
std::mutex& prefs_lock() {
  static std::mutex mu;
  return mu;
}

// Parses strictly: a key repeated within one object, or nesting deeper than the record
// could have, spoils the text.
std::optional<Json> parse_strict(std::string_view text) {
  bool spoiled = false;
  // One set of seen keys for each object still open, innermost last. {"a": {"x": 1}, "b": {"x":
  // 2}} therefore passes, while {"auto": false, "auto": false} fails at the second insert.
  std::vector<std::set<std::string>> keys;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second) spoiled = true;
        break;
      default:
        break;
    }
    if (depth > 4) spoiled = true;
    return !spoiled;
  };
  Json doc = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
  // A false answer from the callback only drops values, so a document with a repeated key could
  // still come out looking whole. That is why the flag is checked as well as the parser's own
  // verdict.
  if (spoiled || doc.is_discarded()) return std::nullopt;
  return doc;
}

bool read_auto(const Json& v, UpdatePrefs& p) {
  if (!v.is_boolean()) return false;
  p.auto_check = v.get<bool>();
  return true;
}

bool read_last_check(const Json& v, UpdatePrefs& p) {
  if (v.is_null()) return true;
  if (v.is_number_unsigned()) {
    p.last_check = v.get<std::uint64_t>();
    return true;
  }
  // The parser hands over plain non-negative integers as unsigned, handled above. A signed one can
  // still be zero, as "-0" is. 18446744073709551616 doesn't fit 64 bits, arrives as a
  // floating-point number and is refused below.
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) {
    p.last_check = static_cast<std::uint64_t>(v.get<std::int64_t>());
    return true;
  }
  return false;  // negative, fractional, too large, or not a number
}

bool read_later(const Json& v, UpdatePrefs& p) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  p.later = v.get<std::string>();
  return true;
}

}  // namespace

Json prefs_json(const UpdatePrefs& prefs) {
  Json doc = Json::object();
  doc["auto"] = prefs.auto_check;
  doc["last_check"] = prefs.last_check ? Json(*prefs.last_check) : Json(nullptr);
  doc["later"] = prefs.later ? Json(*prefs.later) : Json(nullptr);
  return doc;
}

std::string encode_prefs(const UpdatePrefs& prefs) {
  // The version is stored as the caller gave it, so it may hold invalid UTF-8. The replace handler
  // writes a substitute character where dump would otherwise throw.
  return prefs_json(prefs).dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<UpdatePrefs> decode_prefs(std::string_view text) {
  auto doc = parse_strict(text);
  if (!doc) return std::nullopt;
  UpdatePrefs p;
  if (doc->is_object()) {
    for (auto& [key, value] : doc->items()) {
      if (key == "auto" && !read_auto(value, p)) return std::nullopt;
      if (key == "last_check" && !read_last_check(value, p)) return std::nullopt;
      if (key == "later" && !read_later(value, p)) return std::nullopt;
    }
    return p;
  }
  if (doc->is_array()) {
    const auto& a = *doc;
    if (a.size() > 3) return std::nullopt;
    // Length checks let a short array leave the later fields at their defaults: [false] sets only
    // auto_check. Unlike the other two, the first value may not be null.
    if (a.size() > 0 && !read_auto(a[0], p)) return std::nullopt;
    if (a.size() > 1 && !read_last_check(a[1], p)) return std::nullopt;
    if (a.size() > 2 && !read_later(a[2], p)) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

Result<std::filesystem::path> update_prefs_path() {
  auto dir = platform::data_dir_location();
  if (!dir) return fail("Can’t find the data folder: " + dir.error());
  return *dir / "updates.json";
}

std::optional<std::filesystem::path> first_check_marker_path() {
  auto dir = platform::data_dir_location();
  if (!dir) return std::nullopt;
  return *dir / "first-check";
}

namespace {

// The caller must hold prefs_lock().
UpdatePrefs read_prefs_unlocked() {
  auto path = update_prefs_path();
  if (!path) return {};
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  // A missing file also ends here, since file_size reports it through ec. The size is tested
  // before the content is loaded.
  if (ec || size > kMaxPrefsBytes) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return decode_prefs(text.str()).value_or(UpdatePrefs{});
}

Status save_unlocked(const UpdatePrefs& prefs) {
  auto path = update_prefs_path();
  if (!path) return Error{path.error()};
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return fail(ec.message());
  // The rename below would replace even a file the user made read-only; such a file is
  // refused as a write in place would be (without write permission, or with no write bit
  // at all, which holds even for an administrator).
  struct stat st {};
  // When stat fails, as it does before the first save, there is no file to protect and the write
  // goes ahead.
  if (::stat(path->c_str(), &st) == 0) {
    if (::access(path->c_str(), W_OK) != 0) return fail("Couldn’t save update settings: " + std::string(std::strerror(errno)));
    if ((st.st_mode & 0222) == 0) return fail("Couldn’t save update settings: " + std::string(std::strerror(EACCES)));
  }
  if (auto written = platform::replace_file(*path, encode_prefs(prefs)); !written) {
    return fail("Couldn’t save update settings: " + written.error());
  }
  return {};
}

}  // namespace

UpdatePrefs update_prefs() {
  std::lock_guard lock(prefs_lock());
  return read_prefs_unlocked();
}

Status save_update_prefs(const UpdatePrefs& prefs) {
  std::lock_guard lock(prefs_lock());
  return save_unlocked(prefs);
}

// `change` runs with the lock held, so it must not call update_prefs, save_update_prefs or another
// setter, which would wait for the same lock. A bad file reads as defaults, so a successful change
// replaces it with defaults plus that change.
Result<UpdatePrefs> change_update_prefs(const std::function<void(UpdatePrefs&)>& change) {
  std::lock_guard lock(prefs_lock());
  UpdatePrefs prefs = read_prefs_unlocked();
  change(prefs);
  if (auto saved = save_unlocked(prefs); !saved) return Error{saved.error()};
  return prefs;
}

Result<UpdatePrefs> set_update_auto(bool on) {
  return change_update_prefs([on](UpdatePrefs& p) { p.auto_check = on; });
}

Status set_update_later(const std::string& version) {
  auto saved = change_update_prefs([&](UpdatePrefs& p) { p.later = version; });
  if (!saved) return Error{saved.error()};
  return {};
}

void write_first_check_marker() {
  auto marker = first_check_marker_path();
  if (!marker) return;
  std::error_code ec;
  std::filesystem::create_directories(marker->parent_path(), ec);
  // Opening the stream is what creates the empty file; nothing is written to it.
  std::ofstream out(*marker, std::ios::binary | std::ios::trunc);
}

}  // namespace tw::updates
