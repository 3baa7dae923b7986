/*
 * Reads OLE compound files, which pack several named streams into one file of fixed-size sectors.
 * open checks and reads the file, then hands its bytes to from_bytes, which runs load before
 * giving out the object. load builds the sector table first, since the directory, the mini table
 * and the mini stream are all found by following chains through it. After that, find_stream turns
 * a name into an index and read_stream collects that stream's bytes. Damage met on the way is
 * answered as an error value.
 */
#include "spreadsheet/compound_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "spreadsheet/package.h"

namespace tw::spreadsheet {
namespace {

// Ends a chain. The value below it marks an unused sector, and load also takes it to mean that a
// table is absent.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Little-endian, with no bounds check: the caller must make sure that four bytes are there. The
// last header read, at 76 + 4 * 108, ends at byte 512, the minimum size that from_bytes demands.
std::uint32_t u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

Error damaged(std::string_view why) { return fail("damaged compound file: " + std::string(why)); }

}  // namespace

bool CompoundFile::has_signature(std::string_view bytes) {
  return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view(kSignature, 8);
}

Result<CompoundFile> CompoundFile::open(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail("I/O error: " + ec.message());
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::string("I/O error: ") + std::strerror(errno));
  // Tell other files apart by their first bytes before reading anything more.
  char head[8] = {};
  in.read(head, sizeof head);
  if (in.gcount() != sizeof head || !has_signature(std::string_view(head, sizeof head))) return fail("not an OLE compound file");
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxCompoundFileBytes) return fail("the file is larger than 512 MiB");
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uint64_t>(in.gcount()) != size) return fail("I/O error: the file could not be read whole");
  return from_bytes(std::move(bytes));
}

Result<CompoundFile> CompoundFile::from_bytes(std::string bytes) {
  CompoundFile cf;
  cf.bytes_ = std::move(bytes);
  if (!has_signature(cf.bytes_) || cf.bytes_.size() < 512) return fail("not an OLE compound file");
  auto st = cf.load();
  if (!st) return Error{st.error()};
  return cf;
}

// Lists the sectors of a chain in order; each table entry holds the number of the next sector. A
// start of kEndOfChain gives an empty list, not an error.
Result<std::vector<std::uint32_t>> CompoundFile::chain(std::uint32_t start) const {
  std::vector<std::uint32_t> out;
  std::uint32_t s = start;
  while (s != kEndOfChain) {
    if (s >= fat_.size()) return damaged("a sector chain leaves the file");
    // A chain without repeats can't be longer than the table, so a longer one has come back to a
    // sector it already visited.
    if (out.size() > fat_.size()) return damaged("a sector chain loops");
    out.push_back(s);
    s = fat_[s];
  }
  return out;
}

Status CompoundFile::load() {
  const std::string_view b = bytes_;
  const std::uint16_t shift = u16(b, 30);
  if (shift != 9 && shift != 12) return damaged("unknown sector size");
  // 9 gives sectors of 512 bytes and 12 gives 4096.
  sector_size_ = 1u << shift;
  if (u16(b, 32) != 6) return damaged("unknown mini sector size");
  mini_cutoff_ = u32(b, 56);
  // The header takes up the first sector's space and isn't counted; a partial last sector is. A
  // file of 1300 bytes with 512-byte sectors has 788 left, so 2 sectors.
  const std::uint64_t sectors = (b.size() > sector_size_) ? (b.size() - sector_size_) / sector_size_ +
                                    ((b.size() - sector_size_) % sector_size_ ? 1 : 0) : 0;
  auto sector = [&](std::uint32_t n) -> std::optional<std::string_view> {
    if (n >= sectors) return std::nullopt;
    // Sector 0 starts right after the header's space, hence the + 1.
    const std::size_t at = static_cast<std::size_t>(n + 1) * sector_size_;
    // The last sector of a file may be cut short; read what is there.
    return b.substr(at, std::min<std::size_t>(sector_size_, b.size() - at));
  };

  // The sectors that hold the allocation table: 109 in the header, the rest in a chain.
  std::vector<std::uint32_t> fat_sectors;
  const std::uint32_t fat_count = u32(b, 44);
  // Caps the count by the real file size before any memory is reserved for it.
  if (fat_count > sectors) return damaged("more table sectors than the file holds");
  for (std::size_t i = 0; i < 109 && fat_sectors.size() < fat_count; ++i) fat_sectors.push_back(u32(b, 76 + 4 * i));
  std::uint32_t difat = u32(b, 68);
  std::size_t guard = 0;
  while (fat_sectors.size() < fat_count && difat != kEndOfChain && difat != kFreeSector) {
    auto s = sector(difat);
    if (!s || ++guard > sectors) return damaged("broken table of sectors");
    // The last four bytes of each such sector link to the next one, so a 512-byte sector lists 127
    // table sectors.
    const std::size_t per = sector_size_ / 4 - 1;
    for (std::size_t i = 0; i < per && fat_sectors.size() < fat_count && 4 * i + 4 <= s->size(); ++i) {
      fat_sectors.push_back(u32(*s, 4 * i));
    }
    difat = s->size() >= sector_size_ ? u32(*s, sector_size_ - 4) : kEndOfChain;
  }
  fat_.clear();
  fat_.reserve(fat_sectors.size() * (sector_size_ / 4));
  // The order matters: an entry's position in fat_ is the number of the sector it describes.
  for (std::uint32_t fs : fat_sectors) {
    auto s = sector(fs);
    if (!s) return damaged("a table sector lies outside the file");
    for (std::size_t i = 0; i + 4 <= s->size(); i += 4) fat_.push_back(u32(*s, i));
  }
  // Table sectors are filled up past the file's end. Cutting the surplus lets chain refuse any
  // sector the file doesn't hold.
  if (fat_.size() > sectors) fat_.resize(static_cast<std::size_t>(sectors));

  // The directory.
  auto dir = chain(u32(b, 48));
  if (!dir) return Error{dir.error()};
  for (std::uint32_t ds : *dir) {
    auto s = sector(ds);
    if (!s) return damaged("a directory sector lies outside the file");
    for (std::size_t at = 0; at + 128 <= s->size(); at += 128) {
      Entry e;
      // The length is in bytes and is capped at the 64 the name field has, so a wrong value can't
      // read into the fields behind it.
      const std::uint16_t name_len = std::min<std::uint16_t>(u16(*s, at + 64), 64);
      for (std::size_t k = 0; k + 1 < name_len; k += 2) {
        const std::uint16_t ch = u16(*s, at + k);
        if (ch == 0) break;
        // Each 16-bit unit is written as UTF-8: 0xE9 becomes the two bytes C3 A9.
        if (ch < 0x80) {
          e.name.push_back(static_cast<char>(ch));
        } else if (ch < 0x800) {
          e.name.push_back(static_cast<char>(0xC0 | (ch >> 6)));
          e.name.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
          e.name.push_back(static_cast<char>(0xE0 | (ch >> 12)));
          e.name.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
          e.name.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
      }
      e.type = static_cast<std::uint8_t>((*s)[at + 66]);
      e.start = u32(*s, at + 116);
      // With 512-byte sectors only the low half of the size counts; the high half is ignored.
      e.size = sector_size_ == 512 ? u32(*s, at + 120)
                                   : (static_cast<std::uint64_t>(u32(*s, at + 124)) << 32 | u32(*s, at + 120));
      entries_.push_back(std::move(e));
    }
  }
  // The root must come first, because the code below takes the mini stream's start and size from
  // entries_[0].
  if (entries_.empty() || entries_[0].type != 5) return damaged("no root entry");

  // The mini stream (held by the root entry) and its table.
  auto mini_fat_chain = chain(u32(b, 60) == kFreeSector ? kEndOfChain : u32(b, 60));
  if (!mini_fat_chain) return Error{mini_fat_chain.error()};
  for (std::uint32_t ms : *mini_fat_chain) {
    auto s = sector(ms);
    if (!s) return damaged("a mini table sector lies outside the file");
    for (std::size_t i = 0; i + 4 <= s->size(); i += 4) mini_fat_.push_back(u32(*s, i));
  }
  const Entry& root = entries_[0];
  if (root.start != kEndOfChain && root.start != kFreeSector && root.size > 0) {
    auto mini = read_chain(root.start, root.size);
    if (!mini) return Error{mini.error()};
    mini_stream_ = std::move(*mini);
  }
  return {};
}

Result<std::string> CompoundFile::read_chain(std::uint32_t start, std::uint64_t size) const {
  auto sectors = chain(start);
  if (!sectors) return Error{sectors.error()};
  // Comparing with the chain's length before the reserve keeps a false size from asking for a huge
  // buffer.
  if (size > static_cast<std::uint64_t>(sectors->size()) * sector_size_) return damaged("a stream is shorter than its size");
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  for (std::uint32_t s : *sectors) {
    // A chain may hold more sectors than the size needs; the rest are left unread.
    if (out.size() >= size) break;
    const std::size_t at = static_cast<std::size_t>(s + 1) * sector_size_;
    if (at >= bytes_.size()) return damaged("a sector lies outside the file");
    // A stream of 1000 bytes takes 512 from its first sector and 488 from its second. The middle
    // term covers a last sector that the file cuts short.
    const std::size_t take = std::min<std::size_t>({sector_size_, bytes_.size() - at, static_cast<std::size_t>(size - out.size())});
    out.append(bytes_, at, take);
  }
  if (out.size() < size) return damaged("a stream is cut short");
  return out;
}

// Finds the first stream (type 2) with this name, ignoring ASCII case. The index is the one
// read_stream expects.
std::optional<std::size_t> CompoundFile::find_stream(std::string_view name) const {
  const std::string want = ascii_lower(name);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].type == 2 && ascii_lower(entries_[i].name) == want) return i;
  }
  return std::nullopt;
}

Result<std::string> CompoundFile::read_stream(std::size_t index) const {
  // An index outside the directory throws here instead of giving an error value.
  const Entry& e = entries_.at(index);
  if (e.size >= mini_cutoff_) return read_chain(e.start, e.size);
  // A small stream lives in 64-byte sectors of the mini stream.
  std::string out;
  std::uint32_t s = e.start;
  std::size_t steps = 0;
  while (out.size() < e.size) {
    // The end marker is larger than any table index, so a chain that ends before the size is
    // reached fails here too. The step count stops loops. An empty stream never enters the loop
    // and reads as empty text.
    if (s >= mini_fat_.size() || ++steps > mini_fat_.size()) return damaged("a mini sector chain is broken");
    const std::size_t at = static_cast<std::size_t>(s) * 64;
    if (at >= mini_stream_.size()) return damaged("a mini sector lies outside the mini stream");
    out.append(mini_stream_, at, std::min<std::size_t>({64, mini_stream_.size() - at, static_cast<std::size_t>(e.size - out.size())}));
    s = mini_fat_[s];
  }
  return out;
}

}  // namespace tw::spreadsheet
