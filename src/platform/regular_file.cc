#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw::platform {
namespace {

Error system_text(int err) { return fail(std::strerror(err)); }

// What to say of a path whose kind is known and is not a regular file.
Error refusal(mode_t mode) {
  if (S_ISDIR(mode)) return system_text(EISDIR);
  return fail(std::string(kNotAFile));
}

bool holds_nul(const std::filesystem::path& path) {
  return path.native().find('\0') != std::string::npos;
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

int OpenFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<OpenFile> open_regular_file(const std::filesystem::path& path) {
  if (holds_nul(path)) return system_text(EINVAL);
  // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer. O_NOCTTY: a
  // terminal named here must not become the program's.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    // A socket (and a device without a driver) can't be opened at all: say what it is.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refusal(st.st_mode);
    return system_text(err);
  }
  OpenFile file(fd, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return system_text(errno);
  if (!S_ISREG(st.st_mode)) return refusal(st.st_mode);
  // Reads of a regular file never wait anyway; blocking mode keeps callers' loops plain.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return system_text(errno);
  return OpenFile(file.release(), static_cast<std::uint64_t>(st.st_size));
}

Status check_file_or_nothing(const std::filesystem::path& path) {
  if (holds_nul(path)) return system_text(EINVAL);
  struct stat st {};
  // A path that can't be looked at is left to the write, which says why it fails.
  if (::stat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return refusal(st.st_mode);
  return {};
}

}  // namespace tw::platform
