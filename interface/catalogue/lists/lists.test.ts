// Lists against the real bridge and schema steps.
import { describe, expect, it } from "vitest";
import type { Database } from "../../shell/host";
import {
  createList,
  customListColor,
  deleteList,
  listPlatformIds,
  listTrackIds,
  loadListPlatformMap,
  loadLists,
  renameList,
  reorderLists,
  setListArchived,
  setListColor,
  setListPlatforms,
} from "./lists";
import { insertPlatform, insertStatus, insertTrack, linkPlatform, tableSet } from "../../testing/platformFixtures";
import { restoreRows, snapshotListRows, listDeletionEntry, UndoStack } from "../changes";
import { failingDb, insertRow, useTestCatalog } from "../../testing/testCatalog";

const cat = useTestCatalog();

const count = async (db: Database, sql: string, values: (string | number | null)[] = []) =>
  Number((await db.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${sql}`, values))[0].n);

describe("list writes", () => {
  it("creates lists after the last one, 1 in a catalogue without lists", async () => {
    const db = cat.db;
    await db.execute("DELETE FROM lists");
    const first = await createList(db, "Demos", null);
    const second = await createList(db, "Artist", "#199e70");
    expect(await loadLists(db)).toEqual([
      { id: first, name: "Demos", sortOrder: 1, archived: false, color: null },
      { id: second, name: "Artist", sortOrder: 2, archived: false, color: "#199e70" },
    ]);
    expect(first).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(await listPlatformIds(db, first)).toEqual([]);
  });

  it("renames, colours, archives and reorders; reads by order, then name", async () => {
    const db = cat.db;
    const b = await createList(db, "B", null);
    const a = await createList(db, "A", null);
    await db.execute("UPDATE lists SET sort_order = 2 WHERE id = ?", [a]);
    expect((await loadLists(db)).map((l) => l.name)).toEqual(["Audio stocks", "A", "B"]);
    await renameList(db, b, "Bee");
    await setListColor(db, b, customListColor(40));
    await setListArchived(db, b, true);
    await reorderLists(db, [b, "stocks", a]);
    expect((await loadLists(db)).map((l) => [l.name, l.sortOrder, l.archived, l.color])).toEqual([
      ["Bee", 1, true, "oklch(0.65 0.15 40)"],
      ["Audio stocks", 2, false, null],
      ["A", 3, false, null],
    ]);
    await setListArchived(db, b, false);
    await setListColor(db, b, null);
    expect((await loadLists(db))[0]).toMatchObject({ archived: false, color: null });
  });

  it("links new platforms with not-marked rows for catalogue tracks only, and keeps marks across an unlink", async () => {
    const db = cat.db;
    await insertPlatform(db, { id: "p1" });
    await insertPlatform(db, { id: "p2" });
    await linkPlatform(db, "stocks", "p1");
    for (const id of ["t1", "t2", "t3"]) await insertTrack(db, { id, listId: "stocks" });
    await insertTrack(db, { id: "wip", listId: "stocks", stage: "in_progress" });
    await insertTrack(db, { id: "other", listId: null });
    await insertStatus(db, "t1", "p1", "uploaded");

    await setListPlatforms(db, "stocks", ["p2", "p1"]);
    expect(await listPlatformIds(db, "stocks")).toEqual(["p2", "p1"]);
    expect(await count(db, "track_platform_status WHERE platform_id = 'p2' AND status = 'not_marked'")).toBe(3);
    expect(await count(db, "track_platform_status WHERE track_id IN ('wip', 'other')")).toBe(0);
    expect(await count(db, "track_platform_status WHERE platform_id = 'p1'")).toBe(1);

    await db.execute("UPDATE track_platform_status SET status = 'pending' WHERE track_id = 't2' AND platform_id = 'p2'");
    await setListPlatforms(db, "stocks", ["p1"]);
    expect(await loadListPlatformMap(db)).toEqual({ stocks: ["p1"] });
    expect(await count(db, "track_platform_status WHERE platform_id = 'p2'")).toBe(3);
    await setListPlatforms(db, "stocks", ["p1", "p2", "p2"]);
    expect(await count(db, "track_platform_status WHERE platform_id = 'p2'")).toBe(3);
    expect(await count(db, "track_platform_status WHERE platform_id = 'p2' AND status = 'pending'")).toBe(1);
    expect(await db.select("SELECT platform_id, sort_order FROM list_platforms ORDER BY sort_order")).toEqual([
      { platform_id: "p1", sort_order: 0 },
      { platform_id: "p2", sort_order: 1 },
    ]);
  });
});

// A track of the list with a row in every table that hangs on it.
async function furnish(db: Database, id: string, listId: string, platformId: string) {
  await insertTrack(db, { id, listId });
  await insertStatus(db, id, platformId, "uploaded", `${id} (radio)`);
  await insertRow(db, "tags", { id: `${id}-tag`, name: `tag ${id}` });
  await insertRow(db, "track_tags", { track_id: id, tag_id: `${id}-tag` });
  await insertRow(db, "track_attributes", { track_id: id, list_id: "instruments", value: "Piano" });
  await insertRow(db, "track_versions", { id: `${id}-v`, track_id: id, label: "Main", duration: "2:31", sort_order: 1 });
  await insertRow(db, "track_title_history", { id: `${id}-h`, track_id: id, platform_id: platformId, old_title: `${id} old` });
  await insertRow(db, "track_todos", { id: `${id}-todo`, track_id: id, text: "Mix", done: 0, sort_order: 1 });
  await insertRow(db, "release_tracks", { release_id: "rel", track_id: id, position: 1 });
}

const TABLES = [
  "lists", "list_platforms", "tracks", "track_platform_status", "track_tags", "tags", "track_attributes",
  "track_versions", "track_title_history", "track_todos", "release_tracks", "platforms", "releases",
];

async function wholeCatalogue(db: Database) {
  const out: Record<string, string[]> = {};
  for (const t of TABLES) out[t] = await tableSet(db, t);
  return out;
}

describe("deleteList", () => {
  async function twoLists(db: Database) {
    await insertPlatform(db, { id: "p1" });
    await insertRow(db, "releases", { id: "rel", title: "EP", released_by: "p1" });
    const demos = await createList(db, "Demos", "#9085e9");
    await setListPlatforms(db, demos, ["p1"]);
    await linkPlatform(db, "stocks", "p1");
    await furnish(db, "a", demos, "p1");
    await furnish(db, "b", demos, "p1");
    await furnish(db, "keep", "stocks", "p1");
    await insertTrack(db, { id: "loose", listId: null });
    return demos;
  }

  it("deletes an empty list and no track, also with unfiled tracks about", async () => {
    const db = cat.db;
    await insertTrack(db, { id: "loose", listId: null });
    const empty = await createList(db, "Empty", null);
    await deleteList(db, empty);
    expect((await loadLists(db)).map((l) => l.id)).toEqual(["stocks"]);
    expect(await count(db, "tracks")).toBe(1);
  });

  it("deletes exactly the list's tracks, and its snapshot brings everything back", async () => {
    const db = cat.db;
    const demos = await twoLists(db);
    const before = await wholeCatalogue(db);
    const snapshot = await snapshotListRows(db, demos);

    await deleteList(db, demos);
    expect((await loadLists(db)).map((l) => l.id)).toEqual(["stocks"]);
    expect(await db.select("SELECT id FROM tracks ORDER BY id")).toEqual([{ id: "keep" }, { id: "loose" }]);
    expect(await listTrackIds(db, demos)).toEqual([]);
    expect(await loadListPlatformMap(db)).toEqual({ stocks: ["p1"] });
    expect(await count(db, "track_platform_status")).toBe(1);
    expect(await count(db, "platforms")).toBe(1);

    await restoreRows(db, snapshot);
    expect(await wholeCatalogue(db)).toEqual(before);
  });

  it("undoes and redoes through the undo stack with the list deletion's entry", async () => {
    const db = cat.db;
    const demos = await twoLists(db);
    const before = await wholeCatalogue(db);
    const snapshot = await snapshotListRows(db, demos);
    await deleteList(db, demos);
    const after = await wholeCatalogue(db);
    const push = listDeletionEntry(db, snapshot, "Demos", 2, () => deleteList(db, demos));
    expect([push.msg, push.kind]).toEqual(['Deleted list "Demos" and its 2 tracks', "destructive"]);
    const stack = new UndoStack();
    stack.push({ msg: push.msg, undo: push.undo, redo: push.options.redo });
    expect(await stack.undo()).not.toBeNull();
    expect(await wholeCatalogue(db)).toEqual(before);
    expect(await stack.redo()).not.toBeNull();
    expect(await wholeCatalogue(db)).toEqual(after);
    await stack.undo();
    expect(await wholeCatalogue(db)).toEqual(before);
  });

  it("leaves what it already deleted when it fails part-way, and the snapshot still restores it all", async () => {
    const db = cat.db;
    const demos = await twoLists(db);
    const before = await wholeCatalogue(db);
    const snapshot = await snapshotListRows(db, demos);
    const failing = failingDb(db, (query) => query.startsWith("DELETE FROM list_platforms"));
    await expect(deleteList(failing, demos)).rejects.toThrow(/stopped/);
    expect(await count(db, "tracks")).toBe(2);
    expect(await count(db, "lists")).toBe(2);
    await restoreRows(db, snapshot);
    expect(await wholeCatalogue(db)).toEqual(before);
  });
});
