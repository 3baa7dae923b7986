// The Fill panel over a real catalogue (stdio test host), with the native fill commands
// answered by the test: what it asks on mount and unmount, the header, the track shown,
// the layer delay, the paste and its notices.
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetCatalogStoreForTests, openCatalog } from "../../catalogue/store";
import { deliverHostMessage, setTransport, type Transport } from "../../shell/host";
import { TestHost } from "../../testing/testhost";
import { addTrack } from "../../testing/testCatalog";
import { fakeTrack, platform } from "../../testing/tableFixtures";
import { packSideData, SideWindow, type SideData } from "../window";
import { fillErrorText } from "./fillErrors";
import "./index";

let host: TestHost;
let previous: Transport;
let calls: { cmd: string; args: Record<string, unknown> }[];
let target: string | null;
let pasteAnswer: () => Promise<string>;

beforeEach(() => {
  localStorage.clear();
  resetCatalogStoreForTests();
  host = new TestHost();
  calls = [];
  target = "Upload Studio";
  pasteAnswer = async () => "Upload Studio";
  const toHost = host.transport();
  previous = setTransport({
    async request(cmd, args) {
      if (cmd.startsWith("fill_") || cmd === "plugin:event|emit_to") {
        calls.push({ cmd, args });
        if (cmd === "fill_target") return JSON.stringify(target);
        if (cmd === "fill_status") return JSON.stringify({ trusted: true, supported: true });
        if (cmd === "fill_paste") return JSON.stringify(await pasteAnswer());
        return "null";
      }
      return toHost.request(cmd, args);
    },
  });
});
afterEach(async () => {
  vi.useRealTimers();
  setTransport(previous);
  await host.stop();
});

const asked = (cmd: string) => calls.filter((c) => c.cmd === cmd);
const header = () => ({
  title: document.querySelector(".side-title")?.textContent,
  note: document.querySelector(".side-count")?.textContent,
});

function snapshot(over: Partial<SideData> = {}): SideData {
  return {
    mode: "fill",
    tracks: [fakeTrack("t1", { title: "Night Drive", listId: null }), fakeTrack("t2", { title: "", listId: null })],
    lists: [],
    listPlatformMap: {},
    platforms: [platform("p1", "Pond5")],
    releases: [],
    releaseLinks: [],
    selectedTrackId: null,
    focusRequest: null,
    ...over,
  };
}
const deliver = (data: SideData) => act(() => deliverHostMessage({ kind: "event", event: "side:data", payload: packSideData(data) }));

async function withTracks() {
  const db = await openCatalog();
  await addTrack(db, { id: "t1", title: "Night Drive", stage: "catalog" });
  await addTrack(db, { id: "t2", title: "", stage: "catalog" });
}

describe("the Fill panel", () => {
  it("turns watching on, asks for the target and the status, and turns watching off when it goes", async () => {
    const view = render(<SideWindow mode="fill" />);
    expect(screen.getByText("Opening…")).toBeTruthy();
    await waitFor(() => expect(header().note).toBe("→ Upload Studio"));
    expect(asked("fill_watch").map((c) => c.args)).toEqual([{ on: true }]);
    expect(asked("fill_status")).toHaveLength(1);
    expect(document.body.classList.contains("fill-mode")).toBe(true);

    target = "Mixer";
    act(() => void window.dispatchEvent(new Event("focus")));
    await waitFor(() => expect(header().note).toBe("→ Mixer"));
    expect(asked("fill_target")).toHaveLength(2);

    view.unmount();
    expect(asked("fill_watch").map((c) => c.args)).toEqual([{ on: true }, { on: false }]);
    expect(document.body.classList.contains("fill-mode")).toBe(false);
  });

  it.each<[string, Partial<SideData>, string | null, { title: string; note: string; body: string }]>([
    ["no track open", {}, null, { title: "Fill", note: "Click a field in your browser", body: "No track picked." }],
    ["a track no longer in the snapshot", { selectedTrackId: "gone" }, "", { title: "Fill", note: "Click a field in your browser", body: "No track picked." }],
    ["a track", { selectedTrackId: "t1" }, "Mixer", { title: "Night Drive", note: "→ Mixer", body: "Night Drive" }],
    ["a track without a title", { selectedTrackId: "t2" }, "Mixer", { title: "Fill", note: "→ Mixer", body: "Your details" }],
  ])("with %s", async (_name, over, name, want) => {
    await withTracks();
    target = name;
    render(<SideWindow mode="fill" />);
    deliver(snapshot(over));
    await waitFor(() => expect(document.querySelector(".fw-body")?.textContent).toContain(want.body));
    await waitFor(() => expect(header()).toEqual({ title: want.title, note: want.note }));
  });

  it("says so when the catalogue can't be opened, and keeps saying it", async () => {
    mkdirSync(host.dataDir, { recursive: true });
    writeFileSync(path.join(host.dataDir, "korlem-tracks.db"), "not a catalogue ".repeat(300));
    render(<SideWindow mode="fill" />);
    deliver(snapshot({ selectedTrackId: "t1" }));
    expect(await screen.findByRole("status")).toHaveProperty("textContent", "Couldn’t open the catalog file.");
    expect(screen.getByText("Opening…")).toBeTruthy();
  });
});

describe("pasting from the Fill panel", () => {
  // The card of t1 with its layer on; timers are fake from here on.
  async function ready() {
    await withTracks();
    render(<SideWindow mode="fill" />);
    deliver(snapshot({ selectedTrackId: "t1" }));
    const title = await screen.findByRole("button", { name: "Rename: Night Drive" });
    await waitFor(() => expect(document.querySelector(".card.fill-on")).toBeTruthy());
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    return title;
  }

  it("replaces the card for another track and turns its layer on only after 260 ms", async () => {
    await ready();
    deliver(snapshot({ selectedTrackId: "t2" }));
    vi.useRealTimers();
    await screen.findByRole("button", { name: "Add a title" });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    deliver(snapshot({ selectedTrackId: "t1" }));
    // The card loads from the catalogue while the clock stands still.
    for (let i = 0; i < 500 && !screen.queryByRole("button", { name: "Rename: Night Drive" }); i++) {
      await act(() => new Promise((done) => setImmediate(done)));
    }
    expect(screen.getByRole("button", { name: "Rename: Night Drive" })).toBeTruthy();
    expect(document.querySelector(".card.fill-on")).toBeNull();
    act(() => vi.advanceTimersByTime(259));
    expect(document.querySelector(".card.fill-on")).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(document.querySelector(".card.fill-on")).toBeTruthy();
  });

  it("pastes the clicked value, names the program and calls fill_return 250 ms later", async () => {
    const title = await ready();
    pasteAnswer = async () => "Browser";
    fireEvent.click(title);
    await act(async () => {});
    expect(asked("fill_paste").map((c) => c.args)).toEqual([{ text: "Night Drive" }]);
    expect(header().note).toBe("→ Browser");
    act(() => vi.advanceTimersByTime(249));
    expect(asked("fill_return")).toHaveLength(0);
    act(() => vi.advanceTimersByTime(1));
    expect(asked("fill_return")).toHaveLength(1);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    ["no-target", "Studio", "Click the field you want to fill in your browser first, then click a value here."],
    ["no-focus", "Studio", "Couldn't switch back to Studio. Click its field again, then the value."],
    ["no-focus", null, "Couldn't switch back to that app. Click its field again, then the value."],
    ["clipboard", "Studio", "Couldn't paste that. Try again, or copy it with the icon."],
    ["input", "Studio", "Couldn't paste that. Try again, or copy it with the icon."],
    ["Command fill_paste not found", "Studio", "Couldn't paste that. Try again, or copy it with the icon."],
  ])("a paste failing with %s (program %s) shows its notice for 3,200 ms", async (code, name, text) => {
    target = name;
    const title = await ready();
    pasteAnswer = async () => {
      throw new Error(code);
    };
    fireEvent.click(title);
    await act(async () => {});
    expect(screen.getByRole("status").textContent).toBe(text);
    expect(title.classList.contains("fill-flash")).toBe(false);
    act(() => vi.advanceTimersByTime(3199));
    expect(screen.getByRole("status").textContent).toBe(text);
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("a paste answered with an empty name leaves the header asking, and a later no-focus names that app", async () => {
    const title = await ready();
    pasteAnswer = async () => "";
    fireEvent.click(title);
    await act(async () => {});
    expect(header().note).toBe("Click a field in your browser");
    pasteAnswer = async () => {
      throw new Error("no-focus");
    };
    fireEvent.click(title);
    await act(async () => {});
    expect(screen.getByRole("status").textContent).toBe(fillErrorText("no-focus", null));
  });

  it("a second notice replaces the first and stays its full 3,200 ms", async () => {
    const title = await ready();
    pasteAnswer = async () => {
      throw new Error("no-target");
    };
    fireEvent.click(title);
    await act(async () => {});
    act(() => vi.advanceTimersByTime(2000));
    pasteAnswer = async () => {
      throw new Error("input");
    };
    fireEvent.click(title);
    await act(async () => {});
    expect(screen.getByRole("status").textContent).toBe("Couldn't paste that. Try again, or copy it with the icon.");
    act(() => vi.advanceTimersByTime(3199));
    expect(screen.queryByRole("status")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("the Your details Edit button asks the main window to open the editor", async () => {
    await ready();
    vi.useRealTimers();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    await waitFor(() => expect(asked("plugin:event|emit_to").map((c) => c.args.event)).toContain("side:edit-you"));
    expect(asked("fill_paste")).toHaveLength(0);
  });
});
