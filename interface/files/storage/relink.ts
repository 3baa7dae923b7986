// Moving a track's linked paths: a folder renamed or moved as a whole, and the moved-file
// finder's matches.

import type { BindValue, Database } from "../../shell/host";
import { baseName, isUnder, joinPath, relativeRest, stemName } from "../paths";

function mapUnder(path: string | null, from: string, to: string): string | null {
  if (!path || !isUnder(path, from)) return path;
  return joinPath(to, relativeRest(path, from));
}

// Moves every linked path below `from` to the same place below `to` (only the given tracks
// when ids are given); answers how many tracks changed.
export async function rewritePathPrefixes(db: Database, from: string, to: string, trackIds?: readonly string[]): Promise<number> {
  const only = trackIds ? new Set(trackIds) : null;
  const tracks = await db.select<{
    id: string;
    folder_path: string | null;
    project_folder: string | null;
    project_file: string | null;
    stems_folder: string | null;
  }>("SELECT id, folder_path, project_folder, project_file, stems_folder FROM tracks");
  let count = 0;
  for (const t of tracks) {
    if (only && !only.has(t.id)) continue;
    const columns = [t.folder_path, t.project_folder, t.project_file, t.stems_folder];
    if (!columns.some((p) => p && isUnder(p, from))) continue;
    count++;
    await db.execute(
      "UPDATE tracks SET folder_path = ?, project_folder = ?, project_file = ?, stems_folder = ?, updated_at = datetime('now') WHERE id = ?",
      [...columns.map((p) => mapUnder(p, from, to)), t.id],
    );
    const rows = await db.select<{ id: string; path: string | null }>("SELECT id, path FROM track_versions WHERE track_id = ?", [t.id]);
    for (const r of rows) {
      if (!r.path || !isUnder(r.path, from)) continue;
      await db.execute("UPDATE track_versions SET path = ? WHERE id = ?", [mapUnder(r.path, from, to), r.id]);
    }
  }
  return count;
}

export interface RelinkMatch {
  trackId: string;
  // The track's folder the match was computed against.
  from: string | null;
  folderPath: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  stemsFolder: string | null;
  rows: readonly { id: string; path: string }[];
  drop: readonly string[];
  add: readonly { path: string; size: number | null; kind: string }[];
}

// Applies each match whose track still has the folder it was computed against (an edit made
// while the user reviewed the matches wins); answers the ids applied.
export async function relinkTracks(db: Database, matches: readonly RelinkMatch[]): Promise<string[]> {
  const applied: string[] = [];
  for (const m of matches) {
    const now = await db.select<{ f: string | null }>("SELECT folder_path AS f FROM tracks WHERE id = ?", [m.trackId]);
    if (now.length === 0 || now[0].f !== m.from) continue;
    const stored = await db.select<{ id: string; path: string | null; kind: string | null; sort_order: number | null }>(
      "SELECT id, path, kind, sort_order FROM track_versions WHERE track_id = ?",
      [m.trackId],
    );
    const dropped = new Set(m.drop);
    const moved = new Map(m.rows.map((r) => [r.id, r.path]));
    const held = new Set<string>();
    for (const r of stored) {
      if (dropped.has(r.id)) continue;
      const p = moved.get(r.id) ?? r.path;
      if (p) held.add(p);
    }
    const additions = m.add.filter((a) => (held.has(a.path) ? false : (held.add(a.path), true)));
    const stemsOn = additions.some((a) => a.kind === "stem") && !stored.some((r) => r.kind === "stem");

    const values: BindValue[] = [m.folderPath, m.projectFolder, m.projectFile, m.stemsFolder, m.trackId];
    await db.execute(
      "UPDATE tracks SET folder_path = ?, project_folder = ?, project_file = ?, stems_folder = ?, files_state = 'ok'," +
        (stemsOn ? " stems = 1," : "") +
        " updated_at = datetime('now') WHERE id = ?",
      values,
    );
    for (const r of m.rows) {
      await db.execute("UPDATE track_versions SET path = ? WHERE id = ? AND track_id = ?", [r.path, r.id, m.trackId]);
    }
    for (const id of m.drop) await db.execute("DELETE FROM track_versions WHERE id = ? AND track_id = ?", [id, m.trackId]);
    let order = stored.reduce((max, r) => Math.max(max, Number(r.sort_order ?? -1)), -1);
    for (const a of additions) {
      await db.execute(
        "INSERT INTO track_versions (id, track_id, label, duration, file, sort_order, kind, kind_manual, path, size) VALUES (?, ?, ?, NULL, ?, ?, ?, 0, ?, ?)",
        [crypto.randomUUID(), m.trackId, stemName(a.path), baseName(a.path), ++order, a.kind, a.path, a.size],
      );
    }
    applied.push(m.trackId);
  }
  return applied;
}
