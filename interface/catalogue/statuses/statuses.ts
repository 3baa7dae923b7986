// Statuses: where a track stands on a platform. A missing row means "not marked". Writes
// create a row only as not_marked and then update it, so the row keeps its id and its
// name on the platform through every change.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { recordUsage } from "../../services/usage";
import { placeholders, sliced } from "../../lib/batches";
import { touchTracks, touchTracksQuietly } from "../store/touched";

export type Status = "uploaded" | "not_uploaded" | "pending" | "rejected" | "not_marked";

export const statusOrder: readonly Status[] = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];

const ENGLISH: Record<Status, string> = {
  uploaded: "Live",
  not_uploaded: "To upload",
  pending: "Review",
  rejected: "Reject",
  not_marked: "Not marked",
};
const CLASSES: Record<Status, string> = {
  uploaded: "st-up",
  not_uploaded: "st-todo",
  pending: "st-pending",
  rejected: "st-rej",
  not_marked: "st-unk",
};
const LETTERS: Record<string, Status> = { u: "uploaded", n: "not_uploaded", p: "pending", r: "rejected", m: "not_marked" };

export const statusLabels: Record<Status, { label: string; english: string; className: string }> = Object.fromEntries(
  statusOrder.map((s) => [s, { label: translate(ENGLISH[s]), english: ENGLISH[s], className: CLASSES[s] }]),
) as Record<Status, { label: string; english: string; className: string }>;

export function isStatus(v: unknown): v is Status {
  return typeof v === "string" && (statusOrder as readonly string[]).includes(v);
}

export function statusFromLetter(letter: string): Status {
  return LETTERS[letter] ?? "not_marked";
}

export function toggleStatus(status: Status | null | undefined): Status {
  return status === "uploaded" ? "not_uploaded" : "uploaded";
}

export interface StatusEntry {
  trackId: string;
  platformId: string;
  status: Status;
  touchedAt?: string | null;
}

export async function readStatuses(db: Database, trackIds: readonly string[], platformId: string): Promise<Map<string, Status>> {
  const out = new Map<string, Status>(trackIds.map((id) => [id, "not_marked"]));
  for (const ids of sliced(trackIds)) {
    const rows = await db.select<{ track_id: string; status: string }>(
      `SELECT track_id, status FROM track_platform_status WHERE platform_id = ? AND track_id IN (${placeholders(ids.length)})`,
      [platformId, ...ids],
    );
    for (const r of rows) out.set(r.track_id, isStatus(r.status) ? r.status : "not_marked");
  }
  return out;
}

export async function writeStatuses(db: Database, trackIds: readonly string[], platformId: string, status: Status): Promise<void> {
  if (trackIds.length === 0) return;
  for (const id of trackIds) {
    await db.execute(
      "INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, 'not_marked')",
      [crypto.randomUUID(), id, platformId],
    );
  }
  for (const ids of sliced(trackIds)) {
    await db.execute(
      `UPDATE track_platform_status SET status = ?, updated_at = datetime('now') WHERE platform_id = ? AND track_id IN (${placeholders(ids.length)})`,
      [status, platformId, ...ids],
    );
  }
}

export async function setTrackStatus(db: Database, trackId: string, platformId: string, status: Status): Promise<void> {
  recordUsage("status_set");
  const before = (await readStatuses(db, [trackId], platformId)).get(trackId);
  await db.execute(
    "INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, 'not_marked')",
    [crypto.randomUUID(), trackId, platformId],
  );
  await db.execute(
    "UPDATE track_platform_status SET status = ?, updated_at = datetime('now') WHERE track_id = ? AND platform_id = ?",
    [status, trackId, platformId],
  );
  if (before !== status) await touchTracksQuietly(db, [trackId]);
}

export async function setStatusForTracks(db: Database, trackIds: readonly string[], platformId: string, status: Status): Promise<void> {
  const before = await readStatuses(db, trackIds, platformId);
  await writeStatuses(db, trackIds, platformId, status);
  const changed = trackIds.filter((id) => before.get(id) !== status);
  if (changed.length) await touchTracksQuietly(db, changed);
}

export async function ensureStatusRows(db: Database, trackId: string, listId: string): Promise<void> {
  const platforms = await db.select<{ platform_id: string }>("SELECT platform_id FROM list_platforms WHERE list_id = ?", [listId]);
  for (const p of platforms) {
    await db.execute(
      "INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, 'not_marked')",
      [crypto.randomUUID(), trackId, p.platform_id],
    );
  }
}

export interface TrackStatusRow {
  platformId: string;
  platformName: string;
  status: Status;
  nameOnPlatform: string | null;
}

export async function loadTrackStatuses(db: Database, trackId: string): Promise<TrackStatusRow[]> {
  const rows = await db.select<{ platform_id: string; name: string; status: string; name_on_platform: string | null }>(
    "SELECT s.platform_id AS platform_id, p.name AS name, s.status AS status, s.name_on_platform AS name_on_platform " +
      "FROM track_platform_status s JOIN platforms p ON p.id = s.platform_id " +
      "LEFT JOIN platform_groups g ON g.id = p.group_id WHERE s.track_id = ? " +
      "ORDER BY g.sort_order IS NOT NULL, g.sort_order, p.sort_order",
    [trackId],
  );
  return rows.map((r) => ({
    platformId: r.platform_id,
    platformName: r.name,
    status: isStatus(r.status) ? r.status : "not_marked",
    nameOnPlatform: r.name_on_platform,
  }));
}

export async function snapshotStatuses(db: Database, trackIds: readonly string[], platformIds: readonly string[]): Promise<StatusEntry[]> {
  if (trackIds.length === 0 || platformIds.length === 0) return [];
  const statuses = new Map<string, Status>();
  const touched = new Map<string, string | null>();
  for (const ids of sliced(trackIds, 10000)) {
    for (const pids of sliced(platformIds, 10000)) {
      const rows = await db.select<{ track_id: string; platform_id: string; status: string }>(
        `SELECT track_id, platform_id, status FROM track_platform_status WHERE track_id IN (${placeholders(ids.length)}) AND platform_id IN (${placeholders(pids.length)})`,
        [...ids, ...pids],
      );
      for (const r of rows) statuses.set(`${r.track_id}\u0000${r.platform_id}`, isStatus(r.status) ? r.status : "not_marked");
    }
    const rows = await db.select<{ id: string; touched_at: string | null }>(
      `SELECT id, touched_at FROM tracks WHERE id IN (${placeholders(ids.length)})`,
      [...ids],
    );
    for (const r of rows) touched.set(r.id, r.touched_at);
  }
  const out: StatusEntry[] = [];
  for (const trackId of trackIds) {
    for (const platformId of platformIds) {
      out.push({
        trackId,
        platformId,
        status: statuses.get(`${trackId}\u0000${platformId}`) ?? "not_marked",
        touchedAt: touched.get(trackId) ?? null,
      });
    }
  }
  return out;
}

export async function restoreTouched(db: Database, items: readonly { id: string; touchedAt: string | null }[]): Promise<void> {
  const byValue = new Map<string | null, string[]>();
  for (const item of items) {
    const list = byValue.get(item.touchedAt);
    if (list) list.push(item.id);
    else byValue.set(item.touchedAt, [item.id]);
  }
  for (const [value, ids] of byValue) {
    for (const slice of sliced(ids, 500)) {
      await db.execute(`UPDATE tracks SET touched_at = ? WHERE id IN (${placeholders(slice.length)})`, [value, ...slice]);
    }
  }
}

export async function restoreStatuses(db: Database, entries: readonly StatusEntry[]): Promise<void> {
  const groups = new Map<string, { platformId: string; status: Status; entries: StatusEntry[] }>();
  for (const e of entries) {
    const key = `${e.platformId}\u0000${e.status}`;
    const g = groups.get(key);
    if (g) g.entries.push(e);
    else groups.set(key, { platformId: e.platformId, status: e.status, entries: [e] });
  }
  const toStamp = new Set<string>();
  for (const g of groups.values()) {
    const unstamped = g.entries.filter((e) => !("touchedAt" in e)).map((e) => e.trackId);
    if (unstamped.length === 0) continue;
    const current = await readStatuses(db, unstamped, g.platformId);
    for (const id of unstamped) if (current.get(id) !== g.status) toStamp.add(id);
  }
  for (const g of groups.values()) {
    await writeStatuses(db, g.entries.map((e) => e.trackId), g.platformId, g.status);
  }
  const saved = new Map<string, string | null>();
  for (const e of entries) if ("touchedAt" in e) saved.set(e.trackId, e.touchedAt ?? null);
  if (saved.size) await restoreTouched(db, [...saved].map(([id, touchedAt]) => ({ id, touchedAt })));
  if (toStamp.size) await touchTracks(db, [...toStamp]);
}

export async function insertBatched(
  db: Database,
  head: string,
  rowPlaceholder: string,
  valuesPerRow: number,
  rows: readonly (readonly unknown[])[],
): Promise<void> {
  if (rows.length === 0) return;
  const perStatement = Math.max(1, Math.floor(30000 / valuesPerRow));
  for (const slice of sliced(rows, perStatement)) {
    // A plain loop: Array.prototype.flat takes several times as long on rows this many.
    const values: (string | number | null)[] = [];
    for (const row of slice) for (const v of row) values.push(v as string | number | null);
    await db.execute(`${head} ${slice.map(() => rowPlaceholder).join(", ")}`, values);
  }
}
