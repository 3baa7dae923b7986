#pragma once
// The program log: "tunewell.log" in the log folder plus standard output.
// Lines below Info are dropped; the file is deleted and begun anew when a line would take
// it past kLogLimitBytes. Safe to call from any thread; each line is written whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tw::log {

enum class Level { kError, kWarn, kInfo, kDebug, kTrace };

inline constexpr std::uintmax_t kLogLimitBytes = 2'000'000;

inline constexpr std::string_view kApp = "app_lib";
inline constexpr std::string_view kBackups = "app_lib::backups";
inline constexpr std::string_view kUpdates = "app_lib::updates";
inline constexpr std::string_view kUsage = "app_lib::usage";
inline constexpr std::string_view kDiag = "app_lib::diag";

// Opens (creating when missing) `folder`/tunewell.log for appending. Until this is called,
// lines go to standard output only. `to_stdout` false keeps tests quiet.
void init(const std::filesystem::path& folder, bool to_stdout = true);
// Stops writing to the file (tests use this between cases).
void shutdown();

bool enabled(Level level);
void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view m) { write(Level::kError, target, m); }
inline void warn(std::string_view target, std::string_view m) { write(Level::kWarn, target, m); }
inline void info(std::string_view target, std::string_view m) { write(Level::kInfo, target, m); }

// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message" for a UTC time in Unix seconds.
std::string format_line(std::int64_t unix_seconds, Level level, std::string_view target,
                        std::string_view message);

// Path of the current log file (empty before init).
std::filesystem::path file_path();

}  // namespace tw::log
