/*
 * Runs the two update commands: looking for a release and installing the one found. A check
 * records its time and leaves the full release in Pending, or empties it when there is nothing
 * newer; an install takes its release from there, so a check must have found one first. An install
 * goes through backup, download, installation and relaunch in that order, and stops at the first
 * failure.
 */
#include "updates/service.h"

#include <chrono>

#include "lib/log.h"
#include "updates/prefs.h"
#include "updates/transport.h"
#include "updates/updater.h"

namespace tw::updates {
namespace {

// The first `n` characters (not bytes) of UTF-8 text.
std::string first_chars(const std::string& s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the character: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. "é1" cut to one character thus keeps two bytes.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  // A character cut short at the end of the text can push i past the size, hence the min.
  return s.substr(0, std::min(i, s.size()));
}

std::uint64_t now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before 1970 gives a negative count, which would turn into a huge number if cast.
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

}  // namespace

void set_pending_update(Pending& pending, std::optional<Json> release) { pending.set(std::move(release)); }

Json update_info(const Json& release) {
  Json info = Json::object();
  info["version"] = release.value("version", std::string());
  auto date = release.find("pub_date");
  // The first ten characters of a timestamp such as 2026-01-01T08:00:00Z are its date. A missing
  // or non-string value becomes null.
  info["date"] = date != release.end() && date->is_string() ? Json(first_chars(date->get<std::string>(), 10))
                                                            : Json(nullptr);
  auto notes = release.find("notes");
  info["notes"] = notes != release.end() && notes->is_string() ? *notes : Json("");
  return info;
}

std::string first_check_address(const UpdaterConfig& config) {
  return config.service + "/update/" + config.target + "/" + config.arch + "/" + config.version + "?first=1";
}

Result<Json> update_check(Pending& pending) {
  auto config = updater_config();
  if (!config) return fail("no update service is set");

  bool first = false;
  if (auto marker = first_check_marker_path()) {
    std::error_code ec;
    if (!std::filesystem::exists(*marker, ec)) {
      // A missing marker alone doesn't make this the first check. If a last check is on record,
      // one was already answered, so the marker is put back and the check is sent as an ordinary
      // one.
      if (!update_prefs().last_check) {
        first = true;
      } else {
        write_first_check_marker();
      }
    }
  }

  std::optional<std::string> address;
  if (first) {
    const std::string url = first_check_address(*config);
    if (auto ok = address_allowed(url); !ok) return fail("first check url: " + ok.error());
    address = url;
  }

  auto answer = check_for_release(*config, address);
  // Written only once an answer came, "up to date" included. A failed first check therefore counts
  // as first again next time.
  if (first && answer) write_first_check_marker();
  // On failure neither the last check time nor the pending release is touched, so a release found
  // earlier stays installable.
  if (!answer) {
    log::warn(log::kUpdates, "update check failed: " + answer.error());
    return Error{answer.error()};
  }
  (void)change_update_prefs([](UpdatePrefs& p) { p.last_check = now_seconds(); });
  if (!*answer) {
    log::info(log::kUpdates, "update check: up to date");
    // Clears a release left by an earlier check, so it can't be installed after the service
    // stopped offering it.
    set_pending_update(pending, std::nullopt);
    return Json(nullptr);
  }
  const Json& release = **answer;
  log::info(log::kUpdates, "update check: " + release.value("version", std::string()) + " available");
  Json info = update_info(release);
  // Pending gets the whole release, which the installer needs; the caller sees only the version,
  // date and notes.
  set_pending_update(pending, release);
  return info;
}

Result<std::filesystem::path> running_program() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());
  return path;
}

// Hands out a reference, so the function that locates the program can be replaced by assignment.
std::function<Result<std::filesystem::path>()>& install_program_file() {
  static std::function<Result<std::filesystem::path>()> seam = running_program;
  return seam;
}

Result<Json> update_install(Pending& pending, const InstallHost& host) {
  auto release = pending.copy();
  if (!release) return fail("No update to install — check again.");
  const std::string version = release->value("version", std::string());

  auto copy = host.backup();
  if (!copy) {
    log::error(log::kUpdates, "update: backup failed, nothing installed: " + copy.error());
    return fail("backup: " + copy.error());
  }
  log::info(log::kUpdates, "update: installing " + version + " (backup " + *copy + " checked)");

  // Called on the spot, so that a failure in the settings, the program path or the download ends
  // in one Status and is logged and prefixed in one place.
  auto installed = [&]() -> Status {
    auto config = updater_config();
    if (!config) return fail("no update service is set");
    auto program = host.program();
    if (!program) return Error{program.error()};
    return download_and_install(
        *config, *release, *program,
        [&](std::uint64_t done, std::optional<std::uint64_t> total) {
          Json m = Json::object();
          m["kind"] = "progress";
          m["done"] = done;
          // The total size may be unknown, which is sent as null.
          m["total"] = total ? Json(*total) : Json(nullptr);
          host.send(m);
        },
        [&] { host.send(Json{{"kind", "installing"}}); });
  }();
  if (!installed) {
    log::error(log::kUpdates, "update install failed: " + installed.error());
    return fail("install: " + installed.error());
  }
  log::info(log::kUpdates, "update: " + version + " installed, restarting");
  host.relaunch();
  return Json(nullptr);
}

}  // namespace tw::updates
