import { describe, expect, it } from "vitest";
import { EN_MONTHS, monthColumns, shownLists, stackPercent, trackMonth, trackYear, yearBounds, yearColumns } from "./insightsChart";

const t = (catalogDate: string | null, listId: string | null = "stocks") => ({ catalogDate, listId });

describe("the chart's dates", () => {
  it.each([
    ["2024-05-17", 2024, 5],
    ["2024", 2024, null],
    ["0000-01-01", null, 1],
    ["soon", null, null],
    ["", null, null],
  ])("%s reads as year %s, month %s", (date, year, month) => {
    expect(trackYear(t(date))).toBe(year);
    expect(trackMonth(t(date))).toBe(month);
  });
});

describe("the chart's columns", () => {
  const lists = [{ id: "stocks" }, { id: "demos" }, { id: "empty" }];

  it("tracks of 2019 and 2024 viewed in 2026 run '19 to '26, the empty years at 0", () => {
    const tracks = [t("2019-02-01"), t("2024-03-05", "demos"), t("2024-11-30"), t(null)];
    const bounds = yearBounds(tracks, 2026)!;
    expect(bounds).toEqual({ first: 2019, last: 2026, latestDated: 2024 });
    const cols = yearColumns(tracks, bounds, ["stocks", "demos"]);
    expect(cols.map((c) => [c.label, c.total])).toEqual([
      ["'19", 1], ["'20", 0], ["'21", 0], ["'22", 0], ["'23", 0], ["'24", 2], ["'25", 0], ["'26", 0],
    ]);
    expect(cols[5].byList).toEqual({ stocks: 1, demos: 1 });
  });

  it("an unlisted track is charted under the seed list; lists without tracks are not shown", () => {
    expect(shownLists([t("2024-01-01", null), t(null, "demos")], lists)).toEqual([{ id: "stocks" }, { id: "demos" }]);
    // Without the seed list, the unlisted track is drawn nowhere.
    expect(shownLists([t("2024-01-01", null)], [{ id: "demos" }])).toEqual([]);
  });

  it("the month view counts the chosen year only; lists switched off are left out", () => {
    const tracks = [t("2024-03-05", "demos"), t("2024-03-20"), t("2024-12-01"), t("2023-03-01"), t("2024")];
    const all = monthColumns(tracks, 2024, ["stocks", "demos"], EN_MONTHS);
    expect(all.map((c) => c.total)).toEqual([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1]);
    expect(all[2].label).toBe("Mar");
    const onlyDemos = monthColumns(tracks, 2024, ["demos"], EN_MONTHS);
    expect(onlyDemos.map((c) => c.total)).toEqual([0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
  });

  it("no dated track leaves no bounds; stacks are shares of the largest column of 84 %", () => {
    expect(yearBounds([t(null), t("")], 2026)).toBeNull();
    const cols = yearColumns([t("2025-01-01"), t("2025-02-01"), t("2026-01-01")], { first: 2025, last: 2026, latestDated: 2026 }, ["stocks"]);
    expect(stackPercent(2, cols)).toBe(84);
    expect(stackPercent(1, cols)).toBe(42);
    expect(stackPercent(0, [])).toBe(0);
  });
});
