/*
 * Counts a sheet's linked cells and its coloured cells in one pass over the sheet part. It follows
 * the package from its root relationships to the workbook, from there to the sheet's relationship
 * id and on to the sheet part, then loads the fill styles before the cells, as a cell's colour is
 * looked up when its tag opens. Links come from formulas and from hyperlink ranges and are merged
 * by position. Coloured empty cells are tallied by column and settled later, because whether they
 * count depends on where the values lie.
 */
#include "sheet_extras/sheet_extras.h"

#include <unordered_set>

#include "sheet_extras/fill_styles.h"
#include "sheet_extras/xml_access.h"
#include "spreadsheet/package.h"
#include "spreadsheet/xml_events.h"

namespace tw::sheet_extras {

using spreadsheet::Package;
using spreadsheet::TextKind;
using spreadsheet::XmlHandler;
using spreadsheet::XmlParser;

namespace {

constexpr std::string_view kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// Runs a handler over a part; answers whether the part was read to its end or stopped
// by the handler without an error.
enum class ParseEnd { kFinished, kStopped, kFailed };

ParseEnd run(Package& pkg, const std::string& stored, XmlHandler& handler, XmlParser& parser) {
  auto st = pkg.read(stored, [&parser](std::string_view block) { return parser.feed(block); });
  // Tested before the read status, so a handler that has found what it wanted is not reported as a
  // failure when the read ends early.
  if (parser.stopped()) return ParseEnd::kStopped;
  if (!st || parser.failed()) return ParseEnd::kFailed;
  // The empty last block marks the end of the input; it can still bring a stop or an error, hence
  // the second round of checks.
  parser.feed({}, true);
  if (parser.stopped()) return ParseEnd::kStopped;
  return parser.failed() ? ParseEnd::kFailed : ParseEnd::kFinished;
}

// Finds the first tag of a local name that a predicate accepts, then stops.
template <class Accept>
class FindTag : public XmlHandler {
 public:
  FindTag(std::string_view local, Accept accept) : local_(local), accept_(std::move(accept)) {}
  // Has to be set before the parse begins, because a match calls stop() through it.
  XmlParser* parser = nullptr;
  bool found = false;
  void start(const spreadsheet::XmlTag& tag) override {
    // Once a tag is accepted, later ones are ignored: the predicates store what they find, and a
    // second call could overwrite it.
    if (found || tag.local() != local_) return;
    if (accept_(tag)) {
      found = true;
      parser->stop();
    }
  }

 private:
  std::string_view local_;
  Accept accept_;
};

template <class Accept>
bool find_tag(Package& pkg, const std::string& stored, std::string_view local, Accept accept) {
  FindTag<Accept> handler(local, std::move(accept));
  XmlParser parser(handler);
  handler.parser = &parser;
  // The outcome of the parse is dropped on purpose: a part that is broken before the match simply
  // counts as not found.
  run(pkg, stored, handler, parser);
  return handler.found;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Walks the sheet with a little state for the open cell and its formula, text or value. Whether a
// cell has a value and a colour is known at its end tag, and the row's tally is settled at the
// row's end tag.
class SheetPass : public XmlHandler {
 public:
  explicit SheetPass(const ColoredStyles& styles) : styles_(styles) {}

  void start(const spreadsheet::XmlTag& tag) override {
    const auto local = tag.local();
    if (local == "row") {
      const auto r = tag.raw_attr("r");
      // Rows are kept zero-based: r="5" sets 4, and a following row without a usable number gets
      // 5. The limit of 12 digits keeps stoll within range.
      if (r && r->size() <= 12 && all_digits(*r)) current_row_ = std::stoll(std::string(*r)) - 1;
      else current_row_ += 1;
      // The first cell without a reference then lands in column 0.
      last_col_ = -1;
    } else if (local == "c") {
      start_cell(tag);
    } else if (local == "f") {
      if (!in_cell_) return;
      const auto t = tag.raw_attr("t");
      const auto si = tag.raw_attr("si");
      shared_group_ = (t && *t == "shared" && si) ? std::optional<std::string>(std::string(*si)) : std::nullopt;
      in_formula_ = true;
      formula_.clear();
      // A formula makes the cell count as filled even when no result is stored with it.
      has_value_ = true;
    } else if (local == "t") {
      if (in_cell_) in_text_ = true;
    } else if (local == "v") {
      if (in_cell_) in_value_ = true;
    } else if (local == "hyperlinks") {
      in_hyperlinks_ = true;
    } else if (local == "hyperlink") {
      if (in_hyperlinks_) add_hyperlink(tag);
    }
  }

  void end(std::string_view name) override {
    const auto local = spreadsheet::local_name(name);
    if (local == "row") {
      close_row(tally_);
    } else if (local == "c") {
      if (!in_cell_) return;
      if (has_value_) {
        tally_.row_has_value = true;
        // The span covers the columns of the whole sheet, not of one row: values in columns 4 and
        // 2 give 2 to 4.
        auto& span = tally_.value_span;
        if (!span) span = {pos_.col, pos_.col};
        else span = {std::min(span->first, pos_.col), std::max(span->second, pos_.col)};
        if (cell_colored_) ++tally_.colored_values;
      } else if (cell_colored_) {
        // An empty coloured cell waits here, as a value may still follow further along the row.
        tally_.pending.push_back(pos_.col);
      }
      in_cell_ = false;
    } else if (local == "f") {
      // Judged at the end tag because the formula text can arrive in several pieces.
      if (in_formula_ && formula_has_link(formula_, shared_group_, memo_)) link(pos_);
      in_formula_ = false;
    } else if (local == "t") {
      in_text_ = false;
    } else if (local == "v") {
      in_value_ = false;
    } else if (local == "hyperlinks") {
      in_hyperlinks_ = false;
    }
  }

  void text(std::string_view data, TextKind kind) override {
    if (in_formula_) {
      // References and CDATA sections don't join the formula text.
      if (kind == TextKind::kPlain) formula_.append(data);
      return;
    }
    if (in_text_ || in_value_) {
      // An empty plain piece is no content, but another kind of piece counts even when it is
      // empty.
      if (kind != TextKind::kPlain || !data.empty()) has_value_ = true;
    }
  }

  void cdata_start() override {
    if (in_text_ || in_value_) has_value_ = true;
  }

  SheetExtras result() const { return {linked_.size() + large_, tally_.colored()}; }

 private:
  void start_cell(const spreadsheet::XmlTag& tag) {
    const auto r = tag.raw_attr("r");
    const auto s = tag.raw_attr("s");
    std::uint64_t format = 0;
    // A style that is missing, not numeric or longer than 12 digits falls back to format 0.
    if (s && s->size() <= 12 && all_digits(*s)) format = std::stoull(std::string(*s));
    std::optional<CellPosition> ref = r ? parse_cell_ref(*r) : std::nullopt;
    if (ref) {
      // A valid reference overrides the counted position, and counting goes on from its column:
      // after C5, a cell without a reference is in column 3, zero-based.
      pos_ = *ref;
      last_col_ = ref->col;
    } else {
      last_col_ += 1;
      pos_ = {static_cast<std::uint32_t>(current_row_ < 0 ? 0 : current_row_), static_cast<std::uint32_t>(last_col_)};
    }
    cell_colored_ = format < styles_.size() && styles_[format];
    in_cell_ = true;
    has_value_ = false;
  }

  void link(CellPosition p) {
    if (linked_.size() >= kMaxLinkedCells) {
      ++large_;  // past the bound, counted without merging
      return;
    }
    // Row and column share one key, with the row in the upper half: row 1, column 2 gives
    // 4294967298. The set makes a cell that has both a link formula and a hyperlink entry count
    // once.
    linked_.insert(std::uint64_t{p.row} << 32 | p.col);
  }

  void add_hyperlink(const spreadsheet::XmlTag& tag) {
    const auto ref = tag.raw_attr("ref");
    if (!ref) return;
    const auto colon = ref->find(':');
    const std::string_view first = ref->substr(0, colon);
    // A reference without a colon is a range of one cell; text after a second colon is ignored.
    std::string_view second = first;
    if (colon != std::string_view::npos) {
      const std::string_view rest = ref->substr(colon + 1);
      second = rest.substr(0, rest.find(':'));
    }
    const auto a = parse_cell_ref(first);
    const auto b = parse_cell_ref(second);
    if (!a || !b) return;
    // The corners may come in either order, so they are sorted first. B2:D4 becomes rows 1 to 3
    // and columns 1 to 3, a count of 9.
    const std::uint32_t r0 = std::min(a->row, b->row), r1 = std::max(a->row, b->row);
    const std::uint32_t c0 = std::min(a->col, b->col), c1 = std::max(a->col, b->col);
    const std::uint64_t count = (std::uint64_t{r1} - r0 + 1) * (std::uint64_t{c1} - c0 + 1);
    // The bounds limit the time and memory spent on expansion. A range beyond them adds its plain
    // size, so its overlap with other links is not merged.
    if (count > kMaxExpandedRange || expanded_ + count > kMaxExpandedTotal) {
      large_ += count;
      return;
    }
    expanded_ += count;
    for (std::uint64_t row = r0; row <= r1; ++row) {
      for (std::uint64_t col = c0; col <= c1; ++col) {
        link({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)});
      }
    }
  }

  // Held by reference, so the table must outlive the pass.
  const ColoredStyles& styles_;
  std::int64_t current_row_ = -1;
  std::int64_t last_col_ = -1;
  CellPosition pos_;
  bool in_cell_ = false, has_value_ = false, cell_colored_ = false;
  bool in_formula_ = false, in_text_ = false, in_value_ = false, in_hyperlinks_ = false;
  std::string formula_;
  std::optional<std::string> shared_group_;
  FormulaMemo memo_;
  std::unordered_set<std::uint64_t> linked_;
  std::uint64_t large_ = 0;
  std::uint64_t expanded_ = 0;
  ColorTally tally_;
};

}  // namespace

std::string resolve_part_path(std::string_view base_folder, std::string_view target) {
  return spreadsheet::resolve_target(base_folder, target);
}

// Reads letters as base 26 without a zero and returns zero-based numbers. For "$AB$12", A gives 1
// and B gives 1 * 26 + 2 = 28, so the result is column 27, row 11. Missing letters, missing digits
// or row 0 give none.
std::optional<CellPosition> parse_cell_ref(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == '$') ++i;
  std::uint64_t col = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    std::uint64_t digit;
    if (c >= 'A' && c <= 'Z') digit = static_cast<std::uint64_t>(c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') digit = static_cast<std::uint64_t>(c - 'a' + 1);
    else break;
    col = col * 26 + digit;
    // Checked after each letter, so the 64-bit product cannot overflow however long the text is.
    if (col > 0xFFFFFFFFull) return std::nullopt;
  }
  while (i < s.size() && s[i] == '$') ++i;
  std::string_view rest = s.substr(i);
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (!all_digits(rest)) return std::nullopt;
  std::uint64_t row = 0;
  for (char c : rest) {
    row = row * 10 + static_cast<std::uint64_t>(c - '0');
    if (row > 0xFFFFFFFFull) return std::nullopt;
  }
  if (col == 0 || row == 0) return std::nullopt;
  return CellPosition{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(col - 1)};
}

bool mentions_hyperlink(std::string_view bytes) {
  constexpr std::string_view kWord = "hyperlink(";
  if (bytes.size() < kWord.size()) return false;
  for (std::size_t i = 0; i + kWord.size() <= bytes.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < kWord.size() && match; ++k) {
      char c = bytes[i + k];
      // Lowers ASCII letters only, so the match does not depend on the locale.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      match = c == kWord[k];
    }
    if (match) return true;
  }
  return false;
}

// In a shared formula one cell carries the text and the others name the group with an empty
// formula. The text's answer is stored under the group, and a blank formula looks it up; a group
// not met before gives false.
bool formula_has_link(std::string_view formula, const std::optional<std::string>& shared_group, FormulaMemo& memo) {
  bool blank = true;
  for (char c : formula) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') { blank = false; break; }
  }
  if (blank) {
    if (!shared_group) return false;
    const auto it = memo.find(*shared_group);
    return it != memo.end() && it->second;
  }
  const bool answer = mentions_hyperlink(formula);
  if (shared_group) memo[*shared_group] = answer;
  return answer;
}

// Sorts the row's coloured empty cells by whether they lie between the first and the last row with
// a value. Say row 1 is empty with colour in column 0, row 2 has a value, row 3 is empty with
// colour in column 1, and row 4 has a value: row 1's count is dropped at row 2, row 3's waits in
// tail_counts, and row 4 moves it to inside_counts.
void close_row(ColorTally& t) {
  if (t.row_has_value) {
    if (t.seen_value_row) {
      for (const auto& [col, n] : t.tail_counts) t.inside_counts[col] += n;
    } else {
      t.seen_value_row = true;
    }
    // Cleared in both cases: the counts have either just been moved inside or lie above the first
    // row with a value.
    t.tail_counts.clear();
    for (std::uint32_t col : t.pending) t.inside_counts[col] += 1;
  } else {
    for (std::uint32_t col : t.pending) t.tail_counts[col] += 1;
  }
  t.pending.clear();
  t.row_has_value = false;
}

std::uint64_t ColorTally::colored() const {
  // A sheet without a value reports no coloured cells, however many are filled.
  if (!value_span) return 0;
  std::uint64_t n = colored_values;
  // The column span is final only now, so empty cells outside it drop out here. With a span of 1
  // to 3, colored_values 2 and inside_counts of 4 in column 0, 5 in column 2 and 1 in column 3,
  // the result is 8.
  for (auto it = inside_counts.lower_bound(value_span->first); it != inside_counts.end() && it->first <= value_span->second; ++it) {
    n += it->second;
  }
  return n;
}

std::optional<SheetExtras> read_sheet_extras(const std::string& path, const std::string& sheet) {
  auto opened = Package::open(path);
  if (!opened) return std::nullopt;
  Package& pkg = **opened;

  // The workbook part, from the package's office-document relationship.
  std::string workbook_part = "xl/workbook.xml";
  // If the relationship is missing or has no target, the usual path above stays in use.
  if (const auto rels = pkg.find("_rels/.rels")) {
    std::optional<std::string> target;
    const bool found = find_tag(pkg, *rels, "Relationship", [&target](const spreadsheet::XmlTag& tag) {
      const auto type = tag.raw_attr("Type");
      if (!type || *type != kOfficeDocumentType) return false;
      if (const auto t = xml_attr(tag, "Target")) target = xml_attr_text(*t);
      return true;
    });
    if (found && target) workbook_part = resolve_part_path("", *target);
  }
  // "xl/workbook.xml" splits into "xl/" and "workbook.xml", which leads to
  // "xl/_rels/workbook.xml.rels". The folder keeps its slash, or is empty for a workbook at the
  // root.
  const auto slash = workbook_part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : workbook_part.substr(0, slash + 1);
  const std::string file = workbook_part.substr(folder.size());

  // The sheet's relationship id in the workbook part.
  const auto workbook = pkg.find(workbook_part);
  if (!workbook) return std::nullopt;
  std::optional<std::string> rel_id;
  const bool sheet_found = find_tag(pkg, *workbook, "sheet", [&](const spreadsheet::XmlTag& tag) {
    const auto name = xml_attr(tag, "name");
    if (!name || xml_attr_text(*name) != sheet) return false;
    if (!tag.raw_attr("name")) return false;
    // The raw attributes in order: the first prefixed one whose local name is "id".
    for (const auto& [attr_name, value] : tag.attrs()) {
      // The prefix is required but not compared, so r:id matches under another prefix too, while
      // sheetId does not.
      if (attr_name.find(':') != std::string_view::npos && tag_local(attr_name) == "id") {
        if (const auto raw = xml_attr(tag, attr_name)) rel_id = xml_attr_text(*raw);
        break;
      }
    }
    return true;
  });
  if (!sheet_found || !rel_id) return std::nullopt;

  // The sheet part, through the workbook's relationships.
  const auto workbook_rels = pkg.find(folder + "_rels/" + file + ".rels");
  if (!workbook_rels) return std::nullopt;
  std::optional<std::string> sheet_target;
  const bool rel_found = find_tag(pkg, *workbook_rels, "Relationship", [&](const spreadsheet::XmlTag& tag) {
    const auto id = xml_attr(tag, "Id");
    if (!id || xml_attr_text(*id) != *rel_id) return false;
    if (const auto t = xml_attr(tag, "Target")) sheet_target = xml_attr_text(*t);
    return true;
  });
  if (!rel_found || !sheet_target) return std::nullopt;
  const std::string sheet_part = resolve_part_path(folder, *sheet_target);

  // A workbook without a styles part still gets its links counted; its table is empty and no cell
  // is coloured.
  const ColoredStyles styles = read_fill_styles(&pkg, pkg.find(folder + "styles.xml"));

  const auto stored = pkg.find(sheet_part);
  if (!stored) return std::nullopt;
  SheetPass pass(styles);
  XmlParser parser(pass);
  // A sheet that breaks off gives none, since counts from half a sheet would look like real ones.
  if (run(pkg, *stored, pass, parser) != ParseEnd::kFinished) return std::nullopt;
  return pass.result();
}

}  // namespace tw::sheet_extras
