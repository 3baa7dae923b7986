/*
 * Wraps the POSIX file calls the backups use and turns a failed call's errno into the error text
 * of a Status or Result. Replacing a file goes through ReplacingWriter: open makes a temporary
 * file beside the target, write or an outside writer fills it, and commit flushes and renames it.
 * Until the rename the target is untouched, and leaving early removes the temporary file through
 * the destructor. replace_file_contents and copy_file_replacing are both built on this sequence.
 */
#include "backups/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tw::backups {
namespace {

// Closes a descriptor on every path out of a routine.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close's own error (a deferred write error shows here).
  int close() {
    int rc = ::close(fd_);
    // Forgotten even when the close failed, so the destructor doesn't close a number that may
    // already belong to another file.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// write may take fewer bytes than asked, so the loop moves on by what was taken. A call
// interrupted by a signal is repeated; another error stops the loop with part of the data written.
int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string system_error_text(int err) { return std::strerror(err); }

Result<FileFacts> file_facts(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(system_error_text(errno));
  FileFacts facts;
  facts.size = static_cast<std::uint64_t>(st.st_size);
  facts.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  facts.regular = S_ISREG(st.st_mode);
  facts.folder = S_ISDIR(st.st_mode);
  return facts;
}

// A failed stat, such as on a missing path, also answers false.
bool is_folder(const std::filesystem::path& path) {
  auto facts = file_facts(path);
  return facts && facts->folder;
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return fail(system_error_text(errno));
  std::string bytes;
  char buffer[1 << 14];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Writes in place, so a failure midway leaves the file truncated or partial; replace_file_contents
// keeps the old contents instead.
Status write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return fail(system_error_text(errno));
  if (int err = write_all(fd.get(), bytes.data(), bytes.size())) return fail(system_error_text(err));
  if (int err = fd.close()) return fail(system_error_text(err));
  return {};
}

namespace {

// The pattern for mkostemp: "/b/x.db" gives "/b/.x.db.XXXXXX". Staying in the same folder keeps
// the rename within one file system, and the leading dot keeps an unfinished copy from matching
// is_copy_file_name.
std::string temp_name_beside(const std::filesystem::path& to) {
  std::filesystem::path parent = to.parent_path();
  if (parent.empty()) parent = ".";
  return (parent / ("." + to.filename().string() + ".XXXXXX")).string();
}

}  // namespace

ReplacingWriter::~ReplacingWriter() { abandon(); }

// Can be called in any state and more than once: -1 and an empty name mean there is nothing to
// close or remove.
void ReplacingWriter::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

Status ReplacingWriter::open(const std::filesystem::path& to) {
  // Reusing a writer drops the file it had not committed.
  abandon();
  to_ = to;
  std::string temp = temp_name_beside(to);
  // mkostemp writes the chosen name into the string. temp_ is set only on success, so a failure
  // leaves nothing to remove.
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) return fail(system_error_text(errno));
  temp_ = std::move(temp);
  return {};
}

Status ReplacingWriter::write(const void* data, std::size_t size) {
  if (fd_ < 0) return fail(system_error_text(EBADF));
  if (int err = write_all(fd_, static_cast<const char*>(data), size)) return fail(system_error_text(err));
  return {};
}

// temp_ stays set, so commit and the destructor still look after the file. The answer refers to
// that member, which commit empties, so use the path before then.
const std::string& ReplacingWriter::hand_over() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return temp_;
}

Status ReplacingWriter::commit(unsigned mode) {
  if (temp_.empty()) return fail(system_error_text(EBADF));
  int err = 0;
  // mkstemp makes the file private; the copy gets ordinary permissions instead.
  const mode_t bits = static_cast<mode_t>(mode & 07777);
  // A read-only descriptor is enough for both fchmod and fsync.
  if (fd_ < 0) fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);  // handed over: reopened to flush
  if (fd_ < 0) err = errno;
  if (!err && ::fchmod(fd_, bits) != 0) err = errno;
  // The bytes reach the disk before the name does, so after a crash the name holds either
  // the old file or the whole new one.
  if (!err && ::fsync(fd_) != 0) err = errno;
  // Closes even after an earlier failure, but keeps the first error.
  if (fd_ >= 0 && ::close(fd_) != 0 && !err) err = errno;
  fd_ = -1;
  if (!err && ::rename(temp_.c_str(), to_.c_str()) != 0) err = errno;
  if (err) {
    abandon();
    return fail(system_error_text(err));
  }
  // The temporary name is gone after the rename; clearing it stops the destructor from trying to
  // unlink it.
  temp_.clear();
  sync_folder_of(to_);
  return {};
}

void sync_folder_of(const std::filesystem::path& path) {
  std::filesystem::path parent = path.parent_path();
  if (parent.empty()) parent = ".";
  Fd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) (void)::fsync(folder.get());
}

Status replace_file_contents(const std::filesystem::path& path, std::string_view bytes) {
  ReplacingWriter out;
  // An early return destroys the writer, which removes the temporary file.
  if (auto s = out.open(path); !s) return s;
  if (auto s = out.write(bytes.data(), bytes.size()); !s) return s;
  return out.commit(0644);
}

Status copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return fail(system_error_text(errno));
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return fail(system_error_text(errno));
  // Opening a folder for reading succeeds, so it is refused here, before a temporary file is made.
  if (S_ISDIR(st.st_mode)) return fail(system_error_text(EISDIR));
  ReplacingWriter out;
  if (auto s = out.open(to); !s) return s;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    if (n == 0) break;
    if (auto s = out.write(buffer.data(), static_cast<std::size_t>(n)); !s) return s;
  }
  // st_mode also carries the file type, which commit masks off: 0100640 becomes 0640.
  return out.commit(st.st_mode);
}

Status remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(system_error_text(errno));
  return {};
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  // += adds to the name itself, where /= would start a new path component.
  out += std::string(suffix);
  return out;
}

}  // namespace tw::backups
