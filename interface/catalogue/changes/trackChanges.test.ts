import type { Database } from "../../shell/host";
import { today } from "../../lib/dates";
import { addList, addPlatform, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { readLastEdit, readTouched, readTouchedOne, setTouchedOne } from "../store";
import {
  createTrack,
  createTracksFromFiles,
  deleteTracks,
  duplicateTrack,
  moveTracksToList,
  restoreStageState,
  setStage,
  snapshotStageState,
  stageSnapshotFor,
} from "./trackChanges";
import { saveTrackBasics, setCodes, setDescription, setDurations, setMetadata, setStems } from "./trackFieldWrites";

const cat = useTestCatalog();

const row = async (db: Database, id: string, columns: string) =>
  (await db.select<Record<string, unknown>>(`SELECT ${columns} FROM tracks WHERE id = ?`, [id]))[0];

async function addStages(db: Database, ...names: string[]): Promise<string[]> {
  const ids: string[] = [];
  for (const [k, name] of names.entries()) {
    const id = `stage-${name}`;
    await insertRow(db, "wip_stages", { id, name, sort_order: k + 1 });
    ids.push(id);
  }
  return ids;
}

const column = async (db: Database, stageId: string) =>
  (
    await db.select<{ id: string }>(
      "SELECT id FROM tracks WHERE stage = 'in_progress' AND wip_stage_id = ? ORDER BY wip_sort",
      [stageId],
    )
  ).map((r) => r.id);

describe("createTrack", () => {
  it("numbers a catalogue track with the next number unless one is typed, even a taken one", async () => {
    const db = cat.db;
    await addTrack(db, { stage: "catalog", catalog_no: "A-7" });
    const next = await createTrack(db, { title: "Next", stage: "catalog", catalogNo: "  " });
    const typed = await createTrack(db, { title: "Typed", stage: "catalog", catalogNo: " A-7 " });
    expect(await row(db, next, "catalog_no")).toEqual({ catalog_no: "A-8" });
    expect(await row(db, typed, "catalog_no")).toEqual({ catalog_no: "A-7" });
  });

  it("dates a track without a date today, with no precision; a given date keeps its precision", async () => {
    const db = cat.db;
    const plain = await createTrack(db, { title: "Plain", stage: "catalog" });
    expect(await row(db, plain, "catalog_date, catalog_date_precision, year, touched_at IS NOT NULL AS touched")).toEqual({
      catalog_date: today(),
      catalog_date_precision: null,
      year: Number(today().slice(0, 4)),
      touched: 1,
    });
    const dated = await createTrack(db, { title: "Dated", stage: "catalog", catalogDate: "1999-05-01", datePrecision: "month" });
    expect(await row(db, dated, "catalog_date, catalog_date_precision, year")).toEqual({
      catalog_date: "1999-05-01",
      catalog_date_precision: "month",
      year: 1999,
    });
  });

  it("gives a track in a list its not-marked status rows", async () => {
    const db = cat.db;
    const p1 = await addPlatform(db, "P1");
    const p2 = await addPlatform(db, "P2");
    const list = await addList(db, "Stocks", [p1, p2]);
    const id = await createTrack(db, { title: "Filed", stage: "in_progress", listId: list });
    expect(await db.select("SELECT platform_id, status FROM track_platform_status WHERE track_id = ? ORDER BY platform_id", [id])).toEqual([
      { platform_id: p1, status: "not_marked" },
      { platform_id: p2, status: "not_marked" },
    ]);
  });

  it("puts an in-progress track at the end of its stage, or of the first stage when none is given", async () => {
    const db = cat.db;
    const [idea, mix] = await addStages(db, "Idea", "Mix");
    await addTrack(db, { stage: "in_progress", wip_stage_id: mix, wip_sort: 7.5 });
    const a = await createTrack(db, { title: "A", stage: "in_progress", wipStageId: mix });
    const b = await createTrack(db, { title: "B", stage: "in_progress", wipStageId: "gone" });
    expect(await row(db, a, "wip_stage_id, wip_sort, catalog_no")).toEqual({ wip_stage_id: mix, wip_sort: 8.5, catalog_no: null });
    expect(await row(db, b, "wip_stage_id, wip_sort")).toEqual({ wip_stage_id: idea, wip_sort: 1 });
  });

  it("leaves the card unplaced when the board has no stages", async () => {
    const db = cat.db;
    const id = await createTrack(db, { title: "Alone", stage: "in_progress" });
    expect(await row(db, id, "wip_stage_id, wip_sort")).toEqual({ wip_stage_id: null, wip_sort: null });
  });

  it("creates found tracks in order and reports each id", async () => {
    const db = cat.db;
    const seen: string[] = [];
    const ids = await createTracksFromFiles(
      db,
      [
        { title: "One", folderPath: "/m/one" },
        { title: "Two", folderPath: "/m/two" },
      ],
      { listId: null, stage: "catalog", catalogDate: "2024-01-02" },
      (id) => seen.push(id),
    );
    expect(seen).toEqual(ids);
    expect(await db.select("SELECT title, folder_path, catalog_no, catalog_date FROM tracks ORDER BY rowid")).toEqual([
      { title: "One", folder_path: "/m/one", catalog_no: "1", catalog_date: "2024-01-02" },
      { title: "Two", folder_path: "/m/two", catalog_no: "2", catalog_date: "2024-01-02" },
    ]);
  });
});

describe("duplicateTrack", () => {
  it("copies what describes the music and places an in-progress copy right below its source", async () => {
    const db = cat.db;
    const [idea] = await addStages(db, "Idea");
    const above = await addTrack(db, { stage: "in_progress", wip_stage_id: idea, wip_sort: 1 });
    const src = await addTrack(db, {
      title: "Night Drive",
      stage: "in_progress",
      wip_stage_id: idea,
      wip_sort: 2,
      bpm: "120",
      genre: "Ambient, Drone",
      description: "<p>Slow</p>",
      notes: "private",
      isrc: "XX",
      durations: "2:31",
      catalog_date: "2020-01-01",
    });
    const below = await addTrack(db, { stage: "in_progress", wip_stage_id: idea, wip_sort: 3 });
    await insertRow(db, "tags", { id: "tag-1", name: "calm" });
    await insertRow(db, "track_tags", { track_id: src, tag_id: "tag-1" });
    await insertRow(db, "track_attributes", { track_id: src, list_id: "instruments", value: "Piano" });
    await insertRow(db, "track_attributes", { track_id: src, list_id: "check-1", value: "1" });
    await insertRow(db, "track_versions", { id: "v-main", track_id: src, label: "Main", sort_order: 1, path: "/m/main.wav", duration: "2:31" });
    await insertRow(db, "track_versions", { id: "v-master", track_id: src, label: "Master", kind: "master", sort_order: 2 });

    const copy = (await duplicateTrack(db, src, new Set(["check-1"]))) as string;
    expect(await row(db, copy, "title, catalog_date, catalog_date_precision, bpm, genre, description, notes, isrc, durations, catalog_no")).toEqual({
      title: "Night Drive copy",
      catalog_date: today(),
      catalog_date_precision: null,
      bpm: "120",
      genre: "Ambient, Drone",
      description: "<p>Slow</p>",
      notes: null,
      isrc: null,
      durations: null,
      catalog_no: null,
    });
    expect(await column(db, idea)).toEqual([above, src, copy, below]);
    expect(await db.select("SELECT tag_id FROM track_tags WHERE track_id = ?", [copy])).toEqual([{ tag_id: "tag-1" }]);
    expect(await db.select("SELECT list_id, value FROM track_attributes WHERE track_id = ?", [copy])).toEqual([
      { list_id: "instruments", value: "Piano" },
    ]);
    const versions = await db.select<{ id: string; label: string; path: null; duration: null; kind: string }>(
      "SELECT id, label, path, duration, kind FROM track_versions WHERE track_id = ?",
      [copy],
    );
    expect(versions).toEqual([{ id: expect.stringMatching(/^[0-9a-f]{32}$/), label: "Main", path: null, duration: null, kind: "version" }]);
  });

  it("gives a catalogue copy the next number and not-marked rows on its list's platforms, and no statuses", async () => {
    const db = cat.db;
    const p = await addPlatform(db, "P");
    const list = await addList(db, "L", [p]);
    const src = await addTrack(db, { stage: "catalog", catalog_no: "TW-009", list_id: list });
    await insertRow(db, "track_platform_status", { id: "s", track_id: src, platform_id: p, status: "uploaded" });
    const copy = (await duplicateTrack(db, src, [])) as string;
    expect(await row(db, copy, "catalog_no, list_id")).toEqual({ catalog_no: "TW-010", list_id: list });
    expect(await db.select("SELECT status FROM track_platform_status WHERE track_id = ?", [copy])).toEqual([{ status: "not_marked" }]);
  });

  it("answers null for a track that is gone", async () => {
    expect(await duplicateTrack(cat.db, "nope", [])).toBeNull();
  });
});

describe("deleteTracks and moveTracksToList", () => {
  it("deletes the tracks with everything that hangs on them, release memberships included", async () => {
    const db = cat.db;
    const p = await addPlatform(db, "P");
    const keep = await addTrack(db, {});
    const gone = await addTrack(db, {});
    await insertRow(db, "releases", { id: "r", title: "R" });
    for (const t of [keep, gone]) {
      await insertRow(db, "track_platform_status", { id: `${t}-s`, track_id: t, platform_id: p });
      await insertRow(db, "track_todos", { id: `${t}-todo`, track_id: t, text: "x", sort_order: 1 });
      await insertRow(db, "release_tracks", { release_id: "r", track_id: t });
    }
    await deleteTracks(db, [gone]);
    await deleteTracks(db, []);
    expect(await db.select("SELECT id FROM tracks")).toEqual([{ id: keep }]);
    for (const table of ["track_platform_status", "track_todos", "release_tracks"]) {
      expect(await db.select(`SELECT track_id FROM ${table}`)).toEqual([{ track_id: keep }]);
    }
  });

  it.each([
    ["the same list", "L1", "L1", false],
    ["no list to no list", null, null, false],
    ["no list to a list", null, "L1", true],
    ["a list to another", "L1", "L2", true],
    ["a list to no list", "L1", null, true],
  ])("stamps the touched time only when the list changes: %s", async (_, from, to, stamped) => {
    const db = cat.db;
    await insertRow(db, "lists", { id: "L1", name: "One" });
    await insertRow(db, "lists", { id: "L2", name: "Two" });
    const id = await addTrack(db, { list_id: from, touched_at: "2020-01-01 00:00:00" });
    await moveTracksToList(db, [id], to);
    const r = await row(db, id, "list_id, touched_at");
    expect(r.list_id).toBe(to);
    expect(r.touched_at !== "2020-01-01 00:00:00").toBe(stamped);
  });
});

describe("setStage", () => {
  const addedDay = "2024-03-03";
  const cases: [string, Record<string, string | null>, Record<string, unknown>][] = [
    ["a date still on the day it was added moves to today", { catalog_date: addedDay }, { catalog_date: today() }],
    ["a date set by the user stays", { catalog_date: "2024-01-01" }, { catalog_date: "2024-01-01" }],
    ["a month-precise date stays", { catalog_date: addedDay, catalog_date_precision: "month" }, { catalog_date: addedDay }],
    ["a track without a date stays without one", { catalog_date: null }, { catalog_date: null }],
  ];
  it.each(cases)("marking ready: %s", async (_, columns, expected) => {
    const db = cat.db;
    const id = await addTrack(db, { stage: "in_progress", added_at: `${addedDay} 12:00:00`, ...columns });
    await setStage(db, id, "catalog");
    expect(await row(db, id, "stage, catalog_date, catalog_no")).toEqual({ stage: "catalog", catalog_no: "1", ...expected });
  });

  it("drops the working titles when numbering, and undo through the stage snapshot brings them and the date back", async () => {
    const db = cat.db;
    const list = await addList(db, "L");
    const id = await addTrack(db, { stage: "in_progress", added_at: "2024-03-03 12:00:00", catalog_date: "2024-03-03", touched_at: "2024-04-01 00:00:00" });
    await insertRow(db, "track_title_history", { id: "h-work", track_id: id, old_title: "Sketch 4", changed_at: "2024-03-04 00:00:00" });
    const snap = (await stageSnapshotFor(db, [id], "catalog", list)) ?? [];
    expect(snap[0]).toMatchObject({ id, listId: null, catalogNo: null, date: { iso: "2024-03-03", precision: null } });
    await setStage(db, id, "catalog", list);
    expect(await row(db, id, "list_id, catalog_no, catalog_date")).toEqual({ list_id: list, catalog_no: "1", catalog_date: today() });
    expect(await db.select("SELECT id FROM track_title_history WHERE track_id = ?", [id])).toEqual([]);

    await setStage(db, id, "in_progress", undefined, { place: false });
    await restoreStageState(db, snap);
    expect(await row(db, id, "stage, list_id, catalog_no, catalog_date, touched_at")).toEqual({
      stage: "in_progress",
      list_id: null,
      catalog_no: null,
      catalog_date: "2024-03-03",
      touched_at: "2024-04-01 00:00:00",
    });
    expect(await db.select("SELECT id, old_title, changed_at FROM track_title_history WHERE track_id = ?", [id])).toEqual([
      { id: "h-work", old_title: "Sketch 4", changed_at: "2024-03-04 00:00:00" },
    ]);
  });

  it("keeps the number, date and title history of a track that was in the catalogue before", async () => {
    const db = cat.db;
    const [, mix] = await addStages(db, "Idea", "Mix");
    await addTrack(db, { stage: "in_progress", wip_stage_id: mix, wip_sort: 4 });
    const id = await addTrack(db, { stage: "catalog", catalog_no: "12", catalog_date: "2024-03-03", wip_stage_id: mix });
    await insertRow(db, "track_title_history", { id: "h", track_id: id, old_title: "Older" });
    await setStage(db, id, "in_progress");
    expect(await row(db, id, "stage, catalog_no, wip_stage_id, wip_sort")).toEqual({ stage: "in_progress", catalog_no: "12", wip_stage_id: mix, wip_sort: 5 });
    await setStage(db, id, "catalog");
    expect(await row(db, id, "catalog_no, catalog_date")).toEqual({ catalog_no: "12", catalog_date: "2024-03-03" });
    expect(await db.select("SELECT id FROM track_title_history WHERE track_id = ?", [id])).toEqual([{ id: "h" }]);
  });

  it("takes a snapshot only when marking ready or filing", async () => {
    const db = cat.db;
    const id = await addTrack(db, { stage: "catalog", catalog_no: "3" });
    expect(await stageSnapshotFor(db, [id], "in_progress")).toBeUndefined();
    expect(await stageSnapshotFor(db, [id], "in_progress", null)).toEqual([
      { id, listId: null, addedAt: "2024-03-03 12:00:00", catalogNo: "3", touchedAt: null },
    ]);
    expect(await snapshotStageState(db, [], { markReady: true })).toEqual([]);
  });

  it("a restore meets a track deleted meanwhile and writes nothing for it", async () => {
    const db = cat.db;
    const id = await addTrack(db, { stage: "in_progress" });
    await insertRow(db, "track_title_history", { id: "h", track_id: id, old_title: "Work" });
    const snap = await snapshotStageState(db, [id], { markReady: true });
    await deleteTracks(db, [id]);
    await restoreStageState(db, snap);
    expect(await db.select("SELECT id FROM track_title_history")).toEqual([]);
  });
});

describe("field writes", () => {
  it.each([
    ["2:31; 0:30 |1:00", "2:31, 0:30, 1:00"],
    ["-", null],
    ["2:31 2024-05-01 long", "2:31"],
  ])("setDurations %j stores %j", async (text, stored) => {
    const id = await addTrack(cat.db, {});
    await setDurations(cat.db, id, text);
    expect(await row(cat.db, id, "durations")).toEqual({ durations: stored });
  });

  it("write their columns and updated_at but never the touched time", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Old", stage: "catalog", catalog_no: "1", musical_key: "Am", touched_at: "2020-01-01 00:00:00", updated_at: "2020-01-01 00:00:00" });
    await saveTrackBasics(db, id, { title: "  New  ", catalogDate: null, datePrecision: "month", bpm: " " });
    expect(await row(db, id, "title, catalog_date, catalog_date_precision, year, bpm, musical_key")).toEqual({
      title: "New",
      catalog_date: null,
      catalog_date_precision: null,
      year: null,
      bpm: null,
      musical_key: "Am",
    });
    expect(await db.select("SELECT old_title FROM track_title_history WHERE track_id = ?", [id])).toEqual([{ old_title: "Old" }]);
    await saveTrackBasics(db, id, { title: "New", catalogDate: "2023-07-00", datePrecision: "month", bpm: "90", musicalKey: "" });
    expect(await row(db, id, "catalog_date_precision, year, bpm, musical_key")).toEqual({ catalog_date_precision: "month", year: 2023, bpm: "90", musical_key: null });
    await setDescription(db, id, "  ");
    await setCodes(db, id, { isrc: " US-1 ", iswc: "" });
    await setMetadata(db, id, { genre: ["Ambient", "Drone"], subgenre: [], mood: ["Calm"], theme: [] });
    await setStems(db, id, true);
    expect(await row(db, id, "description, isrc, iswc, genre, subgenre, mood, stems, touched_at, updated_at <> '2020-01-01 00:00:00' AS written")).toEqual({
      description: null,
      isrc: "US-1",
      iswc: null,
      genre: "Ambient, Drone",
      subgenre: null,
      mood: "Calm",
      stems: 1,
      touched_at: "2020-01-01 00:00:00",
      written: 1,
    });
  });
});

describe("touched times", () => {
  it("reads the raw value, writes one back, and falls back for the last edit", async () => {
    const db = cat.db;
    const a = await addTrack(db, { touched_at: "2024-01-01 00:00:00" });
    const b = await addTrack(db, { touched_at: null, updated_at: "2023-02-02 00:00:00" });
    expect(await readTouched(db, [a, b])).toEqual(expect.arrayContaining([{ id: a, touchedAt: "2024-01-01 00:00:00" }, { id: b, touchedAt: null }]));
    expect(await readLastEdit(db, [a, b, "gone"])).toEqual(new Map([[a, "2024-01-01 00:00:00"], [b, "2023-02-02 00:00:00"]]));
    await setTouchedOne(db, a, null);
    expect(await readTouchedOne(db, a)).toBeNull();
    await setTouchedOne(db, a, "2025-05-05 05:05:05");
    expect(await readTouchedOne(db, a)).toBe("2025-05-05 05:05:05");
  });
});
