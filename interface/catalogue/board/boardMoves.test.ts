import type { Database } from "../../shell/host";
import { loadColumnOrder, loadStages, type Stage } from "./board";
import {
  moveToStage,
  readCardDetail,
  readUntouchedSetting,
  runBoardMove,
  stepSelectedCards,
  writeCardDetail,
  writeUntouchedSetting,
  type BoardMoveHost,
} from "./boardMoves";
import { addTrack, failingDb, insertRow, useTestCatalog } from "../../testing/testCatalog";
import type { Track } from "../store";
import { UndoScheduler, makeWriteQueue } from "../changes";

const cat = useTestCatalog();
afterEach(() => {
  localStorage.removeItem("kt.wipUntouched");
  localStorage.removeItem("kt.wipCardDetail");
});

const OLD = "2020-01-01 00:00:00";

async function setup(db: Database, columns: Record<string, number>) {
  for (const [k, s] of ["a", "b"].entries()) await insertRow(db, "wip_stages", { id: s, name: s === "a" ? "Idea" : "Mix", sort_order: k + 1 });
  for (const [s, n] of Object.entries(columns)) {
    for (let k = 1; k <= n; k++) {
      await addTrack(db, { id: `${s}${k}`, title: `Song ${s}${k}`, stage: "in_progress", wip_stage_id: s, wip_sort: k, touched_at: OLD });
    }
  }
  const notices: string[] = [];
  const scheduler = new UndoScheduler({ queue: makeWriteQueue(), notice: (t) => notices.push(t), recordUsage: () => undefined });
  let reloads = 0;
  const host: BoardMoveHost & { db: Database | null; stages: Stage[] } = {
    db,
    stages: await loadStages(db),
    tracks: [{ id: "a1", title: "Song a1" }, { id: "a2", title: "  " }] as Track[],
    queue: makeWriteQueue(),
    reload: async () => void reloads++,
    toast: (t) => notices.push(t),
    scheduleUndo: scheduler.schedule,
  };
  return { host, scheduler, notices, reloads: () => reloads };
}

async function layout(db: Database) {
  const stages = await loadStages(db);
  const out: Record<string, string[]> = {};
  for (const s of stages) out[s.id] = (await loadColumnOrder(db, s.id, stages)).map((c) => c.id);
  return out;
}

describe("moveToStage", () => {
  it.each([
    ["one card to another stage", ["a1"], "b", null, "Moved to Mix.", true, { a: ["a2", "a3"], b: ["b1", "a1"] }],
    ["two cards to another stage", ["a1", "a3"], "b", "b1", "Moved 2 tracks to Mix.", true, { a: ["a2"], b: ["a1", "a3", "b1"] }],
    ["a titled card within its stage", ["a1"], "a", null, "Order in Idea put back.", false, { a: ["a2", "a3", "a1"], b: ["b1"] }],
  ] as const)("%s", async (_, ids, stage, before, message, toasted, expected) => {
    const db = cat.db;
    const { host, scheduler, notices } = await setup(db, { a: 3, b: 1 });
    const start = await layout(db);
    expect(await moveToStage(host, ids, stage, before)).toBe(true);
    expect(await layout(db)).toEqual(expected);
    expect(scheduler.getState().card?.msg ?? null).toBe(toasted ? message : null);
    await scheduler.requestUndo();
    expect(await layout(db)).toEqual(start);
    expect(await db.select("SELECT DISTINCT touched_at FROM tracks")).toEqual([{ touched_at: OLD }]);
    await scheduler.requestRedo();
    expect(await layout(db)).toEqual(expected);
    expect(notices[0]).toBe(toasted ? `Undone: ${message}` : message);
    if (!toasted) expect(notices[1]).toBe("Moved “Song a1” in Idea.");
  });

  it("answers false and pushes nothing when nothing moves", async () => {
    const db = cat.db;
    const { host, scheduler } = await setup(db, { a: 2 });
    expect(await moveToStage(host, ["a1"], "a", "a2")).toBe(false);
    expect(await moveToStage(host, ["a1"], "no-such-stage")).toBe(false);
    expect(await moveToStage(host, ["not-on-board"], "b")).toBe(false);
    expect(await moveToStage({ ...host, db: null }, ["a1"], "b")).toBe(false);
    expect(scheduler.stack.canUndo).toBe(false);
  });

  it("reports a failed move with the number of tracks, reloads, and puts the places back", async () => {
    const db = cat.db;
    const { host, notices, reloads } = await setup(db, { a: 3 });
    const start = await layout(db);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const broken = { ...host, db: failingDb(db, (q) => q.includes("wip_sort = ?, touched_at = datetime('now')")) };
    expect(await moveToStage(broken, ["a1", "a2"], "b")).toBe(false);
    expect(await moveToStage(broken, ["a3"], "b")).toBe(false);
    expect(notices).toEqual(["Couldn’t move 2 tracks.", "Couldn’t move the track."]);
    expect(reloads()).toBe(2);
    expect(warn).toHaveBeenCalledWith("in progress: move failed —", expect.any(Error));
    warn.mockRestore();
    expect(await layout(db)).toEqual(start);
  });

  it("shows the queue's sentence when the move takes too long", async () => {
    const db = cat.db;
    const { host, notices } = await setup(db, { a: 1 });
    expect(await moveToStage({ ...host, queue: makeWriteQueue(0) }, ["a1"], "b")).toBe(false);
    expect(notices).toEqual(["The change took too long and was stopped. Try again."]);
    // The change itself runs on and lands.
    await vi.waitFor(async () => expect((await layout(db)).b).toEqual(["a1"]));
  });
});

describe("stepSelectedCards", () => {
  it.each([
    ["stage +1 for one card", ["a1"], "stage", 1, "Moved to Mix.", false],
    ["stage +1 for two", ["a1", "a2"], "stage", 1, "Moved 2 tracks to Mix.", false],
    ["card +1 in one stage", ["a1"], "card", 1, "Order in Idea put back.", true],
    ["card −1 in two stages", ["a2", "b2"], "card", -1, "Order put back.", true],
  ] as const)("%s", async (_, ids, kind, dir, message, quiet) => {
    const db = cat.db;
    const { host, scheduler, notices } = await setup(db, { a: 2, b: 2 });
    expect(await stepSelectedCards(host, ids, kind, dir)).toBe(true);
    expect(scheduler.getState().card?.msg ?? null).toBe(quiet ? null : message);
    await scheduler.requestUndo();
    await scheduler.requestRedo();
    if (quiet) expect(notices[0]).toBe(message);
    if (kind === "card" && ids.length === 2) expect(notices[1]).toBe("Moved 2 tracks.");
  });

  it("does nothing at the board's edge", async () => {
    const db = cat.db;
    const { host, scheduler } = await setup(db, { a: 2 });
    expect(await stepSelectedCards(host, ["a1"], "stage", -1)).toBe(false);
    expect(await stepSelectedCards(host, ["a2"], "card", 1)).toBe(false);
    expect(scheduler.stack.canUndo).toBe(false);
  });
});

describe("runBoardMove", () => {
  it("answers false without groups that carry ids", async () => {
    const db = cat.db;
    const { host } = await setup(db, { a: 1 });
    expect(await runBoardMove(host, [{ ids: [], stageId: "b", beforeId: null }], "x")).toBe(false);
  });
});

describe("board settings", () => {
  it.each([
    [null, 2],
    ["1", 1],
    ["4", 4],
    ["off", "off"],
    ["3", 2],
  ] as const)("untouched setting %s reads as %s", (stored, setting) => {
    if (stored === null) localStorage.removeItem("kt.wipUntouched");
    else localStorage.setItem("kt.wipUntouched", stored);
    expect(readUntouchedSetting()).toBe(setting);
  });

  it("writes both settings as text and reads anything but detailed as quiet", () => {
    writeUntouchedSetting(4);
    expect(localStorage.getItem("kt.wipUntouched")).toBe("4");
    writeUntouchedSetting("off");
    expect(readUntouchedSetting()).toBe("off");
    expect(readCardDetail()).toBe("quiet");
    writeCardDetail("detailed");
    expect(readCardDetail()).toBe("detailed");
    localStorage.setItem("kt.wipCardDetail", "loud");
    expect(readCardDetail()).toBe("quiet");
  });
});
