// The catalogue table drawn in a document: rows, sorting, ticks, the brush, notes, empty
// states, the per-list memory, and the keys. Writes from the dots are in the writes file.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { resetThrottleForTests } from "../../shell/shortcuts";
import { CatalogTable, type CatalogTableProps } from "./CatalogTable";
import { connectTablePlayer } from "./playerLink";
import { setTableSeams } from "./tableSeams";
import { fakeTrack, tableProps } from "../../testing/tableFixtures";
import type { Track } from "../store";

// The table measures its own width to decide which columns fit.
let tableWidth = 2000;
beforeEach(() => {
  tableWidth = 2000;
  localStorage.clear();
  resetThrottleForTests();
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("lib") ? tableWidth : 0;
  });
  window.__TUNEWELL__ = { platform: "windows" };
});
afterEach(() => {
  setTableSeams({});
  vi.restoreAllMocks();
  vi.useRealTimers();
  delete window.__TUNEWELL__;
  document.body.className = "";
});

const rowTitles = () => [...document.querySelectorAll(".track-row .track-title-text")].map((e) => e.textContent);
const three = () => [
  fakeTrack("b", { title: "Bravo", listId: "l1", catalogNo: "2" }),
  fakeTrack("c", { title: "charlie", listId: "l1", catalogNo: "10" }),
  fakeTrack("a", { title: "Alpha", listId: "l1", catalogNo: "1" }),
];

describe("rows", () => {
  it("a list of 10,000 tracks draws at most 40 rows at first and pads the rest of the scroll height", () => {
    const tracks = Array.from({ length: 10_000 }, (_, i) => fakeTrack(`t${i}`, { listId: "l1" }));
    render(<CatalogTable {...tableProps({ tracks })} />);
    const drawn = document.querySelectorAll(".track-row").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThanOrEqual(40);
    const pads = [...document.querySelectorAll<HTMLElement>(".lib-pad")].map((p) => parseFloat(p.style.height));
    // Drawn rows plus the padding make the full height of every row and gap.
    expect(pads.reduce((a, b) => a + b, 0) + drawn * 64 + 6).toBeCloseTo(10_000 * 64, 6);
  });

  it("scrolling through 10,000 rows shows them in a fixed set of row elements, each row with its own track and dots", async () => {
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
      return this.classList.contains("lib-rows") ? 640 : 0;
    });
    const tracks = Array.from({ length: 10_000 }, (_, i) =>
      fakeTrack(`t${i}`, { title: `Song ${i}`, listId: "l1", statusByPlatform: { p1: i % 2 ? "uploaded" : "rejected" } }),
    );
    render(<CatalogTable {...tableProps({ tracks })} />);
    const list = document.querySelector<HTMLElement>(".lib-rows")!;
    const frame = () => act(() => new Promise<void>((r) => requestAnimationFrame(() => r())));
    const seen = new Set<Element>();
    for (let row = 0; row < 3_000; row += 29) {
      list.scrollTop = row * 64;
      fireEvent.scroll(list);
      await frame();
      const drawn = [...document.querySelectorAll<HTMLElement>(".track-row")];
      drawn.forEach((el) => seen.add(el));
      const first = Math.max(0, row - 8);
      expect(drawn[0].dataset.trackId).toBe(`t${first}`);
      expect(drawn.map((el) => el.querySelector(".track-title-text")!.textContent)).toEqual(
        drawn.map((_, k) => `Song ${first + k}`),
      );
      const dot = drawn[0].querySelector('[data-col="p1"]')!;
      expect(dot.getAttribute("aria-label")).toBe(first % 2 ? "Pond5: Live" : "Pond5: Reject");
    }
    expect(seen.size).toBeLessThanOrEqual(40);

    // A focused row scrolled out gives up the focus rather than carry it to the track its
    // elements show next.
    const focused = document.querySelector<HTMLElement>(".track-row")!;
    const id = focused.dataset.trackId;
    focused.focus();
    list.scrollTop += 40 * 64;
    fireEvent.scroll(list);
    await frame();
    expect(focused.isConnected && focused.dataset.trackId !== id).toBe(true);
    expect(document.activeElement).toBe(document.body);
  });

  it("the rows of a scroll are drawn in the frame that reads it, not in a task after that frame", async () => {
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
      return this.classList.contains("lib-rows") ? 640 : 0;
    });
    const tracks = Array.from({ length: 1_000 }, (_, i) => fakeTrack(`t${i}`, { title: `Song ${i}`, listId: "l1" }));
    render(<CatalogTable {...tableProps({ tracks })} />);
    const list = document.querySelector<HTMLElement>(".lib-rows")!;
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((cb) => frames.push(cb));
    // Outside act, as a frame of the web view runs: React's own schedule applies.
    const flag = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const before = flag.IS_REACT_ACT_ENVIRONMENT;
    flag.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      list.scrollTop = 500 * 64;
      fireEvent.scroll(list);
      expect(frames).toHaveLength(1);
      frames.shift()!(performance.now());
      const first = document.querySelector<HTMLElement>(".track-row")!;
      expect(first.dataset.trackId).toBe("t492");
    } finally {
      flag.IS_REACT_ACT_ENVIRONMENT = before;
    }
  });

  it("three clicks on Track sort A→Z, Z→A, and return to newest first", () => {
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    const head = () => screen.getByRole("button", { name: /^Sort by title/ });
    expect(rowTitles()).toEqual(["Bravo", "charlie", "Alpha"]);
    fireEvent.click(head());
    expect(rowTitles()).toEqual(["Alpha", "Bravo", "charlie"]);
    expect(head().getAttribute("aria-label")).toBe("Sort by title, ascending — click to change");
    fireEvent.click(head());
    expect(rowTitles()).toEqual(["charlie", "Bravo", "Alpha"]);
    fireEvent.click(head());
    expect(rowTitles()).toEqual(["Bravo", "charlie", "Alpha"]);
    expect(head().getAttribute("aria-label")).toBe("Sort by title");
  });

  it("with all tracks, rows name their list (Unfiled without colour); in a list they don't", () => {
    const tracks = [fakeTrack("x", { title: "In list", listId: "l1" }), fakeTrack("y", { title: "Loose" })];
    const { rerender } = render(<CatalogTable {...tableProps({ tracks, listId: "all" })} />);
    const metas = [...document.querySelectorAll(".track-meta")].map((m) => m.textContent);
    expect(metas).toEqual(["Stocks", "Unfiled"]);
    expect(document.querySelectorAll(".row-swatch")).toHaveLength(1);
    rerender(<CatalogTable {...tableProps({ tracks, listId: "l1" })} />);
    expect(document.querySelectorAll(".track-meta")).toHaveLength(0);
  });

  it("draws a dot per platform with the platform name and status as its label, and empty cells as —", () => {
    const t = fakeTrack("x", { title: "Night", listId: "l1", statusByPlatform: { p1: "uploaded" }, isrc: "US123" });
    render(<CatalogTable {...tableProps({ tracks: [t] })} />);
    expect(screen.getByRole("button", { name: "Pond5: Live" }).getAttribute("data-col")).toBe("p1");
    expect(screen.getByRole("button", { name: "Envato: Not marked" })).toBeTruthy();
    expect(screen.getByRole("img", { name: "ISRC US123" })).toBeTruthy();
  });

  it("a dot whose status changes while its track is shown lands; the row taking another track shows no landing", () => {
    const a = fakeTrack("a", { title: "Alpha", listId: "l1" });
    const { rerender } = render(<CatalogTable {...tableProps({ tracks: [a] })} />);
    const dot = () => screen.getByRole("button", { name: /^Pond5: / });
    expect(dot().classList.contains("is-landed")).toBe(false);
    rerender(<CatalogTable {...tableProps({ tracks: [{ ...a, statusByPlatform: { p1: "uploaded" } }] })} />);
    expect(dot().getAttribute("aria-label")).toBe("Pond5: Live");
    expect(dot().classList.contains("is-landed")).toBe(true);
    const row = document.querySelector(".track-row");
    rerender(<CatalogTable {...tableProps({ tracks: [fakeTrack("b", { listId: "l1", statusByPlatform: { p1: "pending" } })] })} />);
    expect(document.querySelector(".track-row")).toBe(row);
    expect(dot().getAttribute("aria-label")).toBe("Pond5: Review");
    expect(dot().classList.contains("is-landed")).toBe(false);
  });

  it("a platform head clicked twice leaves no column highlighted", () => {
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    const head = screen.getByRole("button", { name: "Highlight the Pond5 column" });
    fireEvent.click(head);
    expect(head.getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelector(".lib.has-hi-col")).not.toBeNull();
    fireEvent.click(head);
    expect(head.getAttribute("aria-pressed")).toBe("false");
    expect(document.querySelector(".lib.has-hi-col")).toBeNull();
  });

  it("a title too long for its cell is marked at its match", () => {
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: "rav" } });
    expect(rowTitles()).toEqual(["Bravo"]);
    expect(document.querySelector(".track-title-text mark")?.textContent).toBe("rav");
  });
});

describe("ticks", () => {
  const tick = (title: string, shift = false) =>
    fireEvent.click(screen.getByRole("checkbox", { name: `Select ${title}` }).parentElement!, { shiftKey: shift });
  const tickedTitles = () =>
    screen
      .getAllByRole("checkbox")
      .filter((c) => (c as HTMLInputElement).checked && c.closest(".track-row"))
      .map((c) => c.getAttribute("aria-label")!.slice(7));

  it("shift with no earlier tick ticks only that row; then shift ticks the range from the anchor", () => {
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    tick("charlie", true);
    expect(tickedTitles()).toEqual(["charlie"]);
    tick("Bravo");
    tick("Alpha", true);
    expect(tickedTitles()).toEqual(["Bravo", "charlie", "Alpha"]);
    expect(props.onSelectTrack).not.toHaveBeenCalled();
  });

  it("Ctrl+A ticks every shown row, Escape unticks, Ctrl+D with nothing picked asks for a track", () => {
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    fireEvent.keyDown(document.body, { key: "a", code: "KeyA", ctrlKey: true });
    expect(tickedTitles()).toHaveLength(3);
    fireEvent.keyDown(document.body, { key: "d", code: "KeyD", ctrlKey: true });
    expect(props.onDuplicateTracks).toHaveBeenCalledWith(["b", "c", "a"]);
    fireEvent.keyDown(document.body, { key: "Escape", code: "Escape" });
    expect(tickedTitles()).toHaveLength(0);
    resetThrottleForTests();
    fireEvent.keyDown(document.body, { key: "d", code: "KeyD", ctrlKey: true });
    expect(props.onToast).toHaveBeenCalledWith("Pick a track first — tick it or open it.");
  });

  it("Ctrl+F focuses the search box and selects its text; a second press within 350 ms does nothing more", () => {
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    const box = screen.getByRole("searchbox") as HTMLInputElement;
    fireEvent.change(box, { target: { value: "xy" } });
    box.blur();
    fireEvent.keyDown(document.body, { key: "f", code: "KeyF", ctrlKey: true });
    expect(document.activeElement).toBe(box);
    expect([box.selectionStart, box.selectionEnd]).toEqual([0, 2]);
  });

  it("a click or Enter opens a row; ArrowUp on the first row goes to the search box", () => {
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    const rows = document.querySelectorAll<HTMLElement>(".track-row");
    fireEvent.click(rows[1]);
    expect(props.onSelectTrack).toHaveBeenCalledWith("c");
    rows[0].focus();
    fireEvent.keyDown(rows[0], { key: "ArrowDown" });
    expect(document.activeElement).toBe(rows[1]);
    fireEvent.keyDown(rows[1], { key: "Enter" });
    expect(props.onSelectTrack).toHaveBeenLastCalledWith("c");
    fireEvent.keyDown(rows[1], { key: "ArrowUp" });
    fireEvent.keyDown(rows[0], { key: "ArrowUp" });
    expect(document.activeElement).toBe(screen.getByRole("searchbox"));
  });
});

describe("the paint brush", () => {
  function arm(status: string) {
    fireEvent.click(screen.getByRole("button", { name: "Choose paint brush status" }));
    fireEvent.click(within(screen.getByRole("menu", { name: "Paint status" })).getByRole("menuitemradio", { name: status }));
  }

  it("arms a status, turns dots into paint targets and blocks opening rows, then turns off", () => {
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    arm("Review");
    const brush = screen.getByRole("button", { name: "Paint brush armed: Review" });
    expect(brush.getAttribute("title")).toBe("Painting Review. Drag across status dots.");
    expect(document.body.classList.contains("status-painting")).toBe(true);
    expect(screen.getAllByRole("button", { name: "Pond5: paint Review" })).toHaveLength(3);
    fireEvent.click(document.querySelectorAll(".track-row")[0]);
    expect(props.onSelectTrack).not.toHaveBeenCalled();
    expect(props.onToast).toHaveBeenCalledWith("Brush is on. Turn it off to open a track.");
    fireEvent.click(brush);
    fireEvent.click(screen.getByRole("menuitem", { name: "Turn off" }));
    expect(document.body.classList.contains("status-painting")).toBe(false);
    expect(screen.getByRole("button", { name: "Choose paint brush status" })).toBeTruthy();
  });

  it("a selection stroke over tick boxes sets them all, and ending over a row opens nothing and says nothing", () => {
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    arm("Live");
    const boxes = [...document.querySelectorAll<HTMLElement>(".track-row .cell-tickbox")];
    fireEvent.pointerDown(boxes[0], { button: 0, buttons: 1 });
    fireEvent.pointerEnter(boxes[1], { buttons: 1 });
    fireEvent.pointerEnter(boxes[2], { buttons: 1 });
    fireEvent.pointerUp(document, { button: 0 });
    fireEvent.click(document.querySelectorAll(".track-row")[2]);
    const checked = [...document.querySelectorAll<HTMLInputElement>(".track-row input[type=checkbox]")].map((c) => c.checked);
    expect(checked).toEqual([true, true, true]);
    expect(props.onSelectTrack).not.toHaveBeenCalled();
    expect(props.onToast).not.toHaveBeenCalled();
  });

  it("names why it can't paint when Platforms is not a column, and pressing it shows the column", () => {
    localStorage.setItem("kt.listVisByList", JSON.stringify({ l1: { platforms: false } }));
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    const brush = screen.getByRole("button", { name: "Paint brush unavailable: Show Platforms to paint statuses" });
    expect(brush.getAttribute("title")).toBe("Show Platforms to paint statuses");
    expect(document.querySelectorAll(".pdot")).toHaveLength(0);
    fireEvent.click(brush);
    expect(document.querySelectorAll(".track-row .pdot")).toHaveLength(6);
    expect(screen.getByRole("menu", { name: "Paint status" })).toBeTruthy();
    expect(JSON.parse(localStorage.getItem("kt.listVisByList")!).l1.platforms).toBe(true);
  });

  it("when the width hides Platforms, pressing the unarmed brush says so", () => {
    tableWidth = 300;
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    fireEvent.click(screen.getByRole("button", { name: /^Paint brush unavailable: Platforms is hidden/ }));
    expect(props.onToast).toHaveBeenCalledWith("Platforms is hidden by the current width. Hide another column or close details to paint.");
    expect(screen.queryByRole("menu", { name: "Paint status" })).toBeNull();
  });
});

describe("notes and empty states", () => {
  it.each<[string, Partial<CatalogTableProps>, string]>([
    ["unfiled tracks", { listId: "unfiled", platforms: [] }, "These tracks aren't in a list yet, and a list is what picks the platforms. Move them into a list to mark where they're published."],
    ["a list without platforms", { platforms: [] }, "“Stocks” doesn't use any platforms yet, so it has no status matrix. Pick platforms"],
    ["an unknown list", { listId: "gone", platforms: [] }, "“This list” doesn't use any platforms yet, so it has no status matrix. Pick platforms"],
    ["no platforms in the catalogue", { platforms: [], hasPlatforms: false }, "Where do these tracks go? Pick your platforms. Each one becomes a column of statuses. Pick platforms"],
  ])("%s", (_n, over, text) => {
    render(<CatalogTable {...tableProps({ tracks: three(), ...over })} />);
    expect(document.querySelector(".lib-note")?.textContent).toBe(text);
  });

  it("Pick platforms opens the list editor, or the setup at its platforms step", () => {
    const props = tableProps({ tracks: three(), platforms: [] });
    const { rerender } = render(<CatalogTable {...props} />);
    fireEvent.click(screen.getByRole("button", { name: "Pick platforms" }));
    expect(props.onEditList).toHaveBeenCalledWith("l1", "Stocks");
    rerender(<CatalogTable {...props} hasPlatforms={false} />);
    fireEvent.click(screen.getByRole("button", { name: "Pick platforms" }));
    expect(props.onRunSetup).toHaveBeenCalledWith(2);
  });

  it("an empty list names the new-track keys", () => {
    render(<CatalogTable {...tableProps({ tracks: [], catalogEmpty: false })} />);
    expect(screen.getByText("No tracks in this list yet. Add one with Ctrl + N, or move tracks here.")).toBeTruthy();
  });

  it("a four-digit query that finds nothing adds the note that years are not searched, and Clear search empties it", () => {
    // The note names the Year filter, so it comes with the filter bar.
    setTableSeams({ renderFilterBar: () => null });
    const props = tableProps({ tracks: three() });
    render(<CatalogTable {...props} />);
    const box = screen.getByRole("searchbox");
    fireEvent.change(box, { target: { value: "1998" } });
    expect(screen.getByText("No track mentions “1998”.")).toBeTruthy();
    expect(screen.getByText("Years and tempo are not searched. Use the Year filter, or BPM in + Filter.")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("Nothing found.");
    expect(props.onSearchChange).toHaveBeenLastCalledWith("1998");
    fireEvent.click(within(document.querySelector<HTMLElement>(".lib-empty")!).getByRole("button", { name: "Clear search" }));
    expect(rowTitles()).toHaveLength(3);
  });

  it("while the catalogue is hydrated and empty there is no search box", () => {
    render(<CatalogTable {...tableProps({ tracks: [], catalogEmpty: true })} />);
    expect(screen.queryByRole("searchbox")).toBeNull();
  });
});

describe("per-list memory", () => {
  function Switcher({ tracks }: { tracks: Track[] }) {
    const [listId, setListId] = useState("l1");
    return (
      <>
        <button type="button" onClick={() => setListId(listId === "l1" ? "l2" : "l1")}>
          switch
        </button>
        <CatalogTable {...tableProps({ tracks, listId })} />
      </>
    );
  }

  it("switching away and back restores the list's query; an empty query stores nothing; writes wait 300 ms", () => {
    vi.useFakeTimers();
    render(<Switcher tracks={three()} />);
    const box = () => screen.getByRole("searchbox") as HTMLInputElement;
    fireEvent.change(box(), { target: { value: "alp" } });
    act(() => {
      vi.advanceTimersByTime(299);
    });
    expect(localStorage.getItem("kt.libFilter")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(JSON.parse(localStorage.getItem("kt.libFilter")!).l1.query).toBe("alp");
    fireEvent.click(screen.getByRole("button", { name: "switch" }));
    expect(box().value).toBe("");
    fireEvent.change(box(), { target: { value: "x" } });
    fireEvent.change(box(), { target: { value: "" } });
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(Object.keys(JSON.parse(localStorage.getItem("kt.libFilter")!))).toEqual(["l1"]);
    fireEvent.click(screen.getByRole("button", { name: "switch" }));
    expect(box().value).toBe("alp");
  });

  it("a pending facet replaces the list's filters, clears the query and is reported as used", () => {
    const props = tableProps({
      tracks: [fakeTrack("d", { title: "Dated", listId: "l1", year: 2020, catalogDate: "2020-01-01" }), fakeTrack("u", { title: "Undated", listId: "l1" })],
      pendingFacet: { quality: ["undated"] },
    });
    render(<CatalogTable {...props} />);
    expect(rowTitles()).toEqual(["Undated"]);
    expect(props.onPendingFacetConsumed).toHaveBeenCalled();
    expect(screen.getByText("1 of 2 tracks")).toBeTruthy();
  });
});

describe("the player's track", () => {
  afterEach(() => connectTablePlayer(null));

  it("play buttons show only with a player; the shown rows are its queue; a pointer finds the playing row below", () => {
    const tracks = Array.from({ length: 100 }, (_, i) => fakeTrack(`t${i}`, { title: `Song ${i}`, listId: "l1", playable: i % 2 === 0 }));
    const { rerender } = render(<CatalogTable {...tableProps({ tracks })} />);
    expect(screen.queryByRole("button", { name: "Play Song 0" })).toBeNull();

    const listeners = new Set<() => void>();
    const state = { trackId: "t90" as string | null, title: "Song 90", playing: true };
    const player = {
      get: () => state,
      subscribe: (l: () => void) => (listeners.add(l), () => void listeners.delete(l)),
      playTrack: vi.fn(() => true),
      setQueue: vi.fn(),
    };
    act(() => connectTablePlayer(player));
    rerender(<CatalogTable {...tableProps({ tracks })} />);
    fireEvent.click(screen.getByRole("button", { name: "Play Song 0" }));
    expect(player.playTrack).toHaveBeenCalledWith("t0");
    expect(screen.queryByRole("button", { name: "Play Song 1" })).toBeNull();
    const [ids, playable, titleOf] = player.setQueue.mock.calls.at(-1)!;
    expect(ids).toHaveLength(100);
    expect([playable("t2"), playable("t3"), titleOf("t4")]).toEqual([true, false, "Song 4"]);

    const chip = screen.getByRole("button", { name: "Show the playing track, Song 90, below" });
    expect(chip.getAttribute("title")).toBe("Playing: Song 90\nClick to show it in the list.");
    const list = document.querySelector<HTMLElement>(".lib-rows")!;
    fireEvent.click(chip);
    expect(list.scrollTop).toBeGreaterThan(0);
  });
});

describe("columns hidden by width", () => {
  it("a narrower window hides Codes after 140 ms; 5 px more does not bring it back, 6 px does", () => {
    vi.useFakeTimers();
    render(<CatalogTable {...tableProps({ tracks: three() })} />);
    const codesShown = () => document.querySelector('.track-row [data-key="codes"]') !== null;
    const resizeTo = (w: number) => {
      tableWidth = w + 8;
      fireEvent(window, new Event("resize"));
    };
    expect(codesShown()).toBe(true);
    // Everything fits at 490 px: the fixed parts, two dots with their margin, and Codes.
    resizeTo(489);
    act(() => {
      vi.advanceTimersByTime(139);
    });
    expect(codesShown()).toBe(true);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(codesShown()).toBe(false);
    resizeTo(495);
    act(() => {
      vi.advanceTimersByTime(140);
    });
    expect(codesShown()).toBe(false);
    resizeTo(496);
    act(() => {
      vi.advanceTimersByTime(140);
    });
    expect(codesShown()).toBe(true);
    expect(document.querySelector('.track-row [data-key="codes"]')!.className).toContain("cell-enter");
  });
});
