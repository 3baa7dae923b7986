/*
 * Turns what uname, an os-release file, statvfs and the clock report into text or numbers. The
 * functions share no state, so they can be called in any order. A failed uname, statvfs or file
 * read gives a fallback or an empty optional, not an error; system_line builds on pretty_name and
 * leaves out whichever half is missing.
 */
#include "diag/system.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <ctime>
#include <fstream>

namespace tw::diag {
namespace {

std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string architecture() {
  utsname u{};
  if (uname(&u) != 0 || u.machine[0] == '\0') return "unknown";
  return u.machine;
}

std::optional<std::string> pretty_name(const std::filesystem::path& os_release) {
  std::ifstream in(os_release);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // "PRETTY_NAME=" is 12 characters long, so the value starts at index 12.
    std::string value = trim(line.substr(12));
    // Shell quoting: one pair of matching quotes around the whole value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    value = trim(value);
    // The loop runs on, so the last such line wins, and an empty last one clears an earlier name.
    found = value.empty() ? std::nullopt : std::optional<std::string>(value);
  }
  return found;
}

std::string system_line(const std::filesystem::path& os_release) {
  const auto name = pretty_name(os_release);
  utsname u{};
  std::string kernel;
  if (uname(&u) == 0) kernel = trim(std::string(u.sysname) + " " + u.release);
  if (name && !kernel.empty()) return *name + " (" + kernel + ")";
  if (name) return *name;
  if (!kernel.empty()) return kernel;
  return "Linux";
}

std::optional<std::uintmax_t> free_bytes(const std::filesystem::path& folder) {
  struct statvfs s {};
  if (statvfs(folder.c_str(), &s) != 0) return std::nullopt;
  // Blocks times block size: 1000 blocks of 4096 bytes give 4096000. Both are widened first, so
  // narrower fields can't overflow.
  return static_cast<std::uintmax_t>(s.f_bavail) * static_cast<std::uintmax_t>(s.f_frsize);
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  const auto n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M %z", &local);
  return std::string(buf, n);
}

}  // namespace tw::diag
