// Reads of the tracks' file columns and file rows.

import type { Database } from "../../shell/host";

export interface LinkedFile {
  id: string;
  path: string | null;
  size: number | null;
  file: string | null;
  kind: string;
  kindManual: boolean;
}

export interface LinkedTrack {
  id: string;
  title: string;
  // The title, then every non-empty former name.
  names: string[];
  catalogNo: string | null;
  year: number | null;
  folderPath: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  projectFileManual: boolean;
  stemsFolder: string | null;
  filesState: string | null;
  files: LinkedFile[];
}

interface TrackRow {
  id: string;
  title: string | null;
  catalog_no: string | null;
  year: number | null;
  folder_path: string | null;
  project_folder: string | null;
  project_file: string | null;
  project_file_manual: number | null;
  stems_folder: string | null;
  files_state: string | null;
}

interface FileRow {
  id: string;
  track_id: string;
  path: string | null;
  size: number | null;
  file: string | null;
  kind: string | null;
  kind_manual: number | null;
}

export async function loadLinkedTracks(db: Database): Promise<LinkedTrack[]> {
  const [tracks, history, files] = await Promise.all([
    db.select<TrackRow>(
      "SELECT id, title, catalog_no, year, folder_path, project_folder, project_file, project_file_manual, stems_folder, files_state FROM tracks",
    ),
    db.select<{ track_id: string; n: string | null }>("SELECT track_id, old_title AS n FROM track_title_history WHERE old_title != ''"),
    db.select<FileRow>("SELECT id, track_id, path, size, file, kind, kind_manual FROM track_versions ORDER BY track_id, sort_order"),
  ]);
  const former = new Map<string, string[]>();
  for (const h of history) {
    if (!h.n) continue;
    const list = former.get(h.track_id) ?? [];
    list.push(h.n);
    former.set(h.track_id, list);
  }
  const byTrack = new Map<string, LinkedFile[]>();
  for (const f of files) {
    const list = byTrack.get(f.track_id) ?? [];
    list.push({
      id: f.id,
      path: f.path,
      size: f.size === null ? null : Number(f.size),
      file: f.file,
      kind: f.kind ?? "version",
      kindManual: Number(f.kind_manual) === 1,
    });
    byTrack.set(f.track_id, list);
  }
  return tracks.map((t) => ({
    id: t.id,
    title: t.title ?? "",
    names: [t.title ?? "", ...(former.get(t.id) ?? [])],
    catalogNo: t.catalog_no,
    year: t.year === null ? null : Number(t.year),
    folderPath: t.folder_path,
    projectFolder: t.project_folder,
    projectFile: t.project_file,
    projectFileManual: Number(t.project_file_manual) === 1,
    stemsFolder: t.stems_folder,
    filesState: t.files_state,
    files: byTrack.get(t.id) ?? [],
  }));
}

// The title and the non-empty former names of one track.
export async function readTrackNames(db: Database, trackId: string): Promise<string[]> {
  const title = await db.select<{ n: string | null }>("SELECT title AS n FROM tracks WHERE id = ?", [trackId]);
  const former = await db.select<{ n: string | null }>(
    "SELECT old_title AS n FROM track_title_history WHERE track_id = ? AND old_title != ''",
    [trackId],
  );
  return [...title, ...former].map((r) => r.n ?? "").filter((n) => n.trim() !== "");
}

export async function loadProjectLinks(db: Database): Promise<{ projectFolder: string | null; projectFile: string | null }[]> {
  const rows = await db.select<{ project_folder: string | null; project_file: string | null }>(
    "SELECT project_folder, project_file FROM tracks WHERE project_folder IS NOT NULL OR project_file IS NOT NULL",
  );
  return rows.map((r) => ({ projectFolder: r.project_folder, projectFile: r.project_file }));
}

export async function loadInProgressIds(db: Database): Promise<Set<string>> {
  const rows = await db.select<{ id: string }>("SELECT id FROM tracks WHERE stage = 'in_progress'");
  return new Set(rows.map((r) => r.id));
}
