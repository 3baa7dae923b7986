/*
 * Makes throwaway files, folders, pipes and sockets for tests. TempDir places its folder under
 * test_root(), which follows HOME, and the helpers that make special files throw when a system
 * call fails.
 */
#include "testing/testing.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tw::testing {

std::filesystem::path test_root() {
  const char* home = std::getenv("HOME");
  return home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

TempDir::TempDir() {
  std::string tmpl = (test_root() / "tmp-XXXXXX").string();
  // mkdtemp puts the real name into `tmpl` in place, so path_ is set only afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code, remove_all reports a failure there instead of throwing out of a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void make_fifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
}

void make_socket(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Strictly shorter, so that the zeroed `addr` keeps a NUL behind the name.
  if (path.native().size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long: " + path.string());
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  // The descriptor is closed before `rc` is tested, so that the throw for a failed bind doesn't
  // leak it.
  const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::close(fd);
  if (rc != 0) throw std::runtime_error("bind failed: " + path.string());
}

}  // namespace tw::testing
