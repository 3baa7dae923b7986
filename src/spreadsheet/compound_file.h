#pragma once
// An OLE compound file (the container of .xls workbooks and of encrypted Open XML
// packages), read whole from memory. Every sector chain is checked against the file's
// size and for loops, so a damaged or hostile file fails with a sentence.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace tw::spreadsheet {

inline constexpr std::uint64_t kMaxCompoundFileBytes = 512ull << 20;

class CompoundFile {
 public:
  // Fails with "I/O error: {why}" when the file can't be read, or a description of what
  // is wrong with the container.
  static Result<CompoundFile> open(const std::filesystem::path& path);
  static Result<CompoundFile> from_bytes(std::string bytes);
  static bool has_signature(std::string_view bytes);

  // The directory index of the first stream with this name (ASCII case ignored).
  std::optional<std::size_t> find_stream(std::string_view name) const;
  Result<std::string> read_stream(std::size_t entry) const;

 private:
  struct Entry {
    std::string name;  // UTF-16 name folded to UTF-8
    std::uint8_t type = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };
  Status load();
  Result<std::string> read_chain(std::uint32_t start, std::uint64_t size) const;
  Result<std::vector<std::uint32_t>> chain(std::uint32_t start) const;

  std::string bytes_;
  std::uint32_t sector_size_ = 512;
  std::uint32_t mini_cutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::string mini_stream_;
  std::vector<Entry> entries_;
};

}  // namespace tw::spreadsheet
