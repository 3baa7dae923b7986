// The OpenDocument spreadsheet (.ods): content.xml in a zip package. Repeated rows and
// columns are expanded only where they carry values; empty repeats just move on.

#include <charconv>
#include <set>

#include "spreadsheet/listed_workbook.h"
#include "spreadsheet/package.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xml_events.h"

namespace tw::spreadsheet {
namespace {

// Opens an .ods package and turns one table of content.xml at a time into a Range. content.xml is
// parsed once by ListHandler when the workbook opens, for sheet names and visibility, and again
// from its start by TableHandler for each sheet read. In that second pass start_cell takes the
// typed attributes, end_cell queues the value and end_row writes the queued cells to the builder,
// repeats included. A handler can't return an error, so it stores the first one in `status` and
// stops the parser, and worksheet_range picks it up.
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
// 16,777,216 rows and 65,536 columns. A row that starts past the first limit, or a cell past the
// second, is left out without an error.
constexpr std::uint64_t kMaxRow = 1u << 24, kMaxCol = 1u << 16;  // past every program's sheet

// Gives 1 when the attribute is missing, malformed, zero or too big for 64 bits. The result is at
// least 1, so each cell and row moves the position on.
std::uint64_t repeat_count(const XmlTag& tag, std::string_view attr) {
  std::uint64_t n = 1;
  if (const auto v = tag.attr(attr)) {
    const auto res = std::from_chars(v->data(), v->data() + v->size(), n);
    if (res.ec != std::errc() || n == 0) n = 1;
  }
  return n;
}

// Lists the tables and the table styles that hide them.
class ListHandler : public XmlHandler {
 public:
  // The style is kept by name and matched in load() after the parse, so it doesn't matter whether
  // styles or tables come first.
  std::vector<std::pair<std::string, std::string>> tables;  // name, style
  std::set<std::string> hidden_styles;

  void start(const XmlTag& tag) override {
    const auto name = tag.name();
    if (name == "style:style") {
      // Remembered because the display setting comes on a child element that doesn't repeat the
      // style's name.
      style_ = std::string(tag.attr("style:name").value_or(""));
    } else if (name == "style:table-properties") {
      if (tag.attr("table:display").value_or("true") == "false") hidden_styles.insert(style_);
    } else if (name == "table:table") {
      // Only an outermost table is a sheet; a table nested in a cell just changes the depth.
      if (depth_++ == 0) {
        tables.emplace_back(std::string(tag.attr("table:name").value_or("")),
                            std::string(tag.attr("table:style-name").value_or("")));
      }
    }
  }
  void end(std::string_view name) override {
    if (name == "table:table" && depth_ > 0) --depth_;
  }

 private:
  std::string style_;
  int depth_ = 0;
};

// kNone is a cell without a value: it takes up columns but is not stored. Percentages and
// currencies are read as kFloat.
enum class OdsType { kNone, kFloat, kDate, kTime, kBoolean, kString, kError };

// Follows the parser through one sheet and ignores the other tables. The builder is held by
// reference and has to outlive the handler.
class TableHandler : public XmlHandler {
 public:
  TableHandler(std::string sheet, Range::Builder& builder) : sheet_(std::move(sheet)), builder_(builder) {}
  Status status;
  bool found = false;
  // Set after construction, because the parser itself is built from the handler.
  XmlParser* parser = nullptr;

  void start(const XmlTag& tag) override {
    const auto name = tag.name();
    if (name == "table:table") {
      ++table_depth_;
      // With two sheets of the same name, the first is read and `found` shuts out the second.
      if (table_depth_ == 1 && !found && tag.attr("table:name").value_or("") == sheet_) {
        found = true;
        in_table_ = true;
        row_ = 0;
      }
      return;
    }
    if (!in_table_ || table_depth_ != 1) return;
    // Counts the elements open inside a comment: the annotation sets 1, a paragraph in it makes 2,
    // and the end tags bring it back to 0. Until then nothing reaches the cell's text.
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return;
    }
    if (name == "office:annotation") {
      skip_depth_ = 1;  // a comment on the cell, not its value
    } else if (name == "table:table-row") {
      row_repeat_ = repeat_count(tag, "table:number-rows-repeated");
      col_ = 0;
      row_cells_.clear();
    } else if (name == "table:table-cell" || name == "table:covered-table-cell") {
      start_cell(tag);
    } else if (in_cell_ && name == "text:p") {
      if (paragraphs_++ > 0) text_.push_back('\n');
      in_p_ = true;
    } else if (in_p_ && name == "text:s") {
      // One element can ask for any number of spaces, so each adds at most 1024, and guard_text
      // limits what many of them add up to.
      text_.append(static_cast<std::size_t>(std::min<std::uint64_t>(repeat_count(tag, "text:c"), 1024)), ' ');
      guard_text();
    } else if (in_p_ && name == "text:tab") {
      text_.push_back('\t');
    } else if (in_p_ && name == "text:line-break") {
      text_.push_back('\n');
    }
  }

  void end(std::string_view name) override {
    if (name == "table:table") {
      if (table_depth_ == 1 && in_table_) {
        in_table_ = false;
        // Nothing after the wanted table matters, so the rest of content.xml isn't parsed.
        if (parser) parser->stop();  // the sheet is read
      }
      --table_depth_;
      return;
    }
    if (!in_table_ || table_depth_ != 1) return;
    if (skip_depth_ > 0) {
      --skip_depth_;
      return;
    }
    if (name == "table:table-cell" || name == "table:covered-table-cell") {
      end_cell();
    } else if (name == "text:p") {
      in_p_ = false;
    } else if (name == "table:table-row") {
      end_row();
    }
  }

  void text(std::string_view data, TextKind) override {
    if (in_p_ && skip_depth_ == 0) text_.append(data);
    guard_text();
  }

 private:
  // One cell's text can't outgrow what a whole sheet may hold (spaces repeat cheaply).
  void guard_text() {
    if (text_.size() <= kMaxSheetTextBytes || !status) return;
    status = fail(too_much_text(sheet_));
    text_.clear();
    if (parser) parser->stop();
  }

  // A cell waiting for the end of its row, since a repeated row needs all its cells again for each
  // copy.
  struct PendingCell {
    std::uint64_t col, repeat;
    OdsType type;
    double number;
    bool boolean;
    std::string text;
  };

  // Resets everything left from the cell before. The error type is checked first because such a
  // cell may also declare a float value of 0.
  void start_cell(const XmlTag& tag) {
    in_cell_ = true;
    paragraphs_ = 0;
    text_.clear();
    col_repeat_ = repeat_count(tag, "table:number-columns-repeated");
    type_ = OdsType::kNone;
    number_ = 0;
    boolean_ = false;
    value_.clear();
    string_value_.reset();
    const auto type = tag.attr("office:value-type").value_or("");
    if (tag.attr("calcext:value-type").value_or("") == "error") {
      type_ = OdsType::kError;
    } else if (type == "float" || type == "percentage" || type == "currency") {
      type_ = OdsType::kFloat;
      const auto v = tag.attr("office:value").value_or("");
      const auto res = std::from_chars(v.data(), v.data() + v.size(), number_);
      // end_cell then falls back to the displayed paragraph as a string, if there is one.
      if (res.ec != std::errc()) type_ = OdsType::kNone;
    } else if (type == "date") {
      type_ = OdsType::kDate;
      value_ = std::string(tag.attr("office:date-value").value_or(""));
    } else if (type == "time") {
      type_ = OdsType::kTime;
      value_ = std::string(tag.attr("office:time-value").value_or(""));
    } else if (type == "boolean") {
      type_ = OdsType::kBoolean;
      const auto v = tag.attr("office:boolean-value").value_or("");
      boolean_ = v == "true" || v == "1";
    } else if (type == "string") {
      type_ = OdsType::kString;
      if (const auto v = tag.attr("office:string-value")) string_value_ = std::string(*v);
    }
  }

  void end_cell() {
    in_cell_ = false;
    in_p_ = false;
    if (type_ == OdsType::kNone && paragraphs_ > 0) type_ = OdsType::kString;  // text without a declared type
    if (type_ != OdsType::kNone && col_ < kMaxCol) {
      PendingCell cell{col_, col_repeat_, type_, number_, boolean_, {}};
      // An office:string-value attribute wins over the displayed paragraphs, even when it is
      // empty.
      if (type_ == OdsType::kString) cell.text = string_value_ ? *string_value_ : text_;
      else if (type_ == OdsType::kDate || type_ == OdsType::kTime) cell.text = value_;
      else if (type_ == OdsType::kError) cell.text = text_;
      row_cells_.push_back(std::move(cell));
    }
    // Empty and covered cells move the column on too, or the values after them would shift left.
    col_ += col_repeat_;
  }

  void end_row() {
    // Rows that repeat values are written out; empty repeats only advance.
    const std::uint64_t repeat = row_cells_.empty() ? 1 : row_repeat_;
    // With row_ at 1 and a repeat of 2, rows 1 and 2 are written and row_ moves on to 3. The loops
    // end at the first error the builder reports.
    for (std::uint64_t r = 0; r < repeat && row_ < kMaxRow && status; ++r) {
      for (const auto& cell : row_cells_) {
        for (std::uint64_t k = 0; k < cell.repeat && cell.col + k < kMaxCol && status; ++k) {
          add(static_cast<std::uint32_t>(row_ + r), static_cast<std::uint32_t>(cell.col + k), cell);
        }
      }
    }
    // Uses the full count even for an empty row, so 100,000 blank rows after row 2 put the next
    // one at 100003.
    row_ += row_repeat_;
    row_cells_.clear();
    if (!status && parser) parser->stop();
  }

  // Keeps the first error and ignores later ones. An error text that parse_cell_error doesn't know
  // is stored as kValue.
  void add(std::uint32_t row, std::uint32_t col, const PendingCell& cell) {
    Status st;
    switch (cell.type) {
      case OdsType::kFloat: st = builder_.add_number(row, col, cell.number, DateSort::kNone); break;
      case OdsType::kDate: st = builder_.add_text(row, col, cell.text, CellKind::kIsoDateTime); break;
      case OdsType::kTime: st = builder_.add_text(row, col, cell.text, CellKind::kIsoDuration); break;
      case OdsType::kBoolean: st = builder_.add_boolean(row, col, cell.boolean); break;
      case OdsType::kString: st = builder_.add_text(row, col, cell.text); break;
      case OdsType::kError: st = builder_.add_error(row, col, parse_cell_error(cell.text).value_or(CellError::kValue)); break;
      case OdsType::kNone: break;
    }
    if (!st && status) status = st;
  }

  std::string sheet_;
  Range::Builder& builder_;
  int table_depth_ = 0, skip_depth_ = 0;
  bool in_table_ = false, in_cell_ = false, in_p_ = false;
  std::uint64_t row_ = 0, col_ = 0, row_repeat_ = 1, col_repeat_ = 1;
  int paragraphs_ = 0;
  OdsType type_ = OdsType::kNone;
  double number_ = 0;
  bool boolean_ = false;
  std::string value_, text_;
  // Optional so that an empty attribute can be told from a missing one.
  std::optional<std::string> string_value_;
  std::vector<PendingCell> row_cells_;
};

// Keeps the package open for its whole life, because sheets are read from it on demand.
class OdsWorkbook : public Workbook {
 public:
  OdsWorkbook(std::string prefix, std::unique_ptr<Package> pkg) : prefix_(std::move(prefix)), pkg_(std::move(pkg)) {}

  // Encryption is looked for before content.xml is parsed, since encrypted content would come out
  // as an XML error instead of the password sentence. A missing mimetype or manifest is accepted,
  // and the mimetype need only start with the expected text.
  Status load() {
    if (const auto mime = pkg_->find("mimetype")) {
      auto text = pkg_->read_all(*mime);
      if (!text) return Error{text.error()};
      if (text->rfind(kMimeType, 0) != 0) return fail("the package is not an OpenDocument spreadsheet");
    }
    if (const auto manifest = pkg_->find("META-INF/manifest.xml")) {
      auto text = pkg_->read_all(*manifest);
      if (!text) return Error{text.error()};
      if (text->find("encryption-data") != std::string::npos) return fail(std::string(kPasswordProtected));
    }
    const auto content = pkg_->find("content.xml");
    if (!content) return fail("the package has no content.xml");
    content_ = *content;
    ListHandler handler;
    auto st = parse_part(*pkg_, content_, handler);
    if (!st) return st;
    for (auto& [name, style] : handler.tables) {
      SheetInfo info;
      info.name = std::move(name);
      if (handler.hidden_styles.count(style)) info.visibility = SheetVisibility::kHidden;
      sheets_.push_back(std::move(info));
    }
    return {};
  }

  const std::vector<SheetInfo>& sheets() const override { return sheets_; }

  // The name is checked against the list first, so an unknown sheet costs no parsing. Each error
  // gets the prefix here, as the handler and the builder don't add it.
  Result<Range> worksheet_range(std::string_view name) override {
    bool known = false;
    for (const auto& s : sheets_) known = known || s.name == name;
    if (!known) return fail(prefix_ + sheet_not_found_text(name));
    Range::Builder builder{std::string(name), DateSystem::k1900};
    TableHandler handler(std::string(name), builder);
    XmlParser parser(handler);
    handler.parser = &parser;
    auto st = pkg_->read(content_, [&parser](std::string_view block) { return parser.feed(block); });
    if (!st) return fail(prefix_ + st.error());
    if (!handler.status) return fail(prefix_ + handler.status.error());
    // The closing feed lets the parser notice a document that ends too early. After a deliberate
    // stop it is skipped, as the elements around the table are still open.
    if (!parser.stopped()) parser.feed({}, true);
    if (parser.failed()) return fail(prefix_ + "XML error in content.xml: " + parser.error());
    auto range = builder.finish();
    if (!range) return fail(prefix_ + range.error());
    return range;
  }

 private:
  std::string prefix_;
  std::unique_ptr<Package> pkg_;
  std::string content_;
  std::vector<SheetInfo> sheets_;
};

}  // namespace

// The prefix is copied and not moved into the workbook, as load_workbook still needs it for errors
// while loading; the workbook's copy serves later sheet reads.
Result<std::unique_ptr<Workbook>> open_ods_workbook(const std::filesystem::path& path, std::string prefix) {
  auto pkg = Package::open(path);
  if (!pkg) return fail(prefix + pkg.error());
  return load_workbook(std::make_unique<OdsWorkbook>(prefix, std::move(*pkg)), prefix);
}

}  // namespace tw::spreadsheet
