#pragma once
// The overview cache: a folder of `{version_key}.bin` files (the magic "PWF1" and the 2,000
// overview bytes, exactly 2,004 bytes), one `{path_key}.ref` per audio path naming the
// cache file last computed for it, and transient `{version_key}.bin.tmp` files.
//
// No lock guards the folder. A cache file reaches its name only by a rename after it was
// written whole in one write, and a reader accepts a file only at exactly 2,004 bytes
// beginning with the magic; anything else counts as absent.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "waveform/peaks.h"

namespace tw::waveform {

inline constexpr std::string_view kMagic = "PWF1";
inline constexpr std::size_t kCacheFileSize = kMagic.size() + kPeaksSize;  // 2,004

// What the system reports for an audio path, following links.
struct FileVersion {
  std::uint64_t size = 0;
  std::uint64_t mtime_ns = 0;  // nanoseconds since the Unix epoch; 0 for earlier times
};

// A cache file as a folder listing reports it (a link is not followed).
struct CacheEntry {
  std::int64_t mtime_ns = 0;
  std::uint64_t size = 0;
  std::filesystem::path path;
};

// The first 16 bytes of SHA-256 over `bytes`, as 32 lower-case hexadecimal digits.
std::string short_digest(std::string_view bytes);
// Key of the path text exactly as given (no folding of case, separators or forms).
std::string path_key(std::string_view path);
// Key of one version of the file: path, LF, size in decimal, LF, modification time in ns.
std::string version_key(std::string_view path, const FileVersion& version);

// The file's size and modification time, or the system's description of the failure (a
// path holding a NUL fails as an invalid argument).
Result<FileVersion> read_file_version(const std::filesystem::path& path);

// The overview held by a valid cache file, or nothing. A hit sets the file's modification
// time to now (its time of last use), leaving the access time alone.
std::optional<Peaks> read_peaks_cache(const std::filesystem::path& file);

// Writes the magic and the overview to the open descriptor in a single write, then closes
// it (in every case). One write means that a second writer truncating and refilling the
// same temporary file can never leave a full-length file with a hole after the magic.
Status write_peaks_file(const Peaks& peaks, int fd);

// Stores a freshly computed overview: `{version}.bin` through `{version}.bin.tmp`, then the
// path's reference file, then a prune that keeps the new file. Failures are swallowed:
// the caller answers the overview either way. Answers whether the cache file was stored.
bool store_peaks(const std::filesystem::path& folder, std::string_view version,
                 std::string_view path_key_text, const Peaks& peaks, std::uint64_t budget);

// The `.bin` entries of the cache folder (entries that fail to read are skipped), or
// nothing when the folder cannot be listed.
std::optional<std::vector<CacheEntry>> list_cache_entries(const std::filesystem::path& folder);

// Deletes the least recently used cache files (oldest modification time first; equal
// times by path) until the `.bin` files total at most `budget` bytes. `kept` is never
// deleted; reference and temporary files are neither counted nor deleted.
void prune_peaks_cache(const std::filesystem::path& folder, std::uint64_t budget,
                       const std::filesystem::path& kept);

// The offline answer: the cache file named by `{path_key}.ref`, when it is still valid.
std::optional<Peaks> read_by_reference(const std::filesystem::path& folder, std::string_view path_key_text);

}  // namespace tw::waveform
