// Rewrites every stored path when whole music folders moved. There are no transactions, so
// the new rows are first written to a journal in local storage; applying a journal twice
// gives the same rows, and a journal left by a crash is finished by the next files check.

import type { Database } from "../../shell/host";
import { readStored, removeStored, writeStored } from "../../lib/storedValues";
import { isUnder, joinPath, relativeRest } from "../paths";
import { movePlace, type VolumeIdentity } from "../storage";

export const PLACE_MOVES_KEY = "tunewell.placeMoves.app";

// A music folder found elsewhere (the files check's "placeMoved" change).
export interface PlaceMove {
  placeId: string;
  fromRoot: string | null;
  toRoot: string | null;
  fromPath: string;
  toPath: string;
}

export interface PlaceMoveJournal {
  tracks: { id: string; folder_path: string | null; project_folder: string | null; project_file: string | null; stems_folder: string | null }[];
  versions: { id: string; path: string }[];
  places: { id: string; path: string; root: string | null }[];
}

function mapThrough(path: string | null, moves: readonly PlaceMove[]): string | null {
  if (!path) return path;
  let best: PlaceMove | null = null;
  for (const m of moves) {
    if (isUnder(path, m.fromPath) && (best === null || m.fromPath.length > best.fromPath.length)) best = m;
  }
  return best ? joinPath(best.toPath, relativeRest(path, best.fromPath)) : path;
}

async function applyJournal(db: Database, journal: PlaceMoveJournal): Promise<void> {
  for (const t of journal.tracks) {
    await db.execute(
      "UPDATE tracks SET folder_path = ?, project_folder = ?, project_file = ?, stems_folder = ?, updated_at = datetime('now') WHERE id = ?",
      [t.folder_path, t.project_folder, t.project_file, t.stems_folder, t.id],
    );
  }
  for (const v of journal.versions) await db.execute("UPDATE track_versions SET path = ? WHERE id = ?", [v.path, v.id]);
  await movePlacesTogether(db, journal.places);
}

// Moves places only (their tracks are written elsewhere). Two or more go through a
// temporary path first, so places can exchange paths without ever breaking the uniqueness
// of the path column.
export async function movePlacesTogether(
  db: Database,
  places: readonly { id: string; path: string; root: string | null; identity?: VolumeIdentity }[],
): Promise<void> {
  if (places.length > 1) for (const p of places) await movePlace(db, p.id, `<moving ${p.id}>`, p.root);
  for (const p of places) await movePlace(db, p.id, p.path, p.root, p.identity);
}

export async function applyPlaceMoves(db: Database, moves: readonly PlaceMove[]): Promise<void> {
  const tracks = await db.select<PlaceMoveJournal["tracks"][number]>(
    "SELECT id, folder_path, project_folder, project_file, stems_folder FROM tracks",
  );
  const journal: PlaceMoveJournal = { tracks: [], versions: [], places: [] };
  for (const t of tracks) {
    const next = {
      id: t.id,
      folder_path: mapThrough(t.folder_path, moves),
      project_folder: mapThrough(t.project_folder, moves),
      project_file: mapThrough(t.project_file, moves),
      stems_folder: mapThrough(t.stems_folder, moves),
    };
    if (
      next.folder_path !== t.folder_path ||
      next.project_folder !== t.project_folder ||
      next.project_file !== t.project_file ||
      next.stems_folder !== t.stems_folder
    ) {
      journal.tracks.push(next);
    }
  }
  const versions = await db.select<{ id: string; path: string }>("SELECT id, path FROM track_versions WHERE path IS NOT NULL");
  for (const v of versions) {
    const path = mapThrough(v.path, moves);
    if (path && path !== v.path) journal.versions.push({ id: v.id, path });
  }
  journal.places = moves.map((m) => ({ id: m.placeId, path: m.toPath, root: m.toRoot }));
  writeStored(PLACE_MOVES_KEY, JSON.stringify(journal));
  await applyJournal(db, journal);
  removeStored(PLACE_MOVES_KEY);
}

function parseJournal(text: string | null): PlaceMoveJournal | null {
  if (!text) return null;
  try {
    const j = JSON.parse(text) as Partial<PlaceMoveJournal> | null;
    if (!j || !Array.isArray(j.tracks) || !Array.isArray(j.versions) || !Array.isArray(j.places)) return null;
    return j as PlaceMoveJournal;
  } catch {
    return null;
  }
}

// Finishes a rewrite cut short by a crash or a closed window.
export async function replayPlaceMoveJournal(db: Database): Promise<void> {
  const journal = parseJournal(readStored(PLACE_MOVES_KEY));
  if (!journal) return;
  await applyJournal(db, journal);
  removeStored(PLACE_MOVES_KEY);
}
