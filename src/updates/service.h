#pragma once
// The update commands' work: the check (`update_check`) and the installation
// (`update_install`), apart from the command layer so that tests can drive them.

#include <filesystem>
#include <functional>
#include <optional>

#include "lib/json.h"
#include "lib/pending.h"
#include "lib/result.h"

namespace tw::updates {

// Replaces the slot's content (the release, or nothing) under its lock.
void set_pending_update(Pending& pending, std::optional<Json> release);

// {"version", "date", "notes"} of a release record: `date` the first ten characters of a
// text `pub_date`, else null; `notes` "" when absent.
Json update_info(const Json& release);

// The first-check address: "{service}/update/{target}/{arch}/{version}?first=1".
std::string first_check_address(const struct UpdaterConfig& config);

// The whole check: first-check decision and marker, the request, `last_check`, the log and
// the slot. Answers the UpdateInfo or null.
Result<Json> update_check(Pending& pending);

// What an installation needs of the host.
struct InstallHost {
  std::function<Result<std::string>()> backup;                // a verified before-update copy
  std::function<Result<std::filesystem::path>()> program;     // the running program file
  std::function<void(const Json&)> send;                      // one message to the caller
  std::function<void()> relaunch;                             // the host's restart
};

// The whole installation. Fails with "No update to install — check again.", "backup: {}"
// or "install: {}"; after a successful install it asks the host to relaunch and, should
// that return, answers null.
Result<Json> update_install(Pending& pending, const InstallHost& host);

// The running program's file (/proc/self/exe resolved).
Result<std::filesystem::path> running_program();

// The file `update_install` replaces: running_program, unless a test sets a stand-in.
std::function<Result<std::filesystem::path>()>& install_program_file();

}  // namespace tw::updates
