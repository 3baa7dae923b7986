// Focus mode on snapshots packed as the main window sends them: which list and platforms it
// shows, what it remembers per list, its texts, and the status change it asks for.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { deliverHostMessage, setTransport, type Transport } from "../../shell/host";
import { fakeTrack, platform } from "../../testing/tableFixtures";
import type { List } from "../../catalogue/lists";
import { packSideData, SideWindow, type SideData } from "../window";

const lists: List[] = [
  { id: "l1", name: "Stocks", sortOrder: 1, archived: false, color: null },
  { id: "l2", name: "Old", sortOrder: 2, archived: true, color: null },
  { id: "l3", name: "Bare", sortOrder: 3, archived: false, color: null },
];
const P = [platform("p1", "Pond5"), platform("p2", "Envato"), platform("p3", "Audiojungle")];

function snapshot(over: Partial<SideData> = {}): SideData {
  return {
    mode: "focus",
    tracks: [
      fakeTrack("a", { title: "Night Drive", listId: "l1", statusByPlatform: { p1: "uploaded" } }),
      fakeTrack("b", { title: "Rain", listId: "l1" }),
      fakeTrack("c", { title: "", listId: null }),
    ],
    lists,
    listPlatformMap: { l1: ["p2", "p1"], l2: ["p1"] },
    platforms: P,
    releases: [],
    releaseLinks: [],
    selectedTrackId: null,
    focusRequest: null,
    ...over,
  };
}

let sent: { event: string; payload: unknown }[] = [];
let restore: Transport;
beforeEach(() => {
  localStorage.clear();
  sent = [];
  restore = setTransport({
    request: async (cmd, args) => {
      if (cmd === "plugin:event|emit_to") sent.push({ event: String(args.event), payload: args.payload });
      return "null";
    },
  });
});
afterEach(() => setTransport(restore));

const deliver = (data: SideData) =>
  act(() => deliverHostMessage({ kind: "event", event: "side:data", payload: packSideData(data) }));
const listButton = () => screen.getByRole("button", { name: /^List: / });
const rowTitles = () => [...document.querySelectorAll(".focus-row .focus-title")].map((e) => e.textContent);

describe("focus mode", () => {
  it("says hello once listening and waits on “Opening…” until a snapshot comes", () => {
    render(<SideWindow mode="focus" />);
    expect(screen.getByText("Opening…")).toBeTruthy();
    expect(sent).toEqual([{ event: "side:hello", payload: undefined }]);
  });

  it.each([
    ["an archived list", "l2"],
    ["a deleted list", "gone"],
    ["unfiled without unfiled tracks", "unfiled"],
  ])("shows All tracks for %s and keeps the stored value", (_name, stored) => {
    localStorage.setItem("kt.focusList", stored);
    render(<SideWindow mode="focus" />);
    const data = snapshot();
    if (stored === "unfiled") data.tracks = data.tracks.filter((t) => t.listId);
    deliver(data);
    expect(listButton().getAttribute("aria-label")).toBe("List: All tracks. Change list");
    expect(localStorage.getItem("kt.focusList")).toBe(stored);
  });

  it("offers lists that aren't archived, and Unfiled only while a track has no list", () => {
    render(<SideWindow mode="focus" />);
    deliver(snapshot());
    fireEvent.click(listButton());
    const names = screen.getAllByRole("menuitemradio").map((b) => b.textContent?.replace("✓", ""));
    expect(names).toEqual(["All tracks", "Stocks", "Bare", "Unfiled"]);
    expect(screen.getByRole("menuitemradio", { name: /All tracks/ }).getAttribute("aria-checked")).toBe("true");
  });

  it("starts with the platforms question, shows rows after one tick, and keeps a set per list", () => {
    render(<SideWindow mode="focus" />);
    deliver(snapshot());
    expect(screen.getByText("Which platforms are you uploading to?")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: /Envato/ }));
    expect(rowTitles()).toEqual(["Night Drive", "Rain", "Untitled"]);
    expect(JSON.parse(localStorage.getItem("kt.focusPlatforms")!)).toEqual({ all: ["p2"] });

    fireEvent.click(listButton());
    fireEvent.click(screen.getByRole("menuitemradio", { name: /Stocks/ }));
    expect(localStorage.getItem("kt.focusList")).toBe("l1");
    // The list's own set is empty: the question again, with the list's platforms in catalogue order.
    const toggles = screen.getAllByRole("checkbox").map((c) => c.closest("label")?.querySelector(".focus-toggle-name")?.textContent);
    expect(toggles).toEqual(["Pond5", "Envato"]);
    fireEvent.click(screen.getByRole("checkbox", { name: /Envato/ }));
    fireEvent.click(screen.getByRole("button", { name: "Change the platforms shown" }));
    fireEvent.click(screen.getByRole("checkbox", { name: /Pond5/ }));
    expect(JSON.parse(localStorage.getItem("kt.focusPlatforms")!)).toEqual({ all: ["p2"], l1: ["p1", "p2"] });
    expect(screen.getByRole("button", { name: "Change the platforms shown" }).textContent).toBe("Pond5, Envato");
  });

  it("says a list without platforms has none", () => {
    localStorage.setItem("kt.focusList", "l3");
    render(<SideWindow mode="focus" />);
    deliver(snapshot());
    expect(screen.getByText("Bare has no platforms. Pick another list above, or add platforms to it in the catalog.")).toBeTruthy();
    expect(screen.queryByRole("searchbox")).toBeNull();
  });

  it("counts rows of the total while searching, and says when nothing matches", () => {
    localStorage.setItem("kt.focusList", "l1");
    localStorage.setItem("kt.focusPlatforms", JSON.stringify({ l1: ["p1", 7] }));
    render(<SideWindow mode="focus" />);
    deliver(snapshot());
    const count = () => document.querySelector(".side-count")?.textContent;
    expect(count()).toBe("2");
    fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: "rain" } });
    expect(count()).toBe("1 of 2");
    expect(rowTitles()).toEqual(["Rain"]);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: "zzz" } });
    expect(screen.getByText("No tracks match the search or filters.")).toBeTruthy();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: " " } });
    expect(count()).toBe("2");
  });

  it("leaves out tracks in progress and hidden platforms", () => {
    render(<SideWindow mode="focus" />);
    const data = snapshot({ platforms: [P[0], P[1]] });
    data.tracks.push(fakeTrack("w", { title: "Sketch", stage: "in_progress" }));
    localStorage.setItem("kt.focusPlatforms", JSON.stringify({ all: ["p1", "p3"] }));
    // The main window sends catalogue tracks only; a hidden platform is not in the snapshot.
    data.tracks = data.tracks.filter((t) => t.stage === "catalog");
    deliver(data);
    expect(rowTitles()).not.toContain("Sketch");
    expect(screen.getByRole("button", { name: "Change the platforms shown" }).textContent).toBe("Pond5");
  });

  it("turns a not-marked dot uploaded at once and asks the main window to store it", () => {
    localStorage.setItem("kt.focusList", "l1");
    localStorage.setItem("kt.focusPlatforms", JSON.stringify({ l1: ["p1"] }));
    render(<SideWindow mode="focus" />);
    deliver(snapshot());
    const row = document.querySelector('[data-track="b"]') as HTMLElement;
    const dot = within(row).getByRole("button", { name: "Pond5: Not marked" });
    fireEvent.pointerDown(dot, { button: 0, clientX: 5, clientY: 5, pointerId: 1 });
    fireEvent.pointerUp(dot, { button: 0, clientX: 5, clientY: 5, pointerId: 1 });
    fireEvent.click(dot, { clientX: 5, clientY: 5 });
    expect(within(row).getByRole("button", { name: "Pond5: Live" })).toBeTruthy();
    expect(sent.at(-1)).toEqual({ event: "side:set", payload: { trackId: "b", platformId: "p1", status: "uploaded" } });
    // The main window's next snapshot is the truth: here it didn't store the change.
    deliver(snapshot());
    expect(within(row).getByRole("button", { name: "Pond5: Not marked" })).toBeTruthy();
  });

  it("follows a focus request made after it opened and ignores an older one", () => {
    const opened = Date.now();
    render(<SideWindow mode="focus" />);
    deliver(snapshot({ focusRequest: { listId: "l1", n: opened - 5000 } }));
    expect(listButton().getAttribute("aria-label")).toBe("List: All tracks. Change list");
    deliver(snapshot({ focusRequest: { listId: "l1", n: Date.now() + 1 } }));
    expect(listButton().getAttribute("aria-label")).toBe("List: Stocks. Change list");
    expect(localStorage.getItem("kt.focusList")).toBe("l1");
  });

  it("in fill mode shows its header and nothing that pastes", () => {
    render(<SideWindow mode="focus" />);
    deliver(snapshot({ mode: "fill" }));
    expect(screen.getByRole("button", { name: "Stop keeping on top" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /^List: / })).toBeNull();
  });
});

describe("side header", () => {
  it("flips keep-on-top with its two labels and asks the window facility", () => {
    const calls: unknown[] = [];
    setTransport({
      request: async (cmd, args) => {
        if (cmd === "plugin:window|set_always_on_top") calls.push(args.value);
        return "null";
      },
    });
    render(<SideWindow mode="fill" />);
    const pin = screen.getByRole("button", { name: "Stop keeping on top" });
    expect(pin.getAttribute("title")).toBe("On top of other windows — click to let it go behind");
    fireEvent.click(pin);
    expect(pin.getAttribute("aria-label")).toBe("Keep on top of other windows");
    expect(pin.getAttribute("title")).toBe("Keep on top of other windows");
    fireEvent.click(pin);
    expect(calls).toEqual([false, true]);
  });

  it("drags the window from the strip but not from its buttons", () => {
    const drags: string[] = [];
    setTransport({
      request: async (cmd) => {
        if (cmd === "plugin:window|start_dragging") drags.push(cmd);
        return "null";
      },
    });
    render(<SideWindow mode="fill" />);
    fireEvent.mouseDown(screen.getByRole("button", { name: "Stop keeping on top" }), { button: 0 });
    expect(drags).toHaveLength(0);
    fireEvent.mouseDown(document.querySelector(".side-header")!, { button: 0 });
    fireEvent.mouseDown(document.querySelector(".side-header")!, { button: 2 });
    expect(drags).toHaveLength(1);
  });
});
