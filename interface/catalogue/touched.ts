// The touched time: when the user last changed a track in the program. It is stamped only
// when something really changed.

import type { Database } from "../shell/host/database";
import { sliced } from "./batches";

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
