/*
 * Puts the backup operations on the command table. A handler unpacks its arguments, calls one
 * operation and turns the outcome into JSON; an argument error returns before the operation
 * starts. Failures keep their text, and values go through the to_json forms. Steps that belong to
 * the host are passed in from host_seams.
 */
#include "backups/commands.h"

#include "backups/host_seams.h"
#include "backups/operations.h"

namespace tw::backups {
namespace {

Json to_json(const BackupEntry& e) {
  Json j = Json::object();
  j["name"] = e.name;
  j["path"] = e.path;
  j["when"] = e.when;
  j["size"] = e.size;
  j["place"] = e.place;
  j["device"] = e.device;
  j["intact"] = e.intact;
  return j;
}

// A missing text becomes null instead of dropping its key, so the objects have the same keys in
// both cases.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json to_json(const BackupResult& r) {
  Json j = Json::object();
  j["entry"] = to_json(r.entry);
  j["mirrored"] = r.mirrored;
  j["mirror_error"] = optional_text(r.mirror_error);
  return j;
}

Json to_json(const DataInfo& d) {
  Json j = Json::object();
  j["db_path"] = d.db_path;
  j["db_size"] = d.db_size;
  j["backups_dir"] = d.backups_dir;
  j["folder"] = optional_text(d.folder);
  j["folder_ok"] = d.folder_ok;
  j["last_backup"] = d.last_backup ? to_json(*d.last_backup) : Json(nullptr);
  j["count"] = d.count;
  j["launch_error"] = optional_text(d.launch_error);
  j["device"] = d.device;
  return j;
}

template <class T>
Result<Json> answer(const Result<T>& r) {
  if (!r) return Error{r.error()};
  // Chosen at compile time, because lists and strings have no to_json form here and a plain if
  // would not compile for them.
  if constexpr (std::is_same_v<T, std::vector<BackupEntry>>) {
    Json list = Json::array();
    for (const auto& e : *r) list.push_back(to_json(e));
    return list;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(*r);
  } else {
    return to_json(*r);
  }
}

// A success without a value is answered as null.
Result<Json> answer(const Status& s) {
  if (!s) return Error{s.error()};
  return Json(nullptr);
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("backup_now", Mode::kMain, [](const Args& a) -> Result<Json> {
    // A missing or null reason is accepted and means none; a value of another type is an error.
    auto reason = a.optional<std::string>("reason");
    if (!reason) return Error{reason.error()};
    return answer(backup_now(*reason));
  });
  table.add("list_backups", Mode::kMain, [](const Args&) -> Result<Json> { return answer(list_backups()); });
  table.add("inspect_copy", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return answer(inspect_copy(*path));
  });
  table.add("restore_backup", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    // The seam is read when the command runs, not when it is registered, so one replaced later
    // still takes effect.
    return answer(restore_backup(*path, host_seams().close_catalog));
  });
  table.add("export_database", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto dest = a.get<std::string>("dest");
    if (!dest) return Error{dest.error()};
    return answer(export_database(*dest));
  });
  table.add("set_backup_folder", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return answer(set_backup_folder(*path));
  });
  table.add("clear_backup_folder", Mode::kMain,
            [](const Args&) -> Result<Json> { return answer(clear_backup_folder()); });
  table.add("data_info", Mode::kMain, [](const Args&) -> Result<Json> { return answer(data_info()); });
  table.add("reveal_backups", Mode::kMain,
            [](const Args&) -> Result<Json> { return answer(reveal_backups(host_seams().open_in_explorer)); });
}

}  // namespace tw::backups
