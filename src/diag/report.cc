/*
 * Builds the report as one string, top to bottom: build_report writes the header lines, then
 * passes the same string to write_files and write_log, which append their own sections. What it
 * says of the machine and the folders comes in through ReportSources, so the text depends on that
 * argument and on what the folders hold at that moment. File problems come back as error codes or
 * empty optionals and turn into report lines or left-out sections. write_log picks a file with
 * chosen_log and reads it through log_lines before cutting the tail.
 */
#include "diag/report.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "diag/system.h"
#include "lib/text_decode.h"
#include "lib/version.h"
#include "platform/paths.h"

namespace tw::diag {
namespace {

constexpr const char* kCatalogFile = "korlem-tracks.db";
constexpr std::size_t kLastLines = 200;
constexpr std::size_t kLastErrors = 20;
constexpr const char* kErrorMark = "[ERROR]";

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// Joins without a final line feed, so the caller adds its own. With 5000 lines and 200 to keep,
// `from` is 4800 and the first line kept is the 4801st; with fewer lines than `keep` it starts at
// 0, which also keeps the unsigned subtraction from wrapping.
std::string join_tail(const std::vector<std::string>& lines, std::size_t keep) {
  const std::size_t from = lines.size() > keep ? lines.size() - keep : 0;
  std::string out;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (i > from) out += '\n';
    out += lines[i];
  }
  return out;
}

void write_files(std::string& out, const std::filesystem::path& folder) {
  const auto catalog = folder / kCatalogFile;
  std::error_code ec;
  const auto size = std::filesystem::file_size(catalog, ec);
  if (!ec) {
    out += "catalog: " + size_text(size) + " (" + catalog.string() + ")\n";
  } else {
    out += "catalog: unreadable — " + ec.message() + " (" + catalog.string() + ")\n";
  }

  std::error_code wal_ec;
  const auto wal = std::filesystem::file_size(folder / (std::string(kCatalogFile) + "-wal"), wal_ec);
  // A missing journal and one of zero bytes read the same.
  out += (!wal_ec && wal != 0) ? "journal (-wal): " + size_text(wal) + "\n" : std::string("journal (-wal): empty\n");

  const auto free = free_bytes(folder);
  out += free ? "disk free: " + size_text(*free) + "\n" : std::string("disk free: unknown\n");
}

void write_log(std::string& out, const std::filesystem::path& folder) {
  const auto file = chosen_log(folder);
  out += "\nlog: " + file.string() + "\n";

  const auto lines = log_lines(file);
  // An unreadable file or one with invalid UTF-8 gives an empty tail, and so the same line as an
  // empty log.
  const std::string tail = lines ? join_tail(*lines, kLastLines) : std::string();
  if (!blank(tail)) {
    out += "--- last 200 lines ---\n" + tail + "\n";
  } else {
    out += "(log is empty — this launch has written nothing yet)\n";
  }

  // Read again: the errors stand for the file as it is now.
  const auto again = log_lines(file);
  if (!again) return;
  std::vector<std::string> errors;
  // The whole file is searched, so an error older than the last 200 lines is still listed. The
  // match is case-sensitive.
  for (const auto& line : *again)
    if (line.find(kErrorMark) != std::string::npos) errors.push_back(line);
  if (errors.empty()) return;
  out += "--- errors in this log ---\n" + join_tail(errors, kLastErrors) + "\n";
}

}  // namespace

ReportSources live_sources() {
  // Filled by position: the first four members are strings, so a swap here would still compile.
  ReportSources s{kVersion, architecture(), system_line(), local_time_text(), platform::data_dir_location(),
                  platform::log_dir_location()};
  return s;
}

std::string size_text(std::uintmax_t bytes) {
  // Kilobytes are cut, not rounded: 999,999 bytes give "999 KB", not "1000 KB".
  if (bytes < 1'000'000) return std::to_string(bytes / 1000) + " KB";
  // Nearest tenth in whole numbers, so that large sizes keep every digit.
  const std::uintmax_t tenths = (bytes + 50'000) / 100'000;
  // 1,049,999 bytes make 10 tenths, "1.0 MB"; 1,050,000 make 11, "1.1 MB".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

std::filesystem::path chosen_log(const std::filesystem::path& folder) {
  std::filesystem::path best;
  std::filesystem::file_time_type best_time{};
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (!ec) {
    for (const auto& entry : it) {
      if (entry.path().extension() != ".log") continue;
      std::error_code time_ec;
      const auto when = entry.last_write_time(time_ec);
      if (time_ec) continue;
      // The first match is taken whatever its time, since `best_time` starts at the file clock's
      // epoch, which can lie later than real file times.
      if (best.empty() || when > best_time) {
        best = entry.path();
        best_time = when;
      }
    }
  }
  return best.empty() ? folder / "tunewell.log" : best;
}

std::optional<std::vector<std::string>> log_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !text::is_valid_utf8(bytes)) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // After an unfinished last line this passes the end of the bytes and stops the loop.
    start = end + 1;
  }
  return lines;
}

std::string build_report(const std::optional<std::string>& catalog, const ReportSources& s) {
  std::string out;
  out += "tunewell " + s.version + " (" + s.architecture + ")\n";
  out += s.system + "\n";
  out += "generated: " + s.generated + "\n";
  // Only the ends are trimmed, so a block of several lines stays several lines.
  if (catalog && !blank(*catalog)) out += trim(*catalog) + "\n";
  // Without a data folder the catalogue, journal and disk lines are left out, with nothing in
  // their place.
  if (s.data_folder) write_files(out, *s.data_folder);
  if (s.log_folder) {
    write_log(out, *s.log_folder);
  } else {
    out += "\nlog: unavailable — " + s.log_folder.error() + "\n";
  }
  return out;
}

}  // namespace tw::diag
