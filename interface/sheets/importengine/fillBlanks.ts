// Filling the blanks of a track that is already stored with one row's values, each kind of
// change one statement (a row binds a few hundred values at most), and the record of exactly what was written so the undo can take it out.

import type { Database } from "../../shell/host";
import { orderedId } from "../../lib/orderedId";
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
  const cached = cache.ids.get(key);
  if (cached) return cached;
  const [found] = await db.select<{ id: string }>("SELECT id FROM tags WHERE name = ? COLLATE NOCASE LIMIT 1", [key]);
  if (found) {
    cache.ids.set(key, found.id);
    return found.id;
  }
  const id = crypto.randomUUID();
  await db.execute("INSERT INTO tags (id, name) VALUES (?, ?)", [id, key]);
  cache.ids.set(key, id);
  created.push(id);
  return id;
}

export function emptyFilled(trackId: string): FilledValues {
  return { trackId, cols: [], stems: false, statuses: [], aliases: [], tagIds: [], attrs: [], versions: [] };
}

export function filledAnything(f: FilledValues): boolean {
  return f.cols.length + f.statuses.length + f.aliases.length + f.tagIds.length + f.attrs.length + f.versions.length > 0 || f.stems;
}

const blank = (v: unknown) => v === null || v === undefined || String(v) === "";

// Writes into `record` as it goes, so a statement refused part-way leaves a record of what
// came before it. Answers false when the track no longer exists.
export async function fillBlanksInto(
  db: Database,
  trackId: string,
  values: RowValues,
  tags: TagCache,
  record: FilledValues,
): Promise<boolean> {
  const [track] = await db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [trackId]);
  if (!track) return false;

  // The blank columns the row fills, written as one statement.
  const sets: string[] = [];
  const setValues: (string | number | null)[] = [];
  const filledCols: string[] = [];
  for (const [column, value] of values.cols) {
    if (!blank(track[column])) continue;
    // The column names come from the fixed table of mapped columns, never from the sheet.
    sets.push(`${column} = ?`);
    setValues.push(value);
    filledCols.push(column);
  }
  if (values.date && blank(track.catalog_date)) {
    sets.push("catalog_date = ?", "catalog_date_precision = ?", "year = ?");
    setValues.push(values.date.iso, values.date.precision === "day" ? null : values.date.precision, values.date.year);
    filledCols.push("catalog_date");
  }
  if (values.durations !== undefined && blank(track.durations)) {
    sets.push("durations = ?");
    setValues.push(values.durations);
    filledCols.push("durations");
  }
  if (sets.length > 0) {
    await db.execute(`UPDATE tracks SET ${sets.join(", ")} WHERE id = ?`, [...setValues, trackId]);
    record.cols.push(...filledCols);
  }

  if (values.versions && values.versions.length > 0) {
    const [{ n }] = await db.select<{ n: number }>("SELECT COUNT(*) AS n FROM track_versions WHERE track_id = ?", [trackId]);
    if (Number(n) === 0) {
      for (const [i, label] of values.versions.entries()) {
        const id = orderedId();
        await db.execute("INSERT INTO track_versions (id, track_id, label, duration, sort_order) VALUES (?, ?, ?, ?, ?)", [
          id, trackId, label, values.lengths[i] ?? null, i,
        ]);
        record.versions.push(id);
      }
    }
  }

  if (values.stems && !(Number(track.stems) > 0)) {
    await db.execute("UPDATE tracks SET stems = 1 WHERE id = ?", [trackId]);
    record.stems = true;
  }

  const before = new Map(
    (await db.select<{ platform_id: string; status: string; name_on_platform: string | null }>(
      "SELECT platform_id, status, name_on_platform FROM track_platform_status WHERE track_id = ?",
      [trackId],
    )).map((r) => [r.platform_id, r]),
  );
  const statusRows: [string, string][] = [];
  for (const [platformId, status] of values.statuses) {
    if (status === "not_marked") continue;
    const had = before.get(platformId);
    if (had && had.status !== "not_marked") continue;
    statusRows.push([platformId, status]);
  }
  if (statusRows.length > 0) {
    await db.execute(
      `INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ${statusRows.map(() => "(?, ?, ?, ?)").join(", ")} ` +
        "ON CONFLICT(track_id, platform_id) DO UPDATE SET status = excluded.status, updated_at = datetime('now')",
      statusRows.flatMap(([platformId, status]) => [orderedId(), trackId, platformId, status]),
    );
    record.statuses.push(...statusRows.map(([platformId]) => platformId));
  }
  for (const { platformId, name } of values.aliases) {
    const had = before.get(platformId);
    if (!had || !blank(had.name_on_platform) || record.aliases.includes(platformId)) continue;
    await db.execute("UPDATE track_platform_status SET name_on_platform = ? WHERE track_id = ? AND platform_id = ?", [
      name, trackId, platformId,
    ]);
    record.aliases.push(platformId);
  }

  if (values.tags.length > 0) {
    const linked = new Set(
      (await db.select<{ tag_id: string }>("SELECT tag_id FROM track_tags WHERE track_id = ?", [trackId])).map((r) => r.tag_id),
    );
    const adding: string[] = [];
    for (const name of values.tags) {
      const tagId = await findOrCreateTag(db, tags, name);
      if (linked.has(tagId)) continue;
      linked.add(tagId);
      adding.push(tagId);
    }
    if (adding.length > 0) {
      await db.execute(
        `INSERT OR IGNORE INTO track_tags (track_id, tag_id) VALUES ${adding.map(() => "(?, ?)").join(", ")}`,
        adding.flatMap((tagId) => [trackId, tagId]),
      );
      record.tagIds.push(...adding);
    }
  }

  if (values.attrs.size > 0) {
    const stored = new Set(
      (await db.select<{ list_id: string; value: string }>("SELECT list_id, value FROM track_attributes WHERE track_id = ?", [trackId])).map(
        (r) => `${r.list_id}\u0000${r.value}`,
      ),
    );
    const adding: { listId: string; value: string }[] = [];
    for (const [listId, list] of values.attrs) {
      for (const value of list) {
        const key = `${listId}\u0000${value}`;
        if (stored.has(key)) continue;
        stored.add(key);
        adding.push({ listId, value });
      }
    }
    if (adding.length > 0) {
      await db.execute(
        `INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES ${adding.map(() => "(?, ?, ?)").join(", ")}`,
        adding.flatMap((a) => [trackId, a.listId, a.value]),
      );
      record.attrs.push(...adding);
    }
  }
  return true;
}

// The record of what was written, or none when nothing was (or the track is gone).
export async function fillImportBlanks(db: Database, trackId: string, values: RowValues, tags: TagCache): Promise<FilledValues | undefined> {
  const record = emptyFilled(trackId);
  await fillBlanksInto(db, trackId, values, tags, record);
  return filledAnything(record) ? record : undefined;
}
