#include "lib/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace tw::log {
namespace {

struct Sink {
  std::mutex mu;
  std::filesystem::path path;
  bool to_stdout = true;
};

Sink& sink() {
  static Sink* s = new Sink();  // never destroyed: threads may log during exit
  return *s;
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::kError: return "ERROR";
    case Level::kWarn: return "WARN";
    case Level::kInfo: return "INFO";
    case Level::kDebug: return "DEBUG";
    case Level::kTrace: return "TRACE";
  }
  return "INFO";
}

// Opens the log file for appending, creating it when missing. Close-on-exec, so programs
// the host starts (file managers, the relaunched program) never hold the log open.
int open_log(const std::filesystem::path& path, int extra_flags = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extra_flags, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the log has nowhere to report its own failure
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void init(const std::filesystem::path& folder, bool to_stdout) {
  auto& s = sink();
  std::lock_guard lock(s.mu);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  s.path = folder / "tunewell.log";
  s.to_stdout = to_stdout;
  int fd = open_log(s.path);
  if (fd >= 0) ::close(fd);
}

void shutdown() {
  auto& s = sink();
  std::lock_guard lock(s.mu);
  s.path.clear();
}

std::filesystem::path file_path() {
  auto& s = sink();
  std::lock_guard lock(s.mu);
  return s.path;
}

bool enabled(Level level) { return level <= Level::kInfo; }

std::string format_line(std::int64_t unix_seconds, Level level, std::string_view target,
                        std::string_view message) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d]", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string line(stamp);
  line += "[";
  line += target;
  line += "][";
  line += level_name(level);
  line += "] ";
  line += message;
  line += "\n";
  return line;
}

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string line = format_line(now, level, target, message);
  auto& s = sink();
  std::lock_guard lock(s.mu);
  if (s.to_stdout) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  if (s.path.empty()) return;
  // Opened per line, so a log file removed while the program runs is begun anew.
  int fd = open_log(s.path);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0 &&
      static_cast<std::uintmax_t>(st.st_size) + line.size() > kLogLimitBytes) {
    // Past the limit the file is deleted and begun anew with this line; no older file is kept.
    ::close(fd);
    ::unlink(s.path.c_str());
    fd = open_log(s.path, O_TRUNC);
    if (fd < 0) return;
  }
  write_all(fd, line);
  ::close(fd);
}

}  // namespace tw::log
