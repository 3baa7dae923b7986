// The main window's work against a real catalogue (stdio test host, real bridge and steps).
import { resetCatalogStoreForTests, readTouchedOne } from "../../catalogue/store";
import { addList, addPlatform, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { statusCellChange, pushUndo } from "../../catalogue/changes";
import { setTrackStatus, toggleStatus, type StatusSoundKind } from "../../catalogue/statuses";
import type { Database } from "../host";
import { boardSeed, seedBoard } from "../../catalogue/board";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();

let sounds: (StatusSoundKind | null)[];
function storeOn(db: Database | (() => Promise<Database>)): MainStore {
  sounds = [];
  return new MainStore({
    open: typeof db === "function" ? db : async () => db,
    playSound: (k) => void sounds.push(k),
    recordUsage: () => {},
  });
}

beforeEach(() => {
  localStorage.clear();
  resetCatalogStoreForTests();
});

describe("start", () => {
  it("opens the setup at step 1 on a first start with no tracks and no platforms", async () => {
    const store = storeOn(cat.db);
    await store.start();
    const s = store.getState();
    expect([s.setupStep, s.hydrated, s.opened, s.openError]).toEqual([1, true, true, null]);
    // The board was seeded once: six stages came with it.
    expect(s.stages).toHaveLength(6);
    store.dispose();
  });

  it("shows the loaded catalogue opened in one change, never a loaded catalogue not yet open", async () => {
    await addTrack(cat.db, { id: "t1", title: "Dawn" });
    const store = storeOn(cat.db);
    const seen: [boolean, boolean, number][] = [];
    store.subscribe(() => {
      const s = store.getState();
      seen.push([s.hydrated, s.opened, s.tracks.length]);
    });
    await store.start();
    expect(seen.filter(([hydrated, opened]) => hydrated || opened)).toEqual([[true, true, 1]]);
    store.dispose();
  });

  it("shows the cards the seed placed at start, though the catalogue was read beside it", async () => {
    await seedBoard(cat.db, boardSeed());
    await addTrack(cat.db, { id: "wip", stage: "in_progress" });
    const store = storeOn(cat.db);
    await store.start();
    expect(store.getState().tracks.map((t) => [t.id, t.wipSort])).toEqual([["wip", 1]]);
    store.dispose();
  });

  it.each<[string, (db: Database) => Promise<unknown>]>([
    ["one platform and no tracks", (db) => addPlatform(db, "Bandcamp")],
    ["the setup skipped before", async () => localStorage.setItem("kt.setupSkipped", "1")],
  ])("does not open the setup with %s", async (_name, prepare) => {
    await prepare(cat.db);
    const store = storeOn(cat.db);
    await store.start();
    expect(store.getState().setupStep).toBe(0);
    store.dispose();
  });

  it("shows the open error with the first text only", async () => {
    const store = storeOn(() => Promise.reject(new Error("file is not a database")));
    expect(store.takeEarlyRejection("something earlier")).toBe(true);
    await store.start();
    expect(store.getState().openError).toBe("something earlier");
    const other = storeOn(async () => {
      throw undefined;
    });
    await other.start();
    expect(other.getState().openError).toBe("The catalog could not be opened.");
  });

  it("stops taking rejections once the catalogue opened", async () => {
    const store = storeOn(cat.db);
    await store.start();
    expect(store.takeEarlyRejection(new Error("late"))).toBe(false);
    expect(store.getState().openError).toBeNull();
    store.dispose();
  });
});

describe("status patches", () => {
  async function furnished() {
    const p1 = await addPlatform(cat.db, "Pond5");
    const p2 = await addPlatform(cat.db, "Audio Network");
    const list = await addList(cat.db, "Stock", [p1, p2]);
    const t1 = await addTrack(cat.db, { title: "Night Drive", list_id: list, stage: "catalog", touched_at: "2024-01-01 10:00:00" });
    const t2 = await addTrack(cat.db, { title: "Board Song", stage: "in_progress", touched_at: "2024-01-02 10:00:00" });
    await insertRow(cat.db, "track_platform_status", { id: "s1", track_id: t1, platform_id: p1, status: "uploaded" });
    const store = storeOn(cat.db);
    await store.start();
    return { store, p1, p2, t1, t2 };
  }

  it("plays live for uploaded, tick for others, nothing when the statuses are already so", async () => {
    const { store, p1, p2, t1 } = await furnished();
    store.applyStatusPatch({ trackIds: [t1], platformIds: [p1], status: "uploaded" });
    store.applyStatusPatch({ trackIds: [t1], platformIds: [p2], status: "uploaded" });
    store.applyStatusPatch({ trackIds: [t1], platformIds: [p1, p2], status: "pending", preview: true });
    store.applyStatusPatch({ trackIds: [t1], platformIds: [p2], status: "not_marked" });
    expect(sounds).toEqual([null, "live", "tick", "tick"]);
    const track = store.getState().tracks.find((t) => t.id === t1)!;
    expect(track.statusByPlatform).toEqual({ [p1]: "pending", [p2]: "not_marked" });
    store.dispose();
  });

  it("refreshes the touched time of in-progress tracks after a real write", async () => {
    const { store, p1, t2 } = await furnished();
    await setTrackStatus(cat.db, t2, p1, "uploaded");
    const stamped = await readTouchedOne(cat.db, t2);
    expect(stamped).not.toBe("2024-01-02 10:00:00");
    store.applyStatusPatch({ trackIds: [t2], platformIds: [p1], status: "uploaded" });
    await vi.waitFor(() => expect(store.getState().tracks.find((t) => t.id === t2)!.touchedAt).toBe(stamped));
    store.dispose();
  });

  it("drops a touched refresh that a reload overtook", async () => {
    const { store, p1, t2 } = await furnished();
    const before = store.getState().tracks;
    await setTrackStatus(cat.db, t2, p1, "uploaded");
    const refresh = store.refreshTouched([t2]);
    const reload = store.reloadCatalog();
    await Promise.all([refresh, reload]);
    // The reload read the new time itself; the refresh changed nothing after it.
    const after = store.getState().tracks.find((t) => t.id === t2)!;
    expect(after.touchedAt).toBe(await readTouchedOne(cat.db, t2));
    expect(store.getState().tracks).not.toBe(before);
    store.dispose();
  });

  it("carries out a side window's request without an undo entry, and reports a failure", async () => {
    const { store, p2, t1 } = await furnished();
    await store.setStatusFromSide({ trackId: t1, platformId: p2, status: "pending" });
    expect(store.getState().tracks.find((t) => t.id === t1)!.statusByPlatform[p2]).toBe("pending");
    expect(store.undo.stack.canUndo).toBe(false);
    const hello = store.getState().hello;
    cat.fixture.failNext(/UPDATE track_platform_status/, 1);
    await store.setStatusFromSide({ trackId: t1, platformId: p2, status: "rejected" });
    expect(store.getState().notice?.text).toBe("Couldn’t set that status. Nothing was changed.");
    expect(store.getState().hello).toBe(hello + 1);
    store.dispose();
  });

  it("undoes a quiet status click with the old touched time and says what it undid", async () => {
    const { store, p2, t1 } = await furnished();
    const patch = { trackIds: [t1], platformIds: [p2], status: toggleStatus(undefined) };
    const entry = await statusCellChange(
      cat.db,
      { trackId: t1, platformId: p2, status: patch.status, platformName: "Audio Network", title: " Night Drive " },
      () => store.onBulkApplied({ ...patch, status: "not_marked" }),
    );
    store.onBulkApplied(patch);
    pushUndo(store.onScheduleUndo, entry!);
    expect(store.undo.getState().card).toBeNull();
    expect(await readTouchedOne(cat.db, t1)).not.toBe("2024-01-01 10:00:00");
    await store.undo.requestUndo();
    expect(store.getState().notice?.text).toBe("Undone: Set Live on Audio Network for “Night Drive”.");
    expect(await readTouchedOne(cat.db, t1)).toBe("2024-01-01 10:00:00");
    const [row] = await cat.db.select<{ status: string }>("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = ?", [t1, p2]);
    expect(row.status).toBe("not_marked");
    expect(store.getState().tracks.find((t) => t.id === t1)!.statusByPlatform[p2]).toBe("not_marked");
    store.dispose();
  });
});
