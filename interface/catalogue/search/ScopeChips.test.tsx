import { fireEvent, render, screen, within } from "@testing-library/react";
import { createRef } from "react";
import { CatalogTable, setTableSeams, tableSeams } from "../table";
import { fakeTrack, source, tableProps } from "../../testing/tableFixtures";
import { ScopeChips, chipsForm } from "./ScopeChips";
import type { SearchScope } from "./search";

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("lib") ? 2000 : 0;
  });
  // A wide search box: the chips take their full form.
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    return { width: this.classList.contains("lib-search-box") ? 800 : 0 } as DOMRect;
  });
});
afterEach(() => vi.restoreAllMocks());

const chips = () => screen.queryByRole("group", { name: "Where the search found tracks" });
const chipTexts = () => within(chips()!).getAllByRole("button").map((b) => b.textContent);
const rowIds = () => [...document.querySelectorAll<HTMLElement>(".track-row")].map((r) => r.dataset.trackId);

describe("scope chips in the table", () => {
  const before = tableSeams();
  beforeEach(() =>
    setTableSeams({
      renderScopeChips: (v) =>
        v.results && <ScopeChips query={v.query} counts={v.results.counts} total={v.results.total} scope={v.scope} onScope={v.setScope} box={v.searchBox} />,
    }),
  );
  afterEach(() => setTableSeams(before));

  const tracks = [
    fakeTrack("noted", { title: "Night", listId: "l1" }, [source("in notes", "blue mix", "text", "notes")]),
    fakeTrack("tagged", { title: "Sky", listId: "l1" }, [source("tag", "blue", "text", "tags")]),
    fakeTrack("titled", { title: "Blue Hour", listId: "l1" }),
  ];
  const type = (q: string) => fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: q } });

  it("show while a query finds tracks, narrow to a group, and come back to all when the group finds nothing", () => {
    render(<CatalogTable {...tableProps({ tracks })} />);
    expect(chips()).toBeNull();
    type("blue");
    expect(chipTexts()).toEqual(["All 3", "Titles 1", "Tags 1", "Notes 1"]);
    expect(screen.getByText("Found in other fields")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Tags 1" }));
    expect(rowIds()).toEqual(["tagged"]);
    expect(screen.getByRole("button", { name: "Tags 1" }).getAttribute("aria-pressed")).toBe("true");
    // A query that matches no tag: the chosen chip stops applying.
    type("blue h");
    expect(rowIds()).toEqual(["titled"]);
    expect(screen.getByRole("button", { name: "All 1" }).getAttribute("aria-pressed")).toBe("true");
    type("blue");
    expect(rowIds()).toEqual(["tagged"]);
    // Emptying the query forgets the chip.
    type("");
    expect(chips()).toBeNull();
    type("blue");
    expect(rowIds()).toEqual(["titled", "noted", "tagged"]);
  });

  it("choosing the chosen chip again clears it", () => {
    render(<CatalogTable {...tableProps({ tracks })} />);
    type("blue");
    fireEvent.click(screen.getByRole("button", { name: "Notes 1" }));
    expect(rowIds()).toEqual(["noted"]);
    fireEvent.click(screen.getByRole("button", { name: "Notes 1" }));
    expect(rowIds()).toHaveLength(3);
  });

  it("a query that finds nothing shows no chips", () => {
    render(<CatalogTable {...tableProps({ tracks })} />);
    type("zebra");
    expect(chips()).toBeNull();
  });
});

describe("ScopeChips forms", () => {
  it.each<[number, number, number, "full" | "compact"]>([
    [400, 100, 196, "full"],
    [400, 100, 197, "compact"],
  ])("box %i, query %i, chips %i → %s", (box, query, full, form) => {
    expect(chipsForm(box, query, full)).toBe(form);
  });

  const counts = new Map<string, number>([
    ["notes", 2],
    ["tags", 1],
    ["other", 3],
  ]) as never;

  function narrowBox() {
    const box = createRef<HTMLInputElement>();
    const input = document.createElement("input");
    Object.assign(box, { current: input });
    document.body.append(input);
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      return { width: this === input ? 120 : 200 } as DOMRect;
    });
    return box;
  }

  it("a narrow box takes the compact form: No names, then the Other fields menu", () => {
    const onScope = vi.fn<(s: SearchScope) => void>();
    render(<ScopeChips query="blue" counts={counts} total={3} scope={null} onScope={onScope} box={narrowBox()} />);
    expect(chipTexts()).toEqual(["All 3", "Other fields 3 ▾"]);
    expect(within(chips()!).getByText("No names").getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: /Other fields/ }));
    const menu = screen.getByRole("menu");
    expect(within(menu).getAllByRole("menuitemradio").map((b) => b.textContent)).toEqual(["All other fields 3", "Tags 1", "Notes 2"]);
    fireEvent.click(within(menu).getByRole("menuitemradio", { name: /Notes/ }));
    expect(onScope).toHaveBeenCalledWith("notes");
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Other fields/ }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("the menu button carries the chosen group's label and count, and By name stands when names matched", () => {
    const withNames = new Map([...(counts as Map<string, number>), ["byname", 1], ["titles", 1]]) as never;
    render(<ScopeChips query="blue" counts={withNames} total={4} scope="notes" onScope={() => {}} box={narrowBox()} />);
    expect(chipTexts()).toEqual(["All 4", "By name 1", "Notes 2 ▾"]);
  });
});
