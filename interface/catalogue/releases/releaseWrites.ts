// The release writes that adding tracks needs: create a release, append tracks to it, take
// one out again (positions renumbered 1…n) and set the order. Bridge errors reach the caller.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { insertBatched } from "../statuses";
import type { ReleaseKind } from "./releases";

export async function createRelease(db: Database, title: string, kind: ReleaseKind = "album"): Promise<string> {
  const id = crypto.randomUUID();
  await db.execute("INSERT INTO releases (id, title, kind) VALUES (?, ?, ?)", [id, title.trim(), kind]);
  return id;
}

export async function deleteRelease(db: Database, id: string): Promise<void> {
  await db.execute("DELETE FROM release_tracks WHERE release_id = ?", [id]);
  await db.execute("DELETE FROM releases WHERE id = ?", [id]);
}

// Appends the distinct given tracks not yet in the release, in the given order, after the
// tracks it holds; answers how many were added. Statements bind at most 30,000 values.
export async function addToRelease(db: Database, releaseId: string, trackIds: readonly string[]): Promise<number> {
  const held = await db.select<{ track_id: string }>("SELECT track_id FROM release_tracks WHERE release_id = ?", [releaseId]);
  const have = new Set(held.map((r) => r.track_id));
  const fresh: string[] = [];
  for (const id of trackIds) {
    if (have.has(id)) continue;
    have.add(id);
    fresh.push(id);
  }
  if (fresh.length === 0) return 0;
  const count = held.length;
  await insertBatched(
    db,
    "INSERT OR IGNORE INTO release_tracks (release_id, track_id, position) VALUES",
    "(?, ?, ?)",
    3,
    fresh.map((id, i) => [releaseId, id, count + i + 1]),
  );
  await db.execute("UPDATE releases SET updated_at = datetime('now') WHERE id = ?", [releaseId]);
  return fresh.length;
}

export async function setReleaseOrder(db: Database, releaseId: string, trackIds: readonly string[]): Promise<void> {
  for (let i = 0; i < trackIds.length; i++) {
    await db.execute("UPDATE release_tracks SET position = ? WHERE release_id = ? AND track_id = ?", [i + 1, releaseId, trackIds[i]]);
  }
}

export async function removeFromRelease(db: Database, releaseId: string, trackId: string): Promise<void> {
  await db.execute("DELETE FROM release_tracks WHERE release_id = ? AND track_id = ?", [releaseId, trackId]);
  const rest = await db.select<{ track_id: string }>("SELECT track_id FROM release_tracks WHERE release_id = ? ORDER BY position, rowid", [
    releaseId,
  ]);
  await setReleaseOrder(
    db,
    releaseId,
    rest.map((r) => r.track_id),
  );
}

const KIND_LABELS: Record<ReleaseKind, string> = { album: "Album", ep: "EP", single: "Single", pack: "Pack" };

// The kind's label, "Album" for an unknown kind.
export function releaseKindLabel(kind: string): string {
  return translate(KIND_LABELS[kind as ReleaseKind] ?? "Album");
}
