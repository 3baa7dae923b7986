// The whole catalogue read at once into Track records: a fixed number of statements
// whatever its size, all sent together, with rows answered as arrays of values. A record is
// cheap to make: its statuses, values, search sources and search text are worked out from
// the load's answers the first time something reads them (a filter, the search, a row on
// screen), so the table can paint before every track's statuses and values are decoded.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { loadChecks, loadTrackFields, loadVocabLists } from "../fields";
import { foldText } from "../../lib/fold";
import { statusFromLetter, type Status } from "../statuses";
import { durationSeconds, htmlToText, splitDurations, type SearchGroup, type SearchKind, type SearchSource, type Track } from "./tracks";
import { groupBy, hasText, precision } from "./rows";

// The columns of one track row, in the order the tracks statement answers them.
type TrackValues = [
  id: string,
  listId: string | null,
  stage: string,
  catalogNo: string | null,
  title: string,
  year: number | null,
  catalogDate: string | null,
  datePrecision: string | null,
  genre: string | null,
  subgenre: string | null,
  mood: string | null,
  theme: string | null,
  bpm: string | null,
  musicalKey: string | null,
  wipStageId: string | null,
  wipSort: number | null,
  touched: string | null,
  isrc: string | null,
  iswc: string | null,
  duplicateFlag: string | null,
  durations: string | null,
  notes: string | null,
  description: string | null,
  stems: number,
  folderPath: string | null,
  projectFile: string | null,
  projectFolder: string | null,
  filesState: string | null,
];

const TRACKS =
  "SELECT id, list_id, stage, catalog_no, title, year, catalog_date, catalog_date_precision, genre, subgenre, " +
  "mood, theme, bpm, musical_key, wip_stage_id, wip_sort, " +
  "COALESCE(touched_at, updated_at, added_at, created_at) AS touched, isrc, iswc, duplicate_flag, " +
  "durations, notes, description, stems, folder_path, project_file, project_folder, files_state FROM tracks " +
  "ORDER BY NULLIF(catalog_date, '') IS NULL, catalog_date DESC, added_at DESC, rowid DESC";

// Per track, the rowids of its status rows' platforms joined by "," and, position for
// position, one letter per status (u uploaded, n not_uploaded, p pending, r rejected, m any
// other). Both lists step through the same rows in the same order, so the n-th letter is the
// n-th platform's. CROSS JOIN keeps the status rows as the outer loop, read in track order
// from their (track, platform) index; each finds its platform's rowid in the id index.
const PACKED =
  "SELECT s.track_id, group_concat(pl.rowid, ','), group_concat(CASE s.status " +
  "WHEN 'uploaded' THEN 'u' WHEN 'not_uploaded' THEN 'n' WHEN 'pending' THEN 'p' " +
  "WHEN 'rejected' THEN 'r' ELSE 'm' END, '') " +
  "FROM track_platform_status s CROSS JOIN platforms pl ON pl.id = s.platform_id";
// The work is split by track id into STATUS_PARTS statements that the pool runs side by
// side, the k-th taking the tracks from the id at k/STATUS_PARTS of the sorted ids up to the
// next part's. Each answers, after its tracks, one row [null, its first id, the next part's
// first id] (null where the part has no bound): the parts meet exactly only when each used
// the bounds its neighbours did (tracks added or removed between them could move a bound and
// leave tracks in no part), and otherwise the statuses are read again in one statement.
const STATUS_PARTS = 4;
const bound = (k: number) =>
  k === 0 || k === STATUS_PARTS
    ? "NULL"
    : `(SELECT id FROM tracks ORDER BY id LIMIT 1 OFFSET (SELECT COUNT(*) FROM tracks) * ${k} / ${STATUS_PARTS})`;
function packedPart(k: number): string {
  const range = [k > 0 && `s.track_id >= ${bound(k)}`, k < STATUS_PARTS - 1 && `s.track_id < ${bound(k + 1)}`];
  return `${PACKED} WHERE ${range.filter(Boolean).join(" AND ")} GROUP BY s.track_id UNION ALL SELECT NULL, ${bound(k)}, ${bound(k + 1)}`;
}

type PackedRow = [trackId: string, rowids: string, letters: string];

async function packedStatuses(parts: Promise<PackedRow[]>[], db: Database): Promise<PackedRow[]> {
  const answers = await Promise.all(parts);
  const bounds = answers.map((rows) => rows.pop());
  const meet = bounds.every((b, k) => b !== undefined && b[0] === null && (k === 0 || b[1] === bounds[k - 1]?.[2]));
  if (!meet) return db.selectValues<PackedRow>(`${PACKED} GROUP BY s.track_id`);
  return ([] as PackedRow[]).concat(...answers);
}

// Tag names of one track joined by U+001F, written into the statement as it is.
const TAG_SEPARATOR = "\u001f";
const TAGS =
  `SELECT tt.track_id, COUNT(*), GROUP_CONCAT(tg.name, '${TAG_SEPARATOR}') ` +
  "FROM track_tags tt JOIN tags tg ON tg.id = tt.tag_id GROUP BY tt.track_id";

const NAMES =
  "SELECT track_id, platform_id, name_on_platform FROM track_platform_status " +
  "WHERE name_on_platform IS NOT NULL AND name_on_platform <> ''";

const TODO_FIGURES =
  "SELECT t.track_id, COUNT(*), SUM(t.done), " +
  "(SELECT o.text FROM track_todos o WHERE o.track_id = t.track_id AND o.done = 0 " +
  "ORDER BY o.sort_order, o.rowid LIMIT 1) FROM track_todos t GROUP BY t.track_id";

const WORK_ITEMS =
  "SELECT track_id, work, text FROM (" +
  "SELECT t.track_id AS track_id, 'todo' AS work, t.text AS text, 0 AS k, t.sort_order AS a, '' AS b, t.rowid AS c " +
  "FROM track_todos t JOIN tracks tr ON tr.id = t.track_id WHERE tr.stage = 'in_progress' " +
  "UNION ALL SELECT f.track_id, 'fix', f.text, 1, f.at_sec, f.created_at, f.rowid " +
  "FROM track_fixes f JOIN tracks tr ON tr.id = f.track_id WHERE tr.stage = 'in_progress'" +
  ") ORDER BY k, a, b, c";

// Puts a plain value in place of a lazily worked-out one, so it is worked out once and the
// record then behaves like any plain object (it can be copied, spread and assigned).
function settle<T>(record: object, key: string, value: T): T {
  Object.defineProperty(record, key, { value, writable: true, enumerable: true, configurable: true });
  return value;
}

// What a record's lazy fields are worked out from: its row and values, and its load's
// answers. The fields' getters are shared by every record (one function each, found through
// this table) rather than made per record, which keeps records as cheap and as quick to
// read as plain objects.
interface Unsettled {
  row: TrackValues;
  // The track's values by list, once worked out: the object `attributes` first answers,
  // which the search sources are read from even when another object is put in its place.
  attrs?: Record<string, string[]>;
  load: LoadAnswers;
}
interface LoadAnswers {
  statusesOf(id: string): Record<string, Status>;
  attributesOf(id: string): Record<string, string[]>;
  sourcesOf(row: TrackValues, attrs: Record<string, string[]>): SearchSource[];
}
const attributesOf = (from: Unsettled) => (from.attrs ??= from.load.attributesOf(from.row[0]));
const unsettled = new WeakMap<object, Unsettled>();

function lazyField<K extends "statusByPlatform" | "attributes" | "searchSources" | "searchText">(
  key: K,
  work: (record: Track, from: Unsettled) => Track[K],
): PropertyDescriptor {
  return {
    get(this: Track) {
      const from = unsettled.get(this);
      if (!from) throw new Error(`${key} of a track read through another object`);
      return settle(this, key, work(this, from));
    },
    set(this: Track, value: Track[K]) {
      settle(this, key, value);
    },
    enumerable: true,
    configurable: true,
  };
}

const statusField = lazyField("statusByPlatform", (record, from) => from.load.statusesOf(record.id));
const attributesField = lazyField("attributes", (_record, from) => attributesOf(from));
const sourcesField = lazyField("searchSources", (_record, from) => from.load.sourcesOf(from.row, attributesOf(from)));
const textField = lazyField("searchText", (record) => record.searchSources.map((s) => s.lower).join("\u0001"));

export async function loadTracks(db: Database): Promise<Track[]> {
  // The statuses take longest; the records need them only when first read, so they are
  // built while the statuses are still on their way, and the load answers once both are in.
  // The records' own statements are asked first, so the pool answers them before it turns
  // to the statuses' parts and the page builds the records while the parts run.
  const answers = Promise.all([
    db.selectValues<TrackValues>(TRACKS),
    db.selectValues<[string, string, string]>("SELECT track_id, list_id, value FROM track_attributes"),
    db.selectValues<[string, number, string | null]>(TAGS),
    db.selectValues<[string, string, string]>(NAMES),
    db.selectValues<[number, string, string]>("SELECT rowid, id, name FROM platforms"),
    db.selectValues<[string, string | null, string]>(
      "SELECT track_id, platform_id, old_title FROM track_title_history WHERE old_title <> ''",
    ),
    db.selectValues<[string, string | null]>(
      "SELECT rt.track_id, GROUP_CONCAT(r.title || ' ' || COALESCE(r.upc, ''), ' ') " +
        "FROM release_tracks rt JOIN releases r ON r.id = rt.release_id GROUP BY rt.track_id",
    ),
    db.selectValues<[string]>("SELECT DISTINCT track_id FROM track_versions WHERE kind = 'version' AND path IS NOT NULL"),
    db.selectValues<[string, number, number | null, string | null]>(TODO_FIGURES),
    db.selectValues<[string, "todo" | "fix", string]>(WORK_ITEMS),
  ]);
  const statusRows = packedStatuses(
    Array.from({ length: STATUS_PARTS }, (_, k) => db.selectValues<PackedRow>(packedPart(k))),
    db,
  );
  statusRows.catch(() => undefined); // awaited below; a failure of another read comes first
  const [trackRows, attributeRows, tagRows, nameRows, platforms, historyRows, releaseRows, playableRows, todoRows, workRows] =
    await answers;

  const platformOfRowid = new Map(platforms.map(([rowid, id]) => [rowid, id]));
  const platformName = new Map(platforms.map(([, id, name]) => [id, name]));
  const packed = new Map<string, PackedRow>();
  const tags = new Map(tagRows.map((r) => [r[0], r]));
  const names = groupBy(nameRows, (r) => r[0]);
  const history = groupBy(historyRows, (r) => r[0]);
  let attributes: Map<string, [string, string, string][]> | null = null; // grouped on first use
  const releases = new Map(releaseRows);
  const playable = new Set(playableRows.map((r) => r[0]));
  const todos = new Map(todoRows.map((r) => [r[0], r]));
  const work = groupBy(workRows, (r) => r[0]);

  const checkIds = new Set(loadChecks().map((c) => c.id));
  const fieldNames = new Map<string, string>();
  for (const l of loadVocabLists()) fieldNames.set(l.id, l.name);
  for (const f of loadTrackFields()) fieldNames.set(f.id, f.name);
  const labels = {
    title: translate("title"),
    number: translate("number"),
    pastTitle: translate("past title"),
    todo: translate("in to-do"),
    fix: translate("in fix"),
    genre: translate("in genre"),
    subgenre: translate("in subgenre"),
    mood: translate("in mood"),
    theme: translate("in use case"),
    tag: translate("in tag"),
    description: translate("in description"),
    notes: translate("in notes"),
    isrc: translate("ISRC"),
    iswc: translate("ISWC"),
    release: translate("in release"),
  };
  const platformLabel = (id: string | null, key: string) =>
    translate(key, { name: (id && platformName.get(id)) ?? translate("a platform") });

  function statusesOf(id: string): Record<string, Status> {
    const map: Record<string, Status> = {};
    const row = packed.get(id);
    if (!row) return map;
    const [, rowids, letters] = row;
    let at = 0;
    for (let i = 0; at <= rowids.length; i++) {
      let end = rowids.indexOf(",", at);
      if (end < 0) end = rowids.length;
      const platform = platformOfRowid.get(Number(rowids.slice(at, end)));
      if (platform !== undefined) map[platform] = statusFromLetter(letters[i]);
      at = end + 1;
    }
    return map;
  }

  function attributesOf(id: string): Record<string, string[]> {
    const attrs: Record<string, string[]> = {};
    attributes ??= groupBy(attributeRows, (r) => r[0]);
    for (const a of attributes.get(id) ?? []) (attrs[a[1]] ??= []).push(a[2]);
    return attrs;
  }

  function sourcesOf(row: TrackValues, attrs: Record<string, string[]>): SearchSource[] {
    const [id, , stage, catalogNo, title, , , , genre, subgenre, mood, theme, , , , , , isrc, iswc, , , notes, description] = row;
    const sources: SearchSource[] = [];
    const add = (label: string, value: string | null | undefined, kind: SearchKind, group: SearchGroup, extra?: { work: "todo" | "fix" }) => {
      if (!hasText(value)) return;
      const nfc = value.normalize("NFC");
      sources.push({ label, value: nfc, lower: foldText(nfc), kind, group, ...extra });
    };
    const titleNfc = title.normalize("NFC");
    const titleFold = foldText(titleNfc);
    sources.push({ label: labels.title, value: titleNfc, lower: titleFold, kind: "title", group: "titles" });
    const addName = (label: string, value: string) => {
      if (foldText(value.normalize("NFC")).trim() === titleFold.trim()) return;
      add(label, value, "name", "names");
    };
    for (const n of names.get(id) ?? []) addName(platformLabel(n[1], "on {name}"), n[2]);
    for (const h of history.get(id) ?? []) addName(h[1] ? platformLabel(h[1], "once on {name}") : labels.pastTitle, h[2]);
    if (stage === "in_progress") {
      for (const w of work.get(id) ?? []) add(w[1] === "todo" ? labels.todo : labels.fix, w[2], "text", "notes", { work: w[1] });
    }
    if (hasText(catalogNo)) add(labels.number, "#" + catalogNo.trim(), "number", "codes");
    add(labels.genre, genre, "text", "metadata");
    add(labels.subgenre, subgenre, "text", "metadata");
    add(labels.mood, mood, "text", "metadata");
    add(labels.theme, theme, "text", "metadata");
    const tagNames = tags.get(id)?.[2];
    for (const name of tagNames ? tagNames.split(TAG_SEPARATOR) : []) add(labels.tag, name, "text", "tags");
    add(labels.description, htmlToText(description), "text", "descriptions");
    add(labels.notes, htmlToText(notes), "text", "notes");
    add(labels.isrc, isrc, "code", "codes");
    add(labels.iswc, iswc, "code", "codes");
    add(labels.release, releases.get(id), "code", "codes");
    for (const [listId, values] of Object.entries(attrs)) {
      if (checkIds.has(listId)) continue;
      for (const v of values) {
        if (listId === "tags.off") add(labels.tag, v, "text", "tags");
        else {
          const field = fieldNames.get(listId);
          add(translate("in {field}", { field: field ? field.toLowerCase() : translate("a field") }), v, "text", "metadata");
        }
      }
    }
    return sources;
  }

  const load: LoadAnswers = { statusesOf, attributesOf, sourcesOf };
  const records = trackRows.map((row) => {
    const id = row[0];
    const tokens = splitDurations(row[20]);
    const todo = todos.get(id);
    const tag = tags.get(id);
    const record = {
      id,
      listId: row[1],
      stage: row[2],
      catalogNo: row[3],
      title: row[4],
      year: row[5],
      catalogDate: row[6],
      datePrecision: precision(row[7]),
      genre: row[8],
      subgenre: row[9],
      mood: row[10],
      theme: row[11],
      bpm: row[12],
      musicalKey: row[13],
      wipStageId: row[14],
      wipSort: row[15],
      touchedAt: row[16] ?? "",
      todoDone: Number(todo?.[2] ?? 0),
      todoTotal: Number(todo?.[1] ?? 0),
      nextTodo: todo?.[3] ?? null,
      isrc: row[17],
      iswc: row[18],
      duplicateFlag: row[19],
      tagCount: Number(tag?.[1] ?? 0),
      versionCount: tokens.length,
      lengthSec: tokens.length ? durationSeconds(tokens[0]) : null,
      hasNotes: hasText(row[21]),
      hasDescription: hasText(row[22]),
      stems: Number(row[23]) !== 0,
      folderPath: row[24],
      projectFile: row[25],
      projectFolder: row[26],
      filesState: row[27],
      playable: playable.has(id),
    } as Track;
    // The lazy fields take their places at the end of the record's key order.
    unsettled.set(record, { row, load });
    Object.defineProperty(record, "statusByPlatform", statusField);
    Object.defineProperty(record, "attributes", attributesField);
    Object.defineProperty(record, "searchSources", sourcesField);
    Object.defineProperty(record, "searchText", textField);
    return record;
  });
  for (const r of await statusRows) packed.set(r[0], r);
  return records;
}
