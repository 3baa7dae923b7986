#pragma once
// Small file routines the backups share. Errors are the system's error text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::backups {

// The system's description of an errno value.
std::string system_error_text(int err);

// What stat() tells of a path, following links.
struct FileFacts {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // whole seconds since 1970-01-01 UTC (negative before)
  bool regular = false;
  bool folder = false;
};
Result<FileFacts> file_facts(const std::filesystem::path& path);

// True when the path names an existing folder (following links).
bool is_folder(const std::filesystem::path& path);

// The whole file.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates `path` and writes `bytes`.
Status write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so readers
// see the old text or the new one, never a part.
Status replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

// Copies `from` to `to`, replacing a file there. The bytes go to a temporary file beside
// `to` that is renamed over it only when complete, so a failed copy never leaves a partial
// file under the final name, and `from` may even be `to` itself.
Status copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// A new file written beside its final name and renamed over it on commit; abandoned (its
// temporary file removed) when destroyed before commit.
class ReplacingWriter {
 public:
  ReplacingWriter() = default;
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  Status open(const std::filesystem::path& to);
  Status write(const void* data, std::size_t size);
  // For a file that something else fills (such as an SQLite connection): closes this
  // writer's descriptor and answers the temporary file's path; commit still renames it.
  const std::string& hand_over();
  // Gives the file `mode` permissions, flushes it to disk, renames it over the final name
  // and flushes the folder.
  Status commit(unsigned mode = 0644);

 private:
  void abandon();
  std::filesystem::path to_;
  std::string temp_;
  int fd_ = -1;
};

// Flushes to disk the folder that holds `path`, so a rename into it lasts. Best effort: some
// file systems (network or cloud folders) refuse to flush a folder, and the rename is done
// either way.
void sync_folder_of(const std::filesystem::path& path);

// Removes a file; a file that isn't there counts as removed.
Status remove_file(const std::filesystem::path& path);

// `path` with `suffix` added to its file name ("x.db" + "-wal" = "x.db-wal").
std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace tw::backups
