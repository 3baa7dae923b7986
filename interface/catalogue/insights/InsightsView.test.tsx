// Insights over a handful of tracks: its figures, the chart's year and month modes with
// their bounds, the list toggles, the undated tracks and the coverage.
import { fireEvent, render, screen, within } from "@testing-library/react";
import { loadTexts } from "../../shell/texts";
import type { Track } from "../store";
import type { List } from "../lists";
import { InsightsView } from "./InsightsView";

const track = (id: string, catalogDate: string | null, listId: string | null, statusByPlatform: Track["statusByPlatform"] = {}) =>
  ({ id, catalogDate, listId, statusByPlatform, stage: "catalog", title: id }) as unknown as Track;

const lists: List[] = [
  { id: "stocks", name: "Stocks", sortOrder: 0, archived: false, color: null },
  { id: "demos", name: "Demos", sortOrder: 1, archived: false, color: null },
];
const tracks = [
  track("a", "2019-02-01", "stocks", { p1: "uploaded" }),
  track("b", "2024-03-05", "demos"),
  track("c", "2024-11-30", null, { p2: "uploaded" }),
  track("d", "2026-01-10", "demos"),
  track("e", null, "stocks"),
];
const platforms = [
  { id: "p1", name: "Alpha" },
  { id: "p2", name: "Unused" },
];

afterEach(() => {
  localStorage.removeItem("kt.lang");
  loadTexts();
});

function show(overrides: Partial<Parameters<typeof InsightsView>[0]> = {}) {
  const onOpenUndated = vi.fn();
  render(
    <InsightsView tracks={tracks} inProgressCount={3} platforms={platforms} lists={lists} listPlatformMap={{ stocks: ["p1"], demos: ["p1"] }} onOpenUndated={onOpenUndated} currentYear={2026} {...overrides} />,
  );
  return { onOpenUndated };
}

const figure = (label: string) => screen.getByText(label).previousElementSibling?.textContent;
const yearButton = (key: string) => screen.getByRole("button", { name: new RegExp(`^Open ${key} by month`) });

describe("Insights", () => {
  it("shows the four figures and one column per year from '19 to '26", () => {
    show();
    expect([figure("In catalog"), figure("In progress"), figure("Written in 2026"), figure("Written in 2025")]).toEqual(["5", "3", "1", "0"]);
    const columns = screen.getAllByRole("button", { name: /^Open \d{4} by month/ });
    expect(columns.map((c) => c.querySelector(".ins-label")!.textContent)).toEqual(["'19", "'20", "'21", "'22", "'23", "'24", "'25", "'26"]);
    expect(yearButton("2020").querySelector(".ins-total")!.textContent).toBe("");
    expect(yearButton("2024").getAttribute("aria-label")).toBe("Open 2024 by month (2 tracks)");
    expect(yearButton("2024").title).toBe("'24: 2 — open months");
    // The unlisted track counts under Stocks; each segment names its list and count.
    expect([...yearButton("2024").querySelectorAll(".ins-seg")].map((s) => (s as HTMLElement).title)).toEqual(["Stocks: 1", "Demos: 1"]);
    const table = screen.getByRole("table");
    expect(within(table).getByText("Tracks written per year")).toBeTruthy();
    expect(within(table).getAllByRole("columnheader").map((h) => h.textContent)).toEqual(["Year", "Stocks", "Demos", "Total"]);
  });

  it("pressing '24 shows the months of 2024; the year buttons stop at the chart's bounds", () => {
    show();
    fireEvent.click(yearButton("2024"));
    expect(screen.getByRole("button", { name: "Month" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Tracks written by month in 2024")).toBeTruthy();
    const next = screen.getByRole("button", { name: "Next year" }) as HTMLButtonElement;
    const previous = screen.getByRole("button", { name: "Previous year" }) as HTMLButtonElement;
    fireEvent.click(next);
    fireEvent.click(next);
    expect(screen.getByText("Tracks written by month in 2026")).toBeTruthy();
    expect(next.disabled).toBe(true);
    fireEvent.click(previous);
    expect(screen.getByText("Nothing added in 2025.")).toBeTruthy();
    for (let i = 0; i < 6; i++) fireEvent.click(previous);
    expect(screen.getByText("Tracks written by month in 2019")).toBeTruthy();
    expect(previous.disabled).toBe(true);
  });

  it("switching off every list empties the columns, not the figures", () => {
    show();
    fireEvent.click(screen.getByRole("button", { name: "Stocks" }));
    fireEvent.click(screen.getByRole("button", { name: "Demos" }));
    expect(screen.getByRole("button", { name: "Demos" }).getAttribute("aria-pressed")).toBe("false");
    expect(yearButton("2024").querySelector(".ins-total")!.textContent).toBe("");
    expect(figure("In catalog")).toBe("5");
  });

  it("undated tracks open through the catalogue; coverage counts unlisted tracks everywhere", () => {
    const { onOpenUndated } = show();
    const undated = screen.getByRole("button", { name: "Undated · 1" });
    expect(undated.title).toBe("Tracks with no date — open them to assign one");
    fireEvent.click(undated);
    expect(onOpenUndated).toHaveBeenCalled();
    const rows = screen.getAllByRole("listitem").map((li) => [li.querySelector(".ins-cov-name")!.textContent, li.querySelector(".ins-cov-val")!.textContent]);
    // Alpha: every track counts, one live; Unused: only the unlisted track, which is live there.
    expect(rows).toEqual([
      ["Alpha", "1 / 5"],
      ["Unused", "1 / 1"],
    ]);
  });

  it.each([
    ["no dated track", { tracks: [track("x", null, "stocks")] }, "No dated tracks yet."],
    ["no platforms", { platforms: [] }, "No platforms yet."],
  ])("with %s says so", (_n, overrides, text) => {
    show(overrides);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("names the months in Russian with the Russian interface", () => {
    localStorage.setItem("kt.lang", "ru");
    loadTexts();
    show({ tracks: [track("a", "2024-05-02", "stocks")] });
    fireEvent.click(screen.getByRole("button", { name: "Месяц" }));
    expect([...document.querySelectorAll(".ins-label")].map((l) => l.textContent)).toEqual(["Янв", "Фев", "Мар", "Апр", "Май", "Июн", "Июл", "Авг", "Сен", "Окт", "Ноя", "Дек"]);
  });
});
