#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace tw::platform {
namespace {

Error system_error(int err) { return fail(std::strerror(err)); }

Result<std::string> read_whole(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return system_error(err);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The program file to start. /proc/self/exe names the running image even after an update
// renamed a new file over it (the link then reads "… (deleted)"); the new file at that path
// is the one to start, so the link's text is used whenever it names an existing file.
std::string program_file() {
  std::error_code ec;
  std::string target = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (!ec && target.size() > kDeleted.size() &&
      target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    target.resize(target.size() - kDeleted.size());
  }
  if (!ec && !target.empty() && ::access(target.c_str(), X_OK) == 0) return target;
  return "/proc/self/exe";
}

}  // namespace

Result<std::vector<std::string>> own_arguments() {
  auto bytes = read_whole("/proc/self/cmdline");
  if (!bytes) return Error{bytes.error()};
  std::vector<std::string> args;
  std::size_t start = 0;
  // Each argument ends with a NUL byte, the last one included.
  while (start < bytes->size()) {
    std::size_t end = bytes->find('\0', start);
    if (end == std::string::npos) end = bytes->size();
    args.push_back(bytes->substr(start, end - start));
    start = end + 1;
  }
  if (args.empty()) return fail("The program's arguments could not be read.");
  return args;
}

Status spawn_self() {
  auto args = own_arguments();
  if (!args) return Error{args.error()};
  const std::string program = program_file();
  std::vector<char*> argv;
  for (auto& a : *args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attr);
  // Open files of this process (the catalogue, sockets, the display) stay with it.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Threads here may block signals or set handlers; the new program starts clean.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return system_error(rc);
  return {};
}

Status relaunch_self() {
  Status started = spawn_self();
  if (!started) return started;
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace tw::platform
