// Edits of a release's own record and of its links: the patch of its details, the per-link
// ISRC, the undo of a removal, and the releases a platform published. Bridge errors reach
// the caller, which reports them.

import type { Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";
import type { DatePrecision } from "../store";
import type { ReleaseKind, ReleaseLink } from "./releases";
import { setReleaseOrder } from "./releaseWrites";

export interface ReleasePatch {
  title?: string;
  kind?: ReleaseKind;
  releasedBy?: string | null;
  releaseDate?: string | null;
  datePrecision?: DatePrecision | null;
  link?: string | null;
  upc?: string | null;
  kindManual?: boolean;
}

const COLUMNS: Record<keyof ReleasePatch, string> = {
  title: "title",
  kind: "kind",
  releasedBy: "released_by",
  releaseDate: "release_date",
  datePrecision: "release_date_precision",
  link: "link",
  upc: "upc",
  kindManual: "kind_manual",
};

// Texts are trimmed, and NULL when empty (the title only trimmed); true and false are 1 and
// 0. Keys that are absent are left alone; an empty patch writes nothing.
export async function updateRelease(db: Database, id: string, patch: ReleasePatch): Promise<void> {
  const sets: string[] = [];
  const values: (string | number | null)[] = [];
  for (const key of Object.keys(COLUMNS) as (keyof ReleasePatch)[]) {
    const value = patch[key];
    if (value === undefined) continue;
    sets.push(`${COLUMNS[key]} = ?`);
    if (typeof value === "boolean") values.push(value ? 1 : 0);
    else if (value === null) values.push(null);
    else if (key === "title") values.push(value.trim());
    else values.push(value.trim() || null);
  }
  if (sets.length === 0) return;
  await db.execute(`UPDATE releases SET ${sets.join(", ")}, updated_at = datetime('now') WHERE id = ?`, [...values, id]);
}

// Undo of a removal: the link as it was, then the order from before the removal.
export async function restoreReleaseLink(db: Database, link: ReleaseLink, order: readonly string[]): Promise<void> {
  await db.execute("INSERT OR IGNORE INTO release_tracks (release_id, track_id, position, isrc) VALUES (?, ?, ?, ?)", [
    link.releaseId,
    link.trackId,
    link.position,
    link.isrc,
  ]);
  await setReleaseOrder(db, link.releaseId, order);
}

export async function setLinkIsrc(db: Database, releaseId: string, trackId: string, isrc: string | null): Promise<void> {
  await db.execute("UPDATE release_tracks SET isrc = ? WHERE release_id = ? AND track_id = ?", [
    isrc?.trim() || null,
    releaseId,
    trackId,
  ]);
}

// Ids of the releases that name the platform as their publisher.
export async function releasesBy(db: Database, platformId: string): Promise<string[]> {
  const rows = await db.select<{ id: string }>("SELECT id FROM releases WHERE released_by = ?", [platformId]);
  return rows.map((r) => r.id);
}

// Names the platform as the publisher of those releases again (undo of a platform's removal).
export async function setReleasedBy(db: Database, releaseIds: readonly string[], platformId: string): Promise<void> {
  for (const ids of sliced(releaseIds)) {
    await db.execute(`UPDATE releases SET released_by = ? WHERE id IN (${placeholders(ids.length)})`, [platformId, ...ids]);
  }
}

// Two releases have the same name when these keys are equal.
export function releaseTitleKey(title: string): string {
  return title.trim().replace(/\s+/g, " ").toLowerCase();
}

// A spreadsheet cell holding several releases separates them with "|".
export function splitReleaseCell(cell: string): string[] {
  return cell.split("|").map((part) => part.trim());
}
