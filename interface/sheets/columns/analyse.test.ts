import {
  analyseSheet, countLinkTitles, countUnreadable, discoListColumn, findHeaderRow, foldDiscoVersions, isDiscoSheet,
  looksLikeHeaderRow, previewMerges, sampleValues, suggestTarget, type ImportTarget, type SheetAnalysis,
} from ".";
import { mapContext } from "./fixtures";

const pond = { id: "p-pond", name: "Pond5", code: "P5" };
const byHeader = (a: SheetAnalysis) =>
  Object.fromEntries(a.columns.map((c) => [c.header || `#${c.index}`, [c.suggestion, c.why, c.skipNote]]));
const range = (n: number) => Array.from({ length: n }, (_, i) => String(i + 1));

describe("header rows", () => {
  it.each([
    [["Title", "BPM", "Pond5"], true],
    [["Track", "yes", "no", "yes"], false],
    [["2021", "2022"], false],
    [["Title"], false],
    [["Title", "", "  "], false],
    [["Title", "A very long cell that is surely not a column name at all"], false],
    [["Title", "BPM", "A very long cell that is surely not a column name at all"], true],
    [["Title", "A very long cell that is surely not a column name at all", "1.5"], false],
  ])("%j looks like a header: %s", (row, yes) => expect(looksLikeHeaderRow(row)).toBe(yes));

  it("finds it among the first six rows only", () => {
    expect(findHeaderRow([["My catalogue"], [], ["Title", "BPM", "Pond5"], ["Rain", "120", "yes"]])).toBe(2);
    expect(findHeaderRow([...Array.from({ length: 6 }, () => ["1"]), ["Title", "BPM"]])).toBe(-1);
    expect(findHeaderRow([])).toBe(-1);
  });
});

describe("suggestTarget by values and names", () => {
  const ctx = mapContext();
  it.each([
    ["BPM over tempos", "BPM", ["90", "120", "140"], ctx, { kind: "track", key: "bpm" }, "header"],
    ["Genre over words", "Genre", ["Rock", "Pop"], ctx, { kind: "vocab", listId: "genre" }, "header"],
    ["Genre over yes/no", "Genre", ["yes", "no"], ctx, { kind: "newCheck", name: "Genre" }, "values"],
    ["Pond5 as a platform", "Pond5", ["yes", "no", "review"], mapContext({ platforms: [pond] }), { kind: "platform", name: "Pond5", platformId: "p-pond" }, "platform-name"],
    ["Pond5 from the built-in catalogue", "Pond5", ["yes", "no", "review"], ctx, { kind: "platform", name: "Pond5" }, "values"],
    ["an unknown platform", "Newsite", ["live", "review"], ctx, { kind: "platform", name: "Newsite" }, "values"],
    ["a similar platform", "Pond", ["live", "review"], mapContext({ platforms: [pond] }), { kind: "platform", name: "Pond5", platformId: "p-pond" }, "values"],
    ["'Live?' holding only 'ok'", "Live?", ["ok", "ok"], ctx, { kind: "newField", name: "Live?" }, "new"],
    ["Track title with Trackhouse", "Track title", ["Rain"], mapContext({ platforms: [{ id: "th", name: "Trackhouse", code: "TH" }] }), { kind: "alias", name: "Trackhouse", platformId: "th", also: [] }, "header"],
    ["Track title without it", "Track title", ["Rain"], ctx, { kind: "track", key: "title" }, "header"],
    ["running numbers unnamed", "", range(250), ctx, { kind: "track", key: "catalogNumber" }, "values"],
    ["running numbers as 'Plays'", "Plays", range(250), ctx, { kind: "newField", name: "Plays" }, "new"],
    ["a numbered header", "12", range(10), ctx, { kind: "track", key: "catalogNumber" }, "values"],
    ["a stage column", "Status", ["WIP", "Done", "Demo"], ctx, { kind: "track", key: "stage" }, "values"],
    ["board stage names", "Status", ["Mix", "Master", "Done", "Idea"], ctx, { kind: "track", key: "stage" }, "values"],
    ["statuses under 'Status'", "Status", ["live", "review"], ctx, { kind: "platform", name: "Status" }, "values"],
    ["a work column", "Fix notes", ["0:12 louder"], ctx, { kind: "skip" }, "header"],
    ["duplicate marks", "Flag", ["dup", "ok", "-"], ctx, { kind: "track", key: "duplicateFlag" }, "values"],
    ["a stems column of yes/no", "Stems", ["yes", "no"], ctx, { kind: "track", key: "stems" }, "header"],
    ["a custom list", "Instruments", ["Piano"], ctx, { kind: "vocab", listId: "instruments" }, "header"],
    ["a text field", "My Field", ["a"], mapContext({ textFields: [{ id: "f1", name: "my_field" }] }), { kind: "field", fieldId: "f1" }, "header"],
    ["a check over yes/no", "Mastered", ["yes", "no"], mapContext({ checks: [{ id: "c1", name: "Mastered" }] }), { kind: "check", checkId: "c1" }, "header"],
    ["a platform list", "Shops", ["Pond5, SoundCloud", "Pond5"], ctx, { kind: "platformList", assumed: "uploaded" }, "values"],
    ["dates unnamed", "", ["07.05.2023", "08.05.2023"], ctx, { kind: "track", key: "date" }, "values"],
    ["years", "When", ["2021", "2022"], ctx, { kind: "track", key: "year" }, "values"],
    ["empty", "Whatever", [], ctx, { kind: "skip" }, "empty"],
    ["plain text unnamed", "", ["Rain", "Sun"], ctx, { kind: "skip" }, "unnamed"],
  ] as const)("%s", (_, header, values, context, target, why) => {
    expect(suggestTarget(header, values, context)).toEqual({ target, why });
  });
});

describe("analyseSheet", () => {
  it("reads a sheet with a title line above its header", () => {
    const rows = [["Catalogue 2024"], [], ["Title", "BPM", "Pond5", "Genre"], ["Rain", "120", "yes", "Rock"], ["Sun", "90", "no", "Pop"], ["", "", "", "Best of 2023"]];
    const header = findHeaderRow(rows);
    const a = analyseSheet(rows, mapContext({ platforms: [pond] }), header);
    expect(header).toBe(2);
    expect(byHeader(a)).toEqual({
      Title: [{ kind: "track", key: "title" }, "header", undefined],
      BPM: [{ kind: "track", key: "bpm" }, "header", undefined],
      Pond5: [{ kind: "platform", name: "Pond5", platformId: "p-pond" }, "platform-name", undefined],
      Genre: [{ kind: "vocab", listId: "genre" }, "header", undefined],
    });
    expect(a.dataRows).toHaveLength(3);
    expect(a.trackRows.map((r) => r[0])).toEqual(["Rain", "Sun"]);
    expect(a.dividers).toEqual([["", "", "", "Best of 2023"]]);
    expect(a.columns[1]).toMatchObject({ index: 1, samples: ["120", "90"], filled: 2 });
  });

  it("runs without a header row: running numbers number the tracks, plain text is skipped", () => {
    const rows = range(12).map((n) => [n, ["Rain", "Sun", "Moon"][Number(n) % 3], "", "120"]);
    expect(findHeaderRow(rows)).toBe(-1);
    const a = analyseSheet(rows, mapContext(), -1);
    expect(a.columns.map((c) => [c.header, c.suggestion, c.why])).toEqual([
      ["", { kind: "track", key: "catalogNumber" }, "values"],
      ["", { kind: "skip" }, "unnamed"],
      ["", { kind: "skip" }, "empty"],
      ["", { kind: "track", key: "bpm" }, "values"],
    ]);
    expect(a.dataRows).toHaveLength(12);
    expect(a.trackRows).toEqual([]);
  });

  it("keeps a repeated header only when its values decide, and makes a second key a field", () => {
    const rows = [
      ["Tempo", "Tempo", "Key", "Key", "Key", "Date", "Added", "Title"],
      ["120", "120", "Am", "C", "D", "07.05.2023", "", "Rain"],
      ["90", "90", "Dm", "G", "E", "08.05.2023", "2023-05-09", "Sun"],
      ["", "", "", "", "", "", "2023-05-10", "Moon"],
      ["", "", "", "", "", "", "2023-05-11", "Sky"],
    ];
    const a = analyseSheet(rows, mapContext(), 0);
    expect(a.columns.map((c) => [c.suggestion, c.why])).toEqual([
      [{ kind: "track", key: "bpm" }, "header"],
      [{ kind: "skip" }, "duplicate"],
      [{ kind: "track", key: "musicalKey" }, "header"],
      [{ kind: "newField", name: "Key" }, "new"],
      [{ kind: "skip" }, "duplicate"],
      [{ kind: "skip" }, "taken"],
      [{ kind: "track", key: "date" }, "header"],
      [{ kind: "track", key: "title" }, "header"],
    ]);
  });

  it("takes the Russian title and makes the name on a platform a fallback", () => {
    const rows = [["Название", "Название на Pond5"], ["Дождь", "Rain"], ["", "Sun"]];
    const a = analyseSheet(rows, mapContext({ platforms: [pond] }), 0);
    expect(a.columns.map((c) => c.suggestion)).toEqual([
      { kind: "track", key: "title" },
      { kind: "alias", name: "Pond5", platformId: "p-pond", also: [] },
    ]);
    expect(a.titleLike).toEqual([1, 0]);
    expect(a.titleFallbacks).toEqual([1]);
    expect(a.trackRows).toHaveLength(2);
  });

  it.each([
    ["a new field", [["Song name", "BPM"], ["Rain", "120"]], 0],
    ["a name on a platform", [["Pond5 title", "BPM"], ["Rain", "120"]], 0],
  ])("promotes %s to the title", (_, rows, index) => {
    const a = analyseSheet(rows, mapContext({ platforms: [pond] }), 0);
    expect(a.columns[index]).toMatchObject({ suggestion: { kind: "track", key: "title" }, why: "promoted" });
    expect(a.trackRows).toHaveLength(1);
  });

  it("names a column after a platform another column creates", () => {
    const rows = [["Title", "Newsite", "Title on Newsite"], ["Rain", "live", "Rainy"]];
    const a = analyseSheet(rows, mapContext(), 0);
    expect(a.columns[1].suggestion).toEqual({ kind: "platform", name: "Newsite" });
    expect(a.columns[2]).toMatchObject({ suggestion: { kind: "alias", name: "Newsite", platformId: undefined, also: [] }, why: "header" });
  });

  it("lists skipped work columns", () => {
    const a = analyseSheet([["Title", "To-do", "Fix notes"], ["Rain", "mix", "0:12"]], mapContext(), 0);
    expect(a.workColumns).toEqual(["To-do", "Fix notes"]);
  });

  it("judges a column of 1,000 filled cells by exactly 400 evenly spaced samples", () => {
    const chosen = new Set(Array.from({ length: 400 }, (_, i) => Math.floor(i * 2.5)));
    const rows = [["Title", "Foo"], ...Array.from({ length: 1000 }, (_, i) => [`T${i}`, chosen.has(i) ? "yes" : "hello"])];
    expect(sampleValues(rows.slice(1).map((r) => r[1]))).toHaveLength(400);
    const column = analyseSheet(rows, mapContext(), 0).columns[1];
    expect(column).toMatchObject({ filled: 1000, suggestion: { kind: "newCheck", name: "Foo" }, why: "values", samples: ["yes"] });
    expect(sampleValues(range(400))).toEqual(range(400));
  });
});

describe("DISCO exports", () => {
  const header = ["Track ID", "Title", "Artist", "Main track id", "Version label", "Grouping", "[Read-only] Duration", "My playlist", "Composer"];
  const rows = (playlist: string[]) => [
    header,
    ["1", "Rain", "Me", "", "", "", "2:00", playlist[0], "Ann"],
    ["2", "Rain (short)", "Me", "1", "30 sec", "", "0:30", playlist[1], "Ann"],
    ["3", "Sun", "Me", "", "", "", "3:00", playlist[2], "Ann"],
    ["4", "Sun, alt", "Me", "3", "", "", "", playlist[3], "Ann"],
    ["5", "Ghost", "Me", "99", "Edit", "", "", playlist[4], "Bob"],
    ["6", "Sky", "Me", "6", "", "", "", playlist[5], "Ann"],
  ];

  it("recognises an export by its headers", () => {
    expect(isDiscoSheet(["Track ID", "Grouping"])).toBe(true);
    expect(isDiscoSheet(["track_id", "PRO number", "ProNumber"])).toBe(true);
    expect(isDiscoSheet(["Track ID", "Title"])).toBe(false);
    expect(isDiscoSheet(["Title", "[READ-ONLY] Length"])).toBe(true);
  });

  it("folds version rows into a Versions column of their main track", () => {
    const folded = foldDiscoVersions(rows(["x", "x", "x", "x", "x", "x"]));
    expect([folded.folded, folded.orphans, folded.disco]).toEqual([2, 1, true]);
    expect(folded.rows[0]).toEqual([...header, "Versions"]);
    expect(folded.rows.slice(1).map((r) => [r[0], r[9]])).toEqual([["1", "30 sec"], ["3", "Sun alt"], ["5", ""], ["6", ""]]);
    expect(foldDiscoVersions([["Title", "BPM"], ["Rain", "1"]])).toEqual({ rows: [["Title", "BPM"], ["Rain", "1"]], folded: 0, orphans: 0, disco: false });
    expect(foldDiscoVersions([["Track ID", "Grouping"], ["1", "a"]])).toMatchObject({ folded: 0, disco: true });
  });

  it.each([
    ["marked on every row", ["x", "x", "x", "x", "x", "x"], [{ kind: "skip" }, "header", "disco-list"], []],
    ["marked on some rows", ["x", "X", "", "x", "x", "x"], [{ kind: "newCheck", name: "My playlist" }, "header", undefined], []],
    ["marked on some rows, with that check", ["x", "", "", "", "x", ""], [{ kind: "check", checkId: "c1" }, "header", undefined], [{ id: "c1", name: " my PLAYLIST" }]],
  ])("proposes targets for an export %s", (_, playlist, listColumn, checks) => {
    const folded = foldDiscoVersions(rows(playlist));
    const a = analyseSheet(folded.rows, mapContext({ checks }), 0);
    expect(byHeader(a)).toEqual({
      "Track ID": [{ kind: "newField", name: "DISCO ID" }, "header", undefined],
      Title: [{ kind: "track", key: "title" }, "header", undefined],
      Artist: [{ kind: "skip" }, "header", "one-name"],
      "Main track id": [{ kind: "skip" }, "header", "disco-versions"],
      "Version label": [{ kind: "skip" }, "header", "disco-versions"],
      Grouping: [{ kind: "skip" }, "empty", undefined],
      "[Read-only] Duration": [{ kind: "skip" }, "header", "disco-own"],
      "My playlist": listColumn,
      Composer: [{ kind: "newField", name: "Composer" }, "header", undefined],
      Versions: [{ kind: "track", key: "versions" }, "header", undefined],
    });
  });

  it("finds the playlist column only among columns of 'x' marks", () => {
    expect(discoListColumn(["Track ID", "Fav", "Mine"], [["1", "yes", "x"], ["2", "", ""], ["", "", ""]])).toEqual({ index: 2, name: "Mine", all: false });
    expect(discoListColumn(["Track ID", "Mine"], [["1", "x"], ["", ""]])).toEqual({ index: 1, name: "Mine", all: true });
    expect(discoListColumn(["Title", "[read-only] x"], [["a", "x"]])).toBeUndefined();
  });
});

describe("counts", () => {
  const track = (key: string) => ({ kind: "track", key }) as ImportTarget;
  it.each([
    ["tempo", ["120", "n/a", "fast"], track("bpm"), 1],
    ["year", ["2023", "—", "soon", "later", ""], track("year"), 2],
    ["date", ["05/13/2023", "06/14/2023", "nope"], track("date"), 1],
    ["notes", ["anything"], track("notes"), 0],
  ])("countUnreadable of a %s column", (_, cells, target, count) => {
    expect(countUnreadable(cells.map((c) => [c]), 0, target)).toBe(count);
  });

  it("counts titles made from web addresses", () => {
    const rows = [["https://x.com/track/1-epic-rise"], ["Rain"], ["https://x.com/track/123"], ["www.x.com/p/calm-sea.html"]];
    expect(countLinkTitles(rows, [0])).toEqual({ count: 2, example: "1 Epic Rise" });
    expect(countLinkTitles(rows, -1)).toEqual({ count: 0, example: undefined });
  });

  it("previews how repeated titles fold", () => {
    const targets: ImportTarget[] = [track("title"), track("bpm")];
    const rows = [["Rain", "120"], ["rain", "120"], ["Rain", "128"], ["Rain", ""], ["Sun", "90"], ["Old", "1"], ["old", "2"], ["", "5"], ["", "5"]];
    expect(previewMerges(rows, targets, 0, new Set(["old"]))).toEqual({
      merged: 2, separate: 1, mergedTitles: ["rain", "Rain"], separateTitles: ["Rain"],
    });
    expect(previewMerges(rows, targets, [], new Set())).toEqual({ merged: 0, separate: 0, mergedTitles: [], separateTitles: [] });
  });
});
