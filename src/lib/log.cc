#include "lib/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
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

}  // namespace

void init(const std::filesystem::path& folder, bool to_stdout) {
  auto& s = sink();
  std::lock_guard lock(s.mu);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  s.path = folder / "tunewell.log";
  s.to_stdout = to_stdout;
  std::ofstream touch(s.path, std::ios::app);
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
  std::error_code ec;
  const auto size = std::filesystem::file_size(s.path, ec);
  if (!ec && size > 0 && size + line.size() > kLogLimitBytes) {
    std::filesystem::remove(s.path, ec);
  }
  std::ofstream out(s.path, std::ios::app | std::ios::binary);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace tw::log
