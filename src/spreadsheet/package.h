#pragma once
// A zip package (Open XML, OpenDocument) read with limits that stop zip bombs: every
// entry is inflated as a stream, and the inflated bytes are counted while they come, per
// entry and for the whole package, whatever sizes the directory claims.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/result.h"

struct zip;

namespace tw::spreadsheet {

struct PackageLimits {
  std::uint64_t part_bytes = 512ull << 20;   // one entry, inflated
  std::uint64_t total_bytes = 1ull << 30;    // every entry read from one opened package
};

inline constexpr std::size_t kFileBufferBytes = 8192;
inline constexpr std::size_t kPartBlockBytes = 65536;

class Package {
 public:
  // Opens the file through an 8,192-byte buffered reader. Fails with "I/O error: {why}"
  // when the file can't be opened and "Zip error: {why}" when it isn't a zip archive.
  static Result<std::unique_ptr<Package>> open(const std::filesystem::path& path,
                                               PackageLimits limits = {});
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Entry names as stored, in the order of the archive's directory.
  const std::vector<std::string>& names() const { return names_; }
  // The stored name of an entry, found without regard to ASCII case and to leading "/".
  std::optional<std::string> find(std::string_view name) const;

  // Streams the inflated bytes of the entry `stored_name` in blocks of up to 64 KiB.
  // `sink` answers false to stop early (not an error). Fails with "Zip error: {why}",
  // including when a limit is passed.
  Status read(const std::string& stored_name, const std::function<bool(std::string_view)>& sink);
  // The whole entry as one text (for small parts).
  Result<std::string> read_all(const std::string& stored_name);

 private:
  Package() = default;
  zip* archive_ = nullptr;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::size_t> lower_index_;  // later names win
  PackageLimits limits_;
  std::uint64_t total_read_ = 0;
};

// A part name as it may stand in a sentence: entry names are raw bytes, and a sentence
// must be valid UTF-8 (bad bytes become U+FFFD).
std::string part_label(std::string_view name);

// Resolves a relationship target (or any part path) against a folder: "/x" from the root, "." and ".."
// segments folded, empty segments dropped.
std::string resolve_target(std::string_view folder, std::string_view target);

// "Xl/Workbook.xml" → "xl/workbook.xml" (A–Z only).
std::string ascii_lower(std::string_view s);
bool ends_with_ascii_nocase(std::string_view s, std::string_view suffix);

// Whether the file is an OLE compound file holding an encrypted Open XML package (the form
// that a password-protected workbook takes).
bool is_encrypted_package(const std::filesystem::path& path);

}  // namespace tw::spreadsheet
