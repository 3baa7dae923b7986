import { recordPlaceMove, resetPlaceMovesForTests } from "../../files/storage";
import type { Database } from "../../shell/host";
import {
  applyTrackChanges,
  applyTrackSnapshot,
  collectTrackChanges,
  diffTrackSnapshots,
  findDependents,
  restoreRows,
  snapshotListRows,
  snapshotManyTracks,
  snapshotRows,
  snapshotTrack,
  snapshotTrackRows,
  stampTrackChanges,
} from "./snapshots";
import { addList, addPlatform, addTrack, dumpTable, failingDb, insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import { deleteTracks } from "./trackChanges";

const cat = useTestCatalog();
afterEach(() => resetPlaceMovesForTests());

const TRACK_TABLES = [
  "tracks",
  "release_tracks",
  "track_attributes",
  "track_fixes",
  "track_platform_status",
  "track_tags",
  "track_title_history",
  "track_todos",
  "track_versions",
];

async function dumpAll(db: Database) {
  const out: Record<string, unknown> = {};
  for (const t of [...TRACK_TABLES, "tags", "releases", "platforms", "lists", "list_platforms"]) out[t] = await dumpTable(db, t);
  return out;
}

// A track with a row in every table that hangs on tracks.
async function furnishedTrack(db: Database, title: string, platform: string, release: string): Promise<string> {
  const id = await addTrack(db, {
    title,
    stage: "catalog",
    catalog_no: `N-${title}`,
    bpm: "120",
    touched_at: "2024-05-01 10:00:00",
    updated_at: "2024-05-02 11:00:00",
    wip_sort: 2.5,
  });
  await insertRow(db, "track_platform_status", { id: `${id}-st`, track_id: id, platform_id: platform, status: "uploaded", name_on_platform: `${title} (radio)` });
  const tag = `${id}-tag`;
  await insertRow(db, "tags", { id: tag, name: `tag ${title}` });
  await insertRow(db, "track_tags", { track_id: id, tag_id: tag });
  await insertRow(db, "track_attributes", { track_id: id, list_id: "instruments", value: "Piano" });
  await insertRow(db, "track_attributes", { track_id: id, list_id: "check-1", value: "1" });
  await insertRow(db, "track_versions", { id: `${id}-v1`, track_id: id, label: "Main", duration: "2:31", sort_order: 1, file: "main.wav", path: `/music/${title}/main.wav`, size: 1234 });
  await insertRow(db, "track_title_history", { id: `${id}-h1`, track_id: id, platform_id: null, old_title: `${title} demo`, changed_at: "2024-01-01 00:00:00" });
  await insertRow(db, "track_title_history", { id: `${id}-h2`, track_id: id, platform_id: platform, old_title: `${title} old`, changed_at: "2024-01-02 00:00:00" });
  await insertRow(db, "track_todos", { id: `${id}-todo`, track_id: id, text: "Mix it", done: 1, sort_order: 1, created_at: "2024-02-01 00:00:00" });
  await insertRow(db, "track_fixes", { id: `${id}-fix`, track_id: id, at_sec: 42, text: "Click at 0:42", created_at: "2024-02-02 00:00:00" });
  await insertRow(db, "release_tracks", { release_id: release, track_id: id, position: 1, isrc: "XX1" });
  return id;
}

async function twoFurnishedTracks(db: Database) {
  const platform = await addPlatform(db, "Stockhouse");
  await insertRow(db, "releases", { id: "rel-1", title: "Night Album" });
  const a = await furnishedTrack(db, "Night Drive", platform, "rel-1");
  const b = await furnishedTrack(db, "Dawn", platform, "rel-1");
  const c = await addTrack(db, { title: "Stays" });
  return { a, b, c, platform };
}

describe("row snapshots", () => {
  it("finds the tables that refer to tracks from the schema itself", async () => {
    expect(await findDependents(cat.db, "tracks")).toEqual(
      ["release_tracks", "track_attributes", "track_feedback", "track_fixes", "track_platform_status", "track_tags",
        "track_title_history", "track_todos", "track_versions"].map((table) => ({ table, column: "track_id" })),
    );
    expect(await findDependents(cat.db, "platforms")).toEqual([
      { table: "list_platforms", column: "platform_id" },
      { table: "track_platform_status", column: "platform_id" },
      { table: "track_title_history", column: "platform_id" },
    ]);
  });

  it("deleting two furnished tracks and restoring brings every row back identical, ids included", async () => {
    const db = cat.db;
    const { a, b } = await twoFurnishedTracks(db);
    const before = await dumpAll(db);
    const snapshot = await snapshotTrackRows(db, [a, b]);
    await deleteTracks(db, [a, b]);
    const gone = await dumpAll(db);
    for (const t of TRACK_TABLES) {
      expect((gone[t] as { track_id?: string; id?: string }[]).some((r) => [a, b].includes((r.track_id ?? r.id) as string))).toBe(false);
    }
    await restoreRows(db, snapshot);
    expect(await dumpAll(db)).toEqual(before);
  });

  it("a restore stopped part-way completes when run again", async () => {
    const db = cat.db;
    const { a, b } = await twoFurnishedTracks(db);
    const before = await dumpAll(db);
    const snapshot = await snapshotTrackRows(db, [a, b]);
    await deleteTracks(db, [a, b]);
    // The tracks and two dependent tables go back, then the next statement fails.
    const broken = failingDb(db, (_q, i) => i === 3);
    await expect(restoreRows(broken, snapshot)).rejects.toThrow("stopped at statement 3");
    expect(await db.select("SELECT id FROM tracks WHERE id IN (?, ?)", [a, b])).toHaveLength(2);
    await restoreRows(db, snapshot);
    expect(await dumpAll(db)).toEqual(before);
    // Running it once more is harmless too.
    await restoreRows(db, snapshot);
    expect(await dumpAll(db)).toEqual(before);
  });

  it("an empty id list gives an empty snapshot that restores nothing", async () => {
    const snap = await snapshotRows(cat.db, "tracks", []);
    expect(snap).toEqual({ tables: [] });
    await restoreRows(cat.db, snap);
  });

  it("a deleted list comes back with its tracks and its platform links", async () => {
    const db = cat.db;
    const p1 = await addPlatform(db, "P1");
    const p2 = await addPlatform(db, "P2");
    const list = await addList(db, "Artist", [p1, p2]);
    const t1 = await addTrack(db, { list_id: list });
    const t2 = await addTrack(db, { list_id: list });
    await addTrack(db, { list_id: null });
    await insertRow(db, "track_platform_status", { id: "s1", track_id: t1, platform_id: p1, status: "pending" });
    const before = await dumpAll(db);
    const snap = await snapshotListRows(db, list);
    expect(snap.tables[0].table).toBe("lists");
    expect(snap.tables[snap.tables.length - 1]).toEqual({ table: "list_platforms", rows: expect.any(Array) });
    await deleteTracks(db, [t1, t2]);
    await db.execute("DELETE FROM list_platforms WHERE list_id = ?", [list]);
    await db.execute("DELETE FROM lists WHERE id = ?", [list]);
    await restoreRows(db, snap);
    expect(await dumpAll(db)).toEqual(before);
  });

  it("keeps every statement within the bound-value limit for long id lists", async () => {
    const db = cat.db;
    const t1 = await addTrack(db, {});
    const t2 = await addTrack(db, {});
    const ids = [t1, ...Array.from({ length: 30_000 }, (_, k) => `missing-${k}`), t2];
    const recording = recordingDb(db);
    const snap = await snapshotRows(recording, "tracks", ids);
    expect(snap.tables[0].rows.map((r) => r.id).sort()).toEqual([t1, t2].sort());
    await deleteTracks(recording, ids);
    expect(await db.select("SELECT id FROM tracks")).toEqual([]);
    expect(Math.max(...recording.bound)).toBeLessThanOrEqual(30_000);
    await restoreRows(recording, snap);
    expect(await db.select("SELECT id FROM tracks ORDER BY id")).toEqual([t1, t2].sort().map((id) => ({ id })));
  });
});

describe("track snapshots", () => {
  it("an edit that changes only updated_at or touched_at is no change", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Calm" });
    const before = await snapshotTrack(db, id);
    await db.execute("UPDATE tracks SET updated_at = '2030-01-01 00:00:00', touched_at = datetime('now') WHERE id = ?", [id]);
    await db.execute("UPDATE track_platform_status SET updated_at = datetime('now') WHERE track_id = ?", [id]);
    expect(diffTrackSnapshots(before, await snapshotTrack(db, id))).toBeNull();
    expect(await collectTrackChanges(db, [before, null])).toEqual([]);
  });

  it("undo of a title change after a later BPM change restores the title and keeps the BPM", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Old", bpm: "90", touched_at: "2024-01-01 00:00:00" });
    const [before] = await snapshotManyTracks(db, [id]);
    await db.execute("UPDATE tracks SET title = 'New', updated_at = datetime('now') WHERE id = ?", [id]);
    const changes = await collectTrackChanges(db, [before]);
    expect(changes.map((c) => c.change)).toEqual([{ columns: ["title"], tables: [] }]);
    await stampTrackChanges(db, changes);
    const stamped = (await db.select<{ touched_at: string }>("SELECT touched_at FROM tracks WHERE id = ?", [id]))[0].touched_at;
    expect(changes[0].after.track?.touched_at).toBe(stamped);
    await db.execute("UPDATE tracks SET bpm = '128' WHERE id = ?", [id]);
    await applyTrackChanges(db, changes, true);
    expect(await db.select("SELECT title, bpm, touched_at FROM tracks WHERE id = ?", [id])).toEqual([
      { title: "Old", bpm: "128", touched_at: "2024-01-01 00:00:00" },
    ]);
    await applyTrackChanges(db, changes, false);
    expect(await db.select("SELECT title, bpm, touched_at FROM tracks WHERE id = ?", [id])).toEqual([
      { title: "New", bpm: "128", touched_at: stamped },
    ]);
  });

  it("undoes and redoes a change of dependent rows", async () => {
    const db = cat.db;
    const id = await addTrack(db, {});
    await insertRow(db, "track_attributes", { track_id: id, list_id: "mood-x", value: "Calm" });
    const before = await snapshotTrack(db, id);
    await db.execute("DELETE FROM track_attributes WHERE track_id = ?", [id]);
    await insertRow(db, "track_attributes", { track_id: id, list_id: "mood-x", value: "Dark" });
    await insertRow(db, "track_todos", { id: "todo-1", track_id: id, text: "Mix", sort_order: 1 });
    const [change] = await collectTrackChanges(db, [before]);
    expect(change.change.tables).toEqual(["track_attributes", "track_todos"]);
    await applyTrackChanges(db, [change], true);
    expect(await db.select("SELECT value FROM track_attributes WHERE track_id = ?", [id])).toEqual([{ value: "Calm" }]);
    expect(await db.select("SELECT id FROM track_todos WHERE track_id = ?", [id])).toEqual([]);
    await applyTrackChanges(db, [change], false);
    expect(await db.select("SELECT value FROM track_attributes WHERE track_id = ?", [id])).toEqual([{ value: "Dark" }]);
    expect(await db.select("SELECT id FROM track_todos WHERE track_id = ?", [id])).toEqual([{ id: "todo-1" }]);
  });

  it("with onlyUnchanged, rows the user edited since are kept while the others go back", async () => {
    const db = cat.db;
    const id = await addTrack(db, { folder_path: null });
    const before = await snapshotTrack(db, id);
    // A folder scan links two versions and sets the folder.
    await db.execute("UPDATE tracks SET folder_path = '/m/a' WHERE id = ?", [id]);
    await insertRow(db, "track_versions", { id: "v1", track_id: id, label: "Main", path: "/m/a/main.wav" });
    await insertRow(db, "track_versions", { id: "v2", track_id: id, label: "Loop", path: "/m/a/loop.wav" });
    const [scan] = await collectTrackChanges(db, [before]);
    // The user then renames one version and changes the folder.
    await db.execute("UPDATE track_versions SET label = 'Main (final)' WHERE id = 'v1'");
    await db.execute("UPDATE tracks SET folder_path = '/m/b' WHERE id = ?", [id]);
    await applyTrackChanges(db, [scan], true, { onlyUnchanged: true });
    expect(await db.select("SELECT id, label FROM track_versions WHERE track_id = ? ORDER BY id", [id])).toEqual([
      { id: "v1", label: "Main (final)" },
    ]);
    expect(await db.select("SELECT folder_path FROM tracks WHERE id = ?", [id])).toEqual([{ folder_path: "/m/b" }]);
  });

  it("leaves a track deleted after the snapshot deleted", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "A" });
    const before = await snapshotTrack(db, id);
    await db.execute("UPDATE tracks SET title = 'B' WHERE id = ?", [id]);
    const changes = await collectTrackChanges(db, [before]);
    await deleteTracks(db, [id]);
    await applyTrackChanges(db, changes, true);
    await applyTrackChanges(db, changes, true, { onlyUnchanged: true });
    expect(await db.select("SELECT id FROM tracks")).toEqual([]);
  });

  it("writes a path stored before a music folder moved back in its moved form", async () => {
    const db = cat.db;
    const id = await addTrack(db, { folder_path: "/music/old/Night" });
    await insertRow(db, "track_versions", { id: "v1", track_id: id, label: "Main", path: "/music/old/Night/main.wav" });
    const before = await snapshotTrack(db, id);
    await db.execute("UPDATE tracks SET folder_path = NULL WHERE id = ?", [id]);
    await db.execute("DELETE FROM track_versions WHERE track_id = ?", [id]);
    const changes = await collectTrackChanges(db, [before]);
    recordPlaceMove("/music/old", "/music/new");
    await applyTrackSnapshot(db, changes[0].before, changes[0].after, changes[0].change);
    expect(await db.select("SELECT folder_path FROM tracks WHERE id = ?", [id])).toEqual([{ folder_path: "/music/new/Night" }]);
    expect(await db.select("SELECT path FROM track_versions WHERE track_id = ?", [id])).toEqual([{ path: "/music/new/Night/main.wav" }]);
  });
});
