#include "testing/testing.h"

#include <cstdlib>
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
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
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

}  // namespace tw::testing
