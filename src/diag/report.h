#pragma once
// The plain-text diagnostics report: the program and system, the interface's catalogue
// facts, the catalogue and journal sizes, the free disk space, and the end of the newest
// program log with its latest errors. Reading only: it changes nothing and logs nothing,
// and it is always produced — whatever can't be had is replaced by a fixed line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace tw::diag {

// Everything the report reads from outside, so that tests can fix what is not theirs.
struct ReportSources {
  std::string version;
  std::string architecture;  // "x86_64"
  std::string system;        // the system line
  std::string generated;     // "%Y-%m-%d %H:%M %z", local time
  Result<std::filesystem::path> data_folder;
  Result<std::filesystem::path> log_folder;
};

// The sources of the running program.
ReportSources live_sources();

// A byte count as the report writes sizes: "999 KB", "1.0 MB", "250000.0 MB".
std::string size_text(std::uintmax_t bytes);

// The newest file with the extension "log" in `folder` by last-write time (the first listed
// on a tie); `folder`/tunewell.log when there is none or the folder can't be listed.
std::filesystem::path chosen_log(const std::filesystem::path& folder);

// The file's lines: split at line feeds, a carriage return before one dropped, no empty
// line after a final line feed. None when the file can't be read or isn't valid UTF-8.
std::optional<std::vector<std::string>> log_lines(const std::filesystem::path& file);

// The whole report; `catalog` is the interface's block (left out when absent or blank).
std::string build_report(const std::optional<std::string>& catalog, const ReportSources& sources);

}  // namespace tw::diag
