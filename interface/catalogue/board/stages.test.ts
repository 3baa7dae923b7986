import type { Database } from "../../shell/host";
import { loadTexts } from "../../shell/texts";
import { loadColumnOrder, loadStages } from "./board";
import { boardSeed, seedBoard, seedBoardOnce, templateDisplayText } from "./boardSeed";
import { addStage, deleteStage, renameStage, reorderStages, restoreStage, setStageColour } from "./stages";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";

const cat = useTestCatalog();
afterEach(() => {
  localStorage.removeItem("kt.lang");
  loadTexts();
});

const names = async (db: Database) => (await loadStages(db)).map((s) => s.name);

async function threeStages(db: Database) {
  for (const [k, name] of ["Idea", "Mix", "Master"].entries()) {
    await insertRow(db, "wip_stages", { id: name.toLowerCase(), name, color: k + 1, sort_order: k + 1 });
  }
}

async function columns(db: Database) {
  const stages = await loadStages(db);
  const out: Record<string, [string, number | null][]> = {};
  for (const s of stages) out[s.id] = (await loadColumnOrder(db, s.id, stages)).map((c) => [c.id, c.sort]);
  return out;
}

describe("stage names", () => {
  it("adds, renames and refuses blank and taken names", async () => {
    const db = cat.db;
    await threeStages(db);
    expect(await addStage(db, "  ")).toBe("empty");
    expect(await addStage(db, "idea")).toBe("taken");
    const added = await addStage(db, " Vocals ");
    expect(added).toMatchObject({ name: "Vocals", color: 0, sortOrder: 4 });
    expect(await renameStage(db, "mix", "MASTER")).toBe("taken");
    expect(await renameStage(db, "mix", "")).toBe("empty");
    expect(await renameStage(db, "gone", "X")).toBe("gone");
    expect(await renameStage(db, "mix", " Mixdown ")).toBe("ok");
    expect(await renameStage(db, "mix", "mixdown")).toBe("ok");
    expect(await names(db)).toEqual(["Idea", "mixdown", "Master", "Vocals"]);
  });

  it("recognises a seed name typed in the other language", async () => {
    const db = cat.db;
    localStorage.setItem("kt.lang", "ru");
    loadTexts({ dictionary: new Map([["Idea", "Идея"]]) });
    await insertRow(db, "wip_stages", { id: "s", name: "Идея", sort_order: 1 });
    expect(await addStage(db, "Idea")).toBe("taken");
    expect(await addStage(db, "идея")).toBe("taken");
  });

  it("sets a colour and reorders, putting unnamed stages after the given ones", async () => {
    const db = cat.db;
    await threeStages(db);
    expect(await setStageColour(db, "mix", 12)).toBe(true);
    expect(await setStageColour(db, "gone", 3)).toBe(false);
    await reorderStages(db, ["master", "nope", "master", "idea"]);
    expect((await loadStages(db)).map((s) => [s.id, s.sortOrder, s.color])).toEqual([
      ["master", 1, 3],
      ["idea", 2, 1],
      ["mix", 3, 12],
    ]);
  });
});

describe("deleting a stage", () => {
  it.each([
    ["the first stage moves its cards to the end of the second", "idea", "mix"],
    ["another stage moves its cards to the end of the one before", "master", "mix"],
  ])("%s; undo brings everything back", async (_, gone, to) => {
    const db = cat.db;
    await threeStages(db);
    for (const [s, n] of [["idea", 2], ["mix", 2], ["master", 2]] as const) {
      for (let k = 1; k <= n; k++) await addTrack(db, { id: `${s}${k}`, stage: "in_progress", wip_stage_id: s, wip_sort: k, touched_at: "2020-01-01 00:00:00" });
    }
    const before = await columns(db);
    const record = await deleteStage(db, gone);
    expect(record).toMatchObject({ stage: { id: gone }, to });
    const after = await columns(db);
    expect(after[gone]).toBeUndefined();
    expect(after[to].map(([id]) => id)).toEqual([...before[to].map(([id]) => id), `${gone}1`, `${gone}2`]);

    // Meanwhile another stage took the name.
    await addStage(db, record!.stage.name);
    expect(await restoreStage(db, record!)).toBe(`${record!.stage.name} 2`);
    const restored = await columns(db);
    for (const s of Object.keys(before)) expect(restored[s]).toEqual(before[s]);
    expect((await loadStages(db)).map((s) => s.id).indexOf(gone)).toBe(record!.index);
    expect(await db.select("SELECT DISTINCT touched_at FROM tracks")).toEqual([{ touched_at: "2020-01-01 00:00:00" }]);
  });

  it("refuses to delete the only stage or one that is missing", async () => {
    const db = cat.db;
    await insertRow(db, "wip_stages", { id: "only", name: "Only", sort_order: 1 });
    expect(await deleteStage(db, "only")).toBeNull();
    expect(await deleteStage(db, "missing")).toBeNull();
    expect(await names(db)).toEqual(["Only"]);
  });
});

describe("seeding", () => {
  it("gives six stages and three templates once, and places unplaced cards", async () => {
    const db = cat.db;
    await addTrack(db, { id: "wip", stage: "in_progress" });
    expect(await seedBoardOnce(db, boardSeed())).toEqual({ stages: true, templates: true, placed: true });
    expect((await loadStages(db)).map((s) => [s.name, s.color, s.sortOrder])).toEqual([
      ["Idea", 7, 1],
      ["Writing", 9, 2],
      ["Arrangement", 10, 3],
      ["Mix", 11, 4],
      ["Master", 2, 5],
      ["Waiting for feedback", 0, 6],
    ]);
    expect(await db.select("SELECT id, name, sort_order FROM todo_templates ORDER BY sort_order")).toEqual([
      { id: "seed-template-1", name: "Mix checks", sort_order: 1 },
      { id: "seed-template-2", name: "Stock versions", sort_order: 2 },
      { id: "seed-template-3", name: "Before Mark ready", sort_order: 3 },
    ]);
    expect(await db.select("SELECT id, text, sort_order FROM todo_template_items WHERE template_id = 'seed-template-3' ORDER BY sort_order")).toEqual([
      { id: "seed-template-3-item-1", text: "Final title", sort_order: 1 },
      { id: "seed-template-3-item-2", text: "BPM and key", sort_order: 2 },
      { id: "seed-template-3-item-3", text: "Render WAV", sort_order: 3 },
      { id: "seed-template-3-item-4", text: "Render MP3 preview", sort_order: 4 },
    ]);
    expect(await db.select("SELECT value FROM app_state WHERE key = 'kt.wipSeeded'")).toEqual([{ value: "1" }]);
    expect(await db.select("SELECT wip_sort FROM tracks WHERE id = 'wip'")).toEqual([{ wip_sort: 1 }]);
    expect(await seedBoard(db, boardSeed())).toEqual({ stages: false, templates: false, placed: false });
    expect(await names(db)).toHaveLength(6);
  });

  it("re-creates the stages but not the templates when every stage was deleted outside the program", async () => {
    const db = cat.db;
    await seedBoard(db, boardSeed());
    await db.execute("DELETE FROM wip_stages");
    await db.execute("DELETE FROM todo_templates");
    expect(await seedBoard(db, boardSeed())).toEqual({ stages: true, templates: false, placed: false });
    expect(await db.select("SELECT COUNT(*) AS n FROM todo_templates")).toEqual([{ n: 0 }]);
  });

  it("runs one seeding at a time per catalogue, whatever the one before did", async () => {
    const db = cat.db;
    const failing = seedBoardOnce(db, { stages: [{ name: null as unknown as string, color: 0 }], templates: [] });
    const own = seedBoardOnce(db, {
      stages: [{ name: "X", color: 0 }],
      templates: [{ id: "t", name: "T", sortOrder: 1, items: [{ id: "i", text: "I", sortOrder: 1 }] }],
    });
    const again = seedBoardOnce(db, boardSeed());
    await expect(failing).rejects.toThrow(/NOT NULL/);
    expect(await own).toEqual({ stages: true, templates: true, placed: false });
    expect(await again).toEqual({ stages: false, templates: false, placed: false });
    expect(await names(db)).toEqual(["X"]);
  });

  it("writes nothing after a failing write, and seeds all of it on the next start", async () => {
    const db = cat.db;
    const broken = {
      stages: [{ name: null as unknown as string, color: 0 }],
      templates: [{ id: "t", name: "T", sortOrder: 1, items: [{ id: "i", text: "I", sortOrder: 1 }] }],
    };
    await expect(seedBoard(db, broken)).rejects.toThrow(/NOT NULL/);
    const left = async () => [
      await db.select("SELECT COUNT(*) AS n FROM wip_stages"),
      await db.select("SELECT COUNT(*) AS n FROM todo_templates"),
      await db.select("SELECT COUNT(*) AS n FROM app_state WHERE key = 'kt.wipSeeded'"),
    ];
    expect(await left()).toEqual([[{ n: 0 }], [{ n: 0 }], [{ n: 0 }]]);
    expect(await seedBoard(db, boardSeed())).toEqual({ stages: true, templates: true, placed: false });
    expect(await left()).toEqual([[{ n: 6 }], [{ n: 3 }], [{ n: 1 }]]);
  });

  it("stores the seed in the interface's language and shows seed rows in the current one", async () => {
    const db = cat.db;
    const ru = new Map([["Idea", "Идея"], ["Mix checks", "Проверки сведения"], ["Check mono", "Проверить моно"]]);
    localStorage.setItem("kt.lang", "ru");
    loadTexts({ dictionary: ru });
    await seedBoard(db, boardSeed());
    expect((await db.select<{ name: string }>("SELECT name FROM wip_stages ORDER BY sort_order"))[0].name).toBe("Идея");
    localStorage.removeItem("kt.lang");
    loadTexts({ dictionary: ru });
    expect((await names(db))[0]).toBe("Idea");
    expect(templateDisplayText("seed-template-1", "Проверки сведения")).toBe("Mix checks");
    expect(templateDisplayText("seed-template-1-item-2", "Проверить моно")).toBe("Check mono");
    // Only the seed text of that very row is recognised.
    expect(templateDisplayText("seed-template-2", "Проверки сведения")).toBe("Проверки сведения");
    expect(templateDisplayText("my-template", "Mix checks")).toBe("Mix checks");
  });
});
