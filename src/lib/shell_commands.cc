#include "lib/shell_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/log.h"
#include "lib/text_decode.h"
#include "lib/version.h"
#include "platform/opener.h"
#include "platform/process.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace tw::shell {
namespace {

Error system_error(int err) { return fail(std::strerror(err)); }

Error too_large() { return fail("This file is too large to read: it holds more than 256 MiB."); }

// The whole file, which must be a regular file: a named pipe would hold the main thread
// until something writes to it, and a device such as /dev/zero never ends.
Result<std::string> read_all(const std::filesystem::path& path) {
  auto file = platform::open_regular_file(path);
  if (!file) return Error{file.error()};
  if (file->size() > kMaxTextFileBytes) return too_large();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file->size()));
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(file->fd(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(errno);
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxTextFileBytes) return too_large();
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

Result<std::string> read_text_file(const std::filesystem::path& path) {
  auto bytes = read_all(path);
  if (!bytes) return Error{bytes.error()};
  return text::decode_text_file(*bytes);
}

Status save_text_file(const std::filesystem::path& path, std::string_view contents) {
  // Only a file is replaced: a folder, a named pipe or a device under this name stays.
  if (auto ok = platform::check_file_or_nothing(path); !ok) return ok;
  return platform::replace_file(path, contents);
}

Status reveal_path(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail("Folder not found");
  return platform::open_in_explorer(path);
}

InstallPlaceInfo install_place() {
  return InstallPlaceInfo{false, "applications", kVersion, std::nullopt};
}

void ui_log(std::string_view level, std::string_view message) {
  std::string line = "ui: ";
  line += text::first_chars(message, kUiLogMaxChars);
  // Only the exact lower-case word is an error; anything else the page sends is a warning.
  if (level == "error") {
    log::error(log::kDiag, line);
  } else {
    log::warn(log::kDiag, line);
  }
}

}  // namespace tw::shell

namespace tw {
namespace {

Json to_json(const shell::InstallPlaceInfo& info) {
  Json out = Json::object();
  out["should_move"] = info.should_move;
  out["place"] = info.place;
  out["version"] = info.version;
  out["installed_version"] = info.installed_version ? Json(*info.installed_version) : Json(nullptr);
  return out;
}

Result<Json> answer(const Status& status) {
  if (!status) return Error{status.error()};
  return Json(nullptr);
}

}  // namespace

void register_shell_commands(CommandTable& table) {
  table.add("read_text_file", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    auto text = shell::read_text_file(*path);
    if (!text) return Error{text.error()};
    return Json(std::move(*text));
  });

  table.add("save_text_file", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    auto contents = a.get<std::string>("contents");
    if (!contents) return Error{contents.error()};
    return answer(shell::save_text_file(*path, *contents));
  });

  table.add("reveal_path", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto path = a.get<std::string>("path");
    if (!path) return Error{path.error()};
    return answer(shell::reveal_path(*path));
  });

  // Never answers in the running program: the process ends and the program starts anew.
  table.add("relaunch_app", Mode::kMain, [](const Args& a) -> Result<Json> {
    if (HostHandle* host = a.context().host) {
      host->relaunch();
      return Json(nullptr);
    }
    return answer(platform::relaunch_self());
  });

  table.add("install_place", Mode::kMain, [](const Args&) -> Result<Json> {
    return to_json(shell::install_place());
  });

  table.add("move_to_applications", Mode::kMain, [](const Args&) -> Result<Json> {
    return fail("Only needed on a Mac.");
  });

  table.add("ui_log", Mode::kMain, [](const Args& a) -> Result<Json> {
    auto level = a.get<std::string>("level");
    if (!level) return Error{level.error()};
    auto message = a.get<std::string>("message");
    if (!message) return Error{message.error()};
    shell::ui_log(*level, *message);
    return Json(nullptr);
  });
}

}  // namespace tw
