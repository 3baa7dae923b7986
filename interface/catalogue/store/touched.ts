// The touched time: when the user last changed a track in the program. It is stamped only
// when something really changed.

import type { Database } from "../../shell/host";
import { sliced } from "../../lib/batches";

export async function touchTracks(db: Database, trackIds: readonly string[]): Promise<void> {
  for (const ids of sliced(trackIds)) {
    await db.execute(
      `UPDATE tracks SET touched_at = datetime('now') WHERE id IN (${ids.map(() => "?").join(", ")})`,
      [...ids],
    );
  }
}

export async function touchTracksQuietly(db: Database, trackIds: readonly string[]): Promise<void> {
  try {
    await touchTracks(db, trackIds);
  } catch (e) {
    console.warn("stamping the last own edit", e);
  }
}

export async function readTouched(db: Database, trackIds: readonly string[]): Promise<{ id: string; touchedAt: string | null }[]> {
  const out: { id: string; touchedAt: string | null }[] = [];
  for (const ids of sliced(trackIds)) {
    const rows = await db.select<{ id: string; touched_at: string | null }>(
      `SELECT id, touched_at FROM tracks WHERE id IN (${ids.map(() => "?").join(", ")})`,
      [...ids],
    );
    for (const r of rows) out.push({ id: r.id, touchedAt: r.touched_at });
  }
  return out;
}

// The time a view shows as the last edit: the touched time, else when the row was last
// written, added or made ("" when none is known). Tracks that are gone are left out.
export async function readLastEdit(db: Database, trackIds: readonly string[]): Promise<Map<string, string>> {
  const out = new Map<string, string>();
  for (const ids of sliced(trackIds)) {
    const rows = await db.select<{ id: string; t: string | null }>(
      `SELECT id, COALESCE(touched_at, updated_at, added_at, created_at) AS t FROM tracks WHERE id IN (${ids.map(() => "?").join(", ")})`,
      [...ids],
    );
    for (const r of rows) out.set(r.id, r.t ?? "");
  }
  return out;
}

// One track's raw touched time; null when unset or when the track is gone.
export async function readTouchedOne(db: Database, trackId: string): Promise<string | null> {
  const rows = await db.select<{ touched_at: string | null }>("SELECT touched_at FROM tracks WHERE id = ?", [trackId]);
  return rows[0]?.touched_at ?? null;
}

export async function setTouchedOne(db: Database, trackId: string, value: string | null): Promise<void> {
  await db.execute("UPDATE tracks SET touched_at = ? WHERE id = ?", [value, trackId]);
}
