/*
 * Keeps computed overviews on disk and finds them again, by the version key of an audio file or,
 * through a small reference file, by its path alone. store_peaks fills a temporary file, renames
 * it into place, points the reference at it and then prunes the folder to a byte budget. The
 * folder is the only state shared between calls, so each read checks what it finds instead of
 * relying on an earlier step. Modification times double as the usage order: a hit in
 * read_peaks_cache refreshes the time by which prune_peaks_cache sorts.
 */
#include "waveform/cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace tw::waveform {
namespace {

std::string system_text(int err) { return std::system_category().message(err); }

// Signed, so a time before 1970 stays negative and sorts as older; 2 s and 5 ns give
// 2'000'000'005.
std::int64_t mtime_of(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Writes all of `bytes`; answers the first failure.
Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // Interrupted before any byte was taken, so the same bytes are offered again.
      if (errno == EINTR) continue;
      return fail(system_text(errno));
    }
    // The system may take fewer bytes than offered; the next round continues with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Length in bytes of a Unicode White_Space character at the start of `s` (0 when none).
std::size_t leading_space(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0d)) return 1;
  // The view need not end in a NUL, so the size is passed to keep the decoder inside it.
  gunichar c = g_utf8_get_char_validated(s.data(), static_cast<gssize>(s.size()));
  // -1 marks an invalid sequence and -2 one cut short; neither counts as space.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return 0;
  const bool space = c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
                     c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
  return space ? static_cast<std::size_t>(g_utf8_next_char(s.data()) - s.data()) : 0;
}

// Length in bytes of a Unicode White_Space character at the end of `s` (0 when none).
std::size_t trailing_space(std::string_view s) {
  if (s.empty()) return 0;
  // Steps back over continuation bytes to where the last character starts, so that leading_space
  // can judge it; for "v.bin" followed by U+2029 the tail is three bytes.
  const char* last = g_utf8_find_prev_char(s.data(), s.data() + s.size());
  if (!last) return 0;
  std::string_view tail(last, static_cast<std::size_t>(s.data() + s.size() - last));
  return leading_space(tail) == tail.size() ? tail.size() : 0;
}

// `text` without Unicode White_Space at either end. `text` must be valid UTF-8.
std::string_view trim_space(std::string_view text) {
  while (std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
  // Still a view into the caller's buffer, which must outlive it. Text made up of spaces alone
  // ends as an empty view.
  return text;
}

}  // namespace

std::string short_digest(std::string_view bytes) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256),
                                                             &g_checksum_free);
  g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  // In and out: the room in `digest` on entry, the bytes written on return.
  gsize length = sizeof digest;
  g_checksum_get_digest(sum.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  // Half of the 32 digest bytes, high four bits first: 0xa7 becomes "a7".
  for (std::size_t i = 0; i < 16; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  return out;
}

std::string path_key(std::string_view path) { return short_digest(path); }

std::string version_key(std::string_view path, const FileVersion& version) {
  // The line feeds keep the numbers apart: without them size 12 with time 3 would give the same
  // text as size 1 with time 23.
  std::string text(path);
  text += '\n';
  text += std::to_string(version.size);
  text += '\n';
  text += std::to_string(version.mtime_ns);
  return short_digest(text);
}

Result<FileVersion> read_file_version(const std::filesystem::path& path) {
  // The system reads a path only up to a NUL, which would name another file.
  if (path.native().find('\0') != std::string::npos) return fail(system_text(EINVAL));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(system_text(errno));
  FileVersion v;
  v.size = static_cast<std::uint64_t>(st.st_size);
  // The field is unsigned, so a negative time would turn into a huge one; -5 s becomes 0 instead.
  std::int64_t ns = st.st_mtim.tv_sec < 0 ? 0 : mtime_of(st);
  v.mtime_ns = ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
  return v;
}

std::optional<Peaks> read_peaks_cache(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than a cache file holds tells a longer file from a valid one.
  char buf[kCacheFileSize + 1];
  std::size_t got = 0;
  bool failed = false;
  while (got < sizeof buf) {
    ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The length is tested before the magic, so bytes of `buf` that were never filled are not
  // compared. It also guarantees that the copy below has all its bytes.
  if (failed || got != kCacheFileSize || std::string_view(buf, kMagic.size()) != kMagic) {
    return std::nullopt;
  }
  Peaks peaks;
  std::memcpy(peaks.data(), buf + kMagic.size(), kPeaksSize);

  // Mark the use; a file that cannot be touched still answers.
  int wfd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  // The file is opened by name a second time. If a prune has removed it meanwhile, the open fails
  // and the peaks already copied are still returned.
  if (wfd >= 0) {
    // The first slot is the access time, the second the modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    (void)::futimens(wfd, times);
    ::close(wfd);
  }
  return peaks;
}

Status write_peaks_file(const Peaks& peaks, int fd) {
  // Joined in one buffer so that write_all can hand everything to the system in one call.
  std::string bytes(kMagic);
  bytes.append(reinterpret_cast<const char*>(peaks.data()), peaks.size());
  Status written = write_all(fd, bytes);
  // Closed before either result is looked at, so a failed write does not leak the descriptor. A
  // close may report a delayed write failure, which then stops store_peaks from renaming the file.
  int closed = ::close(fd);
  if (!written) return written;
  if (closed != 0) return fail(system_text(errno));
  return {};
}

bool store_peaks(const std::filesystem::path& folder, std::string_view version,
                 std::string_view path_key_text, const Peaks& peaks, std::uint64_t budget) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;

  const std::filesystem::path file = folder / (std::string(version) + ".bin");
  // In the same folder as the final name, so the rename stays on one file system and replaces an
  // older file in one step.
  const std::filesystem::path tmp = folder / (std::string(version) + ".bin.tmp");
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The order matters: the rename runs only after the write and the close both succeeded, and
  // write_peaks_file has closed `fd` either way.
  bool stored = fd >= 0 && write_peaks_file(peaks, fd).ok() && ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!stored) {
    ::unlink(tmp.c_str());
    return false;
  }

  // Written after the rename, so the name it holds already exists. Failing here costs only the
  // lookup by path, and the store still counts as done.
  const std::filesystem::path ref = folder / (std::string(path_key_text) + ".ref");
  int rfd = ::open(ref.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (rfd >= 0) {
    (void)write_all(rfd, std::string(version) + ".bin");
    ::close(rfd);
  }

  prune_peaks_cache(folder, budget, file);
  return true;
}

std::optional<std::vector<CacheEntry>> list_cache_entries(const std::filesystem::path& folder) {
  struct Close {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, Close> dir(::opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<CacheEntry> entries;
  while (const struct dirent* ent = ::readdir(dir.get())) {
    std::filesystem::path name(ent->d_name);
    // Only the last extension counts: "v.bin.tmp" has ".tmp" and is passed over.
    if (name.extension() != ".bin") continue;
    struct stat st {};
    // Looked up relative to the open folder. An entry deleted since it was listed fails here and
    // is left out.
    if (::fstatat(::dirfd(dir.get()), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Built as folder / name, just as store_peaks builds its file, so prune_peaks_cache can
    // recognise the kept file by comparing paths.
    entries.push_back(CacheEntry{mtime_of(st), static_cast<std::uint64_t>(st.st_size), folder / name});
  }
  return entries;
}

void prune_peaks_cache(const std::filesystem::path& folder, std::uint64_t budget,
                       const std::filesystem::path& kept) {
  auto listed = list_cache_entries(folder);
  if (!listed) return;
  std::vector<CacheEntry>& entries = *listed;
  std::uint64_t total = 0;
  for (const CacheEntry& e : entries) total += e.size;
  if (total <= budget) return;

  std::sort(entries.begin(), entries.end(), [](const CacheEntry& a, const CacheEntry& b) {
    if (a.mtime_ns != b.mtime_ns) return a.mtime_ns < b.mtime_ns;
    return a.path < b.path;  // component by component
  });
  for (const CacheEntry& e : entries) {
    if (total <= budget) break;
    // Its size stays in the total, so a kept file larger than the budget leaves the folder over
    // budget once the others are gone.
    if (e.path == kept) continue;
    // A failed deletion frees nothing, so the total stands and the loop moves on to the next
    // oldest file.
    if (::unlink(e.path.c_str()) == 0) total -= std::min(total, e.size);
  }
}

std::optional<Peaks> read_by_reference(const std::filesystem::path& folder, std::string_view path_key_text) {
  const std::filesystem::path ref = folder / (std::string(path_key_text) + ".ref");
  int fd = ::open(ref.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // A reference names a 36-character file; anything much longer is not one of ours.
  char buf[4096];
  std::size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::string_view text(buf, got);
  // A full buffer may hold only the start of a longer file. trim_space walks whole characters and
  // needs the validity checked here.
  if (got == sizeof buf || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return std::nullopt;
  }
  std::string_view name = trim_space(text);
  // The reference names a file inside the cache folder, never a path leading elsewhere.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // The usual length and magic checks apply, and a hit refreshes the file's time, so lookups by
  // reference also delay its pruning.
  return read_peaks_cache(folder / std::string(name));
}

}  // namespace tw::waveform
