import { useState } from "react";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { buildFieldLayout } from "../fields";
import { fakeTrack } from "../../testing/tableFixtures";
import type { Track } from "../store";
import { barFacets, filterFacets } from "./facets";
import { FilterBar } from "./FilterBar";
import { emptyFilterState, passesNormalized, type FilterState } from "./filters";

const layout = buildFieldLayout({
  order: [],
  lists: [],
  fields: [],
  checks: [{ id: "mix", name: "Mixed", enabled: true, order: 0 }],
});
const platforms = [
  { id: "p1", name: "Pond5" },
  { id: "p2", name: "Motion" },
];

const tracks: Track[] = [
  fakeTrack("a", { year: 2021, genre: "House, Pop", bpm: "100", statusByPlatform: { p1: "pending" } }),
  fakeTrack("b", { year: 2022, genre: "pop", bpm: "128,5" }),
  fakeTrack("c", { bpm: "fast", attributes: { mix: ["1"] } }),
  fakeTrack("d", { year: 2022 }),
];

let last: FilterState = emptyFilterState();
function Harness({ initial = emptyFilterState(), dups = new Set<string>() }: { initial?: FilterState; dups?: Set<string> }) {
  const [state, setState] = useState(initial);
  last = state;
  const facets = barFacets(filterFacets(layout), [], true);
  const shown = tracks.filter((t) => passesNormalized(t, "", state, dups));
  return (
    <>
      <FilterBar tracks={tracks} platforms={platforms} facets={facets} state={state} onChange={setState} duplicateIds={dups} />
      <output data-testid="rows">{shown.map((t) => t.id).join(" ")}</output>
    </>
  );
}

const rows = () => screen.getByTestId("rows").textContent;
const openMenu = () => fireEvent.click(screen.getByRole("button", { name: /Filter/ }));

describe("FilterBar", () => {
  it("shows Platforms and Year, and reaches the rest through the Filter menu under zone names", () => {
    render(<Harness />);
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Platforms", "Year", "+ Filter"]);
    openMenu();
    const menu = screen.getByRole("menu", { name: "Filter" });
    expect(within(menu).getAllByRole("group").map((g) => g.getAttribute("aria-label"))).toEqual([
      "Metadata",
      "Files",
      "Codes",
      "Checks",
      "Whole catalog",
    ]);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search fields" }), { target: { value: "zzz" } });
    expect(within(menu).getByText("No field called that")).toBeTruthy();
  });

  it("Enter in the menu picks the first entry: BPM from 100 passes 100 and 128,5 but not fast", () => {
    render(<Harness />);
    openMenu();
    const field = screen.getByRole("searchbox", { name: "Search fields" });
    fireEvent.change(field, { target: { value: "bp" } });
    fireEvent.keyDown(field, { key: "Enter" });
    const from = screen.getByRole("textbox", { name: "BPM from" });
    expect(document.activeElement).toBe(from);
    fireEvent.change(from, { target: { value: "100" } });
    expect(rows()).toBe("a b");
    expect(screen.getByText("2 tracks in this range")).toBeTruthy();
    expect(screen.getByRole("button", { name: /^BPM/ }).textContent).toBe("BPM · 100+");
    // The pinned "No BPM" row counts the rows it shows, clears the range and empties both fields.
    const noBpm = screen.getByRole("menuitemcheckbox", { name: /No BPM/ });
    expect(noBpm.textContent).toBe("No BPM1");
    fireEvent.click(noBpm);
    expect(last.bpm).toBeUndefined();
    expect(last.presence).toEqual({ bpm: "empty" });
    expect((from as HTMLInputElement).value).toBe("");
    expect(rows()).toBe("d");
  });

  it("a platform alone filters nothing and asks for a status; adding Review narrows the rows", () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole("button", { name: "Platforms" }));
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: "Pond5" }));
    expect(screen.getByText("Pick a status too — platforms alone match every track.")).toBeTruthy();
    expect(rows()).toBe("a b c d");
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: "Review" }));
    expect(rows()).toBe("a");
    fireEvent.click(screen.getByRole("button", { name: "Not live yet" }));
    expect(screen.getByRole("button", { name: "Not live yet" }).getAttribute("aria-pressed")).toBe("true");
    expect(last.statuses).toEqual(["not_uploaded", "pending", "rejected", "not_marked"]);
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: "Pond5" }));
    expect(screen.getByText("Any platform in one of the chosen statuses. Pick platforms to narrow it.")).toBeTruthy();
  });

  it("genre values: the pinned empty row counts tracks without a genre, and values compare exactly", () => {
    render(<Harness />);
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Genre" }));
    const pop = screen.getByRole("menu", { name: "Genre" });
    expect(within(pop).getAllByRole("menuitemcheckbox").map((r) => r.textContent)).toEqual(["No genre2", "House1", "pop1", "Pop1"]);
    fireEvent.click(within(pop).getByRole("menuitemcheckbox", { name: /No genre/ }));
    fireEvent.click(within(pop).getByRole("menuitemcheckbox", { name: /House/ }));
    expect(rows()).toBe("a c d");
    expect(screen.getByRole("button", { name: /^Genre/ }).textContent).toBe("Genre · No genre, House");
    expect(within(pop).queryByRole("searchbox")).toBeNull();
  });

  it("one popover at a time; Escape or a press outside closes it, and an inactive facet's button goes with it", () => {
    render(<Harness />);
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Stems" }));
    expect(screen.getByRole("menu", { name: "Stems" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Year" }));
    expect(screen.queryByRole("menu", { name: "Stems" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Stems" })).toBeNull();
    expect(screen.getByRole("menu", { name: "Year" })).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("menu", { name: "Year" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Year" }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu", { name: "Year" })).toBeNull();
  });

  it("a check's Done and Not yet, chosen again to remove; each facet clears alone and Clear all clears everything", () => {
    render(<Harness initial={{ ...emptyFilterState(), listVals: { year: ["2022"] } }} />);
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Mixed" }));
    const done = screen.getByRole("menuitemcheckbox", { name: /Done/ });
    expect(done.textContent).toBe("Done1");
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: /Not yet/ }));
    expect(rows()).toBe("b d");
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: /Not yet/ }));
    expect(last.checks).toEqual({});
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: /Done/ }));
    expect(rows()).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Clear Mixed filter" }));
    expect(rows()).toBe("b d");
    fireEvent.click(screen.getByRole("button", { name: "Clear all" }));
    expect(rows()).toBe("a b c d");
    expect(screen.queryByRole("button", { name: "Clear all" })).toBeNull();
  });

  it("Duplicate names from the menu sets the test at once; without the panel its button opens nothing", () => {
    render(<Harness dups={new Set(["b", "c"])} />);
    openMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Duplicate names" }));
    expect(rows()).toBe("b c");
    expect(screen.queryByRole("button", { name: "Duplicate names" })).toBeNull();
    expect(screen.getByText("Duplicate names")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Clear Duplicate names filter" })).toBeTruthy();
  });

  it("a year list longer than twelve gets a search field", () => {
    const many = Array.from({ length: 13 }, (_, i) => fakeTrack(`y${i}`, { year: 2000 + i }));
    const state = emptyFilterState();
    render(<FilterBar tracks={many} platforms={[]} facets={barFacets([], [], false)} state={state} onChange={() => {}} duplicateIds={new Set()} />);
    fireEvent.click(screen.getByRole("button", { name: "Year" }));
    const search = screen.getByRole("searchbox", { name: "Search…" });
    fireEvent.change(search, { target: { value: "2012" } });
    expect(screen.getAllByRole("menuitemcheckbox").map((r) => r.textContent)).toEqual(["No date0", "20121"]);
    fireEvent.change(search, { target: { value: "1999" } });
    expect(screen.getByText("No matches")).toBeTruthy();
  });
});
