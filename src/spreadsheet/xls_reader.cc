// The legacy binary workbook (.xls, .xla): BIFF8 (Excel 97 and later) and BIFF5 (Excel 95)
// record streams inside an OLE compound file. Read by our own code rather than FreeXL,
// which hides the number formats (so durations can't be told from times), the sheets'
// visibility and their kinds.

#include <iconv.h>

#include <cerrno>

#include <unordered_map>

#include "spreadsheet/binary.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/number_format.h"
#include "spreadsheet/listed_workbook.h"
#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {
namespace {

// The record types acted on here. The stream holds many others, which the walks step over by their
// length.
enum : std::uint16_t {
  kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFilePass = 0x002F, kContinue = 0x003C,
  kCodePage = 0x0042, kBoundSheet = 0x0085, kMulRk = 0x00BD, kRString = 0x00D6, kXf = 0x00E0,
  kSst = 0x00FC, kLabelSst = 0x00FD, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205,
  kString = 0x0207, kRk = 0x027E, kFormat = 0x041E, kBof = 0x0809,
};

struct Record {
  std::uint16_t type = 0;
  std::string_view data;
  std::size_t offset = 0;  // of the record's header in the stream
};

// Walks the records of a stream from an offset.
class RecordWalker {
 public:
  RecordWalker(std::string_view stream, std::size_t offset) : s_(stream), at_(offset) {}
  // A record is a 16-bit type, a 16-bit length and that many bytes of data. A header or data
  // running past the end of the stream gives false and leaves at_ where it was, so a cut-off
  // stream ends a walk just as a complete one does. The data is a view into the stream, not a
  // copy.
  bool next(Record& r) {
    if (at_ + 4 > s_.size()) return false;
    Cursor c(s_.substr(at_, 4));
    r.type = c.u16();
    const std::uint16_t len = c.u16();
    if (at_ + 4 + len > s_.size()) return false;
    r.offset = at_;
    r.data = s_.substr(at_ + 4, len);
    at_ += 4 + len;
    return true;
  }
  // The CONTINUE records that follow, without consuming anything else.
  std::vector<std::string_view> continues() {
    std::vector<std::string_view> out;
    Record r;
    // The saved offset moves only past CONTINUE records. The first record of another type is read
    // to find the end of the run, then given back for the caller's next().
    std::size_t save = at_;
    while (next(r) && r.type == kContinue) {
      out.push_back(r.data);
      save = at_;
    }
    at_ = save;
    return out;
  }

 private:
  std::string_view s_;
  std::size_t at_;
};

// Text in the workbook's code page (BIFF5), through iconv.
class CodePage {
 public:
  // Stores an iconv encoding name: 1251 becomes CP1251, while the numbers with names of their own
  // are mapped first. Whether iconv knows the name shows only in decode.
  void set(std::uint16_t cp) {
    if (cp == 1200) { name_ = "UTF-16LE"; return; }
    if (cp == 367) { name_ = "ASCII"; return; }
    if (cp == 10000 || cp == 32768) { name_ = "MACINTOSH"; return; }
    if (cp == 32769) { name_ = "CP1252"; return; }
    name_ = "CP" + std::to_string(cp);
  }
  std::string decode(std::string_view bytes) const {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", name_.c_str());
    // An unknown code page is read as CP1252; if iconv lacks that too, each byte is taken as the
    // Latin-1 character of the same number.
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      for (unsigned char b : bytes) latin1(out, b);
      return out;
    }
    std::string in(bytes);
    char* ip = in.data();
    std::size_t il = in.size();
    std::string buf(in.size() * 4 + 8, '\0');
    while (il > 0) {
      char* op = buf.data();
      std::size_t ol = buf.size();
      // iconv moves ip and il past what it converted even when it stops early, so the output so
      // far is kept and the loop goes on from there.
      const std::size_t res = iconv(cd, &ip, &il, &op, &ol);
      out.append(buf.data(), static_cast<std::size_t>(op - buf.data()));
      if (res == static_cast<std::size_t>(-1) && il > 0) {
        // Only the output buffer was full; the next turn starts with it empty.
        if (errno == E2BIG) continue;
        out += "\xEF\xBF\xBD";  // a byte the code page doesn't map
        // Stepping over one byte makes sure the loop ends. A multi-byte character cut off at the
        // end of the text comes here too.
        ++ip;
        --il;
      }
    }
    iconv_close(cd);
    return out;
  }
  // Appends U+0000 to U+00FF as UTF-8. 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  static void latin1(std::string& out, unsigned char b) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }

 private:
  // Used for BIFF5 text when no code page record came before it.
  std::string name_ = "CP1252";
};

// Reads across a record and its CONTINUE records; characters that cross into a CONTINUE
// start again with a byte that says whether they are one or two bytes wide.
class Segments {
 public:
  explicit Segments(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}
  bool ok() const { return ok_; }
  // Reads a little-endian number of up to 8 bytes, which may lie across two parts. Past the end
  // the missing bytes count as 0 and ok() turns false, so check ok() before using the value.
  std::uint64_t uint(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return v;
  }
  // Crosses from part to part without expecting a width byte, since only characters get one when
  // they are continued.
  void skip(std::uint64_t n) {
    while (n > 0 && ok_) {
      if (!settle()) return;
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, parts_[i_].size() - at_));
      at_ += take;
      n -= take;
    }
  }
  // An XLUnicodeRichExtendedString (the strings of the shared table).
  std::string rich_string() {
    // Counts UTF-16 units, not bytes. The counts of formatting runs and of extension bytes stand
    // before the characters, while their data comes after them.
    const auto cch = static_cast<std::uint32_t>(uint(2));
    std::uint8_t flags = byte();
    std::uint32_t runs = (flags & 0x08) ? static_cast<std::uint32_t>(uint(2)) : 0;
    std::uint32_t ext = (flags & 0x04) ? static_cast<std::uint32_t>(uint(4)) : 0;
    std::string out;
    bool wide = flags & 0x01;
    for (std::uint32_t k = 0; k < cch && ok_; ++k) {
      // The end of a part must be noticed here, before byte() is called: byte() would move to the
      // next part by itself and hand back the width byte as text.
      if (at_ >= parts_[i_].size()) {
        // The characters go on in the next record, behind a fresh width byte.
        if (i_ + 1 >= parts_.size()) { ok_ = false; break; }
        ++i_;
        at_ = 0;
        // The width can change in the middle of a string, so both widths are gathered as UTF-16
        // units in pending_.
        wide = byte() & 0x01;
      }
      if (wide) {
        const auto lo = byte(), hi = byte();
        char unit[2] = {static_cast<char>(lo), static_cast<char>(hi)};
        pending_.append(unit, 2);
      } else {
        const char unit[2] = {static_cast<char>(byte()), 0};
        pending_.append(unit, 2);
      }
    }
    // Converting the whole string at once keeps a surrogate pair together when its halves lie in
    // different records.
    append_utf16le(out, pending_);
    pending_.clear();
    // A formatting run takes 4 bytes. Runs and extension data aren't used, but they must be passed
    // over for the next string to start at the right byte.
    skip(std::uint64_t{runs} * 4);
    skip(ext);
    return out;
  }

 private:
  // Moves to the next part that has unread bytes, passing over empty ones. When none is left, ok_
  // turns false and stays so.
  bool settle() {
    while (i_ < parts_.size() && at_ >= parts_[i_].size()) {
      ++i_;
      at_ = 0;
    }
    if (i_ >= parts_.size()) { ok_ = false; return false; }
    return true;
  }
  std::uint8_t byte() {
    if (!ok_ || !settle()) return 0;
    return static_cast<std::uint8_t>(parts_[i_][at_++]);
  }
  std::vector<std::string_view> parts_;
  std::size_t i_ = 0, at_ = 0;
  bool ok_ = true;
  std::string pending_;
};

// Keeps the whole stream in memory. load() walks the workbook's globals once for the sheet list,
// cell formats and shared strings; read_sheet() then walks one sheet's records afresh on each
// call, using what load() stored.
class XlsWorkbook : public ListedWorkbook {
 public:
  XlsWorkbook(std::string prefix, std::string stream) : ListedWorkbook(std::move(prefix)), stream_(std::move(stream)) {}

  Status load() {
    RecordWalker walker(stream_, 0);
    Record r;
    if (!walker.next(r) || r.type != kBof || r.data.size() < 4) {
      return fail("only workbooks of Excel 95 and later can be read");
    }
    {
      Cursor c(r.data);
      const std::uint16_t version = c.u16();
      // The version settles how every later string is laid out: BIFF8 strings carry a width flag,
      // BIFF5 strings are bytes in the code page.
      if (version == 0x0600) biff8_ = true;
      else if (version == 0x0500) biff8_ = false;
      else return fail("only workbooks of Excel 95 and later can be read");
    }
    std::unordered_map<std::uint32_t, std::string> codes;
    std::vector<std::uint16_t> xf_formats;
    while (walker.next(r)) {
      Cursor c(r.data);
      switch (r.type) {
        case kEof: goto globals_done;
        // The records after this one are encrypted, so the whole workbook is refused.
        case kFilePass: return fail(std::string(kPasswordProtected));
        case kCodePage: codepage_.set(c.u16()); break;
        case kDateMode: if (c.u16() == 1) system_ = DateSystem::k1904; break;
        case kBoundSheet: {
          // The offset of the sheet's BOF record from the start of the stream, where read_sheet
          // starts its walk.
          const std::uint32_t pos = c.u32();
          const std::uint8_t state = c.u8() & 0x03;
          const std::uint8_t kind = c.u8();
          const std::uint8_t cch = c.u8();
          // The flags byte is read as an argument, so it is consumed before biff8_chars takes the
          // characters that follow it.
          std::string name = biff8_ ? biff8_chars(c, cch, c.u8()) : codepage_.decode(c.bytes(cch));
          // A record cut short adds neither a sheet nor an offset, which keeps the two lists in
          // step.
          if (!c.ok()) break;
          SheetInfo info;
          info.name = std::move(name);
          info.visibility = state == 1 ? SheetVisibility::kHidden : state == 2 ? SheetVisibility::kVeryHidden : SheetVisibility::kVisible;
          // Kinds other than 1, 2 and 6 count as worksheets.
          info.kind = kind == 2 ? SheetKind::kChartSheet : kind == 1 ? SheetKind::kMacroSheet
                      : kind == 6 ? SheetKind::kVbaModule : SheetKind::kWorksheet;
          sheets_.push_back(std::move(info));
          offsets_.push_back(pos);
          break;
        }
        case kFormat: {
          const std::uint16_t id = c.u16();
          std::string code;
          // BIFF8 has a 16-bit length and a flags byte, BIFF5 just an 8-bit length.
          if (biff8_) {
            const std::uint16_t cch = c.u16();
            code = biff8_chars(c, cch, c.u8());
          } else {
            code = codepage_.decode(c.bytes(c.u8()));
          }
          if (c.ok()) codes[id] = std::move(code);
          break;
        }
        case kXf: {
          c.u16();  // font
          // Cells name their format by its position among these records, so each record adds an
          // entry, even a short one; leaving one out would shift all that follow.
          xf_formats.push_back(c.u16());
          break;
        }
        case kSst: {
          std::vector<std::string_view> parts{r.data};
          // A long table goes on in CONTINUE records, and a string may be split at any of their
          // borders, so all parts are collected before reading.
          for (auto p : walker.continues()) parts.push_back(p);
          if (auto st = read_sst(std::move(parts)); !st) return st;
          break;
        }
        default: break;
      }
    }
  globals_done:
    // Done once the walk is over, when both the custom format codes and the cell formats that
    // refer to them are known. Running out of records without an EOF ends up here too.
    sorts_ = cell_format_sorts(codes, xf_formats);
    return {};
  }

 private:
  // Characters of a BIFF8 string whose header was read: one byte each (the low bytes of
  // UTF-16) or two.
  static std::string biff8_chars(Cursor& c, std::size_t cch, std::uint8_t flags) {
    std::string out;
    if (flags & 0x01) {
      append_utf16le(out, c.bytes(cch * 2));
    } else {
      for (unsigned char b : c.bytes(cch)) CodePage::latin1(out, b);
    }
    return out;
  }

  Status read_sst(std::vector<std::string_view> parts) {
    Segments seg(std::move(parts));
    seg.uint(4);  // total
    const auto unique = static_cast<std::uint32_t>(seg.uint(4));
    auto strings = std::make_shared<std::vector<std::string>>();
    // The count comes from the file and could claim four billion strings, so the room made ahead
    // stops at 1,048,576; the vector still grows beyond that if the strings are really there.
    strings->reserve(std::min<std::uint32_t>(unique, 1u << 20));
    SharedTextBudget budget;
    for (std::uint32_t i = 0; i < unique && seg.ok(); ++i) {
      std::string s = seg.rich_string();
      // A string that runs past the data is dropped and the complete ones before it are kept.
      // Passing the budget, in contrast, fails the load.
      if (!seg.ok()) break;
      if (auto st = budget.add(s.size()); !st) return st;
      strings->push_back(std::move(s));
    }
    shared_ = std::move(strings);
    return {};
  }

  // Text of a LABEL, RSTRING or STRING record from its length on. Any formatting runs behind the
  // text stay unread.
  std::string label_text(Cursor& c) {
    if (biff8_) {
      const std::uint16_t cch = c.u16();
      return biff8_chars(c, cch, c.u8());
    }
    const std::uint16_t cch = c.u16();
    return codepage_.decode(c.bytes(cch));
  }

  Result<Range> read_sheet(std::string_view name) override {
    const auto index = find_sheet(name);
    if (!index) return fail(sheet_not_found_text(name));
    Range::Builder builder(std::string(name), system_, shared_);
    if (sheets_[*index].kind != SheetKind::kWorksheet) return builder.finish();
    // An offset beyond the stream makes next() fail, which is reported as a damaged sheet.
    RecordWalker walker(stream_, offsets_[*index]);
    Record r;
    if (!walker.next(r) || r.type != kBof) return fail("the sheet '" + std::string(name) + "' is damaged");
    // The sheet's own BOF counts as 1. Each nested BOF adds one and each EOF takes one away, so
    // the EOF of an embedded chart doesn't end the sheet.
    int depth = 1;
    Status st;
    // A formula whose text result follows in a STRING record.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> pending_string;
    auto sort_of = [this](std::uint16_t xf) { return sort_of_cell_format(sorts_, xf); };
    auto add_rk = [&](std::uint16_t row, std::uint16_t col, std::uint16_t xf, std::uint32_t rk) {
      return add_rk_cell(builder, row, col, rk, sort_of(xf));
    };
    while (st && depth > 0 && walker.next(r)) {
      Cursor c(r.data);
      if (r.type == kBof) { ++depth; continue; }
      if (r.type == kEof) { --depth; continue; }
      if (depth != 1) continue;  // an embedded chart's records
      switch (r.type) {
        case kNumber: {
          const std::uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          const double v = c.f64();
          if (c.ok()) st = builder.add_number(row, col, v, sort_of(xf));
          break;
        }
        case kRk: {
          const std::uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          const std::uint32_t rk = c.u32();
          if (c.ok()) st = add_rk(row, col, xf, rk);
          break;
        }
        case kMulRk: {
          const std::uint16_t row = c.u16(), first = c.u16();
          // Row, first column and last column take 6 bytes, and each cell 6 more (format and RK
          // value): 18 bytes hold (18 - 6) / 6 = 2 cells. Without this check the unsigned
          // subtraction would wrap on a shorter record.
          if (r.data.size() < 6) break;
          const std::size_t n = (r.data.size() - 6) / 6;
          for (std::size_t k = 0; k < n && st; ++k) {
            const std::uint16_t xf = c.u16();
            const std::uint32_t rk = c.u32();
            // A column past 0xFFFF would wrap in the cast and land at the start of the row.
            if (!c.ok() || first + k > 0xFFFF) break;
            st = add_rk(row, static_cast<std::uint16_t>(first + k), xf, rk);
          }
          break;
        }
        case kLabelSst: {
          const std::uint16_t row = c.u16(), col = c.u16();
          c.u16();
          const std::uint32_t isst = c.u32();
          if (c.ok()) st = builder.add_shared_text(row, col, isst);
          break;
        }
        case kLabel:
        case kRString: {
          const std::uint16_t row = c.u16(), col = c.u16();
          c.u16();
          std::string text = label_text(c);
          if (c.ok()) st = builder.add_text(row, col, std::move(text));
          break;
        }
        case kBoolErr: {
          const std::uint16_t row = c.u16(), col = c.u16();
          c.u16();
          const std::uint8_t value = c.u8(), is_error = c.u8();
          if (!c.ok()) break;
          // An error code that isn't known still gives an error cell, as kValue.
          st = is_error ? builder.add_error(row, col, cell_error_from_code(value).value_or(CellError::kValue))
                        : builder.add_boolean(row, col, value != 0);
          break;
        }
        case kFormula: {
          const std::uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          // The result stored with the formula; the formula itself isn't evaluated.
          const std::string_view result = c.bytes(8);
          if (!c.ok()) break;
          // Forgets an earlier formula still waiting for its text, so a later STRING record can't
          // fill the wrong cell.
          pending_string.reset();
          // Two 0xFF bytes at the top mark a result that isn't a number: byte 0 then tells its
          // type and byte 2 its value. 01 00 01 00 00 00 FF FF is the boolean true. Types other
          // than 0, 1 and 2 add no cell.
          if (static_cast<unsigned char>(result[6]) == 0xFF && static_cast<unsigned char>(result[7]) == 0xFF) {
            const auto kind = static_cast<unsigned char>(result[0]);
            const auto value = static_cast<unsigned char>(result[2]);
            if (kind == 0) pending_string = {{row, col}};
            else if (kind == 1) st = builder.add_boolean(row, col, value != 0);
            else if (kind == 2) st = builder.add_error(row, col, cell_error_from_code(value).value_or(CellError::kValue));
          } else {
            Cursor v(result);
            st = builder.add_number(row, col, v.f64(), sort_of(xf));
          }
          break;
        }
        case kString: {
          // Text with no formula waiting for it is ignored. Other records may stand between the
          // two, as they leave pending_string alone.
          if (!pending_string) break;
          std::string text = label_text(c);
          if (c.ok()) st = builder.add_text(pending_string->first, pending_string->second, std::move(text));
          pending_string.reset();
          break;
        }
        default: break;
      }
    }
    if (!st) return Error{st.error()};
    return builder.finish();
  }

  std::string stream_;
  bool biff8_ = true;
  CodePage codepage_;
  DateSystem system_ = DateSystem::k1900;
  // Runs parallel to sheets_: the same index gives a sheet's start.
  std::vector<std::uint32_t> offsets_;
  std::vector<DateSort> sorts_;
  // Starts as an empty table, so a workbook without shared strings still hands the builder a table
  // and not null.
  std::shared_ptr<const std::vector<std::string>> shared_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace

Result<std::unique_ptr<Workbook>> open_xls_workbook(const std::filesystem::path& path, std::string prefix) {
  auto cf = CompoundFile::open(path);
  if (!cf) return fail(prefix + cf.error());
  // A password-protected Open XML workbook is also a compound file, with the encrypted package in
  // this stream.
  if (cf->find_stream("EncryptedPackage")) return fail(prefix + std::string(kPasswordProtected));
  // BIFF8 names its stream "Workbook" and BIFF5 "Book". A file with both is read from the first.
  auto entry = cf->find_stream("Workbook");
  if (!entry) entry = cf->find_stream("Book");
  if (!entry) return fail(prefix + "the file holds no workbook stream");
  auto stream = cf->read_stream(*entry);
  if (!stream) return fail(prefix + stream.error());
  return load_workbook(std::make_unique<XlsWorkbook>(prefix, std::move(*stream)), prefix);
}

}  // namespace tw::spreadsheet
