/*
 * Finds the program's folders from the environment and creates them on request. The two
 * `_location` functions only work out a path, while data_dir() and log_dir() pass theirs through
 * ensure_folder(). A failure in base_data_home() travels up unchanged through whichever function
 * was called.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tw::platform {
namespace {

Result<std::filesystem::path> base_data_home() {
  // A relative or empty value is passed over: `data` here leads to $HOME/.local/share, not to a
  // folder under the current one.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg);
  }
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    return fail("The program data folder could not be found: HOME is not set.");
  }
  return std::filesystem::path(home) / ".local" / "share";
}

Result<std::filesystem::path> ensure_folder(std::filesystem::path folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder already there is no error for create_directories.
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    return fail("The program data folder " + folder.string() +
                " could not be created: " + (ec ? ec.message() : "not a folder"));
  }
  return folder;
}

}  // namespace

Result<std::filesystem::path> data_dir_location() {
  auto base = base_data_home();
  if (!base) return base;
  return *base / kIdentifier;
}

Result<std::filesystem::path> data_dir() {
  auto folder = data_dir_location();
  if (!folder) return folder;
  return ensure_folder(*folder);
}

Result<std::filesystem::path> log_dir() {
  auto data = data_dir();
  if (!data) return data;
  return ensure_folder(*data / "logs");
}

Result<std::filesystem::path> log_dir_location() {
  auto data = data_dir_location();
  if (!data) return data;
  return *data / "logs";
}

std::string machine_name() {
  if (const char* name = std::getenv("COMPUTERNAME"); name && *name) return name;
  return host_name();
}

std::string host_name() {
  char buf[256] = {};
  // The byte held back stays zero, so a name that fills the buffer still ends.
  if (gethostname(buf, sizeof buf - 1) == 0) return buf;
  return {};
}

Status flush_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  int rc = ::fsync(fd);
  // Saved before close, which may set errno itself.
  int err = errno;
  ::close(fd);
  if (rc != 0) return fail(std::strerror(err));
  return {};
}

}  // namespace tw::platform
