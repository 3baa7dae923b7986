/*
 * Writes a module image into an anonymous memory file, seals it, gives the loader its
 * /proc/self/fd path and looks up one symbol. The descriptor may close on return because the
 * loader's mapping outlives it. The handle stays open on success, since closing it could unmap the
 * code behind the returned address.
 */
#include "platform/embedded_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tw::platform {
namespace {

std::string errno_text() { return std::system_category().message(errno); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A write may take fewer bytes than asked, so the loop advances by what was taken and retries an
// interrupted call unchanged.
Status write_all(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

Result<void*> load_embedded_module(const std::string& name, const unsigned char* bytes, std::size_t size,
                                   const char* entry) {
  const std::string failed = "The program's module " + name + " could not be loaded: ";
  Fd fd(::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (fd.get() < 0) return fail(failed + errno_text());
  if (auto written = write_all(fd.get(), bytes, size); !written) return fail(failed + written.error());
  // Sealed, so the image the loader maps is the one written here.
  ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);

  const std::string path = "/proc/self/fd/" + std::to_string(fd.get());
  // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return fail(failed + (why ? why : "unknown error"));
  }
  void* symbol = ::dlsym(handle, entry);
  if (!symbol) {
    ::dlclose(handle);
    return fail(failed + "it has no " + entry);
  }
  return symbol;
}

}  // namespace tw::platform
