// Titles and names on platforms, with the history of former ones, so search, duplicate
// checks and file matching still know a track by any name it ever had.

import type { Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";

export interface TitleHistoryEntry {
  id: string;
  platformId: string | null;
  oldTitle: string;
  changedAt: string;
}

export interface TitleHistoryRow {
  id: string;
  track_id: string;
  platform_id: string | null;
  old_title: string;
  changed_at: string;
}

// Names are compared trimmed and lower-cased by the full Unicode case mapping, whatever the
// locale. SQLite's LOWER, TRIM and NOCASE know only A to Z and the space, so "Ночь" would
// never meet "ночь" in SQL: the stored names are read back and compared here.
const nameKey = (text: string) => text.trim().toLowerCase();

// A name in use is not a former name: deletes the track's history rows for the platform (or
// its former titles, for null) that name it in any letter case.
async function forgetFormerName(db: Database, trackId: string, platformId: string | null, name: string): Promise<void> {
  const rows = await db.select<{ id: string; old_title: string }>(
    platformId === null
      ? "SELECT id, old_title FROM track_title_history WHERE track_id = ? AND platform_id IS NULL"
      : "SELECT id, old_title FROM track_title_history WHERE track_id = ? AND platform_id = ?",
    platformId === null ? [trackId] : [trackId, platformId],
  );
  const key = nameKey(name);
  const ids = rows.filter((r) => nameKey(r.old_title) === key).map((r) => r.id);
  for (const slice of sliced(ids)) {
    await db.execute(`DELETE FROM track_title_history WHERE id IN (${placeholders(slice.length)})`, slice);
  }
}

export async function setNameOnPlatform(db: Database, trackId: string, platformId: string, name: string): Promise<void> {
  const rows = await db.select<{ name: string | null }>(
    "SELECT name_on_platform AS name FROM track_platform_status WHERE track_id = ? AND platform_id = ?",
    [trackId, platformId],
  );
  const current = rows[0]?.name ?? "";
  const next = name.trim();
  if (current === next) return;
  if (next !== "") await forgetFormerName(db, trackId, platformId, next);
  if (current !== "") {
    await db.execute(
      "INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES (?, ?, ?, ?)",
      [crypto.randomUUID(), trackId, platformId, current],
    );
  }
  await db.execute(
    "INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, 'not_marked')",
    [crypto.randomUUID(), trackId, platformId],
  );
  await db.execute(
    "UPDATE track_platform_status SET name_on_platform = ?, updated_at = datetime('now') WHERE track_id = ? AND platform_id = ?",
    [next === "" ? null : next, trackId, platformId],
  );
}

export async function recordFormerTitle(db: Database, trackId: string, newTitle: string): Promise<void> {
  const rows = await db.select<{ title: string; stage: string; catalog_no: string | null }>(
    "SELECT title, stage, catalog_no FROM tracks WHERE id = ?",
    [trackId],
  );
  const track = rows[0];
  if (!track) return;
  const beingWritten = track.stage !== "catalog" && (track.catalog_no == null || track.catalog_no.trim() === "");
  if (beingWritten) return;
  const current = track.title.trim();
  const next = newTitle.trim();
  if (current === "" || nameKey(current) === nameKey(next)) return;
  await forgetFormerName(db, trackId, null, next);
  // A title ending in " copy" came from duplicating its base track.
  let base: string | null = null;
  const m = /^(.*\S) copy$/i.exec(current);
  if (m && m[1] !== "") base = m[1];
  // A title another track still bears is never a former title.
  const taken = new Set([nameKey(current), nameKey(base ?? current)]);
  const others = await db.select<{ title: string }>("SELECT title FROM tracks WHERE id <> ?", [trackId]);
  if (others.some((o) => taken.has(nameKey(o.title)))) return;
  await db.execute(
    "INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES (?, ?, NULL, ?)",
    [crypto.randomUUID(), trackId, current],
  );
}

export async function listTitleHistory(db: Database, trackId: string): Promise<TitleHistoryEntry[]> {
  const rows = await db.select<TitleHistoryRow>(
    "SELECT id, track_id, platform_id, old_title, changed_at FROM track_title_history WHERE track_id = ? ORDER BY changed_at DESC",
    [trackId],
  );
  return rows.map((r) => ({ id: r.id, platformId: r.platform_id, oldTitle: r.old_title, changedAt: r.changed_at }));
}

export async function readHistoryRow(db: Database, rowId: string): Promise<TitleHistoryRow | null> {
  const rows = await db.select<TitleHistoryRow>(
    "SELECT id, track_id, platform_id, old_title, changed_at FROM track_title_history WHERE id = ?",
    [rowId],
  );
  return rows[0] ?? null;
}

export async function deleteHistoryRow(db: Database, rowId: string): Promise<void> {
  await db.execute("DELETE FROM track_title_history WHERE id = ?", [rowId]);
}

export async function restoreFormerTitle(db: Database, trackId: string, rowId: string, oldTitle: string): Promise<void> {
  await deleteHistoryRow(db, rowId);
  await recordFormerTitle(db, trackId, oldTitle);
  await db.execute("UPDATE tracks SET title = ?, updated_at = datetime('now') WHERE id = ?", [oldTitle.trim(), trackId]);
}

export async function restoreFormerName(
  db: Database,
  trackId: string,
  platformId: string,
  rowId: string,
  oldName: string,
): Promise<void> {
  await deleteHistoryRow(db, rowId);
  await setNameOnPlatform(db, trackId, platformId, oldName);
}
