/*
 * Fills the command table with handlers that turn JSON arguments into calls on the track-file
 * functions and their results back into JSON. Handlers that use arguments read them first and
 * return an argument error before any work starts. Most jobs then run inside or_fallback, which
 * logs an exception and answers a harmless value, or inside or_reject, which passes the exception
 * on as an error. Which of the two a command uses decides whether its caller can see that the job
 * broke down.
 */
#include "track_files/commands.h"

#include <exception>
#include <string>

#include "lib/log.h"
#include "track_files/audio_facts.h"
#include "track_files/file_entries.h"
#include "track_files/path_checks.h"
#include "track_files/place_scan.h"
#include "track_files/volumes.h"

namespace tw::track_files {
namespace {

// How a job that ended in a fault (rather than with an answer) is described to a caller
// whose command rejects in that case.
std::string job_failure(std::string_view what) { return "task failed: " + std::string(what); }

// Runs a job's body; a fault inside it answers the command's fallback instead.
template <class Body>
Json or_fallback(std::string_view command, Body&& body, Json fallback) {
  try {
    return body();
  } catch (const std::exception& e) {
    // The log is the only trace of the fault, since the caller receives the fallback as an
    // ordinary successful answer.
    log::warn(log::kApp, std::string(command) + ": " + job_failure(e.what()));
  } catch (...) {
    log::warn(log::kApp, std::string(command) + ": " + job_failure("unknown fault"));
  }
  return fallback;
}

// Runs a job's body; a fault inside it rejects with the fault's description.
template <class Body>
Result<Json> or_reject(Body&& body) {
  try {
    // An error that the body returns passes through with its own text. Only a thrown exception
    // gets the "task failed: " prefix.
    return body();
  } catch (const std::exception& e) {
    return fail(job_failure(e.what()));
  } catch (...) {
    return fail(job_failure("unknown fault"));
  }
}

Json repeated(std::size_t n, const Json& value) {
  // Starting from an explicit array makes n = 0 answer [] rather than null.
  Json out = Json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(value);
  return out;
}

// A per-path command: `answer` maps one path to its JSON entry; a fault answers `fallback`
// for every path.
template <class Answer>
Handler per_path(std::string name, Answer answer, Json fallback) {
  // The handler is kept in the table after per_path has returned, so it captures copies;
  // references to the parameters would dangle.
  return [name, answer, fallback](const Args& a) -> Result<Json> {
    auto paths = a.get<std::vector<std::string>>("paths");
    if (!paths) return Error{paths.error()};
    // The body builds its own array, so a fault halfway discards the answers already found: if the
    // second of three paths throws, the caller gets three fallbacks. Either way the answer has one
    // entry per path, in input order, which lets callers match by position.
    return or_fallback(name, [&] {
      Json out = Json::array();
      for (const auto& p : *paths) out.push_back(answer(p));
      return out;
    }, repeated(paths->size(), fallback));
  };
}

// Tells every window how far a scan has got; a failure to send is not the scan's concern.
void emit_index_progress(HostHandle* host, const std::string& root, std::uint64_t done) {
  // Without a host there is nobody to tell, and the scan goes on silently.
  if (!host) return;
  Json payload = Json::object();
  payload["done"] = done;
  payload["root"] = root;
  host->emit("place-index-progress", payload);
}

// The scan job of index_place, sending its progress under the root text as given.
Json run_place_index(HostHandle* host, std::string root, const std::string& path) {
  // The callback refers to this call's own root, so it may be used only while scan_place is
  // running.
  auto progress = [host, &root](std::uint64_t done) { emit_index_progress(host, root, done); };
  return to_json(scan_place(path, progress));
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("paths_exist", Mode::kBlocking,
            per_path("paths_exist", [](const std::string& p) { return Json(existing(p).has_value()); }, Json(false)));

  table.add("in_icloud", Mode::kBlocking,
            per_path("in_icloud", [](const std::string& p) { return Json(in_icloud_check(p)); }, Json(false)));

  table.add("paths_mtime", Mode::kBlocking, per_path("paths_mtime", [](const std::string& p) {
              auto t = file_mtime_secs(p);
              // A path without a usable time answers null, which keeps its place in the array.
              return t ? Json(*t) : Json(nullptr);
            }, Json(nullptr)));

  table.add("open_path", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return or_reject([&]() -> Result<Json> {
      // A failed open rejects with the reason given by open_existing_path, and success carries no
      // value, hence null.
      Status opened = open_existing_path(*path);
      if (!opened) return fail(opened.error());
      return Json(nullptr);
    });
  });

  table.add("read_audio", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto paths = a.get<std::vector<std::string>>("paths");
    if (!paths) return Error{paths.error()};
    return or_fallback("read_audio", [&] {
      Json out = Json::array();
      // Paths without metadata leave no entry, so this answer can be shorter than the input and
      // has to be matched by the path in each entry, not by position.
      for (const auto& facts : read_audio_body(*paths)) out.push_back(to_json(facts));
      return out;
    }, Json::array());
  });

  table.add("allow_media", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto paths = a.get<std::vector<std::string>>("paths");
    if (!paths) return Error{paths.error()};
    std::vector<MediaCandidate> candidates;
    try {
      // All paths are filtered before the first admission, so when filtering throws nothing has
      // been admitted and 0 is the true count.
      candidates = allow_media_body(*paths);
    } catch (const std::exception& e) {
      log::warn(log::kApp, "allow_media: " + job_failure(e.what()));
      return Json(0);
    }
    // Counts successful admissions, not distinct paths: the same folder given twice counts as 2.
    return Json(admit_media(candidates, process_media_scope()));
  });

  table.add("list_folders", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto paths = a.get<std::vector<std::string>>("paths");
    if (!paths) return Error{paths.error()};
    return or_fallback("list_folders", [&] {
      Json out = Json::object();
      // Results are keyed by path, so a folder given twice appears once, and one that cannot be
      // listed has no key at all.
      for (const auto& [path, entries] : list_folders_body(*paths)) out[path] = to_json(entries);
      return out;
    }, Json::object());
  });

  table.add("list_folder", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return or_reject([&]() -> Result<Json> {
      // Asked about a single folder, the command rejects when it cannot be listed, whereas
      // list_folders just leaves such a folder out.
      auto entries = list_folder_files(*path);
      if (!entries) return Error{entries.error()};
      return to_json(*entries);
    });
  });

  table.add("index_place", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    HostHandle* host = a.context().host;
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    // Checked before the scan begins, so a missing path or a plain file is refused before any
    // progress event goes out.
    Status readable = check_place_folder(*path);
    if (!readable) return fail(readable.error());
    // The path is passed twice: once as the label sent with each progress event, once as the
    // folder to scan.
    return or_reject([&]() -> Result<Json> { return run_place_index(host, *path, *path); });
  });

  table.add("mounted_volumes", Mode::kBlocking, [](const Args&) -> Result<Json> {
    return or_fallback("mounted_volumes", [] {
      Json out = Json::array();
      for (const auto& v : mounted_volumes(system_volume_sources())) out.push_back(to_json(v));
      return out;
    }, Json::array());
  });

  table.add("volume_of", Mode::kBlocking, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return or_fallback("volume_of", [&] {
      auto v = volume_info(*path, system_volume_sources());
      // Null means that no volume was found, and also that the lookup failed; only the failure is
      // logged.
      return v ? to_json(*v) : Json(nullptr);
    }, Json(nullptr));
  });

  // This system has no icons to offer: the interface draws its own marks.
  table.add("type_icon", Mode::kTask, [](const Args& a) -> Result<Json> {
    // The value is not used, but reading it keeps a missing or mistyped argument an error.
    auto ext = a.get<std::string>("ext");
    if (!ext) return Error{ext.error()};
    return Json(nullptr);
  });

  table.add("file_icons", Mode::kTask, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    // Both keys are set to null explicitly, so the interface finds them present instead of having
    // to handle an empty object.
    Json icons = Json::object();
    icons["file"] = nullptr;
    icons["app"] = nullptr;
    return icons;
  });
}

}  // namespace tw::track_files
