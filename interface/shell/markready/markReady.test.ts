// Mark ready and back to in progress against a real catalogue (stdio test host).
import { addList, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadStages } from "../../catalogue/board";
import { loadLists } from "../../catalogue/lists";
import { loadTracks } from "../../catalogue/store";
import { makeWriteQueue, type UndoAction } from "../../catalogue/changes";
import { today } from "../../lib/dates";
import { clashQuestion, onSetStage, type StageHost, type StageQuestion, type StageState } from "./markReady";

const cat = useTestCatalog();

interface Pushed {
  msg: string;
  kind?: string;
  undo: UndoAction;
  redo?: UndoAction;
}

function testHost(over: Partial<StageState> = {}, answers: { ask?: boolean; file?: string | null | undefined } = {}) {
  const pushed: Pushed[] = [];
  const toasts: string[] = [];
  const asked: StageQuestion[] = [];
  const filed: (readonly string[])[] = [];
  let readyNow = false;
  let state: StageState = { tracks: [], lists: [], stages: [], view: "lib", selectedTrackId: null, ...over };
  const host: StageHost = {
    db: () => cat.db,
    state: () => state,
    queue: makeWriteQueue(),
    reload: async () => {
      const [tracks, lists, stages] = await Promise.all([loadTracks(cat.db), loadLists(cat.db), loadStages(cat.db)]);
      state = { ...state, tracks, lists, stages };
    },
    toast: (t) => void toasts.push(t),
    schedule: (msg, undo, kind, options) => void pushed.push({ msg, kind, undo, redo: options?.redo }),
    ask: async (q) => {
      asked.push(q);
      return answers.ask ?? true;
    },
    fileIntoList: async (ids) => {
      filed.push(ids);
      return "file" in answers ? answers.file : null;
    },
    select: (id) => void (state = { ...state, selectedTrackId: id }),
    deselect: (ids) => {
      if (state.selectedTrackId && ids.includes(state.selectedTrackId)) state = { ...state, selectedTrackId: null };
    },
    clearTicks: () => {},
    readyNow: () => void (readyNow = true),
  };
  return { host, pushed, toasts, asked, filed, state: () => state, readyNow: () => readyNow };
}

async function row(id: string) {
  return (await cat.db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [id]))[0];
}

async function stage(name: string, sort: number) {
  const id = `stage-${name}`;
  await insertRow(cat.db, "wip_stages", { id, name, color: 0, sort_order: sort });
  return id;
}

describe("the name clash question", () => {
  it.each([
    [1, 1, "A track called “Rain” is already in the catalog", "If you mark this one ready, the catalog will have two tracks with this name. You can rename it first."],
    [1, 3, "A track called “Rain” is already in the catalog", "If you mark these ready, the catalog will have two tracks called “Rain”. You can rename that one first."],
    [2, 2, "2 tracks have names that are already in the catalog", "Already in the catalog: “Rain”, “Song 1”. If you mark them ready, each of these names will be there twice."],
  ])("%i clash among %i tracks", (clashes, count, title, message) => {
    const list = [{ id: "a", title: "Rain" }, { id: "b", title: "Song 1" }].slice(0, clashes);
    expect(clashQuestion(list, count)).toMatchObject({ title, message, confirmLabel: "Mark ready anyway", danger: false });
  });

  it("names five of six clashing tracks and counts the rest", async () => {
    const ids: string[] = [];
    for (let i = 1; i <= 6; i++) {
      await addTrack(cat.db, { title: `Song ${i}`, stage: "catalog", catalog_no: String(i) });
      ids.push(await addTrack(cat.db, { title: ` song ${i} `, stage: "in_progress" }));
    }
    const t = testHost({}, { ask: false });
    await t.host.reload();
    await onSetStage(t.host, ids, "catalog");
    expect(t.asked).toHaveLength(1);
    expect(t.asked[0].title).toBe("6 tracks have names that are already in the catalog");
    expect(t.asked[0].message).toBe(
      "Already in the catalog: “song 1”, “song 2”, “song 3”, “song 4”, “song 5”, and 1 more. If you mark them ready, each of these names will be there twice.",
    );
    // Cancel marks nothing.
    for (const id of ids) expect((await row(id)).stage).toBe("in_progress");
  });

  it("asks about a past name of a catalogue track, and not after a rename", async () => {
    const old = await addTrack(cat.db, { title: "Dawn", stage: "catalog", catalog_no: "1" });
    await insertRow(cat.db, "track_title_history", { id: "h1", track_id: old, old_title: "Night Drive", changed_at: "2024-01-01" });
    const mine = await addTrack(cat.db, { title: "Night Drive", stage: "in_progress" });
    const t = testHost({}, { ask: false });
    await t.host.reload();
    await onSetStage(t.host, [mine], "catalog");
    expect(t.asked.map((q) => q.title)).toEqual(["A track called “Night Drive” is already in the catalog"]);
    await cat.db.execute("UPDATE tracks SET title = 'Night Drive II' WHERE id = ?", [mine]);
    await onSetStage(t.host, [mine], "catalog");
    expect(t.asked).toHaveLength(1);
    expect((await row(mine)).stage).toBe("catalog");
  });
});

describe("filing", () => {
  it("files all three tracks into the chosen list when one has none", async () => {
    const a = await addList(cat.db, "Stocks");
    const b = await addList(cat.db, "Demos");
    const ids = [await addTrack(cat.db, { stage: "in_progress", list_id: b }), await addTrack(cat.db, { stage: "in_progress" }), await addTrack(cat.db, { stage: "in_progress", list_id: b })];
    const t = testHost({}, { file: a });
    await t.host.reload();
    await onSetStage(t.host, ids, "catalog");
    expect(t.filed).toEqual([ids]);
    for (const id of ids) expect(await row(id)).toMatchObject({ stage: "catalog", list_id: a });
    expect(t.pushed[0]).toMatchObject({ msg: "Marked 3 tracks ready — moved to the catalog.", kind: "destructive" });
  });

  it("marks nothing when the dialog is cancelled, and asks nothing when every track has a list", async () => {
    const a = await addList(cat.db, "Stocks");
    const loose = await addTrack(cat.db, { stage: "in_progress" });
    const t = testHost({}, { file: undefined });
    await t.host.reload();
    await onSetStage(t.host, [loose], "catalog");
    expect((await row(loose)).stage).toBe("in_progress");
    const filedOne = await addTrack(cat.db, { stage: "in_progress", list_id: a });
    await t.host.reload();
    await onSetStage(t.host, [filedOne], "catalog");
    expect(t.filed).toHaveLength(1);
    expect((await row(filedOne)).stage).toBe("catalog");
  });

  it("marks ready unfiled, with a number, when the catalogue has no list", async () => {
    await cat.db.execute("DELETE FROM lists");
    const id = await addTrack(cat.db, { stage: "in_progress" });
    const t = testHost();
    await t.host.reload();
    await onSetStage(t.host, [id], "catalog");
    expect(t.filed).toHaveLength(0);
    expect(await row(id)).toMatchObject({ stage: "catalog", list_id: null, catalog_no: "1" });
  });
});

describe("the change", () => {
  it("numbers several tracks in board order: column A top to bottom, then B", async () => {
    const A = await stage("A", 0);
    const B = await stage("B", 1);
    const b1 = await addTrack(cat.db, { stage: "in_progress", wip_stage_id: B, wip_sort: 1 });
    const a2 = await addTrack(cat.db, { stage: "in_progress", wip_stage_id: A, wip_sort: 2 });
    const a1 = await addTrack(cat.db, { stage: "in_progress", wip_stage_id: A, wip_sort: 1 });
    const t = testHost({ view: "wip" });
    await t.host.reload();
    await onSetStage(t.host, [b1, a2, a1], "catalog");
    expect([(await row(a1)).catalog_no, (await row(a2)).catalog_no, (await row(b1)).catalog_no]).toEqual(["1", "2", "3"]);
    expect(t.readyNow()).toBe(true);
    // Undo takes all three back.
    await t.pushed[0].undo();
    for (const id of [a1, a2, b1]) expect(await row(id)).toMatchObject({ stage: "in_progress", catalog_no: null });
  });

  it("undoing a Mark ready brings back the working titles, the date and the board place", async () => {
    const A = await stage("A", 0);
    const added = "2024-03-03";
    const id = await addTrack(cat.db, { title: "Final", stage: "in_progress", wip_stage_id: A, wip_sort: 7, catalog_date: added, catalog_date_precision: "day", year: 2024, added_at: `${added} 12:00:00`, touched_at: "2024-03-04 10:00:00" });
    const next = await addTrack(cat.db, { title: "Next one", stage: "in_progress", wip_stage_id: A, wip_sort: 9 });
    await insertRow(cat.db, "track_title_history", { id: "w1", track_id: id, old_title: "Sketch 4", changed_at: "2024-03-03" });
    const t = testHost({ view: "wip", selectedTrackId: id });
    await t.host.reload();
    await onSetStage(t.host, [id], "catalog");
    expect(await row(id)).toMatchObject({ stage: "catalog", catalog_no: "1", catalog_date: today() });
    expect(await cat.db.select("SELECT * FROM track_title_history WHERE track_id = ?", [id])).toHaveLength(0);
    expect(t.state().selectedTrackId).toBe(next);
    expect(t.pushed[0]).toMatchObject({ msg: "Marked ready — moved to the catalog. Next: Next one", kind: "routine" });

    await t.pushed[0].undo();
    expect(await row(id)).toMatchObject({
      stage: "in_progress",
      catalog_no: null,
      catalog_date: added,
      wip_stage_id: A,
      wip_sort: 7,
      touched_at: "2024-03-04 10:00:00",
    });
    expect(await cat.db.select("SELECT old_title FROM track_title_history WHERE track_id = ?", [id])).toEqual([{ old_title: "Sketch 4" }]);
    expect(t.state().selectedTrackId).toBe(id);

    await t.pushed[0].redo?.();
    expect(await row(id)).toMatchObject({ stage: "catalog", catalog_no: "1" });
  });

  it("marking the last card clears the selection", async () => {
    const A = await stage("A", 0);
    const id = await addTrack(cat.db, { stage: "in_progress", wip_stage_id: A, wip_sort: 1 });
    const t = testHost({ view: "wip", selectedTrackId: id });
    await t.host.reload();
    await onSetStage(t.host, [id], "catalog");
    expect(t.state().selectedTrackId).toBeNull();
    expect(t.pushed[0].msg).toBe("Marked ready — moved to the catalog.");
  });

  it("moving back asks first, keeps the number and goes to the end of the column", async () => {
    const A = await stage("A", 0);
    await addTrack(cat.db, { stage: "in_progress", wip_stage_id: A, wip_sort: 5 });
    const id = await addTrack(cat.db, { title: "Old song", stage: "catalog", catalog_no: "12", wip_stage_id: A });
    const no = testHost({}, { ask: false });
    await no.host.reload();
    await onSetStage(no.host, [id], "in_progress");
    expect(no.asked[0]).toMatchObject({
      title: "Move “Old song” back to in progress",
      message: "It leaves the catalog and returns to the in-progress list. You can undo it right after.",
      confirmLabel: "Move back",
    });
    expect((await row(id)).stage).toBe("catalog");

    const t = testHost();
    await t.host.reload();
    await onSetStage(t.host, [id], "in_progress");
    const r = await row(id);
    expect(r).toMatchObject({ stage: "in_progress", catalog_no: "12", wip_stage_id: A });
    expect(Number(r.wip_sort)).toBeGreaterThan(5);
    expect(t.pushed[0].msg).toBe("Moved back to in progress.");
    await t.pushed[0].undo();
    expect(await row(id)).toMatchObject({ stage: "catalog", catalog_no: "12" });
  });

  it("a failed change says so, reloads and pushes no undo entry", async () => {
    const ids = [await addTrack(cat.db, { title: "One", stage: "in_progress" }), await addTrack(cat.db, { title: "Two", stage: "in_progress" })];
    await cat.db.execute(
      "CREATE TRIGGER no_second_number BEFORE UPDATE OF catalog_no ON tracks WHEN NEW.catalog_no = '2' BEGIN SELECT RAISE(ABORT, 'numbers are closed'); END",
    );
    const t = testHost();
    await t.host.reload();
    await onSetStage(t.host, ids, "catalog");
    expect(t.toasts).toHaveLength(1);
    expect(t.toasts[0]).toMatch(/^Couldn’t save — .*numbers are closed/);
    expect(t.pushed).toHaveLength(0);
    // What ran before the failure stays, and the reloaded screen shows it.
    expect(t.state().tracks.find((x) => x.id === ids[0])?.stage).toBe("catalog");
    expect(t.state().tracks.find((x) => x.id === ids[1])?.stage).toBe("catalog");
  });
});
