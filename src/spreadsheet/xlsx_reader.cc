// The Open XML workbook (.xlsx, .xlsm, .xlam): a zip package of XML parts.

#include <charconv>
#include <map>
#include <unordered_map>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/number_format.h"
#include "spreadsheet/ooxml.h"
#include "spreadsheet/listed_workbook.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xml_events.h"

namespace tw::spreadsheet {
namespace {

// The whole text has to be digits: "", "-1", "12a" and anything past 4294967295 return false. A
// false result does not mean out is untouched, since "12a" still stores 12 there.
bool parse_u32(std::string_view s, std::uint32_t& out) {
  const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// The match is case-sensitive, and an absent attribute, passed in as "", counts as false.
bool truthy(std::string_view v) { return v == "1" || v == "true" || v == "on"; }

struct WorkbookEntry {
  std::string name;
  std::string state;
  std::string rel_id;
};

// Entries keep document order, which becomes the order of the workbook's sheet list.
class WorkbookPartHandler : public XmlHandler {
 public:
  std::vector<WorkbookEntry> entries;
  bool date1904 = false;

  void start(const XmlTag& tag) override {
    const auto local = tag.local();
    if (local == "sheet") {
      WorkbookEntry e;
      e.name = std::string(tag.attr("name").value_or(""));
      e.state = std::string(tag.attr("state").value_or("visible"));
      // Asking for a colon keeps an unprefixed id attribute from being taken for the relationship.
      for (const auto& [name, value] : tag.attrs()) {
        // The relationship id: "r:id", whatever the prefix is called.
        if (name.find(':') != std::string_view::npos && local_name(name) == "id") {
          e.rel_id = std::string(value);
          break;
        }
      }
      entries.push_back(std::move(e));
    } else if (local == "workbookPr") {
      date1904 = truthy(tag.attr("date1904").value_or(""));
    }
  }
};

// A cell names its text by position, so each si element must yield exactly one string, even when
// it is empty or holds no t at all. A rich text's runs are joined because current_ is cleared only
// when the next si starts.
class SharedStringsHandler : public XmlHandler {
 public:
  std::vector<std::string> strings;
  Status status;
  // Set after construction, because the parser itself needs the handler first. While it is null a
  // failure is still kept in status, but the parse runs on.
  XmlParser* parser = nullptr;

  void start(const XmlTag& tag) override {
    const auto local = tag.local();
    if (local == "si") {
      in_si_ = true;
      current_.clear();
    } else if (local == "rPh") {
      // A depth count, not a flag: t elements inside rPh hold the phonetic reading and must not
      // reach the text.
      ++in_phonetic_;
    } else if (local == "t" && in_si_ && in_phonetic_ == 0) {
      in_t_ = true;
    }
  }
  void end(std::string_view name) override {
    const auto local = local_name(name);
    if (local == "si") {
      if (status) {
        std::string text = decode_ooxml_escapes(current_);
        // The charge is for the decoded text, the form that is kept. Once a string is refused none
        // may follow, or later indexes would point at the wrong text.
        if (take(budget_.add(text.size()))) strings.push_back(std::move(text));
      }
      in_si_ = false;
    } else if (local == "rPh") {
      if (in_phonetic_ > 0) --in_phonetic_;
    } else if (local == "t") {
      in_t_ = false;
    }
  }
  void text(std::string_view data, TextKind) override {
    if (!in_t_ || !status) return;
    // Tested before appending, so one endless string is refused while it gathers and not after it
    // has filled memory. The check charges nothing; the add at the end of si does.
    if (take(budget_.check(current_.size() + data.size()))) current_.append(data);
  }

 private:
  // Keeps the first failure and ends the parse there.
  bool take(Status st) {
    if (st) return true;
    status = std::move(st);
    if (parser) parser->stop();
    return false;
  }

  SharedTextBudget budget_;
  bool in_si_ = false, in_t_ = false;
  int in_phonetic_ = 0;
  std::string current_;
};

// Gathers the two tables that turn a cell's style number into a format: xf_formats maps the
// style's position to a format id, and codes maps an id to its format code where the part declares
// one.
class StylesHandler : public XmlHandler {
 public:
  std::unordered_map<std::uint32_t, std::string> codes;
  std::vector<std::uint32_t> xf_formats;

  void start(const XmlTag& tag) override {
    const auto local = tag.local();
    if (local == "numFmt") {
      std::uint32_t id = 0;
      // A repeated id replaces the earlier code.
      if (parse_u32(tag.attr("numFmtId").value_or(""), id)) codes[id] = std::string(tag.attr("formatCode").value_or(""));
    } else if (local == "cellXfs") {
      // Styles parts also list xf elements outside cellXfs. Counting those would shift each
      // position and give cells the wrong format.
      in_cell_xfs_ = true;
    } else if (local == "xf" && in_cell_xfs_) {
      std::uint32_t id = 0;
      parse_u32(tag.attr("numFmtId").value_or("0"), id);
      // Pushed even when the id is absent, as 0, so the positions after it stay right.
      xf_formats.push_back(id);
    }
  }
  void end(std::string_view name) override {
    if (local_name(name) == "cellXfs") in_cell_xfs_ = false;
  }

 private:
  bool in_cell_xfs_ = false;
};

constexpr std::uint64_t kReserveCellsAtMost = 1u << 20;

enum class CellType { kNumber, kShared, kString, kInline, kBoolean, kError, kDate };

// Turns sheet events into builder calls, one cell at a time: start_cell resets the state and fixes
// the position, text gathers the content, end_cell picks the builder call by type. Formula text is
// dropped, since only v and t elements open a gathering flag.
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(Range::Builder& builder, const std::vector<DateSort>& sorts) : builder_(builder), sorts_(sorts) {}
  Status status;
  std::vector<MergedRegion> merged;
  XmlParser* parser = nullptr;

  void start(const XmlTag& tag) override {
    const auto local = tag.local();
    if (local == "c") {
      start_cell(tag);
    } else if (local == "v") {
      // has_v_ outlives the element and tells a cell with an empty v from one with none.
      if (in_cell_) { in_v_ = true; value_.clear(); has_v_ = true; }
    } else if (local == "t") {
      if (in_is_ && in_phonetic_ == 0) in_t_ = true;
    } else if (local == "is") {
      if (in_cell_) { in_is_ = true; has_is_ = true; }
    } else if (local == "rPh") {
      ++in_phonetic_;
    } else if (local == "row") {
      std::uint32_t r = 0;
      const auto ra = tag.attr("r");
      // Rows are stored from 0: r="5" gives 4. A row with a missing, zero or unreadable number
      // follows the last one, so the next becomes 5. Resetting col_ to -1 puts its first unplaced
      // cell in column 0.
      row_ = ra && parse_u32(*ra, r) && r > 0 ? std::int64_t{r} - 1 : row_ + 1;
      col_ = -1;
    } else if (local == "dimension") {
      // The declared extent lets the cell list be sized once. It counts formatted empty
      // cells too (whole formatted columns reach a million rows), so it is trusted only up
      // to a size that costs little when it is wrong.
      if (const auto region = parse_a1_range(tag.attr("ref").value_or(""))) {
        // Widened before the arithmetic: a full sheet, 1048576 rows by 16384 columns, is
        // 17179869184 cells and would wrap in 32 bits.
        const std::uint64_t cells = (std::uint64_t{region->last.row} - region->first.row + 1) *
                                    (std::uint64_t{region->last.col} - region->first.col + 1);
        builder_.reserve(std::min<std::uint64_t>(cells, kReserveCellsAtMost));
      }
    } else if (local == "mergeCell") {
      if (const auto ref = tag.attr("ref")) {
        if (const auto region = parse_a1_range(*ref)) {
          // Corners are zero-based and inclusive, so A1:C2 becomes rows 0 to 1, columns 0 to 2.
          merged.push_back({region->first.row, region->first.col, region->last.row, region->last.col});
        }
      }
    }
  }

  void end(std::string_view name) override {
    const auto local = local_name(name);
    if (local == "c") {
      if (in_cell_) end_cell();
      in_cell_ = false;
    } else if (local == "v") {
      in_v_ = false;
    } else if (local == "t") {
      in_t_ = false;
    } else if (local == "is") {
      in_is_ = false;
    } else if (local == "rPh") {
      if (in_phonetic_ > 0) --in_phonetic_;
    }
  }

  void text(std::string_view data, TextKind) override {
    // Appending matters for inline strings, whose runs arrive through separate t elements of one
    // cell.
    if (in_v_) value_.append(data);
    else if (in_t_) inline_.append(data);
  }

 private:
  void start_cell(const XmlTag& tag) {
    in_cell_ = true;
    has_v_ = has_is_ = false;
    value_.clear();
    inline_.clear();
    // Stands for a missing t attribute and for a type name not listed below.
    type_ = CellType::kNumber;
    style_ = 0;
    bool placed = false;
    tag.each_attr([&](std::string_view name, std::string_view value) {
      if (name == "r") {
        // A readable reference overrides the running position, including the row given by the
        // enclosing row element. An unreadable one leaves the cell to be placed by order.
        if (const auto ref = parse_a1(value)) {
          cell_row_ = ref->row;
          cell_col_ = ref->col;
          placed = true;
        }
      } else if (name == "s") {
        parse_u32(value, style_);
      } else if (name == "t") {
        if (value == "s") type_ = CellType::kShared;
        else if (value == "str") type_ = CellType::kString;
        else if (value == "inlineStr") type_ = CellType::kInline;
        else if (value == "b") type_ = CellType::kBoolean;
        else if (value == "e") type_ = CellType::kError;
        else if (value == "d") type_ = CellType::kDate;
      }
    });
    // A cell without a reference goes one column right of the last: after C5, col_ is 2 and the
    // cell lands in column 3, D5. The bounds are the last row and column of a sheet, and a cell
    // before any row element goes to row 0.
    if (!placed) {
      cell_row_ = static_cast<std::uint32_t>(row_ < 0 ? 0 : std::min<std::int64_t>(row_, 1048575));
      cell_col_ = static_cast<std::uint32_t>(std::min<std::int64_t>(col_ + 1, 16383));
    }
    // Following a placed cell too is what lets the next unplaced one continue from it.
    col_ = cell_col_;
    if (row_ < 0) row_ = cell_row_;
  }

  // Hands the finished cell to the builder. A branch that adds nothing leaves st as success, and
  // the cell is then simply absent from the range.
  void end_cell() {
    Status st;
    const std::uint32_t r = cell_row_, c = cell_col_;
    if (type_ == CellType::kInline) {
      // The is element wins when both are present; v is the fallback.
      if (has_is_) st = builder_.add_text(r, c, decode_ooxml_escapes(inline_));
      else if (has_v_) st = builder_.add_text(r, c, decode_ooxml_escapes(value_));
    } else if (!has_v_) {
      return;  // a formatted cell without a value
    } else {
      switch (type_) {
        case CellType::kShared: {
          std::uint32_t index = 0;
          if (parse_u32(trimmed(value_), index)) st = builder_.add_shared_text(r, c, index);
          break;
        }
        case CellType::kString: st = builder_.add_text(r, c, decode_ooxml_escapes(value_)); break;
        case CellType::kBoolean: {
          const auto v = trimmed(value_);
          if (v == "1" || v == "true") st = builder_.add_boolean(r, c, true);
          else if (v == "0" || v == "false") st = builder_.add_boolean(r, c, false);
          break;
        }
        case CellType::kError:
          // An error text that parse_cell_error does not know is kept as an error of kind kValue.
          st = builder_.add_error(r, c, parse_cell_error(trimmed(value_)).value_or(CellError::kValue));
          break;
        // Kept as the written text and marked by its kind, with no conversion to a serial number.
        case CellType::kDate: st = builder_.add_text(r, c, value_, CellKind::kIsoDateTime); break;
        case CellType::kNumber:
        // kInline was handled above and does not arrive here; the label lets the switch name each
        // type.
        case CellType::kInline: {
          const auto v = trimmed(value_);
          double d = 0;
          const auto res = std::from_chars(v.data(), v.data() + v.size(), d);
          // Has to come before the error test: from_chars fails on blank text too, and the cell
          // would become a text of spaces.
          if (v.empty()) break;
          if (res.ec != std::errc() || res.ptr != v.data() + v.size()) {
            st = builder_.add_text(r, c, value_);  // not a number after all: keep what is written
          } else {
            // The style only decides how the number is to be read, as a plain value or some form
            // of date or time; the number is passed on unchanged.
            const DateSort sort = sort_of_cell_format(sorts_, style_);
            st = builder_.add_number(r, c, d, sort);
          }
          break;
        }
      }
    }
    // Only the first failure is kept, and it ends the parse.
    if (!st && status) {
      status = st;
      if (parser) parser->stop();
    }
  }

  // The result is a view into the argument and lives no longer than it.
  static std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }

  Range::Builder& builder_;
  const std::vector<DateSort>& sorts_;
  // Zero-based position of the last row and cell, -1 before the first. Signed 64-bit, so that -1
  // and the + 1 steps work without wrapping.
  std::int64_t row_ = -1, col_ = -1;
  std::uint32_t cell_row_ = 0, cell_col_ = 0, style_ = 0;
  CellType type_ = CellType::kNumber;
  bool in_cell_ = false, in_v_ = false, in_t_ = false, in_is_ = false, has_v_ = false, has_is_ = false;
  int in_phonetic_ = 0;
  std::string value_, inline_;
};

// Opening reads only the sheet list and the relationships. Shared strings and styles wait for the
// first worksheet read, and each sheet is parsed when asked for.
class XlsxWorkbook : public ListedWorkbook {
 public:
  XlsxWorkbook(std::string prefix, std::unique_ptr<Package> pkg) : ListedWorkbook(std::move(prefix)), pkg_(std::move(pkg)) {}

  Status load() {
    const auto part = find_workbook_part(*pkg_, "xl/workbook.xml");
    if (!part || !ends_with_ascii_nocase(*part, ".xml")) {
      return fail("the package has no workbook part (xl/workbook.xml)");
    }
    WorkbookPartHandler wb;
    auto st = parse_part(*pkg_, *part, wb);
    if (!st) return st;
    // Settled here because each range builder is given the date system when it is made.
    system_ = wb.date1904 ? DateSystem::k1904 : DateSystem::k1900;
    auto rels = read_relationships(*pkg_, rels_part_of(*part));
    if (!rels) return Error{rels.error()};
    for (auto& e : wb.entries) {
      SheetInfo info;
      info.name = std::move(e.name);
      info.visibility = e.state == "hidden"       ? SheetVisibility::kHidden
                        : e.state == "veryHidden" ? SheetVisibility::kVeryHidden
                                                  : SheetVisibility::kVisible;
      std::string target;
      // A sheet without a matching relationship is still listed, with an empty part name.
      if (const auto it = rels->find(e.rel_id); it != rels->end()) {
        info.kind = sheet_kind_of(it->second.type);
        target = it->second.target;
      }
      // sheets_ and sheet_parts_ share one index, so they must grow together.
      sheets_.push_back(std::move(info));
      sheet_parts_.push_back(std::move(target));
    }
    auto parts = workbook_parts(*rels, *part, ".xml");
    shared_part_ = std::move(parts.shared_strings);
    styles_part_ = std::move(parts.styles);
    return {};
  }

  // Answers from the regions kept by the last sheet read. For another sheet it parses that whole
  // sheet and drops the cells. An unknown name is not an error but an empty optional.
  Result<std::optional<std::vector<MergedRegion>>> merged_regions(std::string_view name) override {
    if (!merged_sheet_ || *merged_sheet_ != name) {
      const auto index = find_sheet(name);
      if (!index) return std::optional<std::vector<MergedRegion>>();
      auto r = read_sheet(name);
      // read_sheet's errors carry no prefix, so it is added here.
      if (!r) return fail(prefix_ + r.error());
    }
    return std::optional<std::vector<MergedRegion>>(merged_);
  }

 private:
  Status load_shared_parts() {
    // shared_ doubles as the loaded mark. It is set last, so a failed load is tried again on the
    // next call. A package without a strings part still gets an empty table.
    if (shared_) return {};
    auto strings = std::make_shared<std::vector<std::string>>();
    if (const auto stored = pkg_->find(shared_part_)) {
      SharedStringsHandler handler;
      XmlParser parser(handler);
      handler.parser = &parser;
      auto st = pkg_->read(*stored, [&parser](std::string_view block) { return parser.feed(block); });
      if (!st) return st;
      // Asked before the parser's own state, so a refused text is reported in its own words.
      if (!handler.status) return handler.status;
      // The empty last block tells the parser that input is over, which is when a truncated
      // document shows. It makes no sense after a deliberate stop.
      if (!parser.stopped()) parser.feed({}, true);
      if (parser.failed()) return fail("XML error in " + part_label(*stored) + ": " + parser.error());
      *strings = std::move(handler.strings);
    }
    if (const auto stored = pkg_->find(styles_part_)) {
      StylesHandler handler;
      auto st = parse_part(*pkg_, *stored, handler);
      if (!st) return st;
      sorts_ = cell_format_sorts(handler.codes, handler.xf_formats);
    }
    shared_ = std::move(strings);
    return {};
  }

  Result<Range> read_sheet(std::string_view name) override {
    const auto index = find_sheet(name);
    if (!index) return fail(sheet_not_found_text(name));
    // Cleared before anything can fail, so that a failed read leaves no regions under an old name.
    merged_.clear();
    merged_sheet_.reset();
    Range::Builder builder(std::string(name), system_, nullptr);
    // Chart sheets and other kinds have no cells: they give an empty range and, recorded under
    // their name, no merged regions.
    if (sheets_[*index].kind != SheetKind::kWorksheet) {
      merged_sheet_ = std::string(name);
      return builder.finish();
    }
    // Must precede the cell builder and handler, which take shared_ and sorts_ as they are at that
    // point.
    auto st = load_shared_parts();
    if (!st) return Error{st.error()};
    const auto stored = pkg_->find(sheet_parts_[*index]);
    if (sheet_parts_[*index].empty() || !stored) {
      return fail("the package has no part for sheet '" + std::string(name) + "'");
    }
    Range::Builder cells(std::string(name), system_, shared_);
    SheetHandler handler(cells, sorts_);
    XmlParser parser(handler);
    handler.parser = &parser;
    st = pkg_->read(*stored, [&parser](std::string_view block) { return parser.feed(block); });
    if (!st) return Error{st.error()};
    if (!handler.status) return Error{handler.status.error()};
    if (!parser.stopped()) parser.feed({}, true);
    if (parser.failed()) return fail("XML error in " + part_label(*stored) + ": " + parser.error());
    // Taken over only once the whole sheet has parsed.
    merged_ = std::move(handler.merged);
    merged_sheet_ = std::string(name);
    return cells.finish();
  }

  std::unique_ptr<Package> pkg_;
  std::vector<std::string> sheet_parts_;
  std::string shared_part_, styles_part_;
  DateSystem system_ = DateSystem::k1900;
  // Shared with the range builders, so one table serves all sheets.
  std::shared_ptr<const std::vector<std::string>> shared_;
  std::vector<DateSort> sorts_;
  // The sheet merged_ belongs to; unset when no read has succeeded since the last reset.
  std::optional<std::string> merged_sheet_;
  std::vector<MergedRegion> merged_;
};

}  // namespace

Result<std::unique_ptr<Workbook>> open_xlsx_workbook(const std::filesystem::path& path, std::string prefix) {
  auto pkg = open_ooxml_package(path);
  if (!pkg) return fail(prefix + pkg.error());
  // prefix is copied into the workbook because the same call passes it again, and the order in
  // which arguments are evaluated is not fixed.
  return load_workbook(std::make_unique<XlsxWorkbook>(prefix, std::move(*pkg)), prefix);
}

}  // namespace tw::spreadsheet
