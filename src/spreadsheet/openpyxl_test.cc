// A workbook written by another program (python3-openpyxl, when it is installed) reads as
// the hand-made fixtures do: the fixtures can't drift from what real writers produce.

#include <gtest/gtest.h>

#include <cstdlib>

#include "spreadsheet/sheet_read.h"
#include "testing/testing.h"

namespace tw::spreadsheet {
namespace {

constexpr const char* kScript = R"PY(
import datetime, sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Tracks"
ws["A1"] = "Title"; ws["B1"] = "Released"; ws["C1"] = "Length"; ws["D1"] = "At"; ws["E1"] = "BPM"
ws["A2"] = "  Night Drive "; ws["B2"] = datetime.date(2023, 3, 15); ws["C2"] = datetime.timedelta(minutes=3, seconds=25)
ws["C2"].number_format = "[h]:mm:ss"
ws["D2"] = datetime.datetime(2023, 3, 15, 12, 0, 0); ws["E2"] = 128; ws["F2"] = 0.1 + 0.2; ws["G2"] = True
ws["A3"] = "Merged"; ws.merge_cells("A3:C4")
ws["A5"] = "=HYPERLINK(\"https://example.org\",\"site\")"
hidden = wb.create_sheet("Notes"); hidden["A1"] = "x"; hidden.sheet_state = "hidden"
wb.save(sys.argv[1])
)PY";

TEST(OpenpyxlWorkbook, ReadsLikeTheFixtures) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-openpyxl is not installed";
  testing::TempDir dir;
  const auto script = dir / "make.py";
  const auto path = dir / "made.xlsx";
  testing::write_file(script, kScript);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "' '" + path.string() + "'").c_str()), 0);

  auto list = list_spreadsheet_sheets(path);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->sheets, (std::vector<std::string>{"Tracks"}));

  auto data = read_spreadsheet_sheet(path, "Tracks", nullptr);
  ASSERT_TRUE(data) << data.error();
  // A5's formula has no value saved (openpyxl doesn't calculate), so the range ends at row 3
  // and the merged A3:C4 fills only what lies inside it.
  ASSERT_EQ(data->rows.size(), 3u);
  const auto& r = data->rows;
  EXPECT_EQ(r[1][0], "Night Drive");
  EXPECT_EQ(r[1][1], "2023-03-15");
  EXPECT_EQ(r[1][2], "3:25");
  EXPECT_EQ(r[1][3], "2023-03-15 12:00:00");
  EXPECT_EQ(r[1][4], "128");
  EXPECT_EQ(r[1][5], "0.3");
  EXPECT_EQ(r[1][6], "TRUE");
  EXPECT_EQ(r[2], (std::vector<std::string>{"Merged", "Merged", "Merged", "", "", "", ""}));
  EXPECT_EQ(data->unmerged, 2u);
  EXPECT_EQ(data->links, 1u);
}

}  // namespace
}  // namespace tw::spreadsheet
