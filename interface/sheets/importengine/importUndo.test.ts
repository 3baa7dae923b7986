// Undoing an import by its result: round trips that leave every catalogue table as it was,
// the blanks a `fill` import filled, what stays because it is in use since, a failed run,
// and an import too large for one statement.
import { addTrack, insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import { loadChecks, loadTrackFields, loadVocabLists } from "../../catalogue/fields";
import type { ImportTarget } from "../columns";
import { applyImport, undoImport } from "./index";
import { planOf, t } from "./fixtures";

const cat = useTestCatalog();
beforeEach(() => localStorage.clear());

const q = <T = Record<string, unknown>>(sql: string, values: (string | number | null)[] = []) => cat.db.select<T>(sql, values);

const TABLES = [
  "tracks", "lists", "list_platforms", "platforms", "platform_groups", "tags", "track_tags", "track_attributes",
  "track_versions", "track_platform_status", "releases", "release_tracks", "wip_stages", "track_title_history",
];

// Every catalogue table without its change times, plus the field settings.
async function everything() {
  const out: Record<string, unknown> = {};
  for (const table of TABLES) {
    const rows = await q<Record<string, unknown>>(`SELECT * FROM ${table}`);
    out[table] = rows
      .map((r) => {
        const { updated_at: _u, touched_at: _t, ...rest } = r;
        return JSON.stringify(rest);
      })
      .sort();
  }
  out.settings = [loadVocabLists(), loadTrackFields(), loadChecks()];
  return out;
}

async function seedCatalogue() {
  await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", code: "P5", group_id: "default-group" });
  await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: "p5", sort_order: 0 });
  await insertRow(cat.db, "wip_stages", { id: "s-idea", name: "Idea", color: 0, sort_order: 1 });
  await addTrack(cat.db, { id: "old", title: "Old", list_id: "stocks", catalog_no: "7", bpm: "90" });
  await insertRow(cat.db, "tags", { id: "calm-id", name: "calm" });
  await insertRow(cat.db, "track_tags", { track_id: "old", tag_id: "calm-id" });
  await insertRow(cat.db, "releases", { id: "rel-night", title: "Night", kind: "single" });
  await insertRow(cat.db, "release_tracks", { release_id: "rel-night", track_id: "old", position: 1 });
}

const MIXED: ImportTarget[] = [
  t("title"), t("bpm"), t("tags"), { kind: "newField", name: "Mood note" }, { kind: "newCheck", name: "Mastered" },
  { kind: "newCheck", name: "mastered" }, { kind: "newVocab", name: "Instruments 2" }, { kind: "platform", name: "Newsite" },
  t("boardStage"), t("release"), t("upc"), t("versions"), t("durations"),
];
const MIXED_ROWS = [
  ["Title", "BPM", "Tags", "Note", "M", "M2", "Instr", "Newsite", "Board", "Release", "UPC", "Versions", "Lengths"],
  ["Rain", "120", "calm, piano", "soft", "x", "", "Piano", "yes", "Polish", "Night", "", "Full", "2:00"],
  ["Rain", "120", "dark", "", "", "x", "Cello", "", "", "", "", "", ""],
  ["Sun", "", "", "", "", "", "", "review", "", "", "777", "", ""],
  ["Old", "100", "", "", "", "", "", "", "", "", "", "", ""],
];

describe("round trips", () => {
  it.each([
    ["into the chosen list", {}],
    ["into a new list", { listId: undefined, newListName: "Imported" }],
  ])("an import %s and its undo leave every table as before", async (_, over) => {
    await seedCatalogue();
    const before = await everything();
    const result = await applyImport(cat.db, MIXED_ROWS, planOf(MIXED, over));
    expect(result).toMatchObject({ inserted: 2, merged: 1, skipped: 1 });
    expect([result.createdFieldIds, result.createdCheckIds, result.createdVocabIds, result.createdPlatformIds, result.createdStageIds].map((a) => a.length)).toEqual([1, 1, 1, 1, 1]);
    expect(result.createdReleaseIds).toHaveLength(1);
    expect(result.releaseLinks).toHaveLength(2);
    expect(await everything()).not.toEqual(before);
    await undoImport(cat.db, result);
    expect(await everything()).toEqual(before);
  });

  it("undoes a run that failed part-way, removing exactly what it lists", async () => {
    await seedCatalogue();
    const before = await everything();
    await cat.db.execute("CREATE TRIGGER refuse_300 BEFORE INSERT ON tracks WHEN NEW.title = 'T300' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const rows = [["Title", "Tags"], ...Array.from({ length: 400 }, (_, i) => [`T${i + 1}`, `t${i % 3}`])];
    const result = await applyImport(cat.db, rows, planOf([t("title"), t("tags")], { listId: undefined, newListName: "New" }));
    expect(result.failed).toContain("refused");
    expect(result.inserted).toBe(250);
    await undoImport(cat.db, result);
    expect(await everything()).toEqual(before);
  });
});

describe("undo of a fill import", () => {
  it("lists only the fills of batches that committed when a statement is refused part-way, and undoes them", async () => {
    await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", group_id: "default-group" });
    await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: "p5", sort_order: 0 });
    const olds = Array.from({ length: 300 }, (_, i) => i);
    await cat.db.execute(`INSERT INTO tracks (id, title, list_id) VALUES ${olds.map(() => "(?, ?, 'stocks')").join(", ")}`, olds.flatMap((i) => [`old${i}`, `Old ${i}`]));
    await cat.db.execute(
      `INSERT INTO track_platform_status (id, track_id, platform_id) VALUES ${olds.map(() => "(?, ?, 'p5')").join(", ")}`,
      olds.flatMap((i) => [`s${i}`, `old${i}`]),
    );
    const before = await everything();
    // Refuses the tags of the 281st row, in the second batch of fills.
    await cat.db.execute("CREATE TRIGGER refuse_tag BEFORE INSERT ON track_tags WHEN NEW.track_id = 'old280' BEGIN SELECT RAISE(ABORT, 'no tags for old280'); END");
    const rows = [["Title", "BPM", "Tags", "Pond5"], ...Array.from({ length: 300 }, (_, i) => [`Old ${i}`, String(60 + i), i % 2 ? "calm" : "calm, dark", "yes"])];
    const result = await applyImport(cat.db, rows, planOf([t("title"), t("bpm"), t("tags"), { kind: "platform", name: "Pond5", platformId: "p5" }], { onDuplicate: "fill" }));
    expect(result.failed).toContain("no tags for old280");
    expect(result.updated).toBe(result.filled.length);
    const filled = new Set(result.filled.map((f) => f.trackId));
    const stored = await q<{ id: string; bpm: string | null }>("SELECT id, bpm FROM tracks");
    // Every track listed was filled, every other track is untouched.
    expect(stored.filter((r) => (r.bpm !== null) !== filled.has(r.id))).toEqual([]);
    expect(filled.has("old279")).toBe(filled.has("old280"));
    expect(filled.has("old0") && !filled.has("old299")).toBe(true);
    await cat.db.execute("DROP TRIGGER refuse_tag");
    await undoImport(cat.db, result);
    expect(await everything()).toEqual(before);
  });

  it("empties what it filled, even values typed since, and leaves what was there before", async () => {
    await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", group_id: "default-group" });
    await addTrack(cat.db, { id: "old", title: "Rain", notes: "mine", list_id: "stocks" });
    await insertRow(cat.db, "track_platform_status", { id: "s1", track_id: "old", platform_id: "p5", status: "not_marked" });
    await insertRow(cat.db, "tags", { id: "tag-old", name: "old" });
    await insertRow(cat.db, "track_tags", { track_id: "old", tag_id: "tag-old" });
    const targets: ImportTarget[] = [
      t("title"), t("bpm"), t("notes"), t("date"), t("versions"), t("durations"), t("stems"),
      { kind: "platform", name: "Pond5", platformId: "p5" }, { kind: "alias", name: "Pond5", platformId: "p5", also: [] },
      t("tags"), { kind: "vocab", listId: "energy" },
    ];
    const rows = [
      ["Title", "BPM", "Notes", "Date", "Versions", "Lengths", "Stems", "Pond5", "Name on Pond5", "Tags", "Energy"],
      ["Rain", "120", "sheet", "2021", "Full, Short", "2:00, 0:30", "yes", "yes", "Rain P5", "old, new", "High"],
    ];
    const result = await applyImport(cat.db, rows, planOf(targets, { onDuplicate: "fill" }));
    expect(result.filled).toEqual([
      {
        trackId: "old", cols: ["bpm", "catalog_date", "durations"], stems: true, statuses: ["p5"], aliases: ["p5"],
        tagIds: [expect.any(String)], attrs: [{ listId: "energy", value: "High" }], versions: [expect.any(String), expect.any(String)],
      },
    ]);
    await cat.db.execute("UPDATE tracks SET bpm = '99' WHERE id = 'old'");
    await insertRow(cat.db, "track_versions", { id: "v-later", track_id: "old", label: "Loop", sort_order: 5 });
    await undoImport(cat.db, result);
    expect(await q("SELECT bpm, notes, catalog_date, catalog_date_precision, year, durations, stems FROM tracks")).toEqual([
      { bpm: null, notes: "mine", catalog_date: null, catalog_date_precision: null, year: null, durations: null, stems: 0 },
    ]);
    expect(await q("SELECT id, status, name_on_platform FROM track_platform_status")).toEqual([{ id: "s1", status: "not_marked", name_on_platform: null }]);
    expect(await q("SELECT COUNT(*) AS n FROM track_versions")).toEqual([{ n: 0 }]);
    expect(await q("SELECT name FROM tags JOIN track_tags ON tag_id = tags.id")).toEqual([{ name: "old" }]);
    expect(await q("SELECT name FROM tags")).toEqual([{ name: "old" }]);
    expect(await q("SELECT COUNT(*) AS n FROM track_attributes")).toEqual([{ n: 0 }]);
  });
});

it("keeps a created stage and tag that are in use since, and removes what was moved into a created list", async () => {
  await addTrack(cat.db, { id: "other", title: "Other", list_id: "stocks" });
  const targets: ImportTarget[] = [t("title"), t("boardStage"), t("tags"), { kind: "platform", name: "Newsite" }];
  const rows = [["Title", "Board", "Tags", "Newsite"], ["a", "Polish", "piano", "yes"], ["b", "Mixing", "drums", ""]];
  const result = await applyImport(cat.db, rows, planOf(targets, { listId: undefined, newListName: "New" }));
  const [polish, mixing] = result.createdStageIds;
  const piano = (await q<{ id: string }>("SELECT id FROM tags WHERE name = 'piano'"))[0].id;
  const [newsite] = result.createdPlatformIds;
  await cat.db.execute("UPDATE tracks SET stage = 'in_progress', wip_stage_id = ? WHERE id = 'other'", [mixing]);
  await insertRow(cat.db, "track_tags", { track_id: "other", tag_id: piano });
  await insertRow(cat.db, "track_platform_status", { id: "by-hand", track_id: "other", platform_id: newsite, status: "uploaded" });
  await addTrack(cat.db, { id: "later", title: "Later", list_id: result.createdListId as string });
  await undoImport(cat.db, result);
  expect((await q("SELECT id FROM wip_stages")).map((r) => r.id)).toEqual([mixing]);
  expect(polish).toBeDefined();
  expect(await q("SELECT name FROM tags ORDER BY name")).toEqual([{ name: "piano" }]);
  expect(await q("SELECT id FROM tracks")).toEqual([{ id: "other" }]);
  expect(await q("SELECT COUNT(*) AS n FROM track_platform_status")).toEqual([{ n: 0 }]);
  expect(await q("SELECT COUNT(*) AS n FROM platforms")).toEqual([{ n: 0 }]);
  expect(await q("SELECT COUNT(*) AS n FROM lists WHERE id = ?", [result.createdListId as string])).toEqual([{ n: 0 }]);
});

it("undoes an import of 33,000 tracks, every statement under SQLite's bound", { timeout: 180_000 }, async () => {
  await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", group_id: "default-group" });
  await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: "p5", sort_order: 0 });
  const rows = [["Title", "Tags", "Release"], ...Array.from({ length: 33_000 }, (_, i) => [`T${i}`, `tag${i % 50}`, "Everything"])];
  const db = recordingDb(cat.db);
  const result = await applyImport(db, rows, planOf([t("title"), t("tags"), t("release")]));
  expect(result.inserted).toBe(33_000);
  expect(await q("SELECT COUNT(*) AS n FROM release_tracks")).toEqual([{ n: 33_000 }]);
  await undoImport(db, result);
  expect(Math.max(...db.bound)).toBeLessThanOrEqual(30_000);
  for (const table of ["tracks", "track_platform_status", "track_tags", "tags", "releases", "release_tracks"]) {
    expect([table, (await q<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0].n]).toEqual([table, 0]);
  }
});
