// A track's file rows as the player and the track card read them, and the two file-related
// columns the files features write.

import type { Database } from "../../shell/host";
import { joinDurations, splitDurations } from "./tracks";

export interface TrackVersionRow {
  id: string;
  label: string;
  duration: string | null;
  file: string | null;
  kind: string;
  kindManual: boolean;
  path: string | null;
  size: number | null;
}

export async function loadTrackVersions(db: Database, trackId: string): Promise<TrackVersionRow[]> {
  const rows = await db.select<{
    id: string;
    label: string | null;
    duration: string | null;
    file: string | null;
    kind: string | null;
    kind_manual: number | null;
    path: string | null;
    size: number | null;
  }>(
    "SELECT id, label, duration, file, kind, kind_manual, path, size FROM track_versions WHERE track_id = ? ORDER BY sort_order",
    [trackId],
  );
  return rows.map((r) => ({
    id: r.id,
    label: r.label ?? "",
    duration: r.duration,
    file: r.file,
    kind: r.kind ?? "version",
    kindManual: Number(r.kind_manual) === 1,
    path: r.path,
    size: r.size === null ? null : Number(r.size),
  }));
}

// The lengths re-split and joined by ", " (NULL when nothing is left).
export async function setTrackDurations(db: Database, trackId: string, text: string | null): Promise<void> {
  const tokens = splitDurations(text);
  await db.execute("UPDATE tracks SET durations = ?, updated_at = datetime('now') WHERE id = ?", [
    tokens.length ? joinDurations(tokens) : null,
    trackId,
  ]);
}

export async function setTrackStems(db: Database, trackId: string, on: boolean): Promise<void> {
  await db.execute("UPDATE tracks SET stems = ?, updated_at = datetime('now') WHERE id = ?", [on ? 1 : 0, trackId]);
}
