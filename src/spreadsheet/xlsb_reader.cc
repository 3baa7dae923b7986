// The binary Open XML workbook (.xlsb): a zip package whose parts are binary records.

#include <functional>
#include <unordered_map>

#include "spreadsheet/binary.h"
#include "spreadsheet/number_format.h"
#include "spreadsheet/ooxml.h"
#include "spreadsheet/listed_workbook.h"
#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {
namespace {

// Record numbers.
enum : std::uint32_t {
  // The cell records run from 1 to 11 without a gap, and read_sheet's range test relies on that.
  kRowHdr = 0, kCellBlank = 1, kCellRk = 2, kCellError = 3, kCellBool = 4, kCellReal = 5,
  kCellSt = 6, kCellIsst = 7, kFmlaString = 8, kFmlaNum = 9, kFmlaBool = 10, kFmlaError = 11,
  kSstItem = 19, kFmt = 44, kXf = 47, kWbProp = 153, kBundleSh = 156,
  kBeginCellXfs = 617, kEndCellXfs = 618,
};

// The size field can claim up to 268,435,455 bytes. This limit keeps a damaged size from making
// the splitter buffer that much while it waits for the end of the record.
constexpr std::size_t kMaxRecordBytes = 16u << 20;

// Splits a part's bytes, as they come, into records: (type, payload).
class RecordSplitter {
 public:
  using Sink = std::function<bool(std::uint32_t, std::string_view)>;
  explicit RecordSplitter(Sink sink) : sink_(std::move(sink)) {}
  std::string error;

  // Takes the part in blocks cut anywhere. True means that more input is welcome, with an
  // unfinished record kept in buf_; false means that the sink stopped or, with error set, that a
  // record is damaged.
  bool feed(std::string_view block) {
    buf_.erase(0, pos_);
    pos_ = 0;
    buf_.append(block);
    for (;;) {
      std::size_t at = pos_;
      auto byte = [&](std::uint32_t& out) {
        if (at >= buf_.size()) return false;
        out = static_cast<unsigned char>(buf_[at++]);
        return true;
      };
      std::uint32_t b0, b1, type;
      if (!byte(b0)) return true;
      // The type takes one or two bytes of 7 bits, low bits first, the top bit telling that
      // another follows. E9 04 gives 0x69 + (4 << 7) = 617, kBeginCellXfs.
      type = b0 & 0x7F;
      if (b0 & 0x80) {
        if (!byte(b1)) return true;
        type |= (b1 & 0x7F) << 7;
      }
      std::uint32_t size = 0;
      bool complete = false;
      // The size is packed the same way in up to four bytes: AC 02 gives 44 + (2 << 7) = 300. A
      // fourth byte that still asks for another is damage.
      for (int i = 0; i < 4; ++i) {
        std::uint32_t b;
        if (!byte(b)) return true;
        size |= (b & 0x7F) << (7 * i);
        if (!(b & 0x80)) { complete = true; break; }
      }
      if (!complete || size > kMaxRecordBytes) {
        error = "a record is damaged";
        return false;
      }
      // pos_ hasn't moved yet, so the header is read again together with the next block.
      if (buf_.size() - at < size) return true;
      pos_ = at + size;
      if (!sink_(type, std::string_view(buf_).substr(at, size))) return false;
    }
  }
  // Whether the part ended inside a record.
  bool leftover() const { return pos_ < buf_.size(); }

 private:
  Sink sink_;
  std::string buf_;
  std::size_t pos_ = 0;
};

bool wide_string(Cursor& c, std::string& out) {
  const std::uint32_t n = c.u32();
  // Comparing with half of what is left, rather than doubling n, rules out an overflow and refuses
  // a false length before anything is read.
  if (!c.ok() || n > c.left() / 2) return false;
  out.clear();
  append_utf16le(out, c.bytes(std::size_t{n} * 2));
  return c.ok();
}

// load() reads just the sheet list and the names of the other parts. Shared strings and styles
// wait until a worksheet is first read, and each sheet's part is read anew on every request.
class XlsbWorkbook : public ListedWorkbook {
 public:
  XlsbWorkbook(std::string prefix, std::unique_ptr<Package> pkg) : ListedWorkbook(std::move(prefix)), pkg_(std::move(pkg)) {}

  Status load() {
    const auto part = find_workbook_part(*pkg_, "xl/workbook.bin");
    if (!part || !ends_with_ascii_nocase(*part, ".bin")) return fail("the package has no binary workbook part (xl/workbook.bin)");
    auto rels = read_relationships(*pkg_, rels_part_of(*part));
    if (!rels) return Error{rels.error()};
    std::vector<std::pair<SheetInfo, std::string>> found;
    auto st = records(*part, [&](std::uint32_t type, std::string_view payload) {
      Cursor c(payload);
      if (type == kWbProp) {
        if (c.u32() & 1) system_ = DateSystem::k1904;
      } else if (type == kBundleSh) {
        const std::uint32_t state = c.u32();
        c.u32();  // tab id
        std::string rel_id, name;
        const std::uint32_t n = c.u32();
        // This length stands for no string at all, so the relationship id stays empty and no
        // characters follow.
        if (n != 0xFFFFFFFFu) {
          if (!c.ok() || n > c.left() / 2) return true;
          append_utf16le(rel_id, c.bytes(std::size_t{n} * 2));
        }
        if (!wide_string(c, name)) return true;
        SheetInfo info;
        info.name = std::move(name);
        info.visibility = state == 1 ? SheetVisibility::kHidden : state == 2 ? SheetVisibility::kVeryHidden : SheetVisibility::kVisible;
        std::string target;
        // A sheet whose relationship isn't found is still listed, as a worksheet with an empty
        // part name; reading it then fails in read_sheet.
        if (const auto it = rels->find(rel_id); it != rels->end()) {
          info.kind = sheet_kind_of(it->second.type);
          target = it->second.target;
        }
        sheets_.push_back(std::move(info));
        sheet_parts_.push_back(std::move(target));
      }
      return true;
    });
    if (!st) return st;
    auto parts = workbook_parts(*rels, *part, ".bin");
    shared_part_ = std::move(parts.shared_strings);
    styles_part_ = std::move(parts.styles);
    return {};
  }

 private:
  Status records(const std::string& stored, const RecordSplitter::Sink& sink) {
    RecordSplitter splitter(sink);
    // Tells a stop asked for by the sink from a part that ended early. The sink's reason isn't
    // known here: a sink that stops over an error keeps it in a variable that its caller checks,
    // as with over and cells.
    bool stopped = false;
    auto st = pkg_->read(stored, [&](std::string_view block) {
      if (!splitter.feed(block)) { stopped = true; return false; }
      return true;
    });
    if (!st) return st;
    if (!splitter.error.empty()) return fail(splitter.error + " in " + part_label(stored));
    if (!stopped && splitter.leftover()) return fail("the part " + part_label(stored) + " ends inside a record");
    return {};
  }

  Status load_shared_parts() {
    // A table that is set marks the work as done. It is set last, so a failed attempt is made
    // again on the next call.
    if (shared_) return {};
    auto strings = std::make_shared<std::vector<std::string>>();
    if (const auto stored = pkg_->find(shared_part_)) {
      SharedTextBudget budget;
      Status over;
      auto st = records(*stored, [&](std::uint32_t type, std::string_view payload) {
        if (type != kSstItem) return true;
        Cursor c(payload);
        c.u8();  // rich text and phonetic flags; the runs after the text don't matter
        std::string s;
        // The result isn't checked: an item that can't be read still takes a place in the table,
        // because cells refer to strings by position.
        wide_string(c, s);
        over = budget.add(s.size());
        if (!over) return false;
        strings->push_back(std::move(s));
        return true;
      });
      if (!st) return st;
      if (!over) return over;
    }
    if (const auto stored = pkg_->find(styles_part_)) {
      std::unordered_map<std::uint32_t, std::string> codes;
      std::vector<std::uint32_t> xf_formats;
      // XF records also describe the named cell styles. Only those between the cell format markers
      // count towards the index that cells use.
      bool in_cell_xfs = false;
      auto st = records(*stored, [&](std::uint32_t type, std::string_view payload) {
        Cursor c(payload);
        if (type == kFmt) {
          const std::uint16_t id = c.u16();
          std::string code;
          if (wide_string(c, code)) codes[id] = std::move(code);
        } else if (type == kBeginCellXfs) {
          in_cell_xfs = true;
        } else if (type == kEndCellXfs) {
          in_cell_xfs = false;
        } else if (type == kXf && in_cell_xfs) {
          c.u16();  // parent
          xf_formats.push_back(c.u16());
        }
        return true;
      });
      if (!st) return st;
      sorts_ = cell_format_sorts(codes, xf_formats);
    }
    shared_ = std::move(strings);
    return {};
  }

  Result<Range> read_sheet(std::string_view name) override {
    const auto index = find_sheet(name);
    if (!index) return fail(sheet_not_found_text(name));
    // Returns before the shared parts are loaded, so a chart sheet opens as an empty range
    // whatever state they are in.
    if (sheets_[*index].kind != SheetKind::kWorksheet) return Range::Builder(std::string(name), system_).finish();
    auto st = load_shared_parts();
    if (!st) return Error{st.error()};
    const auto stored = pkg_->find(sheet_parts_[*index]);
    if (sheet_parts_[*index].empty() || !stored) return fail("the package has no part for sheet '" + std::string(name) + "'");
    Range::Builder builder(std::string(name), system_, shared_);
    // Cell records carry only their column; the row comes from the last row header before them.
    std::uint32_t row = 0;
    Status cells;
    st = records(*stored, [&](std::uint32_t type, std::string_view payload) {
      Cursor c(payload);
      if (type == kRowHdr) {
        row = c.u32();
        return true;
      }
      if (type < kCellRk || type > kFmlaError) return true;
      const std::uint32_t col = c.u32();
      // The style index is the low 24 bits; the upper 8 belong to other fields.
      const std::uint32_t style = c.u32() & 0xFFFFFF;
      // The last cell of the grid is XFD1048576, so row 1048575 and column 16383 counted from
      // zero. Cells beyond it are skipped.
      if (!c.ok() || row > 1048575 || col > 16383) return true;
      const DateSort sort = sort_of_cell_format(sorts_, style);
      Status added;
      switch (type) {
        case kCellRk: {
          const std::uint32_t rk = c.u32();
          if (c.ok()) added = add_rk_cell(builder, row, col, rk, sort);
          break;
        }
        case kCellReal:
        case kFmlaNum: {
          const double v = c.f64();
          if (c.ok()) added = builder.add_number(row, col, v, sort);
          break;
        }
        case kCellError:
        case kFmlaError: {
          const std::uint8_t code = c.u8();
          if (c.ok()) added = builder.add_error(row, col, cell_error_from_code(code).value_or(CellError::kValue));
          break;
        }
        case kCellBool:
        case kFmlaBool: {
          const std::uint8_t v = c.u8();
          if (c.ok()) added = builder.add_boolean(row, col, v != 0);
          break;
        }
        case kCellSt:
        case kFmlaString: {
          std::string s;
          if (wide_string(c, s)) added = builder.add_text(row, col, std::move(s));
          break;
        }
        case kCellIsst: {
          const std::uint32_t i = c.u32();
          if (c.ok()) added = builder.add_shared_text(row, col, i);
          break;
        }
        default: break;
      }
      if (!added) {
        // Carries the builder's error out of the sink, which can itself only say stop.
        cells = added;
        return false;
      }
      return true;
    });
    if (!st) return Error{st.error()};
    if (!cells) return Error{cells.error()};
    return builder.finish();
  }

  std::unique_ptr<Package> pkg_;
  // Runs parallel to sheets_, with an empty name where the relationship is missing.
  std::vector<std::string> sheet_parts_;
  std::string shared_part_, styles_part_;
  DateSystem system_ = DateSystem::k1900;
  std::shared_ptr<const std::vector<std::string>> shared_;
  std::vector<DateSort> sorts_;
};

}  // namespace

Result<std::unique_ptr<Workbook>> open_xlsb_workbook(const std::filesystem::path& path, std::string prefix) {
  auto pkg = open_ooxml_package(path);
  if (!pkg) return fail(prefix + pkg.error());
  // The workbook takes over the package, since it goes on reading parts from it after opening.
  return load_workbook(std::make_unique<XlsbWorkbook>(prefix, std::move(*pkg)), prefix);
}

}  // namespace tw::spreadsheet
