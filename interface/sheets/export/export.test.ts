import { fieldLayout } from "../../catalogue/fields";
import { addList, addPlatform, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { csvRow, parseCsv } from "../reading";
import {
  buildExportTable,
  defaultExportSettings,
  exportFieldList,
  exportFileName,
  exportPresets,
  fixTime,
  guardFormula,
  loadExportData,
  presetFields,
  presetPlatforms,
  unguardFormula,
  writeCsv,
  type ExportData,
  type ExportSettings,
  type ScopeInput,
} from ".";

const catalogue = useTestCatalog();
const noScope: ScopeInput = { viewIds: null, selectionIds: [] };

beforeEach(() => localStorage.clear());

async function loaded() {
  const data = await loadExportData(catalogue.db);
  const fields = exportFieldList(fieldLayout());
  return { data, fields };
}

function withPreset(data: ExportData, fields: ReturnType<typeof exportFieldList>, id: "spreadsheet" | "everything"): ExportSettings {
  const preset = exportPresets.find((p) => p.id === id)!;
  return {
    ...defaultExportSettings(fields, data.platforms),
    fields: presetFields(preset, fields),
    platformIds: presetPlatforms(preset, data.platforms),
  };
}

describe("headers of a new catalogue", () => {
  it("writes both presets' headers in their order", async () => {
    await addPlatform(catalogue.db, "Pond5");
    await addPlatform(catalogue.db, "=HYPERLINK(1)");
    await addTrack(catalogue.db, { stage: "catalog" });
    const { data, fields } = await loaded();
    expect(buildExportTable(data, withPreset(data, fields, "spreadsheet"), noScope, fields).header).toEqual(
      ["#", "Title", "List", "Date", "Year", "Release", "UPC", "BPM", "Key", "Genre", "Subgenre", "Mood", "Character", "Use case", "Instruments", "Vocals", "Energy", "Era", "Tags", "Description", "Notes", "Stems", "Lengths", "ISRC", "ISWC"],
    );
    const everything = buildExportTable(data, withPreset(data, fields, "everything"), noScope, fields);
    expect(everything.header).toEqual(
      ["#", "Title", "List", "Stage", "Board stage", "Date", "Year", "Pond5", "=HYPERLINK(1)", "Name on Pond5", "Name on =HYPERLINK(1)", "Release", "UPC", "BPM", "Key", "Genre", "Subgenre", "Mood", "Character", "Use case", "Instruments", "Vocals", "Energy", "Era", "Tags", "Description", "Notes", "To-do", "Fix notes", "Versions", "Stems", "Project folder", "Project file", "Versions folder", "Lengths", "Stems folder", "ISRC", "ISWC"],
    );
    // A user-made header is guarded like a data cell, and reads back unchanged.
    const text = writeCsv(everything, { delimiter: ",", bom: false, guard: true });
    const header = parseCsv(text, ",")[0];
    expect(header[8]).toBe("'=HYPERLINK(1)");
    expect(header.map(unguardFormula)).toEqual(everything.header);
  });

  it("offers To-do and Fix notes after the track group when the Notes column is off", () => {
    const layout = fieldLayout().map((e) => (e.key === "notes" ? { ...e, enabled: false } : e));
    const keys = exportFieldList(layout).map((f) => `${f.group}:${f.key}`);
    const lastTrack = keys.filter((k) => k.startsWith("track:")).pop();
    expect(lastTrack).toBe("track:wipFixes");
    expect(keys.slice(keys.indexOf("track:wipTodo") - 1, keys.indexOf("track:wipTodo") + 2)).toEqual(["track:year", "track:wipTodo", "track:wipFixes"]);
    const on = exportFieldList(fieldLayout()).map((f) => f.key);
    expect(on.slice(on.indexOf("notes"), on.indexOf("notes") + 3)).toEqual(["notes", "wipTodo", "wipFixes"]);
  });
});

describe("loading and cells", () => {
  it("orders dated catalogue tracks first, then the board column by column", async () => {
    const db = catalogue.db;
    await insertRow(db, "wip_stages", { id: "s1", name: "Sketch", sort_order: 1 });
    await insertRow(db, "wip_stages", { id: "s2", name: "Mix", sort_order: 2 });
    await addTrack(db, { id: "undated", stage: "catalog", added_at: "2024-05-01 00:00:00" });
    await addTrack(db, { id: "dated", stage: "catalog", catalog_date: "2021-05-03", added_at: "2020-01-01 00:00:00" });
    await addTrack(db, { id: "mix", stage: "in_progress", wip_stage_id: "s2", wip_sort: 1 });
    await addTrack(db, { id: "sketch-2", stage: "in_progress", wip_stage_id: "s1", wip_sort: 2 });
    await addTrack(db, { id: "gone-stage", stage: "in_progress", wip_stage_id: "deleted", wip_sort: 3 });
    await addTrack(db, { id: "sketch-1", stage: "in_progress", wip_stage_id: "s1", wip_sort: 1 });
    await addTrack(db, { id: "unplaced", stage: "in_progress", wip_stage_id: "s1" });
    const data = await loadExportData(db);
    expect(data.tracks.map((t) => t.id)).toEqual(["dated", "undated", "sketch-1", "sketch-2", "gone-stage", "unplaced", "mix"]);
    expect(data.tracks.map((t) => t.boardStage)).toEqual(["", "", "Sketch", "Sketch", "Sketch", "Sketch", "Mix"]);
  });

  it("writes statuses, releases, to-dos and fix notes as cell texts", async () => {
    const db = catalogue.db;
    const live = await addPlatform(db, "Live One");
    const others = [await addPlatform(db, "Unmarked"), await addPlatform(db, "Odd"), await addPlatform(db, "Missing")];
    const review = await addPlatform(db, "Pending One");
    await addTrack(db, { id: "t", stage: "catalog" });
    await insertRow(db, "track_platform_status", { id: "a", track_id: "t", platform_id: live, status: "uploaded", name_on_platform: "  Alias  " });
    await insertRow(db, "track_platform_status", { id: "b", track_id: "t", platform_id: others[0], status: "not_marked" });
    await insertRow(db, "track_platform_status", { id: "c", track_id: "t", platform_id: others[1], status: "constructor" });
    await insertRow(db, "track_platform_status", { id: "d", track_id: "t", platform_id: review, status: "pending" });
    await insertRow(db, "releases", { id: "r1", title: "First", upc: "123", release_date: "2024-01-01" });
    await insertRow(db, "releases", { id: "r2", title: "Second", upc: null });
    await insertRow(db, "release_tracks", { release_id: "r1", track_id: "t", position: 1 });
    await insertRow(db, "release_tracks", { release_id: "r2", track_id: "t", position: 1 });
    await insertRow(db, "track_todos", { id: "td1", track_id: "t", text: "fix\r\n \n  the intro", done: 1, sort_order: 1 });
    await insertRow(db, "track_todos", { id: "td2", track_id: "t", text: "master", done: 0, sort_order: 2 });
    await insertRow(db, "track_fixes", { id: "f1", track_id: "t", at_sec: 3725.4, text: "late", done: 1 });
    await insertRow(db, "track_fixes", { id: "f2", track_id: "t", at_sec: 59.9999995, text: "early", done: 0 });
    const { data, fields } = await loaded();
    const table = buildExportTable(data, withPreset(data, fields, "everything"), noScope, fields);
    const row = Object.fromEntries(table.header.map((h, i) => [h, table.rows[0][i]]));
    expect([row["Live One"], row["Unmarked"], row["Odd"], row["Missing"], row["Pending One"]]).toEqual(["Live", "", "", "", "Review"]);
    expect(row["Name on Live One"]).toBe("Alias");
    expect(row["Release"]).toBe("First | Second");
    expect(row["UPC"]).toBe("123 | ");
    expect(row["To-do"]).toBe("[x] fix the intro\n[ ] master");
    expect(row["Fix notes"]).toBe("[ ] 1:00 early\n[x] 1:02:05 late");
  });

  it.each([
    [3725.4, "1:02:05"],
    [59.9999995, "1:00"],
    [0, "0:00"],
    [-4, "0:00"],
    [600, "10:00"],
  ])("fix time %s reads %s", (at, shown) => expect(fixTime(at)).toBe(shown));

  it("leaves UPC empty when no release has one, and counts semicolons only in written columns", async () => {
    const db = catalogue.db;
    await addTrack(db, { id: "t", stage: "catalog" });
    await insertRow(db, "releases", { id: "r1", title: "Solo" });
    await insertRow(db, "release_tracks", { release_id: "r1", track_id: "t", position: 1 });
    await insertRow(db, "tags", { id: "g1", name: "rock;pop" });
    await insertRow(db, "track_tags", { track_id: "t", tag_id: "g1" });
    const { data, fields } = await loaded();
    const settings = withPreset(data, fields, "spreadsheet");
    const table = buildExportTable(data, settings, noScope, fields, 0);
    expect(table.rows).toEqual([]);
    expect(table.ambiguous).toBe(1);
    expect(buildExportTable(data, { ...settings, fields: { ...settings.fields, tags: false } }, noScope, fields).ambiguous).toBe(0);
    const full = buildExportTable(data, settings, noScope, fields);
    expect(full.rows[0][full.header.indexOf("UPC")]).toBe("");
    expect(full.rows[0][full.header.indexOf("Release")]).toBe("Solo");
  });

  it("takes the tracks of each scope", async () => {
    const db = catalogue.db;
    const rock = await addList(db, "Rock");
    await addTrack(db, { id: "a", stage: "catalog", list_id: rock, catalog_date: "2024-02-01" });
    await addTrack(db, { id: "b", stage: "catalog", catalog_date: "2024-01-01" });
    await addTrack(db, { id: "w", stage: "in_progress", list_id: rock });
    const { data, fields } = await loaded();
    const ids = (over: Partial<ExportSettings>, scope = noScope) =>
      buildExportTable(data, { ...withPreset(data, fields, "spreadsheet"), ...over }, scope, fields).rows.map((r) => r[1]);
    expect(ids({ scope: "all" })).toEqual(["a", "b"]);
    expect(ids({ scope: "all", includeInProgress: true })).toEqual(["a", "b", "w"]);
    expect(ids({ scope: "lists", listIds: ["unfiled"] })).toEqual(["b"]);
    expect(ids({ scope: "lists", listIds: [rock], includeInProgress: true })).toEqual(["a", "w"]);
    expect(ids({ scope: "view" }, { viewIds: ["w", "b", "gone"], selectionIds: [] })).toEqual(["w", "b"]);
    expect(ids({ scope: "selection" }, { viewIds: null, selectionIds: ["w", "a"] })).toEqual(["a", "w"]);
  });
});

describe("the file", () => {
  it("is byte-exact for a small catalogue", async () => {
    const db = catalogue.db;
    const list = await addList(db, "Rock, Pop");
    await addTrack(db, { id: "t1", stage: "catalog", title: '=1+"2"', list_id: list, catalog_no: "7", catalog_date: "2024-05-03", catalog_date_precision: "month", year: 2024 });
    await addTrack(db, { id: "t2", stage: "catalog", title: "-12.5", catalog_no: null });
    const { data, fields } = await loaded();
    const settings = { ...withPreset(data, fields, "spreadsheet"), fields: { num: true, title: true, list: true, date: true, year: true } };
    const text = writeCsv(buildExportTable(data, settings, noScope, fields), settings);
    expect(text).toBe('\uFEFF#,Title,List,Date,Year\r\n7,"\'=1+""2""","Rock, Pop",2024-05,2024\r\n,-12.5,,,');
    expect(writeCsv({ header: ["A"], rows: [["=x"]], ambiguous: 0 }, { delimiter: ";", bom: false, guard: false })).toBe("A\r\n=x");
  });

  // The writer's one-pass quoting gives what csvRow gives for every separator, guard on or off.
  it.each([",", ";", "\t"] as const)("writes the rows as csvRow does, separator %j", (delimiter) => {
    const cells = ["", "plain", "a,b", "a;b", "a\tb", 'say "hi"', "one\ntwo", "cr\r", "=SUM(A1)", "-12.5", "-x", "+1,2", '@"q"', "\tlead", "Café — 東京"];
    const rows = cells.map((c, i) => [c, cells[(i + 5) % cells.length], ""]);
    const table = { header: ["=Head", "B;C", 'D"'], rows, ambiguous: 0 };
    for (const guard of [true, false]) {
      const cell = guard ? guardFormula : (c: string) => c;
      const expected = [table.header, ...rows].map((r) => csvRow(r.map(cell), delimiter)).join("\r\n");
      expect(writeCsv(table, { delimiter, bom: false, guard })).toBe(expected);
      expect(writeCsv(table, { delimiter, bom: true, guard })).toBe("\uFEFF" + expected);
    }
  });

  it.each([
    ["=SUM(A1)", "'=SUM(A1)"],
    ["+1", "'+1"],
    ["@x", "'@x"],
    ["-", "'-"],
    ["-abc", "'-abc"],
    ["- 5", "'- 5"],
    ["-Infinity", "'-Infinity"],
    ["\tx", "'\tx"],
    ["\rx", "'\rx"],
    ["-12.5", "-12.5"],
    ["-5", "-5"],
    ["-.25", "-.25"],
    [" -1e3 ", " -1e3 "],
    ["", ""],
    ["plain", "plain"],
  ])("guards %j as %j", (cell, guarded) => {
    expect(guardFormula(cell)).toBe(guarded);
    const back = cell.startsWith("\t") || cell.startsWith("\r") ? guarded : cell;
    expect(unguardFormula(guarded)).toBe(back);
  });

  it.each([
    [{ scope: "lists", listIds: ["x"] }, ["Rock/Pop: 2024"], null, 0, "tunewell-Rock-Pop-2024-2026-03-04.csv"],
    [{ scope: "lists", listIds: ["x", "y", "z"] }, ["a", "b", "c"], null, 0, "tunewell-3-lists-2026-03-04.csv"],
    [{ scope: "selection", listIds: [] }, [], null, 12, "tunewell-12-tracks-2026-03-04.csv"],
    [{ scope: "all", listIds: [] }, [], "All tracks", 3, "tunewell-2026-03-04.csv"],
    [{ scope: "view", listIds: [] }, [], "  In  progress ", 3, "tunewell-In-progress-2026-03-04.csv"],
    [{ scope: "lists", listIds: ["x"] }, ['<>:"|?*'], null, 0, "tunewell-2026-03-04.csv"],
    [{ scope: "lists", listIds: ["x"] }, ["a".repeat(50)], null, 0, `tunewell-${"a".repeat(40)}-2026-03-04.csv`],
    [{ scope: "lists", listIds: ["x"] }, ["a".repeat(39) + "🎵🎵"], null, 0, `tunewell-${"a".repeat(39)}🎵-2026-03-04.csv`],
  ] as const)("file name case %#", (settings, names, label, count, name) => {
    expect(exportFileName(settings, names, label, count, new Date(2026, 2, 4, 23, 30))).toBe(name);
  });

  it("reads back the same cells after a round trip of Everything", async () => {
    const db = catalogue.db;
    const p = await addPlatform(db, "@Plat");
    await addTrack(db, { id: "t1", stage: "catalog", title: "Line\nbreak, \"quoted\"", notes: "-minus", description: "+plus;semi" });
    await addTrack(db, { id: "t2", stage: "in_progress", title: "=formula", bpm: "-3" });
    await insertRow(db, "track_platform_status", { id: "s", track_id: "t1", platform_id: p, status: "rejected", name_on_platform: "@alias" });
    const { data, fields } = await loaded();
    const settings = { ...withPreset(data, fields, "everything"), includeInProgress: true, delimiter: ";" as const };
    const table = buildExportTable(data, settings, noScope, fields);
    const text = writeCsv(table, settings);
    const back = parseCsv(text.slice(1), ";").map((r) => r.map(unguardFormula));
    expect(back).toEqual([table.header, ...table.rows]);
  });
});
