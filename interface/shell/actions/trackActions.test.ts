// The main window's track and list actions against a real catalogue (stdio test host).
import { addList, addPlatform, addTrack, dumpTable, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadLists } from "../../catalogue/lists";
import { loadReleaseLinks, loadReleases } from "../../catalogue/releases";
import { loadTracks } from "../../catalogue/store";
import type { UndoAction } from "../../catalogue/changes";
import {
  addToReleaseAction,
  deleteListAction,
  deleteTracksAction,
  duplicateTracksAction,
  listSavedAction,
  moveTracksAction,
  reorderedLists,
  type ActionHost,
  type ActionState,
} from "./trackActions";

const cat = useTestCatalog();

interface Pushed {
  msg: string;
  kind?: string;
  undo: UndoAction;
  redo?: UndoAction;
}

function testHost(over: Partial<ActionState> = {}) {
  const pushed: Pushed[] = [];
  const toasts: string[] = [];
  const renamed: string[] = [];
  let reloads = 0;
  let state: ActionState = { tracks: [], lists: [], releases: [], releaseLinks: [], activeList: "all", selectedTrackId: null, ...over };
  const host: ActionHost = {
    db: () => cat.db,
    state: () => state,
    reload: async () => {
      reloads += 1;
      const [tracks, lists, releases, releaseLinks] = await Promise.all([
        loadTracks(cat.db),
        loadLists(cat.db),
        loadReleases(cat.db),
        loadReleaseLinks(cat.db),
      ]);
      state = { ...state, tracks, lists, releases, releaseLinks };
    },
    toast: (t) => void toasts.push(t),
    schedule: (msg, undo, kind, options) => void pushed.push({ msg, kind, undo, redo: options?.redo }),
    ask: async () => true,
    clearTicks: () => {},
    deselect: (ids) => {
      if (state.selectedTrackId && ids.includes(state.selectedTrackId)) state = { ...state, selectedTrackId: null };
    },
    selectAndRename: (id) => void renamed.push(id),
    setActiveList: (id) => void (state = { ...state, activeList: id }),
    setLists: (lists) => void (state = { ...state, lists }),
  };
  return { host, pushed, toasts, renamed, reloads: () => reloads, state: () => state };
}

const FURNISHED = ["tracks", "track_platform_status", "track_tags", "track_versions", "track_todos", "lists", "list_platforms"] as const;
async function dumpAll() {
  const out: Record<string, unknown[]> = {};
  for (const t of FURNISHED) out[t] = await dumpTable(cat.db, t);
  return out;
}

// Two tracks of a list with a status, a tag, a version and a to-do each.
async function furnished() {
  const p = await addPlatform(cat.db, "Bandcamp");
  const list = await addList(cat.db, "Stocks", [p]);
  await insertRow(cat.db, "tags", { id: "tag-1", name: "calm" });
  const ids: string[] = [];
  for (const n of [1, 2]) {
    const id = await addTrack(cat.db, { title: `Song ${n}`, list_id: list });
    await insertRow(cat.db, "track_platform_status", { id: `st-${id}`, track_id: id, platform_id: p, status: "uploaded" });
    await insertRow(cat.db, "track_tags", { track_id: id, tag_id: "tag-1" });
    await insertRow(cat.db, "track_versions", { id: `v-${id}`, track_id: id, label: "Main" });
    await insertRow(cat.db, "track_todos", { id: `todo-${id}`, track_id: id, text: "Mix", sort_order: 1 });
    ids.push(id);
  }
  return { p, list, ids };
}

describe("deleting tracks", () => {
  it("deletes furnished tracks and undo brings back every row with its id; redo deletes again", async () => {
    const { ids } = await furnished();
    const before = await dumpAll();
    const t = testHost({ selectedTrackId: ids[0] });
    await t.host.reload();
    await deleteTracksAction(t.host, ids);
    expect(await dumpTable(cat.db, "tracks")).toEqual([]);
    expect(t.state().selectedTrackId).toBeNull();
    expect(t.pushed.map((p) => [p.msg, p.kind])).toEqual([["Deleted 2 tracks", "destructive"]]);
    await t.pushed[0].undo();
    expect(await dumpAll()).toEqual(before);
    await t.pushed[0].redo?.();
    expect(await dumpTable(cat.db, "track_todos")).toEqual([]);
  });

  it("asks with the track's title and stops on no", async () => {
    const { ids } = await furnished();
    const t = testHost();
    await t.host.reload();
    const asked: string[] = [];
    t.host.ask = async (q) => {
      asked.push(`${q.title} / ${q.confirmLabel}`);
      return false;
    };
    await deleteTracksAction(t.host, [ids[0]]);
    await deleteTracksAction(t.host, ids);
    expect(asked).toEqual(["Delete “Song 1” / Delete", "Delete 2 tracks / Delete 2"]);
    expect(await dumpTable(cat.db, "tracks")).toHaveLength(2);
  });

  it("puts back what a failed deletion removed, reloads and pushes nothing", async () => {
    const { ids } = await furnished();
    const before = await dumpAll();
    await cat.db.execute("CREATE TRIGGER stop_delete BEFORE DELETE ON tracks BEGIN SELECT RAISE(ABORT, 'tracks are locked'); END");
    const t = testHost();
    await t.host.reload();
    const reloads = t.reloads();
    await deleteTracksAction(t.host, ids);
    expect(t.toasts).toEqual([expect.stringMatching(/^Couldn’t delete: .*tracks are locked/)]);
    expect(t.pushed).toEqual([]);
    expect(t.reloads()).toBeGreaterThan(reloads);
    expect(await dumpAll()).toEqual(before);
  });
});

describe("duplicating", () => {
  it.each([
    [1, 1],
    [3, 0],
  ])("duplicating %i tracks renames %i copy; undo removes the copies and redo brings them back", async (count, renamedCount) => {
    const ids: string[] = [];
    for (let i = 0; i < count; i++) ids.push(await addTrack(cat.db, { title: `Take ${i}` }));
    const t = testHost();
    await t.host.reload();
    await duplicateTracksAction(t.host, ids);
    expect(await dumpTable(cat.db, "tracks")).toHaveLength(count * 2);
    expect(t.renamed).toHaveLength(renamedCount);
    expect(t.pushed[0].msg).toBe(count === 1 ? "Duplicated the track" : `Duplicated ${count} tracks`);
    await t.pushed[0].undo();
    expect(await dumpTable(cat.db, "tracks")).toHaveLength(count);
    await t.pushed[0].redo?.();
    expect(await dumpTable(cat.db, "tracks")).toHaveLength(count * 2);
  });
});

describe("moving to a list", () => {
  it("moves with a destructive entry whose undo puts the tracks back", async () => {
    const a = await addList(cat.db, "A");
    const b = await addList(cat.db, "B");
    const ids = [await addTrack(cat.db, { list_id: a }), await addTrack(cat.db, { list_id: a })];
    const t = testHost();
    await t.host.reload();
    await moveTracksAction(t.host, ids, b);
    expect(t.pushed.map((p) => [p.msg, p.kind])).toEqual([["Moved 2 tracks to B", "destructive"]]);
    const listOf = async () => (await cat.db.select<{ list_id: string }>("SELECT list_id FROM tracks ORDER BY id")).map((r) => r.list_id);
    expect(await listOf()).toEqual([b, b]);
    await t.pushed[0].undo();
    expect(await listOf()).toEqual([a, a]);
  });

  it("says why a failed move failed, reloads and pushes nothing", async () => {
    const a = await addList(cat.db, "A");
    const b = await addList(cat.db, "B");
    const id = await addTrack(cat.db, { list_id: a });
    await cat.db.execute("CREATE TRIGGER stop_move BEFORE UPDATE OF list_id ON tracks BEGIN SELECT RAISE(ABORT, 'list is locked'); END");
    const t = testHost();
    await t.host.reload();
    const reloads = t.reloads();
    await moveTracksAction(t.host, [id], b);
    expect(t.toasts).toEqual([expect.stringMatching(/^Couldn’t save — .*list is locked/)]);
    expect(t.pushed).toEqual([]);
    expect(t.reloads()).toBeGreaterThan(reloads);
  });
});

describe("adding to a release", () => {
  it("says the tracks are already in it and pushes nothing", async () => {
    const id = await addTrack(cat.db);
    await insertRow(cat.db, "releases", { id: "rel-1", title: "Winter" });
    await insertRow(cat.db, "release_tracks", { release_id: "rel-1", track_id: id, position: 1 });
    const t = testHost();
    await t.host.reload();
    await addToReleaseAction(t.host, [id], { id: "rel-1" });
    expect(t.toasts).toEqual(["Already in “Winter”"]);
    expect(t.pushed).toEqual([]);
  });

  it("appends only the new tracks after the old ones; undo takes just those out", async () => {
    const ids = [await addTrack(cat.db), await addTrack(cat.db), await addTrack(cat.db)];
    await insertRow(cat.db, "releases", { id: "rel-1", title: "Winter" });
    await insertRow(cat.db, "release_tracks", { release_id: "rel-1", track_id: ids[0], position: 1 });
    const t = testHost();
    await t.host.reload();
    await addToReleaseAction(t.host, ids, { id: "rel-1" });
    const links = () => cat.db.select<{ track_id: string; position: number }>("SELECT track_id, position FROM release_tracks ORDER BY position");
    expect(await links()).toEqual(ids.map((track_id, k) => ({ track_id, position: k + 1 })));
    expect(t.pushed[0].msg).toBe("Added 2 tracks to “Winter”");
    await t.pushed[0].undo();
    expect(await links()).toEqual([{ track_id: ids[0], position: 1 }]);
  });

  it("creates a new release; undo removes the release itself and redo brings it back", async () => {
    const id = await addTrack(cat.db);
    const t = testHost();
    await t.host.reload();
    await addToReleaseAction(t.host, [id], { title: "  Spring  " });
    expect(t.pushed[0].msg).toBe("Added 1 track to “Spring”");
    expect((await dumpTable(cat.db, "releases")).map((r) => r.title)).toEqual(["Spring"]);
    await t.pushed[0].undo();
    expect(await dumpTable(cat.db, "releases")).toEqual([]);
    expect(await dumpTable(cat.db, "release_tracks")).toEqual([]);
    await t.pushed[0].redo?.();
    expect(await dumpTable(cat.db, "release_tracks")).toHaveLength(1);
  });
});

describe("deleting a list", () => {
  it("switches away from the active list, and undo restores the list, its tracks and its platforms", async () => {
    const { list } = await furnished();
    const before = await dumpAll();
    const t = testHost({ activeList: list });
    await t.host.reload();
    await deleteListAction(t.host, list);
    expect(t.state().activeList).toBe("all");
    expect((await dumpTable(cat.db, "lists")).map((l) => l.id)).not.toContain(list);
    expect(t.pushed[0].msg).toBe('Deleted list "Stocks" and its 2 tracks');
    await t.pushed[0].undo();
    expect(await dumpAll()).toEqual(before);
  });

  it("puts back what a failed deletion removed", async () => {
    const { list } = await furnished();
    const before = await dumpAll();
    await cat.db.execute("CREATE TRIGGER stop_list BEFORE DELETE ON lists BEGIN SELECT RAISE(ABORT, 'lists are locked'); END");
    const t = testHost();
    await t.host.reload();
    await deleteListAction(t.host, list);
    expect(t.toasts).toEqual([expect.stringMatching(/^Couldn’t delete that list: .*lists are locked/)]);
    expect(t.pushed).toEqual([]);
    expect(await dumpAll()).toEqual(before);
  });
});

describe("a saved list", () => {
  it.each([
    [true, 'List "Sync" created.', "l-new"],
    [false, 'List "Sync" updated.', "all"],
  ])("created %s: %s, active list %s", async (created, notice, active) => {
    const t = testHost();
    const closed = vi.fn();
    await listSavedAction(t.host, { id: "l-new", name: "Sync", created }, closed);
    expect([t.toasts, t.state().activeList, closed.mock.calls.length]).toEqual([[notice], active, 1]);
  });
});

describe("reordering lists", () => {
  const lists = ["a", "b", "c", "d"].map((id, k) => ({ id, name: id, sortOrder: k + 1, archived: false, color: null }));
  it.each([
    ["a", "c", "bcad"],
    ["d", "a", "dabc"],
    ["b", "b", null],
    ["x", "a", null],
  ])("dropping %s on %s gives %s", (dragged, target, order) => {
    const next = reorderedLists(lists, dragged, target);
    expect(next ? next.map((l) => l.id).join("") : null).toBe(order);
  });
});
