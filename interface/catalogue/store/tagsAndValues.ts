// What a track carries beside its fixed columns: free tags, values of vocabulary lists,
// custom text fields and ticked checks. Tags live in tags/track_tags (names stored trimmed
// and in lower case, unique ignoring case, never deleted when unused: they are the
// suggestion list); everything else is a track_attributes row under a list, field or check
// id (a check is ticked when the track has any row under its id).

import type { Database } from "../../shell/host";
import { currentLocale } from "../../shell/texts";
import { placeholders, sliced } from "../../lib/batches";

export const CHECK_SLICE = 300;

// Replaces all of the track's tags. A name given twice, or in two cases, ends up once; a
// tag that exists under another case is reused.
export async function setTrackTags(db: Database, trackId: string, names: readonly string[]): Promise<void> {
  await db.execute("DELETE FROM track_tags WHERE track_id = ?", [trackId]);
  for (const raw of names) {
    const name = raw.trim().toLowerCase();
    if (name === "") continue;
    const found = await db.select<{ id: string }>("SELECT id FROM tags WHERE name = ? COLLATE NOCASE", [name]);
    let tagId = found[0]?.id;
    if (!tagId) {
      tagId = crypto.randomUUID();
      await db.execute("INSERT INTO tags (id, name) VALUES (?, ?)", [tagId, name]);
    }
    await db.execute("INSERT OR IGNORE INTO track_tags (track_id, tag_id) VALUES (?, ?)", [trackId, tagId]);
  }
}

export async function loadTrackTags(db: Database, trackId: string): Promise<string[]> {
  const rows = await db.select<{ name: string }>(
    "SELECT t.name AS name FROM track_tags tt JOIN tags t ON t.id = tt.tag_id WHERE tt.track_id = ? ORDER BY t.name",
    [trackId],
  );
  return rows.map((r) => r.name);
}

export async function loadAllTagNames(db: Database): Promise<string[]> {
  const rows = await db.select<{ name: string }>("SELECT name FROM tags ORDER BY name");
  return rows.map((r) => r.name);
}

export async function loadTagPairs(db: Database): Promise<{ trackId: string; tag: string }[]> {
  const rows = await db.select<{ track_id: string; name: string }>(
    "SELECT tt.track_id AS track_id, t.name AS name FROM track_tags tt JOIN tags t ON t.id = tt.tag_id",
  );
  return rows.map((r) => ({ trackId: r.track_id, tag: r.name }));
}

// Replaces the track's values under one list or field id, in the given order. Callers
// trim; an empty text field passes no value.
export async function setTrackAttribute(db: Database, trackId: string, listId: string, values: readonly string[]): Promise<void> {
  await db.execute("DELETE FROM track_attributes WHERE track_id = ? AND list_id = ?", [trackId, listId]);
  for (const value of values) {
    await db.execute("INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES (?, ?, ?)", [
      trackId,
      listId,
      value,
    ]);
  }
}

function groupValues(rows: readonly { list_id: string; value: string }[]): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  for (const r of rows) (out[r.list_id] ??= []).push(r.value);
  return out;
}

export async function readTrackAttributes(db: Database, trackId: string): Promise<Record<string, string[]>> {
  const rows = await db.select<{ list_id: string; value: string }>(
    "SELECT list_id, value FROM track_attributes WHERE track_id = ? ORDER BY rowid",
    [trackId],
  );
  return groupValues(rows);
}

// Every distinct (list id, value) pair of the catalogue, for suggestions.
export async function loadAllAttributeValues(db: Database): Promise<Record<string, string[]>> {
  const rows = await db.select<{ list_id: string; value: string }>(
    "SELECT DISTINCT list_id, value FROM track_attributes ORDER BY list_id, value",
  );
  return groupValues(rows);
}

export interface MetadataValues {
  genre: string[];
  subgenre: string[];
  mood: string[];
  theme: string[];
}

// The values in use of the four vocabulary columns kept in the track row, each split at
// commas, trimmed, without repeats, in the locale's order.
export async function loadMetadataValues(db: Database): Promise<MetadataValues> {
  const collator = new Intl.Collator(currentLocale());
  const out: MetadataValues = { genre: [], subgenre: [], mood: [], theme: [] };
  for (const column of ["genre", "subgenre", "mood", "theme"] as const) {
    const rows = await db.select<{ v: string }>(
      `SELECT DISTINCT ${column} AS v FROM tracks WHERE ${column} IS NOT NULL AND TRIM(${column}) <> ''`,
    );
    const values = new Set<string>();
    for (const r of rows) {
      for (const part of String(r.v).split(",")) {
        const v = part.trim();
        if (v !== "") values.add(v);
      }
    }
    out[column] = [...values].sort(collator.compare);
  }
  return out;
}

// Ticks or clears one check on many tracks, 300 tracks a statement whatever the selection.
export async function setCheck(db: Database, trackIds: readonly string[], checkId: string, ticked: boolean): Promise<void> {
  for (const ids of sliced(trackIds, CHECK_SLICE)) {
    await db.execute(`DELETE FROM track_attributes WHERE list_id = ? AND track_id IN (${placeholders(ids.length)})`, [
      checkId,
      ...ids,
    ]);
    if (!ticked) continue;
    await db.execute(
      `INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES ${ids.map(() => "(?, ?, '1')").join(", ")}`,
      ids.flatMap((id) => [id, checkId]),
    );
  }
}

// The tracks that have any row under the id.
export async function tracksWithValue(db: Database, listId: string): Promise<string[]> {
  const rows = await db.select<{ track_id: string }>("SELECT DISTINCT track_id FROM track_attributes WHERE list_id = ?", [listId]);
  return rows.map((r) => r.track_id);
}

// Deletes every row under the id, on every track (a vocabulary list, field or check deleted).
export async function deleteListValues(db: Database, listId: string): Promise<void> {
  await db.execute("DELETE FROM track_attributes WHERE list_id = ?", [listId]);
}
