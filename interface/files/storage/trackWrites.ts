// Writes of a track's file rows and file columns. There are no transactions: each statement
// commits on its own and a failure leaves the earlier ones written (callers keep snapshots).

import type { BindValue, Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";
import { parseDuration } from "../../catalogue/releases";
import { setTrackDurations } from "../../catalogue/store";
import { formatLength, versionLabel } from "../names";
import { baseName, stemName } from "../paths";
import { lengthsGrow, lengthsOfVersions, orderTrackFiles, sameDurations, type TrackFile } from "./lengths";
import { readTrackNames } from "./trackReads";

// 10 values a row: 3,000 rows stay within 30,000 bound values.
const UPSERT_ROWS = 3000;
const DELETE_IDS = 29999;

export interface TrackFilesWrite {
  versionsFolder: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  stemsFolder: string | null;
  files: readonly TrackFile[];
  updateDurations?: boolean;
  neverShrink?: boolean;
}

function rowLabel(kind: string, path: string, names: readonly string[]): string {
  return kind === "version" ? versionLabel(baseName(path), names) : stemName(path);
}

// A length of 0 or an unknown one is no length.
function lengthText(secs: number | null | undefined): string | null {
  return secs === null || secs === undefined ? null : formatLength(secs);
}

async function stemRowCount(db: Database, trackId: string): Promise<number> {
  const rows = await db.select<{ n: number }>("SELECT count(*) AS n FROM track_versions WHERE track_id = ? AND kind = 'stem'", [trackId]);
  return Number(rows[0]?.n ?? 0);
}

// Replaces the track's folders and its whole file list. Kinds the user chose and a project
// file chosen by hand survive; rows are reused by path so their ids (and lengths) stay.
export async function writeTrackFiles(db: Database, trackId: string, w: TrackFilesWrite): Promise<void> {
  const manual = await db.select<{ path: string; kind: string }>(
    "SELECT path, kind FROM track_versions WHERE track_id = ? AND kind_manual = 1 AND path IS NOT NULL",
    [trackId],
  );
  const manualKind = new Map(manual.map((r) => [r.path, r.kind]));
  const given = w.files.map((f) => {
    const kind = manualKind.get(f.path);
    return kind === undefined ? f : { ...f, kind, kindManual: true };
  });

  const names = await readTrackNames(db, trackId);
  const seen = new Set<string>();
  const files = orderTrackFiles(given, names).filter((f) => (seen.has(f.path) ? false : (seen.add(f.path), true)));

  const stored = await db.select<{ m: number | null; p: string | null; s: string | null }>(
    "SELECT project_file_manual AS m, project_file AS p, stems_folder AS s FROM tracks WHERE id = ?",
    [trackId],
  );
  const track = stored[0];
  const projectFile = track && Number(track.m) === 1 ? track.p : w.projectFile;

  let stemsOn = false;
  if (track && !track.s) {
    if (w.stemsFolder) stemsOn = true;
    else if (files.some((f) => f.kind === "stem")) stemsOn = (await stemRowCount(db, trackId)) === 0;
  }

  let durations: string | null | undefined;
  if (w.updateDurations) {
    const fresh = lengthsOfVersions(files, names);
    const old = (await db.select<{ d: string | null }>("SELECT durations AS d FROM tracks WHERE id = ?", [trackId]))[0]?.d ?? "";
    const write = w.neverShrink ? lengthsGrow(old, fresh) : fresh !== "" && !sameDurations(old, fresh);
    if (write) durations = fresh === "" ? null : fresh;
  }

  const existing = await db.select<{ id: string; path: string | null; duration: string | null }>(
    "SELECT id, path, duration FROM track_versions WHERE track_id = ? ORDER BY sort_order",
    [trackId],
  );
  const reusable = new Map<string, { id: string; duration: string | null }>();
  for (const r of existing) if (r.path !== null && !reusable.has(r.path)) reusable.set(r.path, r);

  let sql = "UPDATE tracks SET folder_path = ?, project_folder = ?, project_file = ?, stems_folder = ?, files_state = 'ok',";
  const values: BindValue[] = [w.versionsFolder, w.projectFolder, projectFile, w.stemsFolder];
  if (stemsOn) sql += " stems = 1,";
  if (durations !== undefined) {
    sql += " durations = ?,";
    values.push(durations);
  }
  sql += " updated_at = datetime('now') WHERE id = ?";
  values.push(trackId);
  await db.execute(sql, values);

  const reused = new Set<string>();
  const rows: BindValue[][] = files.map((f, i) => {
    const old = reusable.get(f.path);
    if (old) reused.add(old.id);
    const duration = f.durationSecs !== null && f.durationSecs !== undefined ? lengthText(f.durationSecs) : (old?.duration ?? null);
    return [
      old?.id ?? crypto.randomUUID(),
      trackId,
      rowLabel(f.kind, f.path, names),
      duration,
      baseName(f.path),
      i,
      f.kind,
      f.kindManual ? 1 : 0,
      f.path,
      f.size,
    ];
  });
  for (const slice of sliced(rows, UPSERT_ROWS)) {
    await db.execute(
      "INSERT INTO track_versions (id, track_id, label, duration, file, sort_order, kind, kind_manual, path, size) VALUES " +
        slice.map(() => "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").join(", ") +
        " ON CONFLICT(id) DO UPDATE SET label = excluded.label, duration = excluded.duration, file = excluded.file, sort_order = excluded.sort_order, kind = excluded.kind, kind_manual = excluded.kind_manual, size = excluded.size",
      slice.flat(),
    );
  }

  const stale = existing.filter((r) => !reused.has(r.id)).map((r) => r.id);
  for (const ids of sliced(stale, DELETE_IDS)) {
    await db.execute(`DELETE FROM track_versions WHERE track_id = ? AND id IN (${placeholders(ids.length)})`, [trackId, ...ids]);
  }
}

// Appends the files the track does not hold yet; answers how many were added.
export async function addTrackFiles(db: Database, trackId: string, files: readonly TrackFile[]): Promise<number> {
  const stored = await db.select<{ path: string | null; kind: string | null; sort_order: number | null; duration: string | null }>(
    "SELECT path, kind, sort_order, duration FROM track_versions WHERE track_id = ? ORDER BY sort_order",
    [trackId],
  );
  const held = new Set(stored.map((r) => r.path).filter((p): p is string => p !== null));
  const fresh = files.filter((f) => (held.has(f.path) ? false : (held.add(f.path), true)));
  if (fresh.length === 0) return 0;

  const names = await readTrackNames(db, trackId);
  let order = stored.reduce((max, r) => Math.max(max, Number(r.sort_order ?? -1)), -1);
  for (const f of fresh) {
    await db.execute(
      "INSERT INTO track_versions (id, track_id, label, duration, file, sort_order, kind, kind_manual, path, size) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
      [crypto.randomUUID(), trackId, rowLabel(f.kind, f.path, names), lengthText(f.durationSecs), baseName(f.path), ++order, f.kind, f.path, f.size],
    );
  }

  const stemsOn = fresh.some((f) => f.kind === "stem") && !stored.some((r) => r.kind === "stem");
  let durations: string | undefined;
  if (fresh.some((f) => f.kind === "version" && (f.durationSecs ?? 0) > 0)) {
    const all = [
      ...stored
        .filter((r) => r.path !== null)
        .map((r) => ({ path: r.path as string, kind: r.kind ?? "version", durationSecs: parseDuration(r.duration) })),
      ...fresh,
    ];
    const lengths = lengthsOfVersions(all, names);
    const old = (await db.select<{ d: string | null }>("SELECT durations AS d FROM tracks WHERE id = ?", [trackId]))[0]?.d ?? "";
    if (lengthsGrow(old, lengths)) durations = lengths;
  }
  let sql = "UPDATE tracks SET ";
  const values: BindValue[] = [];
  if (stemsOn) sql += "stems = 1, ";
  if (durations !== undefined) {
    sql += "durations = ?, ";
    values.push(durations);
  }
  await db.execute(`${sql}updated_at = datetime('now') WHERE id = ?`, [...values, trackId]);
  return fresh.length;
}

// The files check's verdict; the tracks' own change time stays.
export async function setFilesState(db: Database, trackIds: readonly string[], state: string | null): Promise<void> {
  for (const id of trackIds) await db.execute("UPDATE tracks SET files_state = ? WHERE id = ?", [state, id]);
}

export async function setVersionKind(db: Database, rowId: string, kind: string): Promise<void> {
  await db.execute("UPDATE track_versions SET kind = ?, kind_manual = 1 WHERE id = ?", [kind, rowId]);
}

// Sets the kind by hand, then puts the rows in order again and refreshes the lengths.
export async function changeVersionKind(db: Database, trackId: string, rowId: string, kind: string): Promise<void> {
  await setVersionKind(db, rowId, kind);
  const rows = await db.select<{ id: string; path: string | null; size: number | null; kind: string | null; duration: string | null }>(
    "SELECT id, path, size, kind, duration FROM track_versions WHERE track_id = ? ORDER BY sort_order",
    [trackId],
  );
  const names = await readTrackNames(db, trackId);
  const withPath = rows
    .filter((r) => r.path !== null)
    .map((r) => ({ id: r.id, path: r.path as string, kind: r.kind ?? "version", durationSecs: parseDuration(r.duration) }));
  const ordered = [...orderTrackFiles(withPath, names).map((r) => r.id), ...rows.filter((r) => r.path === null).map((r) => r.id)];
  for (const [i, id] of ordered.entries()) {
    await db.execute("UPDATE track_versions SET sort_order = ? WHERE id = ?", [i, id]);
  }
  const lengths = lengthsOfVersions(withPath, names);
  const old = (await db.select<{ d: string | null }>("SELECT durations AS d FROM tracks WHERE id = ?", [trackId]))[0]?.d ?? "";
  if (lengths !== "" && !sameDurations(old, lengths)) await setTrackDurations(db, trackId, lengths);
}

export interface MissingFiles {
  paths: readonly string[];
  versionsFolder?: boolean;
  stemsFolder?: boolean;
  project?: boolean;
  ok?: boolean;
}

export async function removeMissingFiles(db: Database, trackId: string, m: MissingFiles): Promise<void> {
  for (const path of m.paths) await db.execute("DELETE FROM track_versions WHERE track_id = ? AND path = ?", [trackId, path]);
  const sets: string[] = [];
  if (m.versionsFolder) sets.push("folder_path = NULL");
  if (m.stemsFolder) sets.push("stems_folder = NULL");
  if (m.project) sets.push("project_file = NULL, project_file_manual = 0");
  if (m.ok) sets.push("files_state = 'ok'");
  sets.push("updated_at = datetime('now')");
  await db.execute(`UPDATE tracks SET ${sets.join(", ")} WHERE id = ?`, [trackId]);
}

// A path is chosen by hand; null clears the choice.
export async function setProjectFile(db: Database, trackId: string, path: string | null): Promise<void> {
  await db.execute("UPDATE tracks SET project_file = ?, project_file_manual = ?, updated_at = datetime('now') WHERE id = ?", [
    path,
    path === null ? 0 : 1,
    trackId,
  ]);
}

// Detaches every file. A project file chosen by hand survives the first detach of a track
// that had a folder; the next one removes it. Lengths stay.
export async function unlinkTrackFiles(db: Database, trackId: string): Promise<void> {
  await db.execute("DELETE FROM track_versions WHERE track_id = ?", [trackId]);
  await db.execute(
    "UPDATE tracks SET folder_path = NULL, project_folder = NULL, project_file = CASE WHEN project_file_manual = 1 AND folder_path IS NOT NULL THEN project_file ELSE NULL END, project_file_manual = CASE WHEN project_file_manual = 1 AND folder_path IS NOT NULL THEN 1 ELSE 0 END, stems_folder = NULL, files_state = NULL, updated_at = datetime('now') WHERE id = ?",
    [trackId],
  );
}

export async function setTouchedAt(db: Database, trackId: string, value: string | null): Promise<void> {
  await db.execute("UPDATE tracks SET touched_at = ? WHERE id = ?", [value, trackId]);
}
