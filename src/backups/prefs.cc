/*
 * Loads and saves the backup settings as one JSON object. Loading turns every failure into empty
 * settings, while saving reports its failures. A save writes both fields from the struct it is
 * given, so a caller changing one loads first, or the other is lost.
 */
#include "backups/prefs.h"

#include <system_error>

#include "backups/files.h"
#include "lib/json.h"
#include "platform/paths.h"

namespace tw::backups {
namespace {

// Reads one of the two keys: absent or null is none; any other non-text value makes the
// whole file unreadable (`ok` false).
std::optional<std::string> read_key(const Json& object, const char* key, bool& ok) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    ok = false;
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

Result<std::filesystem::path> data_folder() {
  auto dir = platform::data_dir();
  if (!dir) return fail("Can’t find the data folder: " + dir.error());
  return *dir;
}

Result<std::filesystem::path> backup_prefs_path() {
  auto dir = data_folder();
  if (!dir) return dir;
  return *dir / "backups.json";
}

Prefs load_backup_prefs() {
  auto path = backup_prefs_path();
  if (!path) return {};
  auto text = read_whole_file(*path);
  if (!text) return {};
  // With exceptions off, malformed text gives a discarded value, which is no object, so the next
  // check catches it too.
  Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return {};
  bool ok = true;
  Prefs prefs;
  prefs.folder = read_key(doc, "folder", ok);
  prefs.machine = read_key(doc, "machine", ok);
  // One bad value drops both: {"folder": 5, "machine": "01ab"} loads as two nulls.
  if (!ok) return {};
  return prefs;
}

std::string prefs_text(const Prefs& prefs) {
  Json doc = Json::object();
  doc["folder"] = prefs.folder ? Json(*prefs.folder) : Json(nullptr);
  doc["machine"] = prefs.machine ? Json(*prefs.machine) : Json(nullptr);
  // Under the default handler, dump throws on invalid UTF-8, which a folder path can hold; replace
  // writes U+FFFD instead.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace);
}

Status save_backup_prefs(const Prefs& prefs) {
  auto path = backup_prefs_path();
  if (!path) return Error{path.error()};
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return fail("Data folder: " + ec.message());
  auto written = replace_file_contents(*path, prefs_text(prefs));
  if (!written) return fail("Couldn’t save that setting: " + written.error());
  return {};
}

}  // namespace tw::backups
