// The import run against a real catalogue: refusals, progress and batches, twins, the
// duplicates and numbering policies, divider years, versions, board stages, statuses and
// names, tags, releases, a stop and a statement refused part-way.
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { applyImport, yearsFromDividers, previewNewStages, previewReleases, type ImportPlan } from "./index";
import { planOf, t } from "./fixtures";
import type { ImportTarget } from "../columns";

const cat = useTestCatalog();
beforeEach(() => localStorage.clear());

type Rows = string[][];
const run = (rows: Rows, plan: ImportPlan, options = {}) => applyImport(cat.db, rows, plan, options);
const q = <T = Record<string, unknown>>(sql: string, values: (string | number | null)[] = []) => cat.db.select<T>(sql, values);
const titles = async () => (await q<{ title: string }>("SELECT title FROM tracks ORDER BY rowid")).map((r) => r.title);
const count = async (table: string) => Number((await q<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0].n);

describe("refusals before anything is written", () => {
  it.each([
    ["no title column", planOf([t("bpm")]), "No column is mapped to Title."],
    ["no list", planOf([t("title")], { listId: undefined, newListName: "  " }), "No list was chosen for these tracks."],
  ])("%s", async (_, plan, message) => {
    const lists = await count("lists");
    await expect(run([["Title"], ["Rain"]], plan)).rejects.toThrow(message);
    expect([await count("tracks"), await count("lists")]).toEqual([0, lists]);
  });
});

describe("new tracks", () => {
  it("writes 1,000 tracks in 4 batches with progress every 25 rows, then the total", async () => {
    const platform = "p-1";
    await insertRow(cat.db, "platforms", { id: platform, name: "Pond5" });
    await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: platform, sort_order: 0 });
    const rows = [["Title"], ...Array.from({ length: 1000 }, (_, i) => [`Track ${i + 1}`])];
    const progress: string[] = [];
    const before = cat.fixture.statements.length;
    const result = await run(rows, planOf([t("title")]), { onProgress: (d: number, n: number, s?: string) => progress.push(`${d}/${n}${s ? ` ${s}` : ""}`) });
    expect(progress).toEqual([...Array.from({ length: 40 }, (_, i) => `${i * 25}/1000`), "1000/1000"]);
    expect(cat.fixture.statements.slice(before).filter((s) => s.startsWith("INSERT INTO tracks")).length).toBe(4);
    expect(result).toMatchObject({ rowsInFile: 1001, trackRows: 1000, inserted: 1000, aborted: false });
    expect(result.failed).toBeUndefined();
    expect(result.trackIds).toHaveLength(1000);
    expect(await count("track_platform_status")).toBe(1000);
    const [first] = await q("SELECT list_id, stage, catalog_no, stems, added_at IS NOT NULL AS added FROM tracks WHERE title = 'Track 1'");
    expect(first).toEqual({ list_id: "stocks", stage: "catalog", catalog_no: "1", stems: 0, added: 1 });
  });

  it.each([
    ["the same tempo fold into one track", ["120", "120"], 1, 1],
    ["different tempos stay two tracks", ["120", "128"], 2, undefined],
  ])("two rows 'Rain' with %s", async (_, bpms, tracks, merged) => {
    const rows = [["Title", "BPM", "Genre"], ["Rain", bpms[0], ""], ["Rain", bpms[1], "Ambient"]];
    const result = await run(rows, planOf([t("title"), t("bpm"), { kind: "vocab", listId: "genre" }]));
    expect(await titles()).toEqual(Array(tracks).fill("Rain"));
    expect(result.merged).toBe(merged);
    if (tracks === 1) expect(await q("SELECT bpm, genre FROM tracks")).toEqual([{ bpm: "120", genre: "Ambient" }]);
  });

  it.each([
    ["skip", { skipped: 2, updated: 0, inserted: 0 }, [{ bpm: null, notes: "mine" }]],
    ["fill", { skipped: 0, updated: 2, inserted: 0 }, [{ bpm: "120", notes: "mine" }]],
    ["add", { skipped: 0, updated: 0, inserted: 1 }, [{ bpm: null, notes: "mine" }, { bpm: "120", notes: "sheet" }]],
  ] as const)("a row matching a catalogue track under %s", async (policy, counts, stored) => {
    await addTrack(cat.db, { id: "old", title: "Rain", notes: "mine" });
    // Under fill the second row finds the blanks already filled by the first; under add
    // the second row is the first one's twin.
    const rows = [["Title", "BPM", "Notes"], ["rain ", "120", "sheet"], ["RAIN", "120", "other"]];
    const result = await run(rows, planOf([t("title"), t("bpm"), t("notes")], { onDuplicate: policy }));
    expect(result).toMatchObject(counts);
    expect(await q("SELECT bpm, notes FROM tracks ORDER BY rowid")).toEqual(stored);
    expect(result.filled).toEqual(policy === "fill" ? [expect.objectContaining({ trackId: "old", cols: ["bpm"] })] : []);
  });
});

describe("numbers", () => {
  const numbers = async () => (await q<{ catalog_no: string | null }>("SELECT catalog_no FROM tracks ORDER BY rowid")).map((r) => r.catalog_no);

  it.each([
    ["keep", ["A-001", "A-002", "A-003", "A-004", "A-005"]],
    ["renumber", ["8", "9", "10", "11", "12"]],
  ] as const)("numbers 'A-001' … 'A-003' then blanks under %s", async (policy, wanted) => {
    await addTrack(cat.db, { id: "old", title: "Old", catalog_no: "7" });
    const rows = [["#", "Title"], ["A-001", "a"], ["A-002", "b"], ["A-003", "c"], ["", "d"], ["", "e"]];
    await run(rows, planOf([t("catalogNumber"), t("title")], { onNumberCollision: policy }));
    expect((await numbers()).slice(1)).toEqual(wanted);
  });

  it.each([
    ["keep", [null, "W-9"]],
    ["renumber", [null, "1"]],
  ] as const)("in-progress rows under %s: none without a number", async (policy, wanted) => {
    const rows = [["#", "Title", "Stage"], ["", "a", "wip"], ["W-9", "b", "wip"]];
    await run(rows, planOf([t("catalogNumber"), t("title"), t("stage")], { onNumberCollision: policy }));
    expect(await numbers()).toEqual(wanted);
  });

  it("passes over numbers the catalogue holds: after '4', '1', '2' come '3', '5', '6'", async () => {
    for (const n of ["4", "1", "2"]) await addTrack(cat.db, { title: `old ${n}`, catalog_no: n });
    await run([["Title"], ["x"], ["y"], ["z"]], planOf([t("title")]));
    expect((await numbers()).slice(3)).toEqual(["3", "5", "6"]);
  });

  it("passes over numbers given earlier in the run, compared trimmed and without case", async () => {
    const rows = [["#", "Title"], ["", "a"], [" 2 ", "b"], ["", "c"], ["", "d"]];
    await addTrack(cat.db, { title: "old", catalog_no: "X-1" });
    await run(rows, planOf([t("catalogNumber"), t("title")]));
    // 'x-2' follows the catalogue's last number; the kept '2' makes the next '3'.
    expect((await numbers()).slice(1)).toEqual(["X-2", "2", "3", "4"]);
  });
});

describe("dates and divider years", () => {
  it("gives rows 48-50 under the divider '2023' the year before, rows after the restart 2023", () => {
    const rows = [["2022"], ["1", "a"], ["2023"], ["48", "b"], ["49", "c"], ["50", "d"], ["1", "e"], ["2", "f"], ["", ""]];
    expect(yearsFromDividers(rows, [1], 0)).toEqual([undefined, 2022, undefined, 2022, 2022, 2022, 2023, 2023, undefined]);
    expect(yearsFromDividers([["x", "a"], ["2021", ""]], [1], 0)).toEqual([undefined, undefined]);
  });

  it("takes the date cell, else the year cell, else the divider year", async () => {
    const rows = [["Title", "Date", "Year"], ["", "2020"], ["a", "2021", "2019"], ["b", "", "2019"], ["c", "", ""], ["d", "07.05.2023", ""], ["e", "May 2022", ""]];
    await run(rows, planOf([t("title"), t("date"), t("year")]));
    expect(await q("SELECT title, catalog_date AS d, catalog_date_precision AS p, year FROM tracks ORDER BY rowid")).toEqual([
      { title: "a", d: "2021-01-01", p: "year", year: 2021 },
      { title: "b", d: "2019-01-01", p: "year", year: 2019 },
      { title: "c", d: "2020-01-01", p: "year", year: 2020 },
      { title: "d", d: "2023-05-07", p: null, year: 2023 },
      { title: "e", d: "2022-05-01", p: "month", year: 2022 },
    ]);
  });
});

it("pairs versions 'Full, 30s, Loop' with two lengths; stems from an uploaded word", async () => {
  const rows = [["Title", "Versions", "Lengths", "Stems"], ["Rain", "Full, 30s, Loop", "2:49, 0:30", "yes"]];
  await run(rows, planOf([t("title"), t("versions"), t("durations"), t("stems")]));
  expect(await q("SELECT label, duration, sort_order FROM track_versions ORDER BY sort_order")).toEqual([
    { label: "Full", duration: "2:49", sort_order: 0 },
    { label: "30s", duration: "0:30", sort_order: 1 },
    { label: "Loop", duration: null, sort_order: 2 },
  ]);
  expect(await q("SELECT durations, stems FROM tracks")).toEqual([{ durations: "2:49, 0:30", stems: 1 }]);
});

it("creates a board stage once for a new name and puts the new cards at the end, 1, 2, 3", async () => {
  await insertRow(cat.db, "wip_stages", { id: "s-idea", name: "Idea", color: 0, sort_order: 1 });
  await addTrack(cat.db, { id: "card", title: "card", stage: "in_progress", wip_stage_id: "s-idea" });
  const rows = [["Title", "Board stage"], ["a", "Polish"], ["b", "polish"], ["c", "POLISH"], ["d", ""], ["e", "Idea"]];
  const result = await run(rows, planOf([t("title"), t("boardStage")]));
  expect(result.createdStageIds).toHaveLength(1);
  expect(await q("SELECT name FROM wip_stages ORDER BY sort_order")).toEqual([{ name: "Idea" }, { name: "Polish" }]);
  expect(await q("SELECT title, s.name AS stage, wip_sort FROM tracks t JOIN wip_stages s ON s.id = t.wip_stage_id ORDER BY t.rowid")).toEqual([
    { title: "card", stage: "Idea", wip_sort: 1 },
    { title: "a", stage: "Polish", wip_sort: 1 },
    { title: "b", stage: "Polish", wip_sort: 2 },
    { title: "c", stage: "Polish", wip_sort: 3 },
    { title: "e", stage: "Idea", wip_sort: 2 },
  ]);
  expect(previewNewStages(rows.slice(1), [t("title"), t("boardStage")], "skip", [], ["Idea"], new Set())).toEqual(["Polish"]);
});

describe("platforms, statuses and names", () => {
  it("writes statuses for the list's platforms, skips ignored words, names aliases and creates platforms", async () => {
    await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", code: "P5", group_id: "default-group" });
    await insertRow(cat.db, "platforms", { id: "sc", name: "SoundCloud", group_id: "default-group" });
    await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: "p5", sort_order: 0 });
    const targets: ImportTarget[] = [
      t("title"),
      { kind: "platform", name: "Pond5", platformId: "p5" },
      { kind: "platformList", assumed: "uploaded" },
      { kind: "alias", name: "Newsite", also: [] },
      { kind: "alias", name: "Pond5", platformId: "p5", also: [] },
    ];
    const rows = [["Title", "Pond5", "Where", "Name on Newsite", "Pond5 title"], ["Rain", "review", "SoundCloud, Pond5, Zed", "Rain NS", "Rain P5"]];
    const result = await run(rows, planOf(targets, { listWords: { soundcloud: { name: "SoundCloud", platformId: "sc" }, pond5: { name: "Pond5", platformId: "p5" }, zed: null } }));
    const [created] = result.createdPlatformIds;
    expect(await q("SELECT name, code, group_id, hidden FROM platforms WHERE id = ?", [created])).toEqual([
      { name: "Newsite", code: "NEW", group_id: "default-group", hidden: 0 },
    ]);
    expect(result.statusConflicts).toBe(1);
    const statuses = await q<{ platform_id: string; status: string; name_on_platform: string | null }>(
      "SELECT platform_id, status, name_on_platform FROM track_platform_status ORDER BY platform_id",
    );
    expect(Object.fromEntries(statuses.map((s) => [s.platform_id === created ? "new" : s.platform_id, [s.status, s.name_on_platform]]))).toEqual({
      p5: ["uploaded", "Rain P5"],
      sc: ["uploaded", null],
      new: ["not_marked", "Rain NS"],
    });
    expect((await q("SELECT platform_id FROM list_platforms WHERE list_id = 'stocks' ORDER BY sort_order")).map((r) => r.platform_id)).toEqual(["p5", "sc"]);
  });
});

it("turns 'Piano; piano , Calm' into the tags 'piano' and 'calm', creating only the missing one", async () => {
  await insertRow(cat.db, "tags", { id: "calm-id", name: "calm" });
  const result = await run([["Title", "Tags"], ["Rain", "Piano; piano , Calm"], ["Sun", "PIANO"]], planOf([t("title"), t("tags")]));
  expect(await q("SELECT name FROM tags ORDER BY name")).toEqual([{ name: "calm" }, { name: "piano" }]);
  expect(result.createdTagIds).toHaveLength(1);
  expect(await q("SELECT t.title, g.name FROM track_tags x JOIN tracks t ON t.id = x.track_id JOIN tags g ON g.id = x.tag_id ORDER BY t.rowid, g.name")).toEqual([
    { title: "Rain", name: "calm" }, { title: "Rain", name: "piano" }, { title: "Sun", name: "piano" },
  ]);
});

it("makes releases by UPC and title, pairing titles with UPCs by position", async () => {
  const rows = [
    ["Title", "Release", "UPC"],
    ["a", "", "0123"], ["b", "Big", "0123"], ["c", "", "0123"],
    ["d", "Night | Day", "111 | 222"],
    ["e", "Dawn", ""],
  ];
  const plan = planOf([t("title"), t("release"), t("upc")]);
  expect(previewReleases(rows.slice(1), plan, new Set(), [])).toEqual({ releases: 4, tracks: 5 });
  const progress: string[] = [];
  const result = await run(rows, plan, { onProgress: (d: number, n: number, s?: string) => s && progress.push(`${d}/${n}`) });
  expect(await q("SELECT title, kind, upc, (SELECT COUNT(*) FROM release_tracks r WHERE r.release_id = releases.id) AS n FROM releases ORDER BY title")).toEqual([
    { title: "Dawn", kind: "single", upc: null, n: 1 },
    { title: "Day", kind: "single", upc: "222", n: 1 },
    { title: "Night", kind: "single", upc: "111", n: 1 },
    { title: "a", kind: "album", upc: "0123", n: 3 },
  ]);
  expect(result.createdReleaseIds).toHaveLength(4);
  expect(result.releaseLinks).toHaveLength(6);
  expect(progress).toEqual(["0/4", "4/4"]);
});

it("stops after 300 rows with their statuses and tags, writes no releases, and says so", async () => {
  await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5" });
  await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: "p5", sort_order: 0 });
  const rows = [["Title", "Tags", "UPC"], ...Array.from({ length: 600 }, (_, i) => [`T${i}`, "calm", "999"])];
  let asked = 0;
  const result = await run(rows, planOf([t("title"), t("tags"), t("upc")]), { shouldAbort: () => ++asked > 300 });
  expect(result).toMatchObject({ aborted: true, trackRows: 300, inserted: 300, createdReleaseIds: [], releaseLinks: [] });
  expect([await count("tracks"), await count("track_platform_status"), await count("track_tags"), await count("releases")]).toEqual([300, 300, 300, 0]);
});

it("ends on a refused statement with its text, listing exactly the tracks written", async () => {
  await cat.db.execute("CREATE TRIGGER refuse_600 BEFORE INSERT ON tracks WHEN NEW.title = 'T600' BEGIN SELECT RAISE(ABORT, 'no room for T600'); END");
  const rows = [["Title", "Tags"], ...Array.from({ length: 1000 }, (_, i) => [`T${i + 1}`, `tag${i + 1}`])];
  const result = await run(rows, planOf([t("title"), t("tags")]));
  expect(result.failed).toContain("no room for T600");
  expect(result.inserted).toBe(500);
  const stored = (await q<{ id: string }>("SELECT id FROM tracks ORDER BY rowid")).map((r) => r.id);
  expect(result.trackIds).toEqual(stored);
  expect((await q<{ id: string }>("SELECT id FROM tags")).map((r) => r.id).sort()).toEqual([...result.createdTagIds].sort());
});

it("does not write a field column that gave a row its title as a field value too", async () => {
  const targets: ImportTarget[] = [t("title"), { kind: "field", fieldId: "notes" }, { kind: "newField", name: "Working name" }];
  const rows = [["Title", "Notes", "Working"], ["", "note as title", "w1"], ["", "", "working as title"], ["Real", "a note", "w3"]];
  const result = await run(rows, planOf(targets, { titleFrom: [1, 2] }));
  const [field] = result.createdFieldIds;
  expect(await q("SELECT title, notes, (SELECT value FROM track_attributes a WHERE a.track_id = tracks.id AND a.list_id = ?) AS working FROM tracks ORDER BY rowid", [field])).toEqual([
    { title: "note as title", notes: null, working: "w1" },
    { title: "working as title", notes: null, working: null },
    { title: "Real", notes: "a note", working: "w3" },
  ]);
});

it("previews new stages only for rows that become new tracks", () => {
  const targets = [t("title"), t("boardStage")];
  const rows = [["Old", "Ghost"], ["a", "Mixing"], ["a", "Twin stage"], ["b", "mixing"], ["c", "Idea"]];
  expect(previewNewStages(rows, targets, "skip", [], ["Idea"], new Set(["old"]))).toEqual(["Mixing"]);
  expect(previewNewStages(rows, targets, "add", [], ["Idea"], new Set(["old"]))).toEqual(["Ghost", "Mixing"]);
});
