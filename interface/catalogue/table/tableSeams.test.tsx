// Controls of the table that open another part of the program appear only once that part
// exists, and no note sends the user to a control that isn't there.
import { fireEvent, render, screen } from "@testing-library/react";
import { resetThrottleForTests } from "../../shell/shortcuts";
import { CatalogTable } from "./CatalogTable";
import { setTableSeams, type TableSeams } from "./tableSeams";
import { fakeTrack, tableProps } from "../../testing/tableFixtures";

beforeEach(() => {
  localStorage.clear();
  resetThrottleForTests();
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("lib") ? 2000 : 0;
  });
  window.__TUNEWELL__ = { platform: "windows" };
});
afterEach(() => {
  setTableSeams({});
  vi.restoreAllMocks();
  delete window.__TUNEWELL__;
});

const tracks = () => [fakeTrack("a", { title: "Alpha", listId: "l1", catalogNo: "1" })];
const sideButtons = () => screen.queryAllByRole("button", { name: /^Open the (focus|fill) window$/ }).map((b) => b.getAttribute("aria-label"));

describe("the side window's buttons", () => {
  it.each<[string, TableSeams["sideModes"], string[]]>([
    ["no mode built", undefined, []],
    ["focus mode built", ["focus"], ["Open the focus window"]],
    ["both modes built", ["focus", "fill"], ["Open the focus window", "Open the fill window"]],
  ])("with %s", (_, sideModes, shown) => {
    setTableSeams({ sideModes });
    const props = tableProps({ tracks: tracks() });
    render(<CatalogTable {...props} />);
    expect(sideButtons()).toEqual(shown);
    for (const button of screen.queryAllByRole("button", { name: /^Open the (focus|fill) window$/ })) {
      // The icon is a drawing, not a character of some font.
      expect(button.textContent).toBe("");
      expect(button.querySelector("svg")).toBeTruthy();
      fireEvent.click(button);
    }
    expect(vi.mocked(props.onToggleSide).mock.calls.map(([mode]) => mode)).toEqual(sideModes ?? []);
  });
});

describe("the note when a search finds nothing", () => {
  it.each<[string, TableSeams, boolean]>([
    ["without the filter bar it sends no one to the Year filter", {}, false],
    ["with the filter bar it says where years are found", { renderFilterBar: () => null }, true],
  ])("%s", (_, seams, yearLine) => {
    setTableSeams(seams);
    render(<CatalogTable {...tableProps({ tracks: tracks() })} />);
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "1998" } });
    expect(screen.getByText("No track mentions “1998”.")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Clear search" })).toHaveLength(2);
    expect(screen.queryByText("Years and tempo are not searched. Use the Year filter, or BPM in + Filter.") !== null).toBe(yearLine);
  });
});

describe("Pick platforms", () => {
  it.each<[string, object, string]>([
    ["a list without platforms, with no list editor", { platforms: [], onEditList: undefined }, "“Stocks” doesn't use any platforms yet, so it has no status matrix."],
    [
      "no platforms at all, with no setup screen",
      { platforms: [], hasPlatforms: false, onRunSetup: undefined },
      "Where does this track go? Pick your platforms. Each one becomes a column of statuses.",
    ],
  ])("is not offered for %s", (_, over, note) => {
    render(<CatalogTable {...tableProps({ tracks: tracks(), ...over })} />);
    expect(document.querySelector(".lib-note")?.textContent).toBe(note);
    expect(screen.queryByRole("button", { name: "Pick platforms" })).toBeNull();
  });
});
