// Writes on whole tracks: create, copy, delete, file into a list, change stage. Each is a
// short sequence of statements with no transaction around it, so callers that offer undo
// take a snapshot first (the stage snapshot here, or the row snapshots).

import type { Database } from "../../shell/host";
import { columnOfTrack, loadColumnOrder, loadStages, placeCards } from "../board";
import { placeholders, sliced } from "../../lib/batches";
import { nextCatalogNo, type DatePrecision } from "../store";
import { localDateOf, today, yearOf } from "../../lib/dates";
import { ensureStatusRows } from "../statuses";

export type TrackStage = "catalog" | "in_progress";

const isBlank = (s: string | null | undefined) => s == null || s.trim() === "";

export interface NewTrack {
  title: string;
  listId?: string | null;
  stage: TrackStage;
  // Catalogue stage only; empty means the next number.
  catalogNo?: string | null;
  catalogDate?: string | null;
  datePrecision?: DatePrecision | null;
  // In-progress stage only; the first stage when absent or gone.
  wipStageId?: string | null;
  folderPath?: string | null;
}

// Puts an in-progress card at the end of its column (given stage, else the first) without
// stamping it; with no stages it stays unplaced.
async function placeAtEnd(db: Database, trackId: string, stageId: string | null | undefined): Promise<void> {
  const stages = await loadStages(db);
  const column = columnOfTrack(stageId, stages);
  if (column) await placeCards(db, [trackId], column, null, { touch: false });
}

export async function createTrack(db: Database, track: NewTrack): Promise<string> {
  const id = crypto.randomUUID();
  const date = isBlank(track.catalogDate) ? today() : (track.catalogDate as string);
  let number: string | null = null;
  if (track.stage === "catalog") {
    const typed = (track.catalogNo ?? "").trim();
    number = typed === "" ? await nextCatalogNo(db) : typed;
  }
  await db.execute(
    "INSERT INTO tracks (id, list_id, added_at, touched_at, title, catalog_date, catalog_date_precision, year, folder_path, stage, catalog_no) " +
      "VALUES (?, ?, datetime('now'), datetime('now'), ?, ?, ?, ?, ?, ?, ?)",
    [
      id,
      track.listId ?? null,
      track.title,
      date,
      track.datePrecision ?? null,
      yearOf(date),
      track.folderPath ?? null,
      track.stage,
      number,
    ],
  );
  if (track.listId) await ensureStatusRows(db, id, track.listId);
  if (track.stage === "in_progress") await placeAtEnd(db, id, track.wipStageId);
  return id;
}

export interface FoundTrack {
  title: string;
  folderPath: string;
}

export async function createTracksFromFiles(
  db: Database,
  found: readonly FoundTrack[],
  options: { listId: string | null; stage: TrackStage; catalogDate?: string | null },
  onCreated?: (id: string) => void,
): Promise<string[]> {
  const ids: string[] = [];
  for (const f of found) {
    const id = await createTrack(db, {
      title: f.title,
      folderPath: f.folderPath,
      listId: options.listId,
      stage: options.stage,
      catalogDate: options.catalogDate,
    });
    ids.push(id);
    onCreated?.(id);
  }
  return ids;
}

// Copies what describes the music (not codes, notes, files, statuses or checks) into a
// new track titled "… copy", placed right below the source on the board. Null when the
// source is gone.
export async function duplicateTrack(db: Database, trackId: string, checkIds: ReadonlySet<string> | readonly string[]): Promise<string | null> {
  const rows = await db.select<{
    list_id: string | null;
    title: string;
    stage: string;
    wip_stage_id: string | null;
    bpm: string | null;
    musical_key: string | null;
    genre: string | null;
    subgenre: string | null;
    mood: string | null;
    theme: string | null;
    description: string | null;
  }>(
    "SELECT list_id, title, stage, wip_stage_id, bpm, musical_key, genre, subgenre, mood, theme, description FROM tracks WHERE id = ?",
    [trackId],
  );
  const src = rows[0];
  if (!src) return null;
  const checks = new Set(checkIds);
  const id = crypto.randomUUID();
  const date = today();
  const number = src.stage === "catalog" ? await nextCatalogNo(db) : null;
  await db.execute(
    "INSERT INTO tracks (id, list_id, stage, wip_stage_id, title, catalog_date, year, bpm, musical_key, genre, subgenre, mood, theme, description, catalog_no, added_at, touched_at) " +
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, datetime('now'), datetime('now'))",
    [
      id,
      src.list_id,
      src.stage,
      src.wip_stage_id,
      `${src.title} copy`,
      date,
      yearOf(date),
      src.bpm,
      src.musical_key,
      src.genre,
      src.subgenre,
      src.mood,
      src.theme,
      src.description,
      number,
    ],
  );
  await db.execute("INSERT OR IGNORE INTO track_tags (track_id, tag_id) SELECT ?, tag_id FROM track_tags WHERE track_id = ?", [
    id,
    trackId,
  ]);
  const values = await db.select<{ list_id: string; value: string }>(
    "SELECT list_id, value FROM track_attributes WHERE track_id = ? ORDER BY rowid",
    [trackId],
  );
  for (const v of values) {
    if (checks.has(v.list_id)) continue;
    await db.execute("INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES (?, ?, ?)", [id, v.list_id, v.value]);
  }
  await db.execute(
    "INSERT INTO track_versions (id, track_id, label, sort_order) " +
      "SELECT lower(hex(randomblob(16))), ?, label, sort_order FROM track_versions WHERE track_id = ? AND kind <> 'master'",
    [id, trackId],
  );
  if (src.list_id) await ensureStatusRows(db, id, src.list_id);
  if (src.stage === "in_progress") {
    const stages = await loadStages(db);
    const column = columnOfTrack(src.wip_stage_id, stages);
    if (column) {
      const order = (await loadColumnOrder(db, column, stages)).filter((c) => c.id !== id);
      const at = order.findIndex((c) => c.id === trackId);
      const beforeId = at >= 0 ? (order[at + 1]?.id ?? null) : null;
      await placeCards(db, [id], column, beforeId, { touch: false });
    }
  }
  return id;
}

// The tables that hang on a track, deleted before the track itself. Release memberships go
// with the track through the schema's cascade.
const DEPENDENT_TABLES = [
  "track_platform_status",
  "track_tags",
  "track_attributes",
  "track_versions",
  "track_title_history",
  "track_todos",
  "track_fixes",
] as const;

export async function deleteTracks(db: Database, trackIds: readonly string[]): Promise<void> {
  if (trackIds.length === 0) return;
  for (const table of DEPENDENT_TABLES) {
    for (const ids of sliced(trackIds)) {
      await db.execute(`DELETE FROM ${table} WHERE track_id IN (${placeholders(ids.length)})`, [...ids]);
    }
  }
  for (const ids of sliced(trackIds)) {
    await db.execute(`DELETE FROM tracks WHERE id IN (${placeholders(ids.length)})`, [...ids]);
  }
}

// Files the tracks into a list (or out of every list with null). Only tracks whose list
// really changes are stamped as touched.
export async function moveTracksToList(db: Database, trackIds: readonly string[], listId: string | null): Promise<void> {
  if (trackIds.length === 0) return;
  for (const ids of sliced(trackIds)) {
    await db.execute(
      `UPDATE tracks SET touched_at = CASE WHEN list_id IS ? THEN touched_at ELSE datetime('now') END, list_id = ? WHERE id IN (${placeholders(ids.length)})`,
      [listId, listId, ...ids],
    );
  }
  if (listId !== null) {
    for (const id of trackIds) await ensureStatusRows(db, id, listId);
  }
}

// Marks a track ready (stage "catalog") or moves it back ("in_progress"). An absent list id
// keeps the list; null takes the track out of every list. A track going to the catalogue
// without a number gets the next one, loses its working titles, and has its date moved to
// today when it was still the day it was added. Callers stamp the touched time after it.
export async function setStage(
  db: Database,
  trackId: string,
  stage: TrackStage,
  listId?: string | null,
  { place = true }: { place?: boolean } = {},
): Promise<void> {
  const rows = await db.select<{ stage: string; wip_stage_id: string | null }>(
    "SELECT stage, wip_stage_id FROM tracks WHERE id = ?",
    [trackId],
  );
  const current = rows[0];
  if (!current) return;
  await db.execute("UPDATE tracks SET stage = ?, updated_at = datetime('now') WHERE id = ?", [stage, trackId]);
  if (stage === "in_progress" && current.stage !== "in_progress" && place) {
    await placeAtEnd(db, trackId, current.wip_stage_id);
  }
  if (listId !== undefined) {
    await db.execute("UPDATE tracks SET list_id = ? WHERE id = ?", [listId, trackId]);
    if (listId !== null) await ensureStatusRows(db, trackId, listId);
  }
  if (stage !== "catalog") return;
  const found = await db.select<{
    catalog_no: string | null;
    catalog_date: string | null;
    catalog_date_precision: string | null;
    added_at: string | null;
  }>("SELECT catalog_no, catalog_date, catalog_date_precision, added_at FROM tracks WHERE id = ?", [trackId]);
  const t = found[0];
  if (!t || !isBlank(t.catalog_no)) return;
  const byDay = t.catalog_date_precision === null || t.catalog_date_precision === "day";
  if (byDay && t.catalog_date !== null && t.catalog_date === localDateOf(t.added_at)) {
    const now = today();
    await db.execute("UPDATE tracks SET catalog_date = ?, year = ? WHERE id = ?", [now, yearOf(now), trackId]);
  }
  await db.execute("DELETE FROM track_title_history WHERE track_id = ? AND platform_id IS NULL", [trackId]);
  await db.execute("UPDATE tracks SET catalog_no = ? WHERE id = ?", [await nextCatalogNo(db), trackId]);
}

export type TitleHistoryRecord = Record<string, string | number | null>;

// What a stage or list change overwrites. Tracks still being written (not in the
// catalogue, no number) also keep their working titles, and for marking ready their date.
export interface StageSnapshot {
  id: string;
  listId: string | null;
  addedAt: string | null;
  catalogNo: string | null;
  touchedAt: string | null;
  demoTitles?: TitleHistoryRecord[];
  date?: { iso: string | null; precision: string | null; year: number | null };
}

export async function snapshotStageState(
  db: Database,
  trackIds: readonly string[],
  { markReady = false }: { markReady?: boolean } = {},
): Promise<StageSnapshot[]> {
  if (trackIds.length === 0) return [];
  type Row = {
    id: string;
    list_id: string | null;
    added_at: string | null;
    catalog_no: string | null;
    touched_at: string | null;
    stage: string;
    catalog_date: string | null;
    catalog_date_precision: string | null;
    year: number | null;
  };
  const byId = new Map<string, Row>();
  for (const ids of sliced(trackIds)) {
    const rows = await db.select<Row>(
      "SELECT id, list_id, added_at, catalog_no, touched_at, stage, catalog_date, catalog_date_precision, year " +
        `FROM tracks WHERE id IN (${placeholders(ids.length)})`,
      [...ids],
    );
    for (const r of rows) byId.set(r.id, r);
  }
  const beingWritten = [...byId.values()].filter((r) => r.stage !== "catalog" && isBlank(r.catalog_no)).map((r) => r.id);
  const titles = new Map<string, TitleHistoryRecord[]>();
  for (const ids of sliced(beingWritten)) {
    const rows = await db.select<TitleHistoryRecord>(
      `SELECT * FROM track_title_history WHERE platform_id IS NULL AND track_id IN (${placeholders(ids.length)}) ORDER BY rowid`,
      [...ids],
    );
    for (const r of rows) {
      const key = String(r.track_id);
      const list = titles.get(key);
      if (list) list.push(r);
      else titles.set(key, [r]);
    }
  }
  const written = new Set(beingWritten);
  const out: StageSnapshot[] = [];
  const seen = new Set<string>();
  for (const id of trackIds) {
    const r = byId.get(id);
    if (!r || seen.has(id)) continue;
    seen.add(id);
    const snap: StageSnapshot = {
      id,
      listId: r.list_id,
      addedAt: r.added_at,
      catalogNo: r.catalog_no,
      touchedAt: r.touched_at,
    };
    if (written.has(id)) {
      snap.demoTitles = titles.get(id) ?? [];
      if (markReady) snap.date = { iso: r.catalog_date, precision: r.catalog_date_precision, year: r.year };
    }
    out.push(snap);
  }
  return out;
}

// Puts back what a stage or list change overwrote; the caller sets the stage back with
// setStage. A track deleted meanwhile is left alone.
export async function restoreStageState(db: Database, snapshots: readonly StageSnapshot[]): Promise<void> {
  for (const s of snapshots) {
    const r = await db.execute("UPDATE tracks SET list_id = ?, added_at = ?, catalog_no = ?, touched_at = ? WHERE id = ?", [
      s.listId,
      s.addedAt,
      s.catalogNo,
      s.touchedAt,
      s.id,
    ]);
    if (r.rowsAffected === 0) continue;
    if (s.date) {
      await db.execute("UPDATE tracks SET catalog_date = ?, catalog_date_precision = ?, year = ? WHERE id = ?", [
        s.date.iso,
        s.date.precision,
        s.date.year,
        s.id,
      ]);
    }
    for (const row of s.demoTitles ?? []) {
      const columns = Object.keys(row);
      await db.execute(
        `INSERT OR REPLACE INTO track_title_history (${columns.map((c) => `"${c.replace(/"/g, '""')}"`).join(", ")}) VALUES (${placeholders(columns.length)})`,
        columns.map((c) => row[c]),
      );
    }
  }
}

// The snapshot a stage change needs for its undo: only when marking ready or when a list
// is given.
export async function stageSnapshotFor(
  db: Database,
  trackIds: readonly string[],
  stage: TrackStage,
  listId?: string | null,
): Promise<StageSnapshot[] | undefined> {
  if (stage !== "catalog" && listId === undefined) return undefined;
  return snapshotStageState(db, trackIds, { markReady: stage === "catalog" });
}
