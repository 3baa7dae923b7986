import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { addPlatform, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { makeWriteQueue, type UndoAction } from "../changes";
import { ContextMenuProvider } from "../menus";
import type { Platform } from "../platforms";
import type { NameIndexEntry } from "../store";
import { TrackCard, type CardHandle, type TrackCardProps } from "./TrackCard";

const cat = useTestCatalog();
const OLD = "2000-01-01 00:00:00";

afterEach(() => localStorage.removeItem("kt.trackChecks"));

function mount(trackId: string, extra: Partial<TrackCardProps> = {}) {
  const entries: { msg: string; undo: UndoAction; kind?: string }[] = [];
  const toasts: string[] = [];
  const view = render(
    <ContextMenuProvider>
      <TrackCard
        db={cat.db}
        trackId={trackId}
        writeQueue={makeWriteQueue()}
        onScheduleUndo={(msg, undo, kind) => entries.push({ msg, undo, kind })}
        onToast={(t) => toasts.push(t)}
        listName="Stocks"
        {...extra}
      />
    </ContextMenuProvider>,
  );
  return { ...view, entries, toasts };
}

const touched = async (id: string) => (await cat.db.select<{ t: string }>("SELECT touched_at AS t FROM tracks WHERE id = ?", [id]))[0].t;
const settle = () => new Promise((r) => setTimeout(r, 60));
const leave = (box: HTMLElement, value: string) => {
  fireEvent.change(box, { target: { value } });
  fireEvent.blur(box);
};

const platform = (id: string, name: string): Platform => ({ id, name, code: null, sortOrder: 0, groupId: null, listId: null, hidden: false });

describe("the card's edit rows", () => {
  it.each<[string, (id: string) => Promise<void> | void, string]>([
    ["BPM", () => leave(screen.getByRole("textbox", { name: "BPM" }), "128 bpm"), "Changed BPM on “T”"],
    ["key", () => leave(screen.getByRole("textbox", { name: "Key" }), " Am "), "Changed Key on “T”"],
    ["description", () => leave(screen.getByRole("textbox", { name: "Description" }), "Warm"), "Changed Description on “T”"],
    ["ISRC", () => leave(screen.getByRole("textbox", { name: "ISRC" }), "USRC17607839"), "Changed ISRC on “T”"],
    ["genre chip", () => fireEvent.click(within(document.querySelector<HTMLElement>('[data-list="genre"]')!).getByRole("button", { name: "Electronic" })), "Changed Genre on “T”"],
    ["own tags", () => leave(screen.getByRole("textbox", { name: "Tags — your own, comma separated" }), "calm, pads"), "Changed Tags on “T”"],
    ["check", () => fireEvent.click(screen.getByRole("checkbox", { name: "Mixed" })), "Marked Mixed done on “T”"],
    ["another vocabulary list", () => fireEvent.click(within(document.querySelector<HTMLElement>('[data-list="character"]')!).getByRole("button", { name: "Warm" })), "Changed Character on “T”"],
    ["a vocabulary word left out of the tag line", () => fireEvent.click(screen.getByRole("button", { name: "ambient" })), "Changed Tags on “T”"],
    [
      "both codes",
      () => {
        fireEvent.change(screen.getByRole("textbox", { name: "ISRC" }), { target: { value: "GBAYE0601498" } });
        leave(screen.getByRole("textbox", { name: "ISWC" }), "T-034.524.680-1");
      },
      "Changed ISRC and ISWC on “T”",
    ],
    [
      "clearing a code",
      () => {
        fireEvent.contextMenu(screen.getByRole("textbox", { name: "ISRC" }).closest(".card-row")!.querySelector(".card-label")!);
        fireEvent.click(screen.getByRole("menuitem", { name: "Clear field" }));
      },
      "Cleared ISRC on “T”",
    ],
    [
      "the date",
      () => {
        fireEvent.click(screen.getByRole("button", { name: "Date written — when the track was made" }));
        fireEvent.click(screen.getByRole("button", { name: "Today" }));
      },
      "Changed the date on “T”",
    ],
    [
      "a past title brought back",
      async () => {
        fireEvent.click(await screen.findByRole("button", { name: /1 past title/ }));
        fireEvent.click(screen.getByRole("button", { name: "Restore this title" }));
      },
      "Brought back a past title on “T”",
    ],
    [
      "name on a platform",
      () => {
        fireEvent.click(screen.getByRole("switch", { name: "Rename this track per platform" }));
        fireEvent.click(screen.getByRole("button", { name: "Give this track a different name on Bandhub" }));
        leave(screen.getByRole("textbox", { name: "Name on Bandhub" }), "T (Bandhub)");
      },
      "Changed the name on Bandhub on “T”",
    ],
  ])("%s saves once with its undo text, stamps the track, and undo puts it back", async (_name, act, message) => {
    localStorage.setItem("kt.trackChecks", JSON.stringify([{ id: "mix", name: "Mixed" }]));
    const p = await addPlatform(cat.db, "Bandhub");
    const id = await addTrack(cat.db, { title: "T", stage: "catalog", genre: "Ambient", isrc: "USRC17600001", touched_at: OLD });
    await insertRow(cat.db, "track_title_history", { id: `th-${id}`, track_id: id, platform_id: null, old_title: "Earlier" });
    const before = (await cat.db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [id]))[0];
    const card = mount(id, { allPlatforms: [platform(p, "Bandhub")] });
    await screen.findByRole("button", { name: "Rename: T" });
    await act(id);
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual([message]));
    await settle();
    expect(card.entries).toHaveLength(1);
    expect(await touched(id)).not.toBe(OLD);
    await card.entries[0].undo();
    const after = (await cat.db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [id]))[0];
    expect({ ...after, updated_at: null }).toEqual({ ...before, updated_at: null });
  });

  it.each<[string, () => void]>([
    ["BPM", () => leave(screen.getByRole("textbox", { name: "BPM" }), "90")],
    [
      "the title",
      () => {
        fireEvent.click(screen.getByRole("button", { name: "Rename: T" }));
        leave(screen.getByRole("textbox", { name: "Track title" }), "T");
      },
    ],
    [
      "the number box, with Escape",
      () => {
        fireEvent.click(screen.getByRole("button", { name: "Catalog number" }));
        const box = screen.getByRole("textbox", { name: "Catalog number" });
        fireEvent.change(box, { target: { value: "99" } });
        fireEvent.keyDown(box, { key: "Escape" });
      },
    ],
    ["description", () => leave(screen.getByRole("textbox", { name: "Description" }), " Calm ")],
    ["ISRC", () => leave(screen.getByRole("textbox", { name: "ISRC" }), "")],
    ["own tags", () => leave(screen.getByRole("textbox", { name: "Tags — your own, comma separated" }), "")],
  ])("leaving %s unchanged makes no entry and stamps nothing", async (_name, act) => {
    const id = await addTrack(cat.db, { title: "T", stage: "catalog", catalog_no: "5", bpm: "90", description: "Calm", touched_at: OLD });
    const card = mount(id);
    await screen.findByRole("button", { name: "Rename: T" });
    act();
    await settle();
    expect(card.entries).toEqual([]);
    expect(await touched(id)).toBe(OLD);
  });

  it("a status click writes at once with a quiet entry naming the platform", async () => {
    const p = await addPlatform(cat.db, "Bandhub");
    const id = await addTrack(cat.db, { title: "T", stage: "catalog" });
    const patches: unknown[] = [];
    const card = mount(id, { allPlatforms: [platform(p, "Bandhub")], onStatusPatched: (x) => patches.push(x) });
    fireEvent.click(await screen.findByRole("button", { name: "Bandhub: Not marked" }));
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual(["Set Live on Bandhub for “T”"]));
    expect(patches).toContainEqual({ trackIds: [id], platformIds: [p], status: "uploaded" });
    const status = async () => (await cat.db.select<{ s: string }>("SELECT status AS s FROM track_platform_status WHERE track_id = ?", [id]))[0]?.s;
    expect(await status()).toBe("uploaded");
    await card.entries[0].undo();
    expect(await status()).toBe("not_marked");
  });

  it("deleting a past name is a destructive entry whose undo brings the row back", async () => {
    const p = await addPlatform(cat.db, "Bandhub");
    const id = await addTrack(cat.db, { title: "T", stage: "catalog" });
    await insertRow(cat.db, "track_platform_status", { id: "s1", track_id: id, platform_id: p, status: "not_marked", name_on_platform: "Now" });
    await insertRow(cat.db, "track_title_history", { id: "h1", track_id: id, platform_id: p, old_title: "Before" });
    const card = mount(id, { allPlatforms: [platform(p, "Bandhub")] });
    fireEvent.click(await screen.findByRole("switch", { name: "Rename this track per platform" }));
    fireEvent.click(await screen.findByRole("button", { name: /1 past name/ }));
    fireEvent.click(screen.getByRole("button", { name: "Delete from history" }));
    await waitFor(() => expect(card.entries.map((e) => [e.msg, e.kind])).toEqual([["Past name removed", "destructive"]]));
    const rows = async () => (await cat.db.select("SELECT id FROM track_title_history WHERE track_id = ?", [id])).length;
    expect(await rows()).toBe(0);
    await card.entries[0].undo();
    expect(await rows()).toBe(1);
  });

  it("clearing a description from its menu says where it went", async () => {
    const id = await addTrack(cat.db, { title: "C", stage: "catalog", description: "Warm pads" });
    const card = mount(id);
    const row = (await screen.findByRole("textbox", { name: "Description" })).closest<HTMLElement>(".card-row")!;
    fireEvent.contextMenu(row.querySelector(".card-label")!);
    fireEvent.click(await screen.findByRole("menuitem", { name: "Clear field" }));
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual(["Cleared Description on “C”"]));
    expect(card.toasts).toContain("Description cleared — it's back under “+ Description”");
  });

  it("a clear that fails puts the old text back and makes no entry", async () => {
    const id = await addTrack(cat.db, { title: "C", stage: "catalog", description: "Warm pads" });
    await cat.db.execute("CREATE TRIGGER no_desc BEFORE UPDATE OF description ON tracks BEGIN SELECT RAISE(ABORT, 'locked'); END");
    try {
      const card = mount(id);
      const box = await screen.findByRole("textbox", { name: "Description" });
      fireEvent.contextMenu(box.closest(".card-row")!.querySelector(".card-label")!);
      fireEvent.click(await screen.findByRole("menuitem", { name: "Clear field" }));
      await waitFor(() => expect(card.toasts.some((t) => t.startsWith("Couldn't save description — "))).toBe(true));
      await waitFor(() => expect((screen.getByRole("textbox", { name: "Description" }) as HTMLTextAreaElement).value).toBe("Warm pads"));
      expect(card.entries).toEqual([]);
    } finally {
      await cat.db.execute("DROP TRIGGER no_desc");
    }
  });

  it("a tag save that fails part-way shows what is stored and can still be undone", async () => {
    const id = await addTrack(cat.db, { title: "T", stage: "catalog" });
    await insertRow(cat.db, "tags", { id: "tg-a", name: "calm" });
    await insertRow(cat.db, "track_tags", { track_id: id, tag_id: "tg-a" });
    await cat.db.execute("CREATE TRIGGER no_new_tags BEFORE INSERT ON tags BEGIN SELECT RAISE(ABORT, 'tags locked'); END");
    try {
      const card = mount(id);
      const box = await screen.findByRole("textbox", { name: "Tags — your own, comma separated" });
      await waitFor(() => expect((box as HTMLTextAreaElement).value).toBe("calm"));
      leave(box, "pads, calm");
      await waitFor(() => expect(card.toasts.some((t) => t.startsWith("Couldn't save tags — "))).toBe(true));
      // The delete ran before the failure: the card shows the stored (empty) tags.
      await waitFor(() => expect((screen.getByRole("textbox", { name: "Tags — your own, comma separated" }) as HTMLTextAreaElement).value).toBe(""));
      expect(card.entries.map((e) => e.msg)).toEqual(["Changed Tags on “T”"]);
      await card.entries[0].undo();
      expect(await cat.db.select("SELECT tag_id FROM track_tags WHERE track_id = ?", [id])).toEqual([{ tag_id: "tg-a" }]);
    } finally {
      await cat.db.execute("DROP TRIGGER no_new_tags");
    }
  });

  it("a failed chip save takes the chip back off", async () => {
    const id = await addTrack(cat.db, { title: "G", stage: "catalog" });
    await cat.db.execute("CREATE TRIGGER no_genre BEFORE UPDATE OF genre ON tracks BEGIN SELECT RAISE(ABORT, 'locked'); END");
    try {
      const card = mount(id);
      await screen.findByRole("button", { name: "Rename: G" });
      const chip = () => within(document.querySelector<HTMLElement>('[data-list="genre"]')!).getByRole("button", { name: "Ambient" });
      fireEvent.click(chip());
      await waitFor(() => expect(card.toasts.some((t) => t.startsWith("Couldn't save categories — "))).toBe(true));
      await waitFor(() => expect(chip().getAttribute("aria-pressed")).toBe("false"));
    } finally {
      await cat.db.execute("DROP TRIGGER no_genre");
    }
  });
});

describe("the card's header and names", () => {
  const entry = (id: string, title: string, stage = "catalog", pastNames: string[] = []): NameIndexEntry => ({ id, title, stage, aliases: {}, pastNames });

  it("names another track whose former name is this title", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "catalog" });
    mount(id, {
      nameEntries: [entry(id, "Dawn"), entry("o1", "Sunrise", "catalog", ["Dawn"])],
      briefOf: (x) => (x === "o1" ? { id: x, title: "Sunrise", listName: "Stocks", catalogNo: "12", inProgress: false } : undefined),
    });
    expect(await screen.findByText("Name conflict")).toBeTruthy();
    expect(screen.getByText("Same name as:")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Sunrise — Stocks · #12 · former name" })).toBeTruthy();
  });

  it.each([
    ["in progress beside in progress: no clash", "in_progress", false],
    ["in progress beside a catalogue track: a clash", "catalog", true],
  ])("%s", async (_name, otherStage, clash) => {
    const id = await addTrack(cat.db, { title: "Idea", stage: "in_progress" });
    mount(id, { nameEntries: [entry(id, "Idea", "in_progress"), entry("o2", "Idea", otherStage)] });
    await screen.findByRole("button", { name: "Rename: Idea" });
    expect(!!screen.queryByText("Name conflict")).toBe(clash);
  });

  it("a kept duplicate reads as kept until the typed title differs; Show again brings it back", async () => {
    const { keptDuplicates, duplicateGroups } = await import("../duplicates");
    const id = await addTrack(cat.db, { title: "Twin", stage: "catalog" });
    const entries = [entry(id, "Twin"), entry("o3", "Twin")];
    keptDuplicates.write({});
    const groups = duplicateGroups(entries);
    keptDuplicates.write({ [groups[0].key]: [...groups[0].ids].sort() });
    const card = mount(id, { nameEntries: entries });
    expect(await screen.findByText("Kept duplicate")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Rename: Twin" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Track title" }), { target: { value: "TWIN" } });
    expect(screen.getByText("Name conflict")).toBeTruthy();
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Track title" }), { key: "Escape" });
    fireEvent.click(await screen.findByRole("button", { name: "Show again" }));
    expect(card.toasts).toContain("Back among the new duplicates.");
    expect(await screen.findByText("Name conflict")).toBeTruthy();
    keptDuplicates.write({});
  });

  it("Escape in a platform's name box puts the stored name back without a save", async () => {
    const p = await addPlatform(cat.db, "Bandhub");
    const id = await addTrack(cat.db, { title: "T", stage: "catalog" });
    await insertRow(cat.db, "track_platform_status", { id: "s2", track_id: id, platform_id: p, status: "not_marked", name_on_platform: "Own" });
    const card = mount(id, { allPlatforms: [platform(p, "Bandhub")] });
    fireEvent.click(await screen.findByRole("button", { name: "Edit the name on Bandhub: Own" }));
    const box = screen.getByRole("textbox", { name: "Name on Bandhub" });
    fireEvent.change(box, { target: { value: "Other" } });
    fireEvent.keyDown(box, { key: "Escape" });
    await screen.findByRole("button", { name: "Edit the name on Bandhub: Own" });
    await settle();
    expect(card.entries).toEqual([]);
  });

  it("a track in progress has no Distribution zone and opens only Files", async () => {
    const p = await addPlatform(cat.db, "Bandhub");
    const id = await addTrack(cat.db, { title: "W", stage: "in_progress" });
    mount(id, { allPlatforms: [platform(p, "Bandhub")] });
    await screen.findByRole("button", { name: "Rename: W" });
    expect(document.querySelector('[data-zone="distribution"]')).toBeNull();
    const metadata = document.querySelector('[data-zone="metadata"]')!;
    expect(within(metadata as HTMLElement).getByRole("button", { expanded: false })).toBeTruthy();
  });

  it("a quick change of track shows the last one, and a new live stage reads the track again", async () => {
    const a = await addTrack(cat.db, { title: "Alpha", stage: "catalog" });
    const b = await addTrack(cat.db, { title: "Beta", stage: "catalog" });
    const props = (trackId: string, liveStage: string) => (
      <ContextMenuProvider>
        <TrackCard db={cat.db} trackId={trackId} liveStage={liveStage} onToast={() => {}} onSetStage={() => {}} />
      </ContextMenuProvider>
    );
    const view = render(props(a, "catalog"));
    view.rerender(props(b, "catalog"));
    await screen.findByRole("button", { name: "Rename: Beta" });
    await settle();
    expect(screen.queryByRole("button", { name: "Rename: Alpha" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Mark ready →" })).toBeNull();
    await cat.db.execute("UPDATE tracks SET stage = 'in_progress' WHERE id = ?", [b]);
    view.rerender(props(b, "in_progress"));
    expect(await screen.findByRole("button", { name: "Mark ready →" })).toBeTruthy();
  });

  it("fill mode shows your details first and values as plain paste targets", async () => {
    const id = await addTrack(cat.db, { title: "F", stage: "catalog", bpm: "100" });
    const view = mount(id, { fill: { on: true, you: [], onEditYou: () => {} } });
    expect(await screen.findByText("Your artist name, publisher and PRO codes — fill them in once and they’re here every time.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Add your details" })).toBeTruthy();
    expect(screen.queryByRole("textbox", { name: "BPM" })).toBeNull();
    expect(document.querySelector('[data-field="bpm"] [data-fill="100"]')).toBeTruthy();
    view.unmount();
    mount(id, { fill: { on: true, you: [{ label: "Artist", value: "Nova" }, { label: "PRO", value: " " }] } });
    expect(await screen.findByText("Nova")).toBeTruthy();
    expect(screen.queryByText("PRO")).toBeNull();
  });

  it("the handle closes every open zone, then opens them all", async () => {
    const id = await addTrack(cat.db, { title: "Z", stage: "catalog" });
    const handle: { current: CardHandle | null } = { current: null };
    mount(id, { panelHandle: handle });
    await screen.findByRole("button", { name: "Rename: Z" });
    const toggles = () => [...document.querySelectorAll(".card-zone-toggle")].map((b) => b.getAttribute("aria-expanded"));
    expect(toggles().every((v) => v === "true")).toBe(true);
    expect(handle.current!.anyZoneOpen()).toBe(true);
    act(() => handle.current!.toggleZones());
    await waitFor(() => expect(toggles().every((v) => v === "false")).toBe(true));
    expect(handle.current!.anyZoneOpen()).toBe(false);
    act(() => handle.current!.toggleZones());
    await waitFor(() => expect(toggles().every((v) => v === "true")).toBe(true));
  });

  it("a search that matches a former title opens the past titles", async () => {
    const id = await addTrack(cat.db, { title: "Now", stage: "catalog" });
    await insertRow(cat.db, "track_title_history", { id: "h9", track_id: id, platform_id: null, old_title: "Moonlit shore" });
    mount(id, { searchQuery: "shore" });
    expect(await screen.findByRole("button", { name: "Restore this title" })).toBeTruthy();
  });

  it("board stage chips move the track; Mark ready is drawn only when offered", async () => {
    const id = await addTrack(cat.db, { title: "W", stage: "in_progress" });
    const moves: unknown[] = [];
    const stages = [
      { id: "s1", name: "Sketch", color: 1, sortOrder: 0 },
      { id: "s2", name: "Mix", color: 2, sortOrder: 1 },
    ];
    const view = mount(id, { stages, wipStageId: null, onMoveToStage: (...a) => moves.push(a) });
    expect((await screen.findByRole("button", { name: "Sketch" })).getAttribute("aria-pressed")).toBe("true");
    expect(screen.queryByRole("button", { name: "Mark ready →" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Mix" }));
    expect(moves).toEqual([[[id], "s2", null]]);
    view.unmount();
    mount(id, { onSetStage: () => {} });
    expect(await screen.findByRole("button", { name: "Mark ready →" })).toBeTruthy();
  });
});
