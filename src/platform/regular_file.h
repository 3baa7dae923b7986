#pragma once
// Opening a file the user named. A path can name a named pipe, a socket, a device or a
// folder as easily as a file: opening a named pipe for reading waits for a writer for ever,
// and a device such as /dev/zero never ends. So a path is opened without waiting, checked on
// the descriptor itself (not on the name, which can change meanwhile), and refused unless it
// is a regular file.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "lib/result.h"

namespace tw::platform {

// The refusal for a path that names a named pipe, a socket or a device.
inline constexpr std::string_view kNotAFile = "That isn’t a file.";

// An open descriptor, closed when this goes.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }
  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }
  // Hands the descriptor over to the caller, who closes it.
  int release();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Opens `path` (links followed) for reading, in blocking mode, when it is a regular file.
// Fails with the system's text ("No such file or directory"; "Is a directory" for a folder;
// "Invalid argument" for a path holding a NUL, which would name another file) or kNotAFile.
// Never waits on what the path names.
Result<OpenFile> open_regular_file(const std::filesystem::path& path);

// For a path about to be written over, or handed to a library that opens it by name: fine
// when nothing is there (the open or the write then says why it fails) or a regular file
// is; otherwise "Is a directory", kNotAFile, or "Invalid argument" for a path holding a NUL.
Status check_file_or_nothing(const std::filesystem::path& path);

}  // namespace tw::platform
