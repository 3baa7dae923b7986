import { setCachedUsageConsent } from "../../services/usage";
import type { Database } from "../../shell/host";
import { setTrackAttribute } from "../store";
import { addList, addPlatform, addTrack, dumpTable, insertRow, useTestCatalog } from "../../testing/testCatalog";
import {
  checkChange,
  deleteTracksChange,
  duplicateChange,
  editWithUndo,
  listMoveChange,
  paintChange,
  pushUndo,
  removePastNameChange,
  stageChange,
  statusCellChange,
  statusManyChange,
} from "./undoEntries";
import { UndoScheduler } from "./undoScheduler";
import { makeWriteQueue } from "./writeQueue";

const cat = useTestCatalog();
// Usage events are the usage service's business; they stay out of these cases.
beforeAll(() => setCachedUsageConsent(false));
afterAll(() => setCachedUsageConsent(null));

const OLD = "2020-01-01 00:00:00";

function scheduler() {
  const notices: string[] = [];
  const s = new UndoScheduler({ queue: makeWriteQueue(), notice: (t) => notices.push(t), recordUsage: () => undefined });
  return { s, notices };
}

const TABLES = ["tracks", "track_platform_status", "track_tags", "track_attributes", "track_versions", "track_title_history", "track_todos", "track_fixes", "release_tracks"];
async function dumpAll(db: Database) {
  const out: Record<string, unknown> = {};
  for (const t of TABLES) out[t] = await dumpTable(db, t);
  return out;
}

const statuses = async (db: Database) =>
  db.select("SELECT track_id, platform_id, status FROM track_platform_status ORDER BY track_id, platform_id");
const touched = async (db: Database, id: string) => (await db.select<{ t: string | null }>("SELECT touched_at AS t FROM tracks WHERE id = ?", [id]))[0]?.t;

describe("deleting tracks", () => {
  it("undo brings two fully furnished tracks back identical; redo deletes them again; undo once more", async () => {
    const db = cat.db;
    const p = await addPlatform(db, "P");
    await insertRow(db, "releases", { id: "r", title: "R" });
    await insertRow(db, "tags", { id: "tag", name: "calm" });
    const ids: string[] = [];
    for (const title of ["One", "Two"]) {
      const id = await addTrack(db, { title, stage: "catalog", catalog_no: title, touched_at: OLD });
      await insertRow(db, "track_platform_status", { id: `${id}-s`, track_id: id, platform_id: p, status: "pending", name_on_platform: `${title}!` });
      await insertRow(db, "track_tags", { track_id: id, tag_id: "tag" });
      await insertRow(db, "track_attributes", { track_id: id, list_id: "energy", value: "High" });
      await insertRow(db, "track_versions", { id: `${id}-v`, track_id: id, label: "Main", path: `/m/${title}.wav` });
      await insertRow(db, "track_title_history", { id: `${id}-h`, track_id: id, old_title: `${title} demo` });
      await insertRow(db, "track_todos", { id: `${id}-t`, track_id: id, text: "Mix", sort_order: 1 });
      await insertRow(db, "track_fixes", { id: `${id}-f`, track_id: id, at_sec: 3, text: "Click" });
      await insertRow(db, "release_tracks", { release_id: "r", track_id: id, position: ids.length + 1 });
      ids.push(id);
    }
    const keep = await addTrack(db, { title: "Keep" });
    const before = await dumpAll(db);
    const { s, notices } = scheduler();
    pushUndo(s.schedule, await deleteTracksChange(db, ids));
    expect(s.getState().card).toMatchObject({ msg: "Deleted 2 tracks", total: 12 });
    expect(await db.select("SELECT id FROM tracks")).toEqual([{ id: keep }]);
    await s.requestUndo();
    expect(await dumpAll(db)).toEqual(before);
    await s.requestRedo();
    expect(await db.select("SELECT id FROM tracks")).toEqual([{ id: keep }]);
    await s.requestUndo();
    expect(await dumpAll(db)).toEqual(before);
    expect(notices).toEqual(["Undone: Deleted 2 tracks.", "Redone: Deleted 2 tracks.", "Undone: Deleted 2 tracks."]);
  });
});

describe("duplicating", () => {
  it("undo removes the copies and redo brings the very same copies back", async () => {
    const db = cat.db;
    const a = await addTrack(db, { title: "A", stage: "catalog", catalog_no: "5" });
    const b = await addTrack(db, { title: "B", stage: "catalog", catalog_no: "6" });
    const { copies, entry } = await duplicateChange(db, [a, b], []);
    expect(entry.msg).toBe("Duplicated 2 tracks");
    const made = await db.select("SELECT * FROM tracks WHERE id IN (?, ?) ORDER BY id", copies);
    await entry.undo();
    expect(await db.select("SELECT COUNT(*) AS n FROM tracks")).toEqual([{ n: 2 }]);
    await entry.options.redo!();
    expect(await db.select("SELECT * FROM tracks WHERE id IN (?, ?) ORDER BY id", copies)).toEqual(made);
    expect((await duplicateChange(db, [a], [])).entry.msg).toBe("Duplicated the track");
  });
});

describe("statuses", () => {
  it("one cell: a quiet entry that puts back the status and the touched time; none when unchanged", async () => {
    const db = cat.db;
    const p = await addPlatform(db, "Stockhouse");
    const t = await addTrack(db, { title: "Night", touched_at: OLD });
    expect(await statusCellChange(db, { trackId: t, platformId: p, status: "not_marked" })).toBeNull();
    const e = (await statusCellChange(db, { trackId: t, platformId: p, status: "uploaded", platformName: "Stockhouse", title: "Night" }))!;
    expect(e.msg).toBe("Set Live on Stockhouse for “Night”");
    expect(e.options.quiet).toBe(true);
    expect(await touched(db, t)).not.toBe(OLD);
    await e.undo();
    expect(await statuses(db)).toEqual([{ track_id: t, platform_id: p, status: "not_marked" }]);
    expect(await touched(db, t)).toBe(OLD);
    await e.options.redo!();
    expect(await statuses(db)).toEqual([{ track_id: t, platform_id: p, status: "uploaded" }]);
    expect(await touched(db, t)).not.toBe(OLD);
  });

  it("many tracks and a paint stroke put every cell and touched time back", async () => {
    const db = cat.db;
    const p1 = await addPlatform(db, "P1");
    const p2 = await addPlatform(db, "P2");
    const t1 = await addTrack(db, { touched_at: OLD });
    const t2 = await addTrack(db, { touched_at: null });
    await insertRow(db, "track_platform_status", { id: "s", track_id: t1, platform_id: p1, status: "rejected" });
    const start = await statuses(db);
    const many = await statusManyChange(db, [t1, t2], [p1, p2], "pending", "2 platforms");
    expect(many.msg).toBe("Set Review on 2 platforms for 2 tracks.");
    expect(many.kind).toBe("destructive");
    await many.undo();
    expect((await statuses(db)).filter((r) => (r as { status: string }).status !== "not_marked")).toEqual(start);
    expect([await touched(db, t1), await touched(db, t2)]).toEqual([OLD, null]);

    const paint = await paintChange(db, [{ trackId: t1, platformId: p2 }], "uploaded");
    expect(paint.msg).toBe("Painted Live on 1 status cell.");
    await paint.undo();
    expect(await db.select("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = ?", [t1, p2])).toEqual([{ status: "not_marked" }]);
    expect(await touched(db, t1)).toBe(OLD);
  });
});

describe("checks", () => {
  it("undo sets the check back per former state and restores the touched times", async () => {
    const db = cat.db;
    const had = await addTrack(db, { touched_at: OLD });
    const lacked = await addTrack(db, { touched_at: OLD });
    await setTrackAttribute(db, had, "chk", ["1"]);
    const e = await checkChange(db, [had, lacked], { id: "chk", name: "Mastered" }, true);
    expect(e.msg).toBe("Marked “Mastered” done on 2 tracks.");
    expect(await touched(db, had)).toBe(OLD);
    expect(await touched(db, lacked)).not.toBe(OLD);
    await e.undo();
    expect(await db.select("SELECT track_id FROM track_attributes WHERE list_id = 'chk'")).toEqual([{ track_id: had }]);
    expect(await touched(db, lacked)).toBe(OLD);
    const cleared = await checkChange(db, [had], { id: "chk" }, false);
    expect(cleared.msg).toBe("Cleared “Check” on 1 track.");
  });
});

describe("stage changes", () => {
  it("marking one track ready and undoing puts back stage, number, list, working titles, date and board place", async () => {
    const db = cat.db;
    await insertRow(db, "wip_stages", { id: "idea", name: "Idea", sort_order: 1 });
    const list = await addList(db, "Stocks");
    const id = await addTrack(db, { stage: "in_progress", wip_stage_id: "idea", wip_sort: 3, catalog_date: "2024-03-03", touched_at: OLD });
    await insertRow(db, "track_title_history", { id: "work", track_id: id, old_title: "Sketch" });
    const before = await dumpAll(db);
    const e = await stageChange(db, [id], "catalog", { listId: list, nextTitle: "Dawn" });
    expect(e.msg).toBe("Marked ready — moved to the catalog. Next: Dawn");
    expect(await db.select("SELECT stage, catalog_no, list_id FROM tracks")).toEqual([{ stage: "catalog", catalog_no: "1", list_id: list }]);
    await e.undo();
    const after = await dumpAll(db);
    // Only updated_at may differ: stage writes set it.
    const strip = (d: Record<string, unknown>) => ({ ...d, tracks: (d.tracks as Record<string, unknown>[]).map(({ updated_at: _u, ...r }) => r) });
    expect(strip(after)).toEqual(strip(before));
    await e.options.redo!();
    expect(await db.select("SELECT stage, catalog_no FROM tracks")).toEqual([{ stage: "catalog", catalog_no: "1" }]);
  });

  it("moving several back and undoing restores their places and stage", async () => {
    const db = cat.db;
    await insertRow(db, "wip_stages", { id: "idea", name: "Idea", sort_order: 1 });
    const a = await addTrack(db, { stage: "catalog", catalog_no: "1", wip_stage_id: "idea", wip_sort: 1.5, touched_at: OLD });
    const b = await addTrack(db, { stage: "catalog", catalog_no: "2", touched_at: OLD });
    const e = await stageChange(db, [a, b], "in_progress");
    expect(e).toMatchObject({ msg: "Moved 2 tracks back to in progress.", kind: "destructive" });
    expect(await db.select("SELECT stage, wip_sort FROM tracks ORDER BY catalog_no")).toEqual([
      { stage: "in_progress", wip_sort: 1 },
      { stage: "in_progress", wip_sort: 2 },
    ]);
    await e.undo();
    expect(await db.select("SELECT stage, catalog_no, wip_stage_id, wip_sort, touched_at FROM tracks ORDER BY catalog_no")).toEqual([
      { stage: "catalog", catalog_no: "1", wip_stage_id: "idea", wip_sort: 1.5, touched_at: OLD },
      { stage: "catalog", catalog_no: "2", wip_stage_id: null, wip_sort: null, touched_at: OLD },
    ]);
  });

  it("moving to a list undoes back to the former lists and touched times", async () => {
    const db = cat.db;
    const l1 = await addList(db, "One");
    const l2 = await addList(db, "Two");
    const a = await addTrack(db, { list_id: l1, touched_at: OLD });
    const b = await addTrack(db, { list_id: null, touched_at: null });
    const e = await listMoveChange(db, [a, b], l2, "Two");
    expect(e.msg).toBe("Moved 2 tracks to Two");
    await e.undo();
    expect(await db.select("SELECT list_id, touched_at FROM tracks ORDER BY rowid")).toEqual([
      { list_id: l1, touched_at: OLD },
      { list_id: null, touched_at: null },
    ]);
    await e.options.redo!();
    expect(await db.select("SELECT DISTINCT list_id FROM tracks")).toEqual([{ list_id: l2 }]);
  });
});

describe("card edits and past names", () => {
  it("an edit that changes nothing pushes nothing; one that does is undone, stamped and quiet", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "A", touched_at: OLD });
    expect(await editWithUndo(db, [id], () => db.execute("UPDATE tracks SET updated_at = datetime('now') WHERE id = ?", [id]), "Nothing")).toBeNull();
    const done = await editWithUndo(db, [id], () => db.execute("UPDATE tracks SET title = 'B' WHERE id = ?", [id]), "Renamed");
    expect(done?.entry.options.quiet).toBe(true);
    expect(await touched(db, id)).not.toBe(OLD);
    await done!.entry.undo();
    expect(await db.select("SELECT title, touched_at FROM tracks")).toEqual([{ title: "A", touched_at: OLD }]);
  });

  it("a removed past name comes back with the old touched time", async () => {
    const db = cat.db;
    const id = await addTrack(db, { touched_at: OLD });
    await insertRow(db, "track_title_history", { id: "h", track_id: id, old_title: "Former", changed_at: "2023-03-03 03:03:03" });
    const row = await dumpTable(db, "track_title_history");
    const e = (await removePastNameChange(db, "h"))!;
    expect(e).toMatchObject({ msg: "Past name removed", kind: "destructive" });
    await e.undo();
    expect(await dumpTable(db, "track_title_history")).toEqual(row);
    expect(await touched(db, id)).toBe(OLD);
    await e.options.redo!();
    expect(await dumpTable(db, "track_title_history")).toEqual([]);
    expect(await touched(db, id)).not.toBe(OLD);
    expect(await removePastNameChange(db, "gone")).toBeNull();
  });
});
