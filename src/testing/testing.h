#pragma once
// Test helpers: every test process runs with HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_STATE_HOME inside a fresh temporary folder (see test_main.cc).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

namespace tw::testing {

// A fresh folder under the process's temporary root, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The temporary root that HOME points at for this process.
std::filesystem::path test_root();

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

// What a user can name where a file is expected: a named pipe, and a socket bound to the
// path (the socket itself is closed again; its name stays). Both throw on failure.
void make_fifo(const std::filesystem::path& path);
void make_socket(const std::filesystem::path& path);

// Runs `body` on a thread of its own and answers what it answers. Code that would wait for
// ever (on a named pipe, say) then fails the test run instead of hanging it: after
// `patience` the test is failed and the process ends, since the stuck thread can't be
// joined. A guard, not a measure of speed: give it minutes, not milliseconds.
template <class F>
auto within(std::chrono::seconds patience, F body) {
  auto answer = std::async(std::launch::async, std::move(body));
  if (answer.wait_for(patience) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting after " << patience.count() << " s";
    std::_Exit(1);
  }
  return answer.get();
}

}  // namespace tw::testing
