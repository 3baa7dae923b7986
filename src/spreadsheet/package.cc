/*
 * Opens a zip archive with libzip, finds entries by name and streams their bytes under size
 * limits. Opening copies the entry names and builds a lower-case index over them; find turns a
 * loosely written name into the stored one, which read then needs exactly. Bytes are counted per
 * call and over the life of the package, so one Package has one total for all its reads. The free
 * functions fold part paths, compare names by ASCII case and make names fit for messages.
 */
#include "spreadsheet/package.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/utf8.h"
#include "spreadsheet/compound_file.h"

namespace tw::spreadsheet {
namespace {

std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

std::string part_label(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = text::utf8_char_length(s, i);
    // A bad byte is skipped alone, so decoding resumes at the very next byte. Control characters
    // turn into "?", which keeps a message on one line.
    if (n == 0 || b < 0x20) {
      out += n != 0 ? "?" : "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string resolve_target(std::string_view folder, std::string_view target) {
  std::string text = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                              : std::string(folder) + std::string(target);
  std::vector<std::string_view> kept;
  // The kept segments are views into text, so text must stay unchanged until they are joined.
  std::string_view rest = text;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view seg = rest.substr(0, slash);
    if (seg == "..") {
      // A ".." at the root has nothing to remove and is ignored. Folder "xl/worksheets/" with
      // target "../media/a.png" keeps "xl", "media" and "a.png", giving "xl/media/a.png".
      if (!kept.empty()) kept.pop_back();
    } else if (!seg.empty() && seg != ".") {
      kept.push_back(seg);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Bytes outside A–Z stay as they are, so UTF-8 sequences survive and the locale plays no part.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

bool ends_with_ascii_nocase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  return ascii_lower(s.substr(s.size() - suffix.size())) == ascii_lower(suffix);
}

Result<std::unique_ptr<Package>> Package::open(const std::filesystem::path& path, PackageLimits limits) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return fail(std::string("I/O error: ") + std::strerror(errno));
  // The buffer has to be set before the first read of the stream.
  std::setvbuf(fp, nullptr, _IOFBF, kFileBufferBytes);
  zip_error_t error;
  zip_error_init(&error);
  // The source takes the file over and closes it, also when opening the archive fails.
  zip_source_t* source = zip_source_filep_create(fp, 0, -1, &error);
  if (!source) {
    // No source was made to own the file, so it is closed here.
    std::fclose(fp);
    // The message is copied first, because zip_error_fini may free the memory it lies in.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail("Zip error: " + why);
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // A failed open leaves the source with the caller; freeing it closes the file too.
    zip_source_free(source);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail("Zip error: " + why);
  }
  zip_error_fini(&error);
  std::unique_ptr<Package> pkg(new Package());
  pkg->archive_ = archive;
  pkg->limits_ = limits;
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  pkg->names_.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // An entry without a name still takes a place, so that a position in names_ equals the entry's
    // index in the archive, which read relies on.
    pkg->names_.emplace_back(name ? name : "");
    pkg->lower_index_[ascii_lower(pkg->names_.back())] = pkg->names_.size() - 1;
  }
  return pkg;
}

Package::~Package() {
  // zip_discard closes the archive without writing anything back.
  if (archive_) zip_discard(archive_);
}

std::optional<std::string> Package::find(std::string_view name) const {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  const auto it = lower_index_.find(ascii_lower(name));
  if (it == lower_index_.end()) return std::nullopt;
  return names_[it->second];
}

Status Package::read(const std::string& stored_name,
                     const std::function<bool(std::string_view)>& sink) {
  // Entries are opened by index: names with odd bytes must not be re-interpreted.
  zip_int64_t index = -1;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == stored_name) { index = static_cast<zip_int64_t>(i); break; }
  }
  if (index < 0) return fail("Zip error: no entry named " + part_label(stored_name));
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) return fail(std::string("Zip error: ") + zip_strerror(archive_));
  std::string block(kPartBlockBytes, '\0');
  std::uint64_t part_read = 0;
  Status status;
  for (;;) {
    const zip_int64_t got = zip_fread(file, block.data(), block.size());
    if (got < 0) {
      status = fail(std::string("Zip error: ") + zip_file_strerror(file));
      break;
    }
    if (got == 0) break;
    part_read += static_cast<std::uint64_t>(got);
    // The package total isn't reset between calls, so reading one entry twice counts it twice.
    total_read_ += static_cast<std::uint64_t>(got);
    // Both limits are tested before the sink is called, so the block that passes a limit is never
    // handed on. Exactly reaching a limit is allowed.
    if (part_read > limits_.part_bytes) {
      status = fail("Zip error: the part " + part_label(stored_name) + " unpacks to more than " +
                    mib(limits_.part_bytes) + ", more than a workbook can hold");
      break;
    }
    if (total_read_ > limits_.total_bytes) {
      status = fail("Zip error: the package unpacks to more than " + mib(limits_.total_bytes) +
                    ", more than a workbook can hold");
      break;
    }
    // Stopping early leaves the status at success, and the entry is still closed below.
    if (!sink(std::string_view(block.data(), static_cast<std::size_t>(got)))) break;
  }
  zip_fclose(file);
  return status;
}

Result<std::string> Package::read_all(const std::string& stored_name) {
  std::string out;
  auto st = read(stored_name, [&out](std::string_view b) { out.append(b); return true; });
  // What was gathered before the failure is dropped; callers get the whole entry or an error.
  if (!st) return Error{st.error()};
  return out;
}

bool is_encrypted_package(const std::filesystem::path& path) {
  auto cf = CompoundFile::open(path);
  if (!cf) return false;
  return cf->find_stream("EncryptedPackage").has_value();
}

}  // namespace tw::spreadsheet
