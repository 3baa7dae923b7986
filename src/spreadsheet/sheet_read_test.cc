/*
 * Runs the workbook commands against small workbooks and checks their answers, failures and
 * progress events. Fixtures write each book into a temporary directory, a helper looks the command
 * up in the program's table and runs it on the test's own thread, and the resulting JSON is
 * compared, with a host passed in where the events matter. A few tests call the plain functions
 * beneath the commands instead. The last test goes through a dispatcher and a thread pool, with a
 * host that holds the read at its first event.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "app/command_set.h"
#include "lib/commands.h"
#include "lib/thread_pool.h"
#include "spreadsheet/sheet_read.h"
#include "spreadsheet/testing/fixtures.h"
#include "testing/commands.h"
#include "testing/testing.h"

namespace tw::spreadsheet {
namespace {

using fixtures::worksheet;
using fixtures::XlsxBook;

using tw::testing::RecordingHost;

// Runs a program command the way the command layer does.
Result<Json> run(const std::string& name, const Json& args, HostHandle* host = nullptr) {
  // The table stays in a local for the whole call, since the command is used through a pointer
  // obtained from it.
  const CommandTable table = program_commands();
  const Command* cmd = table.find(name);
  // An unknown name becomes an ordinary error instead of a null dereference. Tests that expect a
  // failure compare its text too, so a missing command can't pass for the failure they want.
  if (!cmd) return fail("no command");
  // Listing is quick and runs on the main thread; a read takes the pool for blocking work.
  EXPECT_EQ(cmd->mode, name == "read_spreadsheet_sheet" ? Mode::kBlocking : Mode::kMain);
  CommandContext ctx{"main", host};
  // Called directly whatever the mode says, so the answer is in hand on return and no executor is
  // needed.
  return cmd->run(Args(name, args, ctx));
}

// first_row counts from 0 while the XML counts rows from 1, and each value is the zero-based row.
// For example rows_xml(10, 1234) writes A11 to A1244 holding 10 to 1243.
std::string rows_xml(std::uint32_t first_row, std::uint32_t count) {
  std::string s;
  for (std::uint32_t r = first_row; r < first_row + count; ++r) {
    s += "<row r=\"" + std::to_string(r + 1) + "\"><c r=\"A" + std::to_string(r + 1) + "\"><v>" + std::to_string(r) + "</v></c></row>";
  }
  return s;
}

// Googletest builds a new fixture for each test, so books from different tests don't meet. Within
// one test, a second book needs its own name if the first file is still wanted.
class SheetCommands : public ::testing::Test {
 protected:
  std::string write(const XlsxBook& book, const char* name = "book.xlsx") {
    const auto path = dir_ / name;
    fixtures::write_xlsx(path, book);
    return path.string();
  }
  testing::TempDir dir_;
};

TEST(IsXlsxPath, ByExtension) {
  EXPECT_TRUE(is_xlsx_path("/a/b.xlsx"));
  EXPECT_TRUE(is_xlsx_path("/a/b.XLSX"));
  EXPECT_TRUE(is_xlsx_path("/a/b.Xlsm"));
  EXPECT_TRUE(is_xlsx_path("c.d.xlsm"));
  EXPECT_FALSE(is_xlsx_path("/a/b.xls"));
  EXPECT_FALSE(is_xlsx_path("/a/b.xlsb"));
  EXPECT_FALSE(is_xlsx_path("/a/b.xlam"));
  // A dot at the very start of the file name marks a hidden file, not an extension, so this one
  // and the name without a dot both count as having none.
  EXPECT_FALSE(is_xlsx_path("/a/.xlsx"));
  EXPECT_FALSE(is_xlsx_path("/a/xlsx"));
}

TEST_F(SheetCommands, ListsVisibleSheetsOrAllWhenNoneIs) {
  XlsxBook book;
  // The third field is the sheet's state, and leaving it out or empty makes the sheet visible.
  // Chart sheets are listed like worksheets.
  book.sheets = {{"Hidden1", worksheet(""), "hidden"}, {"Shown", worksheet("")}, {"Hidden2", worksheet(""), "veryHidden"},
                 {"Chart", "<chartsheet/>", "", std::string(fixtures::kRelChartsheet)}};
  const auto path = write(book);
  auto r = run("list_spreadsheet_sheets", {{"path", path}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["sheets"], Json::parse(R"(["Shown","Chart"])"));
  EXPECT_EQ((*r)["bytes"].get<std::uint64_t>(), std::filesystem::file_size(path));
  EXPECT_EQ(r->dump().rfind("{\"sheets\":", 0), 0u);  // keys in their order

  XlsxBook hidden;
  // With nothing visible the second pass lists every sheet. B stands before A to show that the
  // workbook's order is kept and the names aren't sorted.
  hidden.sheets = {{"B", worksheet(""), "hidden"}, {"A", worksheet(""), "veryHidden"}};
  auto all = run("list_spreadsheet_sheets", {{"path", write(hidden, "hidden.XLSX")}});
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ((*all)["sheets"], Json::parse(R"(["B","A"])"));
}

TEST_F(SheetCommands, NoSheetsAndMissingFiles) {
  auto none = run("list_spreadsheet_sheets", {{"path", write(XlsxBook{})}});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "This workbook has no sheets.");

  auto gone = run("list_spreadsheet_sheets", {{"path", (dir_ / "gone.xlsx").string()}});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "I/O error: No such file or directory");

  testing::write_file(dir_ / "notes.txt", "hello");
  auto unknown = run("list_spreadsheet_sheets", {{"path", (dir_ / "notes.txt").string()}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Cannot detect file format");

  // No such file exists, yet the error is about the argument: arguments are checked before the
  // path is touched.
  auto no_arg = run("read_spreadsheet_sheet", {{"path", "x.xlsx"}});
  ASSERT_FALSE(no_arg);
  EXPECT_EQ(no_arg.error(), "invalid args `sheet` for command `read_spreadsheet_sheet`: command read_spreadsheet_sheet missing required key sheet");
}

TEST_F(SheetCommands, FormatIsToldByTryingWhenTheExtensionIsUnknown) {
  XlsxBook book;
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1"><v>5</v></c></row>)")}};
  // The extension .dat fails is_xlsx_path, so the book is opened by open_workbook. On that path
  // merged regions aren't filled and links and colours aren't counted.
  const auto path = write(book, "export.dat");
  auto list = run("list_spreadsheet_sheets", {{"path", path}});
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)["sheets"], Json::parse(R"(["S"])"));
  auto read = run("read_spreadsheet_sheet", {{"path", path}, {"sheet", "S"}});
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ((*read)["rows"], Json::parse(R"([["5"]])"));
}

TEST_F(SheetCommands, RangeFromC5KeepsAbsolutePositions) {
  XlsxBook book;
  book.shared = {"<t>Title</t>"};
  // The range starts at C5, row 4 and column 2 from zero, and is 2 by 2. The grid is therefore 4 +
  // 2 rows by 2 + 2 columns, with empty texts before the data and at C6.
  book.sheets = {{"S", worksheet(R"(<row r="5"><c r="C5" t="s"><v>0</v></c><c r="D5"><v>1</v></c></row><row r="6"><c r="D6"><v>2</v></c></row>)")}};
  RecordingHost host;
  auto r = run("read_spreadsheet_sheet", {{"path", write(book)}, {"sheet", "S"}}, &host);
  ASSERT_TRUE(r) << r.error();
  // Comparing the whole dump also pins the order of the keys.
  EXPECT_EQ(r->dump(), R"({"name":"S","rows":[["","","",""],["","","",""],["","","",""],["","","",""],)"
                       R"(["","","Title","1"],["","","","2"]],"unmerged":0,"links":0,"colored":0})");
}

TEST_F(SheetCommands, ProgressEventsEvery500Rows) {
  for (std::uint32_t first : {0u, 10u}) {
    XlsxBook book;
    book.sheets = {{"Big", worksheet(rows_xml(first, 1234))}};
    RecordingHost host;
    auto r = run("read_spreadsheet_sheet", {{"path", write(book)}, {"sheet", "Big"}}, &host);
    ASSERT_TRUE(r) << r.error();
    // The answer's rows include the empty ones above the data, so a start at row 10 gives 1244.
    // The "converting" events count only the range's own 1234 rows, while "done" counts the
    // grid's.
    const std::uint64_t n = 1234 + first;
    EXPECT_EQ((*r)["rows"].size(), n);
    std::vector<std::string> seen;
    for (const auto& [name, payload] : host.events) {
      EXPECT_EQ(name, "spreadsheet-progress");
      EXPECT_EQ(payload["sheet"], "Big");
      seen.push_back(payload.dump());
    }
    const std::vector<std::string> want = {
        R"({"stage":"opening","sheet":"Big","done":0,"total":0})",
        R"({"stage":"parsing","sheet":"Big","done":0,"total":0})",
        R"({"stage":"converting","sheet":"Big","done":0,"total":1234})",
        R"({"stage":"converting","sheet":"Big","done":500,"total":1234})",
        R"({"stage":"converting","sheet":"Big","done":1000,"total":1234})",
        R"({"stage":"done","sheet":"Big","done":)" + std::to_string(n) + R"(,"total":)" + std::to_string(n) + "}",
    };
    EXPECT_EQ(seen, want) << "first row " << first;
  }
}

TEST_F(SheetCommands, EmptySheetSendsNoConverting) {
  XlsxBook book;
  book.sheets = {{"Empty", worksheet("")}, {"Chart", "<chartsheet/>", "", std::string(fixtures::kRelChartsheet)}};
  const auto path = write(book);
  for (const char* sheet : {"Empty", "Chart"}) {
    RecordingHost host;
    auto r = run("read_spreadsheet_sheet", {{"path", path}, {"sheet", sheet}}, &host);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["rows"], Json::array());
    // An empty range returns before the row loop that sends "converting". The count is asserted
    // because the lines below index into the events.
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].second["stage"], "opening");
    EXPECT_EQ(host.events[1].second["stage"], "parsing");
    EXPECT_EQ(host.events[2].second.dump(), std::string(R"({"stage":"done","sheet":")") + sheet + R"(","done":0,"total":0})");
  }
}

TEST_F(SheetCommands, MergedRangesAreFilledFromTheirTopLeft) {
  XlsxBook book;
  book.shared = {"<t>Rock</t>", "<t>x</t>", "<t>   </t>", "<t>Pop</t>"};
  // A1:C2 fills C1 and the three cells of row 2, which makes 4, and leaves "x" alone. A3 holds
  // only spaces, which trim to an empty text, so A3:B4 fills nothing. D1:D9 starts at column 3 of
  // a grid 3 wide and is skipped.
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                                 R"(<row r="3"><c r="A3" t="s"><v>2</v></c></row><row r="4"><c r="B4" t="s"><v>3</v></c><c r="C4"><v>9</v></c></row>)",
                                 R"(<mergeCells><mergeCell ref="A1:C2"/><mergeCell ref="A3:B4"/><mergeCell ref="D1:D9"/></mergeCells>)")}};
  auto r = run("read_spreadsheet_sheet", {{"path", write(book)}, {"sheet", "S"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["rows"], Json::parse(R"([["Rock","x","Rock"],["Rock","Rock","Rock"],["","",""],["","Pop","9"]])"));
  EXPECT_EQ((*r)["unmerged"], 4);
}

TEST(FillMergedCells, EdgesOfTheGrid) {
  Grid grid = {{"a", ""}, {"", ""}};
  // Regions past the grid are clipped; ones that start outside it do nothing.
  EXPECT_EQ(fill_merged_cells(grid, {{0, 0, 5, 5}, {7, 0, 8, 1}, {0, 9, 1, 9}}), 3u);
  // Region bounds are inclusive and run start row, start column, end row, end column. The first
  // region covers all four cells and fills the three empty ones; its own top-left isn't counted.
  EXPECT_EQ(grid, (Grid{{"a", "a"}, {"a", "a"}}));
}

TEST_F(SheetCommands, MissingSheetFailsWithoutDone) {
  XlsxBook book;
  book.sheets = {{"S", worksheet("")}};
  RecordingHost host;
  auto r = run("read_spreadsheet_sheet", {{"path", write(book)}, {"sheet", "Nope"}}, &host);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Worksheet 'Nope' not found");
  // The sheet is looked up after "parsing" is sent, so the failure returns with two events and no
  // "done".
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events.back().second["stage"], "parsing");
}

TEST_F(SheetCommands, LinksAndColoursComeFromTheWorker) {
  XlsxBook book;
  book.styles = R"(<styleSheet><fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
                R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/></patternFill></fill></fills>)"
                R"(<cellXfs count="2"><xf numFmtId="0" fillId="0"/><xf numFmtId="0" fillId="2"/></cellXfs></styleSheet>)";
  // Both kinds of link count: the HYPERLINK formula in A1 and the hyperlink element on A2. Style 1
  // points at the solid fill, and B2 counts as coloured although it has no value.
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1" t="str"><f>HYPERLINK("https://example.org","site")</f><v>site</v></c><c r="B1" s="1"><v>3</v></c></row>)"
                                 R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" s="1"/></row>)",
                                 R"(<hyperlinks><hyperlink ref="A2" r:id="rId9"/></hyperlinks>)")}};
  auto r = run("read_spreadsheet_sheet", {{"path", write(book)}, {"sheet", "S"}});
  ASSERT_TRUE(r) << r.error();
  // The counts fall back to 0 when the worker can't start or finds nothing, so only non-zero
  // values show that it ran and was joined.
  EXPECT_EQ((*r)["links"], 2);
  EXPECT_EQ((*r)["colored"], 2);
}

TEST_F(SheetCommands, EventsWithoutAHostAreSkipped) {
  XlsxBook book;
  book.sheets = {{"S", worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")}};
  // A null sink is an empty function, which send checks before it builds an event.
  auto data = read_spreadsheet_sheet(write(book), "S", nullptr);
  ASSERT_TRUE(data) << data.error();
  EXPECT_EQ(data->rows, (Grid{{"1"}}));
}

// A host whose first event is held until the test lets it go: while it is held, the read is
// under way and must not be holding the caller.
class HeldHost : public HostHandle {
 public:
  void emit(std::string_view event, const Json& payload) override {
    std::unique_lock lock(mu_);
    events.push_back(payload["stage"].get<std::string>());
    cv_.notify_all();
    // Waiting lets go of the mutex, so the test can see the recorded event and call release. Once
    // released_ is set it stays set, and later events pass straight through.
    cv_.wait(lock, [&] { return released_; });
  }
  void send_channel(std::string_view, std::uint32_t, const Json&) override {}
  void relaunch() override {}
  void wait_for_first_event() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !events.empty(); });
  }
  void release() {
    std::lock_guard lock(mu_);
    released_ = true;
    // Two different conditions wait on this one variable, so everyone is woken and checks their
    // own.
    cv_.notify_all();
  }
  std::vector<std::string> events;  // read after the answer

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
};

TEST_F(SheetCommands, AReadLeavesTheCallersThreadFreeAndReportsProgressWhileItReads) {
  XlsxBook book;
  book.sheets = {{"Big", worksheet(rows_xml(0, 1234))}};
  const std::string path = write(book);
  PoolExecutor executor;
  Dispatcher dispatcher(program_commands(), executor, nullptr);
  HeldHost host;
  // Set from the dispatcher's callback and read through the future, which carries the answer back
  // to the test's thread.
  std::promise<Result<std::string>> answer;
  auto answered = answer.get_future();
  constexpr std::chrono::seconds kPatience{60};
  // On the main thread the request would not come back before its first event is let go.
  testing::within(kPatience, [&] {
    dispatcher.handle_text("read_spreadsheet_sheet", {{"path", path}, {"sheet", "Big"}},
                           CommandContext{"main", &host},
                           [&](Result<std::string> r) { answer.set_value(std::move(r)); });
    return 0;
  });
  testing::within(kPatience, [&] { host.wait_for_first_event(); return 0; });
  // The read is held inside its first event, so it can't have answered yet, however fast the
  // machine is.
  EXPECT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  host.release();
  auto r = testing::within(kPatience, [&] { return answered.get(); });
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(Json::parse(*r)["rows"].size(), 1234u);
  // The host's list is read without its lock, which is sound only because the answer has arrived
  // and "done" was sent before it. The 1234 rows give "converting" at 0, 500 and 1000.
  EXPECT_EQ(host.events, (std::vector<std::string>{"opening", "parsing", "converting", "converting", "converting", "done"}));
}

}  // namespace
}  // namespace tw::spreadsheet
