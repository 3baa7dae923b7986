import type { Database } from "../../shell/host";
import { loadColumnOrder, loadStages, snapshotPlaces, stageCounts, stageOfCards } from "./board";
import { moveCards, placeCards, placeUnplacedCards, restorePlaces, stepCards } from "./boardPlacing";
import { addTrack, failingDb, insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";

const cat = useTestCatalog();

const OLD = "2020-01-01 00:00:00";

// Stages A, B, C; each column given as its cards' positions (null: unplaced). Card ids are
// the stage letter and the card's number in the list: a1, a2, ...
async function board(db: Database, columns: Record<string, (number | null)[]>): Promise<void> {
  for (const [k, s] of ["a", "b", "c"].entries()) await insertRow(db, "wip_stages", { id: s, name: s.toUpperCase(), sort_order: k + 1 });
  for (const [s, sorts] of Object.entries(columns)) {
    for (const [k, sort] of sorts.entries()) {
      await addTrack(db, { id: `${s}${k + 1}`, stage: "in_progress", wip_stage_id: s, wip_sort: sort, touched_at: OLD });
    }
  }
}

async function layout(db: Database) {
  const stages = await loadStages(db);
  const out: Record<string, [string, number | null][]> = {};
  for (const s of stages) out[s.id] = (await loadColumnOrder(db, s.id, stages)).map((c) => [c.id, c.sort]);
  return out;
}

const touchedOf = async (db: Database, id: string) =>
  (await db.select<{ touched_at: string }>("SELECT touched_at FROM tracks WHERE id = ?", [id]))[0].touched_at;

describe("placing cards", () => {
  it.each([
    ["to an empty column", { a: [1] }, ["a1"], "b", null, { a: [], b: [["a1", 1]] }],
    ["to the end after 7.5", { a: [1], b: [7.5] }, ["a1"], "b", null, { b: [["b1", 7.5], ["a1", 8.5]] }],
    ["to the top above 1", { a: [1], b: [1, 2] }, ["a1"], "b", "b1", { b: [["a1", 0], ["b1", 1], ["b2", 2]] }],
    ["three between 1 and 2, in board order", { a: [1, 2], b: [1, 2, 3] }, ["b3", "a2", "a1"], "c", null, { c: [["a1", 1], ["a2", 2], ["b3", 3]] }],
    ["three into the gap 1..2", { a: [1, 2, 3], b: [1, 2] }, ["a3", "a1", "a2"], "b", "b2", { b: [["b1", 1], ["a1", 1.25], ["a2", 1.5], ["a3", 1.75], ["b2", 2]] }],
    ["before a moved card means before the next card that stays", { a: [1, 2, 3, 4] }, ["a2"], "a", "a2", { a: [["a1", 1], ["a2", 2], ["a3", 3], ["a4", 4]] }],
    ["before a card elsewhere means the end", { a: [1, 2], b: [5] }, ["a1"], "a", "b1", { a: [["a2", 2], ["a1", 3]] }],
    ["unplaced neighbours get renumbered first", { a: [1], b: [null, null] }, ["a1"], "b", null, { b: [["b2", 1], ["b1", 2], ["a1", 3]] }],
  ] as const)("%s", async (_, start, ids, stage, before, expected) => {
    const db = cat.db;
    await board(db, start as unknown as Record<string, (number | null)[]>);
    await placeCards(db, ids, stage, before);
    const got = await layout(db);
    for (const [s, cards] of Object.entries(expected)) expect(got[s]).toEqual(cards);
  });

  it("keeps moving to the top: 0, then −1", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2, 3] });
    await placeCards(db, ["a3"], "a", "a1");
    await placeCards(db, ["a2"], "a", "a3");
    expect((await layout(db)).a).toEqual([["a2", -1], ["a3", 0], ["a1", 1]]);
  });

  it("renumbers a column when repeated moves leave no room, then succeeds", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2, 3, 4] });
    // Alternate two cards into the gap just above a4; it halves each time until it is
    // narrower than 1e-6.
    const recording = recordingDb(db);
    for (let k = 0; k < 24; k++) await placeCards(recording, [k % 2 ? "a2" : "a3"], "a", "a4");
    expect(recording.statements.filter((q) => q === "UPDATE tracks SET wip_sort = ? WHERE id = ?").length).toBeGreaterThan(0);
    const final = (await layout(db)).a;
    expect(final.map(([id]) => id)).toEqual(["a1", "a3", "a2", "a4"]);
    const sorts = final.map(([, sort]) => sort as number);
    for (let i = 1; i < sorts.length; i++) expect(sorts[i] - sorts[i - 1]).toBeGreaterThan(1e-6);
  });

  it("stamps a card that changes column, never one that moves within its column, unless asked not to", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2], b: [1] });
    await placeCards(db, ["a2"], "a", "a1");
    expect(await touchedOf(db, "a2")).toBe(OLD);
    await placeCards(db, ["a1"], "b", null, { touch: false });
    expect(await touchedOf(db, "a1")).toBe(OLD);
    await placeCards(db, ["a2"], "b");
    expect(await touchedOf(db, "a2")).not.toBe(OLD);
  });

  it("moves a card whose stage was deleted outside the program like any other", async () => {
    const db = cat.db;
    await board(db, { a: [1], b: [1] });
    await addTrack(db, { id: "lost", stage: "in_progress", wip_stage_id: "deleted-stage", wip_sort: 5 });
    expect((await layout(db)).a.map(([id]) => id)).toEqual(["a1", "lost"]);
    expect(await stageOfCards(db, ["lost", "b1", "nowhere"])).toEqual(new Map([["lost", "a"], ["b1", "b"]]));
    expect(await stageCounts(db, await loadStages(db))).toEqual(new Map([["a", 2], ["b", 1], ["c", 0]]));
    await placeCards(db, ["lost"], "b", "b1");
    expect((await layout(db)).b).toEqual([["lost", 0], ["b1", 1]]);
  });
});

describe("moveCards", () => {
  it("answers the places before and after, and undo puts positions and touched times back", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2], b: [1] });
    const start = await layout(db);
    const result = await moveCards(db, [{ ids: ["a1"], stageId: "b", beforeId: null }]);
    expect(result.changed).toBe(true);
    expect(result.before.find((p) => p.id === "a1")).toEqual({ id: "a1", wipStageId: "a", wipSort: 1, touchedAt: OLD });
    expect(result.before.find((p) => p.id === "b1")).toEqual({ id: "b1", wipStageId: "b", wipSort: 1 });
    const moved = await layout(db);
    await restorePlaces(db, result.before);
    expect(await layout(db)).toEqual(start);
    expect(await touchedOf(db, "a1")).toBe(OLD);
    await restorePlaces(db, result.after);
    expect(await layout(db)).toEqual(moved);
    expect(await touchedOf(db, "a1")).not.toBe(OLD);
  });

  it.each([
    ["above itself", "a2"],
    ["onto its own place", "a3"],
  ])("dropping a card %s changes nothing", async (_, before) => {
    const db = cat.db;
    await board(db, { a: [1, 2, 3] });
    const start = await layout(db);
    const result = await moveCards(db, [{ ids: ["a2"], stageId: "a", beforeId: before }]);
    expect(result.changed).toBe(false);
    expect(await layout(db)).toEqual(start);
  });

  it("puts the places back when a write fails part-way", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2], b: [null] });
    const start = await snapshotPlaces(db, ["a1", "a2", "b1"]);
    // Renumbering b writes once, then the card's own write fails.
    const broken = failingDb(db, (q, i) => i === 1 && q.includes("wip_stage_id"));
    await expect(moveCards(broken, [{ ids: ["a1", "a2"], stageId: "b", beforeId: null }])).rejects.toThrow("stopped at statement 1");
    expect(await snapshotPlaces(db, ["a1", "a2", "b1"])).toEqual(start);
  });
});

describe("stepCards", () => {
  it.each([
    ["card +1 on the 1st and 3rd of five", "card", 1, ["a1", "a3"], ["a2", "a4", "a1", "a3", "a5"]],
    ["card −1 on the 2nd and 4th of five", "card", -1, ["a2", "a4"], ["a2", "a4", "a1", "a3", "a5"]],
    ["card +1 on the last does nothing", "card", 1, ["a5"], null],
    ["card −1 on the first does nothing", "card", -1, ["a1"], null],
  ] as const)("%s", async (_, kind, dir, ids, order) => {
    const db = cat.db;
    await board(db, { a: [1, 2, 3, 4, 5] });
    const plan = await stepCards(db, ids, kind, dir);
    if (order === null) return expect(plan).toBeNull();
    expect(plan).toMatchObject({ landed: ids.length, to: "a" });
    await moveCards(db, plan!.groups);
    expect((await layout(db)).a.map(([id]) => id)).toEqual(order);
  });

  it("steps stages per column: the first column cannot go back, the others go to their own neighbours", async () => {
    const db = cat.db;
    await board(db, { a: [1, 2], b: [1], c: [1] });
    expect(await stepCards(db, ["a1"], "stage", -1)).toBeNull();
    expect(await stepCards(db, ["a1", "b1"], "stage", -1)).toEqual({
      groups: [{ ids: ["b1"], stageId: "a", beforeId: null }],
      landed: 1,
      to: "a",
    });
    expect(await stepCards(db, ["a2", "a1", "b1"], "stage", 1)).toEqual({
      groups: [
        { ids: ["a1", "a2"], stageId: "b", beforeId: null },
        { ids: ["b1"], stageId: "c", beforeId: null },
      ],
      landed: 3,
      to: null,
    });
  });
});

describe("placeUnplacedCards", () => {
  it("places unplaced cards below the placed ones, newest first, and reports whether it did", async () => {
    const db = cat.db;
    await board(db, { a: [3.5], b: [-2] });
    await addTrack(db, { id: "old", stage: "in_progress", wip_stage_id: "a", added_at: "2024-01-01 00:00:00" });
    await addTrack(db, { id: "new", stage: "in_progress", wip_stage_id: "a", added_at: "2024-02-01 00:00:00" });
    await addTrack(db, { id: "b-new", stage: "in_progress", wip_stage_id: "b" });
    expect(await placeUnplacedCards(db)).toBe(true);
    const got = await layout(db);
    expect(got.a).toEqual([["a1", 3.5], ["new", 4.5], ["old", 5.5]]);
    expect(got.b).toEqual([["b1", -2], ["b-new", 1]]);
    expect(await placeUnplacedCards(db)).toBe(false);
  });
});
