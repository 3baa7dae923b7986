// The workbook read's JSON text against the answer it replaced: the grid of texts built as a
// JSON tree and serialised by the command layer. Both must agree byte for byte, events and
// failures included.

#include <gtest/gtest.h>

#include <mutex>

#include "app/command_set.h"
#include "lib/commands.h"
#include "spreadsheet/sheet_read.h"
#include "spreadsheet/testing/fixtures.h"
#include "testing/testing.h"

namespace tw::spreadsheet {
namespace {

using namespace fixtures;
using namespace std::string_literals;

// The command's answer as it was built before it was written as text.
Json tree_answer(SheetData data) {
  Json rows = Json::array();
  for (auto& row : data.rows) {
    Json cells = Json::array();
    for (auto& cell : row) cells.push_back(std::move(cell));
    rows.push_back(std::move(cells));
  }
  Json out = Json::object();
  out["name"] = std::move(data.name);
  out["rows"] = std::move(rows);
  out["unmerged"] = data.unmerged;
  out["links"] = data.links;
  out["colored"] = data.colored;
  return out;
}

struct Recorder {
  std::mutex mu;
  std::vector<std::string> events;
  ProgressSink sink() {
    return [this](const SpreadsheetProgress& p) {
      std::lock_guard lock(mu);
      events.push_back(p.stage + " " + p.sheet + " " + std::to_string(p.done) + "/" + std::to_string(p.total));
    };
  }
};

class SheetJson : public ::testing::Test {
 protected:
  // Reads the sheet both ways; expects the same text, the same events, or the same failure.
  void expect_same(const std::filesystem::path& path, const std::string& sheet) {
    SCOPED_TRACE(path.filename().string() + " / " + sheet);
    Recorder tree_events, text_events;
    auto data = read_spreadsheet_sheet(path, sheet, tree_events.sink());
    auto text = read_spreadsheet_sheet_json(path, sheet, text_events.sink());
    EXPECT_EQ(tree_events.events, text_events.events);
    ASSERT_EQ(data.ok(), text.ok()) << (data.ok() ? text.error() : data.error());
    if (!data) {
      EXPECT_EQ(data.error(), text.error());
      return;
    }
    const std::string want = to_json_text(tree_answer(std::move(*data)));
    EXPECT_EQ(*text, want);
    EXPECT_EQ(Json::parse(*text).dump(), want);  // and it is one valid JSON value

    // The command answers the same text on the hosts' path, and its value elsewhere.
    struct Inline : Executor {
      void run_task(std::function<void()> work) override { work(); }
      void run_blocking(std::function<void()> work) override { work(); }
    } executor;
    Dispatcher d(program_commands(), executor, nullptr);
    const Json args = {{"path", path.string()}, {"sheet", sheet}};
    std::optional<Result<std::string>> sent;
    d.handle_text("read_spreadsheet_sheet", args, CommandContext{}, [&](Result<std::string> r) { sent = std::move(r); });
    ASSERT_TRUE(sent && sent->ok());
    EXPECT_EQ(**sent, want);
    std::optional<Result<Json>> value;
    d.handle("read_spreadsheet_sheet", args, CommandContext{}, [&](Result<Json> r) { value = std::move(r); });
    ASSERT_TRUE(value && value->ok());
    EXPECT_EQ(to_json_text(**value), want);
  }
  testing::TempDir dir_;
};

// Styles with date, time-of-day and duration formats and a filled cell format.
std::string mixed_styles() {
  return R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="[h]:mm:ss"/><numFmt numFmtId="165" formatCode="h:mm"/></numFmts>)"
         R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
         R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/></patternFill></fill></fills>)"
         R"(<cellXfs count="5"><xf numFmtId="0" fillId="0"/><xf numFmtId="14" fillId="0"/><xf numFmtId="164" fillId="0"/>)"
         R"(<xf numFmtId="165" fillId="0"/><xf numFmtId="0" fillId="2"/></cellXfs></styleSheet>)";
}

TEST_F(SheetJson, XlsxTextsNumbersDatesErrorsAndMergedRegions) {
  XlsxBook book;
  book.styles = mixed_styles();
  book.shared = {"<t>Rock</t>", R"(<t xml:space="preserve">  Say "hi" \ back	tab
line&#13;</t>)", "<t>Déjà vu ✓ 🎵</t>", "<r><t>rich </t></r><r><t>text</t></r>",
                 "<t xml:space=\"preserve\">\xC2\xA0\xE2\x80\x83 </t>", "<t>&lt;/script&gt; &amp; /</t>"};
  const std::string data =
      R"(<row r="3"><c r="C3" t="s"><v>0</v></c><c r="D3" t="s"><v>1</v></c><c r="E3" t="s"><v>2</v></c><c r="F3" t="s"><v>3</v></c>)"
      R"(<c r="G3" t="s"><v>4</v></c><c r="H3" t="s"><v>5</v></c><c r="I3" t="s"><v>99</v></c></row>)"
      R"(<row r="4"><c r="C4"><v>12.5</v></c><c r="D4"><v>3</v></c><c r="E4"><v>0.30000000000000004</v></c><c r="F4"><v>-1E+20</v></c>)"
      R"(<c r="G4"><v>1.5E-7</v></c><c r="H4" s="4"><v>1234567890123</v></c></row>)"
      R"(<row r="5"><c r="C5" s="1"><v>45000</v></c><c r="D5" s="1"><v>45000.75</v></c><c r="E5" s="3"><v>0.5</v></c>)"
      R"(<c r="F5" s="2"><v>1.5</v></c><c r="G5" s="2"><v>-0.25</v></c><c r="H5" s="1"><v>60</v></c></row>)"
      R"(<row r="6"><c r="C6" t="b"><v>1</v></c><c r="D6" t="b"><v>0</v></c><c r="E6" t="e"><v>#DIV/0!</v></c>)"
      R"(<c r="F6" t="inlineStr"><is><t> inline "q" </t></is></c><c r="G6" t="str"><f>A1</f><v>formula</v></c>)"
      R"(<c r="H6" t="d"><v>2024-03-01T10:00:00</v></c><c r="I6" s="4"/></row>)"
      R"(<row r="9"><c r="K9"><v>7</v></c></row>)";
  // Merged regions: a plain one, one whose top-left only gets its text from an earlier
  // region, one with an empty top-left, one clipped by the grid's end, one outside it.
  const std::string merges =
      R"(<mergeCells><mergeCell ref="C3:C4"/><mergeCell ref="A7:B8"/><mergeCell ref="C6:D8"/><mergeCell ref="D8:E9"/>)"
      R"(<mergeCell ref="J8:J9"/><mergeCell ref="K9:M12"/><mergeCell ref="A20:B21"/><mergeCell ref="F3:G4"/></mergeCells>)"
      R"(<hyperlinks><hyperlink ref="C3" r:id="rId9"/></hyperlinks>)";
  book.sheets = {{"Mixed &quot;one&quot; \\", worksheet(data, merges)}, {"Empty", worksheet("")},
                 {"Chart", "<chartsheet/>", "", std::string(kRelChartsheet)}};
  const auto path = dir_ / "mixed.xlsx";
  write_xlsx(path, book);
  for (const char* sheet : {"Mixed \"one\" \\", "Empty", "Chart", "Missing"}) expect_same(path, sheet);

  // The merged fill is what the old grid gave: check a few places of the answer itself.
  auto text = read_spreadsheet_sheet_json(path, "Mixed \"one\" \\", nullptr);
  ASSERT_TRUE(text) << text.error();
  const Json answer = Json::parse(*text);
  EXPECT_EQ(answer["rows"][2][6], "rich text");  // G3 shows only white space: filled from F3
  EXPECT_EQ(answer["rows"][3][2], "12.5");       // C4 keeps its own text
  EXPECT_EQ(answer["rows"][7][4], "TRUE");       // E8 from D8, itself filled from C6
  EXPECT_EQ(answer["rows"][6][0], "");           // A7:B8 has an empty top-left
  EXPECT_EQ(answer["rows"][7][9], "");           // and so has J8:J9
  EXPECT_GT(answer["unmerged"].get<int>(), 0);
  EXPECT_EQ(answer["links"], 1);
  EXPECT_EQ(answer["colored"], 2);
}

TEST_F(SheetJson, Xlsx1904DatesAndManyRows) {
  XlsxBook book;
  book.date1904 = true;
  book.styles = styles_with_formats({0, 14});
  std::string data;
  for (int r = 1; r <= 1234; ++r) {
    const std::string row = std::to_string(r);
    data += "<row r=\"" + row + "\"><c r=\"A" + row + "\" s=\"1\"><v>" + std::to_string(40000 + r) + "</v></c><c r=\"B" + row +
            "\"><v>" + std::to_string(r * 0.1) + "</v></c></row>";
  }
  book.sheets = {{"S", worksheet(data)}};
  write_xlsx(dir_ / "dates.xlsm", book);
  expect_same(dir_ / "dates.xlsm", "S");
}

TEST_F(SheetJson, OtherFormats) {
  write_ods(dir_ / "book.ods",
            R"(<table:table table:name="Tracks"><table:table-row table:number-rows-repeated="2"/><table:table-row>)"
            R"(<table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string"><text:p> Deep "House" </text:p><text:p>x\y</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="float" office:value="12.5"/><table:table-cell office:value-type="date" office:date-value="2024-03-01T10:00:00"/>)"
            R"(<table:table-cell office:value-type="time" office:time-value="PT01H30M00S"/></table:table-row>)"
            R"(<table:table-row table:number-rows-repeated="3"><table:table-cell office:value-type="boolean" office:boolean-value="true"/></table:table-row></table:table>)");
  expect_same(dir_ / "book.ods", "Tracks");

  XlsbBook xlsb;
  xlsb.shared = {"Rock", "Déjà \"vu\""};
  xlsb.xf_formats = {0, 14};
  xlsb.sheets = {{"Data", 0,
                  xlsb_row(1) + xlsb_cell(7, 1, 0, le32(0)) + xlsb_cell(7, 2, 0, le32(1)) + xlsb_cell(6, 3, 0, wide(" own\ttext ")) +
                      xlsb_row(4) + xlsb_cell(5, 0, 1, le64f(45000.0)) + xlsb_cell(2, 2, 0, le32((25u << 2) | 2)) +
                      xlsb_cell(3, 4, 0, std::string(1, '\x2A'))}};
  write_xlsb(dir_ / "book.xlsb", xlsb);
  expect_same(dir_ / "book.xlsb", "Data");

  XlsBook xls;
  xls.shared = {"Rock", "Ünïcødé ✓"};
  xls.xf_formats = {0, 14};
  xls.sheets = {{"Data", 0, 0,
                 biff_cell(0x00FD, 0, 1, 0, le32(0)) + biff_cell(0x00FD, 2, 0, 0, le32(1)) +
                     biff_cell(0x0204, 2, 2, 0, biff_unicode(" label\n")) + biff_cell(0x0203, 3, 0, 1, le64f(45000.5)) +
                     biff_cell(0x0205, 3, 1, 0, std::string("\x07\x01", 2))}};
  write_xls(dir_ / "book.xls", xls);
  expect_same(dir_ / "book.xls", "Data");
  expect_same(dir_ / "gone.xlsx", "Data");
}

TEST(RangeStore, TextsAndColumnsPastTheStoredWidth) {
  auto shared = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"one", "two"});
  Range::Builder b("S", DateSystem::k1900, shared);
  ASSERT_TRUE(b.add_text(0, 1, "first"));
  ASSERT_TRUE(b.add_shared_text(0, 0, 1));
  ASSERT_TRUE(b.add_text(1, 0, "", CellKind::kIsoDuration));
  ASSERT_TRUE(b.add_text(1, 1, "2024-03-01", CellKind::kIsoDateTime));
  ASSERT_TRUE(b.add_text(0, 1, "later wins"));
  ASSERT_TRUE(b.add_number(2, 0, 45000, DateSort::kDateTime));
  auto r = b.finish();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->at(0, 0).text, "two");
  EXPECT_EQ(r->at(0, 1).text, "later wins");
  EXPECT_EQ(r->at(1, 0).kind, CellKind::kIsoDuration);
  EXPECT_EQ(r->at(1, 0).text, "");
  EXPECT_EQ(r->at(1, 1).text, "2024-03-01");
  EXPECT_EQ(r->at(2, 0).sort, DateSort::kDateTime);
  EXPECT_EQ(cell_to_text(r->at(2, 0)), "2023-03-15");

  // A column past what a cell stores (no reader gives one today) still makes the sheet too
  // large, as its grid is.
  for (std::uint32_t col : {5'000'000u, StoredCell::kMaxCol, StoredCell::kMaxCol + 1, 0xFFFFFFFFu}) {
    Range::Builder wide("S", DateSystem::k1900);
    ASSERT_TRUE(wide.add_integer(0, 0, 1));
    ASSERT_TRUE(wide.add_integer(0, col, 2));
    auto w = wide.finish();
    ASSERT_FALSE(w) << col;
    EXPECT_EQ(w.error(), too_large_text("S"));
  }
}

TEST(AppendJsonText, WritesWhatTheSerialiserWrites) {
  const std::vector<std::string> cases = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      "controls \x01\x08\t\n\x0B\x0C\r\x1F\x7F end"s,
      "nul \0 inside"s,
      "Déjà vu ✓ 🎵",
      "\xFF",                   // never UTF-8
      "caf\xC3",                // cut at the end
      "\xE2\x82x",              // cut in the middle
      "\xC0\xAF",               // overlong
      "\xED\xA0\x80 surrogate",
      "\xF4\x90\x80\x80 past U+10FFFF",
      "\x80\x80 lone continuations",
      "\xF0\x9F\x8E",           // a four-byte form cut short
      "mixed \xE9t\xE9 \"q\" \xF0\x9F\x8E\xB5",
  };
  for (const auto& s : cases) {
    std::string out = "[";
    append_json_text(out, s);
    EXPECT_EQ(out.substr(1), to_json_text(Json(s))) << Json(s).dump(-1, ' ', true, Json::error_handler_t::replace);
  }
}

}  // namespace
}  // namespace tw::spreadsheet
