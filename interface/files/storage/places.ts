// Music folders ("places"), remembered answers of the folder scan and the folders hidden
// from the new-projects list. Every call is one statement that commits on its own.

import type { Database } from "../../shell/host";
import { recordPlaceMove } from "./moveLog";

export interface Place {
  id: string;
  path: string;
  volumeUuid: string | null;
  volumeName: string | null;
  volumeRoot: string | null;
  addedAt: string;
  backupOf: string | null;
}

interface PlaceRow {
  id: string;
  path: string;
  volume_uuid: string | null;
  volume_name: string | null;
  volume_root: string | null;
  added_at: string;
  backup_of: string | null;
}

let lastPlaces: Place[] = [];

export async function loadPlaces(db: Database): Promise<Place[]> {
  const rows = await db.select<PlaceRow>(
    "SELECT id, path, volume_uuid, volume_name, volume_root, added_at, backup_of FROM places ORDER BY sort_order, added_at",
  );
  lastPlaces = rows.map((r) => ({
    id: r.id,
    path: r.path,
    volumeUuid: r.volume_uuid,
    volumeName: r.volume_name,
    volumeRoot: r.volume_root,
    addedAt: r.added_at,
    backupOf: r.backup_of,
  }));
  return lastPlaces;
}

// The places of the last `loadPlaces`, without a query (none before the first).
export function lastLoadedPlaces(): Place[] {
  return lastPlaces;
}

export interface NewPlace {
  path: string;
  volumeUuid: string | null;
  volumeName: string | null;
  volumeRoot: string | null;
}

// The id of the place with exactly this path; a new place at the end when there is none.
export async function addPlace(db: Database, place: NewPlace): Promise<string> {
  const found = await db.select<{ id: string }>("SELECT id FROM places WHERE path = ?", [place.path]);
  if (found.length > 0) return found[0].id;
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO places (id, path, volume_uuid, volume_name, volume_root, sort_order) VALUES (?, ?, ?, ?, ?, (SELECT COALESCE(MAX(sort_order), -1) + 1 FROM places))",
    [id, place.path, place.volumeUuid, place.volumeName, place.volumeRoot],
  );
  return id;
}

// Other places' `backup_of` links to it stay, so restoring the row restores them.
export async function removePlace(db: Database, id: string): Promise<void> {
  await db.execute("DELETE FROM places WHERE id = ?", [id]);
}

export async function restorePlace(db: Database, place: Place, sortOrder: number): Promise<void> {
  await db.execute(
    "INSERT OR IGNORE INTO places (id, path, volume_uuid, volume_name, volume_root, added_at, sort_order, backup_of) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
    [place.id, place.path, place.volumeUuid, place.volumeName, place.volumeRoot, place.addedAt, sortOrder, place.backupOf],
  );
}

export async function placeSortOrder(db: Database, id: string): Promise<number> {
  const rows = await db.select<{ sort_order: number | null }>("SELECT sort_order FROM places WHERE id = ?", [id]);
  return Number(rows[0]?.sort_order ?? 0);
}

export async function setPlaceBackupOf(db: Database, id: string, of: string | null): Promise<void> {
  await db.execute("UPDATE places SET backup_of = ? WHERE id = ?", [of, id]);
}

export interface VolumeIdentity {
  volumeUuid: string | null;
  volumeName: string | null;
}

// Without an identity the volume's serial and name stay: the same volume, mounted
// elsewhere. A place moved onto another volume is given that volume's identity, or the
// next files check would look for it where the old volume is still mounted.
export async function movePlace(db: Database, id: string, path: string, volumeRoot: string | null, identity?: VolumeIdentity): Promise<void> {
  const rows = await db.select<{ path: string }>("SELECT path FROM places WHERE id = ?", [id]);
  if (identity) {
    await db.execute("UPDATE places SET path = ?, volume_root = ?, volume_uuid = ?, volume_name = ? WHERE id = ?", [
      path,
      volumeRoot,
      identity.volumeUuid,
      identity.volumeName,
      id,
    ]);
  } else await db.execute("UPDATE places SET path = ?, volume_root = ? WHERE id = ?", [path, volumeRoot, id]);
  if (rows.length > 0) recordPlaceMove(rows[0].path, path);
}

// The drive a music folder lies on: its serial and name, as the folder now sits on another drive.
export async function setPlaceVolume(db: Database, id: string, volumeUuid: string | null, volumeName: string | null): Promise<void> {
  await db.execute("UPDATE places SET volume_uuid = ?, volume_name = ? WHERE id = ?", [volumeUuid, volumeName, id]);
}

export async function loadFileAnswers(db: Database): Promise<Map<string, string>> {
  const rows = await db.select<{ path: string; answer: string }>("SELECT path, answer FROM file_answers");
  return new Map(rows.map((r) => [r.path, r.answer]));
}

export async function saveFileAnswers(db: Database, keys: readonly string[], answer: string): Promise<void> {
  for (const key of keys) {
    await db.execute(
      "INSERT INTO file_answers (path, answer) VALUES (?, ?) ON CONFLICT(path) DO UPDATE SET answer = excluded.answer, at = datetime('now')",
      [key, answer],
    );
  }
}

// Project folders the user hid from the new-projects list.
export const folderInbox = {
  async load(db: Database): Promise<Set<string>> {
    const rows = await db.select<{ path: string }>("SELECT path FROM folder_inbox");
    return new Set(rows.map((r) => r.path));
  },
  async hide(db: Database, path: string): Promise<void> {
    await db.execute("INSERT OR IGNORE INTO folder_inbox (path) VALUES (?)", [path]);
  },
  async unhide(db: Database, path: string): Promise<void> {
    await db.execute("DELETE FROM folder_inbox WHERE path = ?", [path]);
  },
};
