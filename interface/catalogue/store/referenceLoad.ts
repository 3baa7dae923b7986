// The catalogue load as it was first written: every statement awaited group by group, keyed
// rows, and every record built in full. Kept only so a test can hold loadTracks to exactly
// the records this gives, and the load benchmark can time both; nothing in the program
// calls it.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { loadChecks, loadTrackFields, loadVocabLists } from "../fields";
import { foldText } from "../../lib/fold";
import { statusFromLetter, type Status } from "../statuses";
import { durationSeconds, splitDurations, htmlToText, type DatePrecision, type SearchGroup, type SearchKind, type SearchSource, type Track } from "./tracks";

const hasText = (v: string | null | undefined): v is string => v != null && v.trim() !== "";


interface TrackRow {
  id: string;
  list_id: string | null;
  stage: string;
  catalog_no: string | null;
  title: string;
  year: number | null;
  catalog_date: string | null;
  catalog_date_precision: string | null;
  genre: string | null;
  subgenre: string | null;
  mood: string | null;
  theme: string | null;
  bpm: string | null;
  musical_key: string | null;
  wip_stage_id: string | null;
  wip_sort: number | null;
  touched: string | null;
  isrc: string | null;
  iswc: string | null;
  duplicate_flag: string | null;
  durations: string | null;
  notes: string | null;
  description: string | null;
  stems: number;
  folder_path: string | null;
  project_file: string | null;
  project_folder: string | null;
  files_state: string | null;
}

const TRACK_COLUMNS =
  "id, list_id, stage, catalog_no, title, year, catalog_date, catalog_date_precision, genre, subgenre, " +
  "mood, theme, bpm, musical_key, wip_stage_id, wip_sort, " +
  "COALESCE(touched_at, updated_at, added_at, created_at) AS touched, isrc, iswc, duplicate_flag, " +
  "durations, notes, description, stems, folder_path, project_file, project_folder, files_state";

const CATALOG_ORDER = "ORDER BY NULLIF(catalog_date, '') IS NULL, catalog_date DESC, added_at DESC, rowid DESC";

const PACKED_STATUSES =
  "WITH p AS (SELECT id, ROW_NUMBER() OVER (ORDER BY id) - 1 AS idx FROM platforms) " +
  "SELECT s.track_id AS track_id, group_concat(p.idx || CASE s.status " +
  "WHEN 'uploaded' THEN 'u' WHEN 'not_uploaded' THEN 'n' WHEN 'pending' THEN 'p' " +
  "WHEN 'rejected' THEN 'r' ELSE 'm' END, ',') AS packed " +
  // CROSS JOIN keeps the status rows as the outer loop: they are read in track order from
  // their (track, platform) index, and each looks its platform up among the few in p.
  "FROM track_platform_status s CROSS JOIN p ON p.id = s.platform_id GROUP BY s.track_id";

function precision(v: string | null): DatePrecision | null {
  return v === "day" || v === "month" || v === "year" ? v : null;
}

function groupBy<T>(rows: T[], key: (r: T) => string): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const r of rows) {
    const k = key(r);
    const list = out.get(k);
    if (list) list.push(r);
    else out.set(k, [r]);
  }
  return out;
}

export async function loadTracksAsFirstWritten(db: Database): Promise<Track[]> {
  const tracks = await db.select<TrackRow>(`SELECT ${TRACK_COLUMNS} FROM tracks ${CATALOG_ORDER}`);
  const [platformIds, packedRows] = await Promise.all([
    db.select<{ id: string }>("SELECT id FROM platforms ORDER BY id"),
    db.select<{ track_id: string; packed: string | null }>(PACKED_STATUSES),
  ]);
  const tagRows = await db.select<{ track_id: string; n: number; names: string | null }>(
    "SELECT tt.track_id AS track_id, COUNT(*) AS n, GROUP_CONCAT(tg.name, char(31)) AS names " +
      "FROM track_tags tt JOIN tags tg ON tg.id = tt.tag_id GROUP BY tt.track_id",
  );
  const [platforms, nameRows, historyRows] = await Promise.all([
    db.select<{ id: string; name: string }>("SELECT id, name FROM platforms"),
    db.select<{ track_id: string; platform_id: string; name: string }>(
      "SELECT track_id, platform_id, name_on_platform AS name FROM track_platform_status " +
        "WHERE name_on_platform IS NOT NULL AND name_on_platform <> ''",
    ),
    db.select<{ track_id: string; platform_id: string | null; old_title: string }>(
      "SELECT track_id, platform_id, old_title FROM track_title_history WHERE old_title <> ''",
    ),
  ]);
  const attributeRows = await db.select<{ track_id: string; list_id: string; value: string }>(
    "SELECT track_id, list_id, value FROM track_attributes",
  );
  const releaseRows = await db.select<{ track_id: string; text: string | null }>(
    "SELECT rt.track_id AS track_id, GROUP_CONCAT(r.title || ' ' || COALESCE(r.upc, ''), ' ') AS text " +
      "FROM release_tracks rt JOIN releases r ON r.id = rt.release_id GROUP BY rt.track_id",
  );
  const playableRows = await db.select<{ track_id: string }>(
    "SELECT DISTINCT track_id FROM track_versions WHERE kind = 'version' AND path IS NOT NULL",
  );
  const [todoRows, workRows] = await Promise.all([
    db.select<{ track_id: string; total: number; done: number | null; next: string | null }>(
      "SELECT t.track_id AS track_id, COUNT(*) AS total, SUM(t.done) AS done, " +
        "(SELECT o.text FROM track_todos o WHERE o.track_id = t.track_id AND o.done = 0 " +
        "ORDER BY o.sort_order, o.rowid LIMIT 1) AS next FROM track_todos t GROUP BY t.track_id",
    ),
    db.select<{ track_id: string; work: "todo" | "fix"; text: string }>(
      "SELECT track_id, work, text FROM (" +
        "SELECT t.track_id AS track_id, 'todo' AS work, t.text AS text, 0 AS k, t.sort_order AS a, '' AS b, t.rowid AS c " +
        "FROM track_todos t JOIN tracks tr ON tr.id = t.track_id WHERE tr.stage = 'in_progress' " +
        "UNION ALL SELECT f.track_id, 'fix', f.text, 1, f.at_sec, f.created_at, f.rowid " +
        "FROM track_fixes f JOIN tracks tr ON tr.id = f.track_id WHERE tr.stage = 'in_progress'" +
        ") ORDER BY k, a, b, c",
    ),
  ]);

  const ids = platformIds.map((r) => r.id);
  const statuses = new Map<string, Record<string, Status>>();
  for (const row of packedRows) {
    const map: Record<string, Status> = {};
    for (const piece of (row.packed ?? "").split(",")) {
      if (piece === "") continue;
      const platform = ids[Number(piece.slice(0, -1))];
      if (platform === undefined) continue;
      map[platform] = statusFromLetter(piece.slice(-1));
    }
    statuses.set(row.track_id, map);
  }
  const tags = new Map(tagRows.map((r) => [r.track_id, r]));
  const platformName = new Map(platforms.map((p) => [p.id, p.name]));
  const names = groupBy(nameRows, (r) => r.track_id);
  const history = groupBy(historyRows, (r) => r.track_id);
  const attributes = groupBy(attributeRows, (r) => r.track_id);
  const releases = new Map(releaseRows.map((r) => [r.track_id, r.text]));
  const playable = new Set(playableRows.map((r) => r.track_id));
  const todos = new Map(todoRows.map((r) => [r.track_id, r]));
  const work = groupBy(workRows, (r) => r.track_id);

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

  return tracks.map((row) => {
    const sources: SearchSource[] = [];
    const add = (label: string, value: string | null | undefined, kind: SearchKind, group: SearchGroup, extra?: { work: "todo" | "fix" }) => {
      if (!hasText(value)) return;
      const nfc = value.normalize("NFC");
      sources.push({ label, value: nfc, lower: foldText(nfc), kind, group, ...extra });
    };
    sources.push({ label: labels.title, value: row.title.normalize("NFC"), lower: foldText(row.title.normalize("NFC")), kind: "title", group: "titles" });
    const titleFold = foldText(row.title.normalize("NFC")).trim();
    const addName = (label: string, value: string) => {
      if (foldText(value.normalize("NFC")).trim() === titleFold) return;
      add(label, value, "name", "names");
    };
    for (const n of names.get(row.id) ?? []) addName(platformLabel(n.platform_id, "on {name}"), n.name);
    for (const h of history.get(row.id) ?? []) {
      addName(h.platform_id ? platformLabel(h.platform_id, "once on {name}") : labels.pastTitle, h.old_title);
    }
    if (row.stage === "in_progress") {
      for (const w of work.get(row.id) ?? []) {
        add(w.work === "todo" ? labels.todo : labels.fix, w.text, "text", "notes", { work: w.work });
      }
    }
    if (hasText(row.catalog_no)) add(labels.number, "#" + row.catalog_no.trim(), "number", "codes");
    add(labels.genre, row.genre, "text", "metadata");
    add(labels.subgenre, row.subgenre, "text", "metadata");
    add(labels.mood, row.mood, "text", "metadata");
    add(labels.theme, row.theme, "text", "metadata");
    const tag = tags.get(row.id);
    for (const name of tag?.names ? tag.names.split("\u001f") : []) add(labels.tag, name, "text", "tags");
    add(labels.description, htmlToText(row.description), "text", "descriptions");
    add(labels.notes, htmlToText(row.notes), "text", "notes");
    add(labels.isrc, row.isrc, "code", "codes");
    add(labels.iswc, row.iswc, "code", "codes");
    add(labels.release, releases.get(row.id), "code", "codes");

    const attrs: Record<string, string[]> = {};
    for (const a of attributes.get(row.id) ?? []) (attrs[a.list_id] ??= []).push(a.value);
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

    const tokens = splitDurations(row.durations);
    const todo = todos.get(row.id);
    return {
      id: row.id,
      listId: row.list_id,
      stage: row.stage,
      catalogNo: row.catalog_no,
      title: row.title,
      year: row.year,
      catalogDate: row.catalog_date,
      datePrecision: precision(row.catalog_date_precision),
      genre: row.genre,
      subgenre: row.subgenre,
      mood: row.mood,
      theme: row.theme,
      bpm: row.bpm,
      musicalKey: row.musical_key,
      wipStageId: row.wip_stage_id,
      wipSort: row.wip_sort,
      touchedAt: row.touched ?? "",
      todoDone: Number(todo?.done ?? 0),
      todoTotal: Number(todo?.total ?? 0),
      nextTodo: todo?.next ?? null,
      isrc: row.isrc,
      iswc: row.iswc,
      duplicateFlag: row.duplicate_flag,
      tagCount: Number(tag?.n ?? 0),
      versionCount: tokens.length,
      lengthSec: tokens.length ? durationSeconds(tokens[0]) : null,
      hasNotes: hasText(row.notes),
      hasDescription: hasText(row.description),
      stems: Number(row.stems) !== 0,
      folderPath: row.folder_path,
      projectFile: row.project_file,
      projectFolder: row.project_folder,
      filesState: row.files_state,
      playable: playable.has(row.id),
      statusByPlatform: statuses.get(row.id) ?? {},
      attributes: attrs,
      searchSources: sources,
      searchText: sources.map((s) => s.lower).join("\u0001"),
    };
  });
}
