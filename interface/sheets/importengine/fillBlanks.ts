// Filling the blanks of tracks that are already stored with rows' values, and the record of
// exactly what was written so the undo can take it out. Fills go a batch at a time: the
// stored state of every track of the batch is read in a few statements, each row's changes
// are worked out against it in row order (a later row sees what an earlier one filled), and
// each kind of change of each row is one statement, the statements committing together.

import type { BindValue, Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";
import { orderedId } from "../../lib/orderedId";
import { StatementBatch } from "./statementBatch";
import type { FilledValues, RowValues } from "./types";

// Tags by stored name (trimmed, lower-cased) → id, with the ids this run created.
export interface TagCache {
  ids: Map<string, string>;
  created: string[];
}

export async function loadTagCache(db: Database, created: string[]): Promise<TagCache> {
  const rows = await db.select<{ id: string; name: string }>("SELECT id, name FROM tags");
  const ids = new Map<string, string>();
  for (const r of rows) ids.set(r.name.trim().toLowerCase(), r.id);
  return { ids, created };
}

// The cache first, then the catalogue by name ignoring case; else a new tag.
export async function findOrCreateTag(db: Database, cache: TagCache, name: string, created: string[] = cache.created): Promise<string> {
  const key = name.trim().toLowerCase();
  await lookUpTags(db, cache, [key]);
  const cached = cache.ids.get(key);
  if (cached) return cached;
  const id = crypto.randomUUID();
  await db.execute("INSERT INTO tags (id, name) VALUES (?, ?)", [id, key]);
  cache.ids.set(key, id);
  created.push(id);
  return id;
}

// SQLite's NOCASE folds only the letters A to Z.
const nocase = (text: string) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());

// Puts into the cache the catalogue's tags for the keys it lacks (by name ignoring case).
async function lookUpTags(db: Database, cache: TagCache, keys: readonly string[]): Promise<void> {
  const missing = [...new Set(keys.filter((k) => !cache.ids.has(k)))];
  for (const slice of sliced(missing)) {
    const found = await db.select<{ id: string; name: string }>(
      `SELECT id, name FROM tags WHERE name COLLATE NOCASE IN (${placeholders(slice.length)}) ORDER BY rowid`,
      slice,
    );
    for (const key of slice) {
      const hit = found.find((r) => nocase(r.name) === nocase(key));
      if (hit) cache.ids.set(key, hit.id);
    }
  }
}

export function emptyFilled(trackId: string): FilledValues {
  return { trackId, cols: [], stems: false, statuses: [], aliases: [], tagIds: [], attrs: [], versions: [] };
}

export function filledAnything(f: FilledValues): boolean {
  return f.cols.length + f.statuses.length + f.aliases.length + f.tagIds.length + f.attrs.length + f.versions.length > 0 || f.stems;
}

const blank = (v: unknown) => v === null || v === undefined || String(v) === "";
const attrKey = (listId: string, value: string) => `${listId}\u0000${value}`;

// A stored track as the fills of one batch see it, kept up to date as they are planned.
interface StoredTrack {
  row: Record<string, unknown>;
  versions: number;
  statuses: Map<string, { status: string; name: string | null }>;
  tagIds: Set<string>;
  attrs: Set<string>;
}

async function readStoredTracks(db: Database, trackIds: readonly string[]): Promise<Map<string, StoredTrack>> {
  const out = new Map<string, StoredTrack>();
  for (const ids of sliced([...new Set(trackIds)])) {
    const where = `track_id IN (${placeholders(ids.length)})`;
    for (const row of await db.select<Record<string, unknown>>(`SELECT * FROM tracks WHERE id IN (${placeholders(ids.length)})`, ids)) {
      out.set(row.id as string, { row, versions: 0, statuses: new Map(), tagIds: new Set(), attrs: new Set() });
    }
    for (const r of await db.select<{ track_id: string; n: number }>(`SELECT track_id, COUNT(*) AS n FROM track_versions WHERE ${where} GROUP BY track_id`, ids)) {
      const t = out.get(r.track_id);
      if (t) t.versions = Number(r.n);
    }
    for (const r of await db.select<{ track_id: string; platform_id: string; status: string; name_on_platform: string | null }>(
      `SELECT track_id, platform_id, status, name_on_platform FROM track_platform_status WHERE ${where}`,
      ids,
    )) {
      out.get(r.track_id)?.statuses.set(r.platform_id, { status: r.status, name: r.name_on_platform });
    }
    for (const r of await db.select<{ track_id: string; tag_id: string }>(`SELECT track_id, tag_id FROM track_tags WHERE ${where}`, ids)) {
      out.get(r.track_id)?.tagIds.add(r.tag_id);
    }
    for (const r of await db.select<{ track_id: string; list_id: string; value: string }>(
      `SELECT track_id, list_id, value FROM track_attributes WHERE ${where}`,
      ids,
    )) {
      out.get(r.track_id)?.attrs.add(attrKey(r.list_id, r.value));
    }
  }
  return out;
}

// One row's fill of one stored track. `done` runs once all of its statements have committed
// (or at once when the track is gone: nothing to write).
export interface FillJob {
  trackId: string;
  values: RowValues;
  record: FilledValues;
  done?: () => void;
}

// Writes the jobs in order. Records fill in as their statements commit, so a statement
// refused part-way leaves records of exactly what came before it.
export async function fillBlanksOf(db: Database, jobs: readonly FillJob[], tags: TagCache): Promise<void> {
  if (jobs.length === 0) return;
  const stored = await readStoredTracks(db, jobs.map((j) => j.trackId));
  await lookUpTags(db, tags, jobs.flatMap((j) => j.values.tags));
  const batch = new StatementBatch();
  for (const job of jobs) {
    const track = stored.get(job.trackId);
    if (track) planFill(batch, job, track, tags);
    if (job.done) batch.then(job.done);
  }
  await batch.commit(db);
}

function planFill(batch: StatementBatch, job: FillJob, track: StoredTrack, tags: TagCache): void {
  const { trackId, values, record } = job;
  const row = track.row;

  // The blank columns the row fills, written as one statement.
  const sets: string[] = [];
  const setValues: BindValue[] = [];
  const filledCols: string[] = [];
  const changed: Record<string, BindValue> = {};
  for (const [column, value] of values.cols) {
    if (!blank(row[column])) continue;
    // The column names come from the fixed table of mapped columns, never from the sheet.
    sets.push(`${column} = ?`);
    setValues.push(value);
    filledCols.push(column);
    changed[column] = value;
  }
  if (values.date && blank(row.catalog_date)) {
    sets.push("catalog_date = ?", "catalog_date_precision = ?", "year = ?");
    setValues.push(values.date.iso, values.date.precision === "day" ? null : values.date.precision, values.date.year);
    filledCols.push("catalog_date");
    changed.catalog_date = values.date.iso;
  }
  if (values.durations !== undefined && blank(row.durations)) {
    sets.push("durations = ?");
    setValues.push(values.durations);
    filledCols.push("durations");
    changed.durations = values.durations;
  }
  if (sets.length > 0) {
    batch.add(`UPDATE tracks SET ${sets.join(", ")} WHERE id = ?`, [...setValues, trackId], () => record.cols.push(...filledCols));
    Object.assign(row, changed);
  }

  if (values.versions && values.versions.length > 0 && track.versions === 0) {
    for (const [i, label] of values.versions.entries()) {
      const id = orderedId();
      batch.add("INSERT INTO track_versions (id, track_id, label, duration, sort_order) VALUES (?, ?, ?, ?, ?)", [
        id, trackId, label, values.lengths[i] ?? null, i,
      ], () => record.versions.push(id));
    }
    track.versions = values.versions.length;
  }

  if (values.stems && !(Number(row.stems) > 0)) {
    batch.add("UPDATE tracks SET stems = 1 WHERE id = ?", [trackId], () => (record.stems = true));
    row.stems = 1;
  }

  // Names are given only on rows that stood before this row's statuses.
  const before = new Map([...track.statuses].map(([p, s]) => [p, { ...s }]));
  const statusRows: [string, string][] = [];
  for (const [platformId, status] of values.statuses) {
    if (status === "not_marked") continue;
    const had = before.get(platformId);
    if (had && had.status !== "not_marked") continue;
    statusRows.push([platformId, status]);
  }
  if (statusRows.length > 0) {
    batch.add(
      `INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ${statusRows.map(() => "(?, ?, ?, ?)").join(", ")} ` +
        "ON CONFLICT(track_id, platform_id) DO UPDATE SET status = excluded.status, updated_at = datetime('now')",
      statusRows.flatMap(([platformId, status]) => [orderedId(), trackId, platformId, status]),
      () => record.statuses.push(...statusRows.map(([platformId]) => platformId)),
    );
    for (const [platformId, status] of statusRows) {
      const had = track.statuses.get(platformId);
      if (had) had.status = status;
      else track.statuses.set(platformId, { status, name: null });
    }
  }
  const named = new Set<string>();
  for (const { platformId, name } of values.aliases) {
    const had = before.get(platformId);
    if (!had || !blank(had.name) || named.has(platformId)) continue;
    named.add(platformId);
    batch.add("UPDATE track_platform_status SET name_on_platform = ? WHERE track_id = ? AND platform_id = ?", [name, trackId, platformId], () =>
      record.aliases.push(platformId),
    );
    const now = track.statuses.get(platformId);
    if (now) now.name = name;
  }

  if (values.tags.length > 0) {
    const adding: string[] = [];
    for (const name of values.tags) {
      const tagId = tagFor(batch, tags, name);
      if (track.tagIds.has(tagId)) continue;
      track.tagIds.add(tagId);
      adding.push(tagId);
    }
    if (adding.length > 0) {
      batch.add(
        `INSERT OR IGNORE INTO track_tags (track_id, tag_id) VALUES ${adding.map(() => "(?, ?)").join(", ")}`,
        adding.flatMap((tagId) => [trackId, tagId]),
        () => record.tagIds.push(...adding),
      );
    }
  }

  if (values.attrs.size > 0) {
    const adding: { listId: string; value: string }[] = [];
    for (const [listId, list] of values.attrs) {
      for (const value of list) {
        const key = attrKey(listId, value);
        if (track.attrs.has(key)) continue;
        track.attrs.add(key);
        adding.push({ listId, value });
      }
    }
    if (adding.length > 0) {
      batch.add(
        `INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES ${adding.map(() => "(?, ?, ?)").join(", ")}`,
        adding.flatMap((a) => [trackId, a.listId, a.value]),
        () => record.attrs.push(...adding),
      );
    }
  }
}

// A tag the cache holds (the catalogue's were looked up before planning), else a new one
// written with the batch.
function tagFor(batch: StatementBatch, cache: TagCache, name: string): string {
  const key = name.trim().toLowerCase();
  const cached = cache.ids.get(key);
  if (cached) return cached;
  const id = crypto.randomUUID();
  cache.ids.set(key, id);
  batch.add("INSERT INTO tags (id, name) VALUES (?, ?)", [id, key], () => cache.created.push(id));
  return id;
}

// The record of what was written, or none when nothing was (or the track is gone).
export async function fillImportBlanks(db: Database, trackId: string, values: RowValues, tags: TagCache): Promise<FilledValues | undefined> {
  const record = emptyFilled(trackId);
  await fillBlanksOf(db, [{ trackId, values, record }], tags);
  return filledAnything(record) ? record : undefined;
}
