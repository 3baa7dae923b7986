// Row makers for the list and platform tests: plain inserts, so a test states exactly the
// catalogue it starts from.

import type { Database } from "../shell/host";
import { insertRow } from "./testCatalog";

export async function insertTrack(
  db: Database,
  track: { id: string; title?: string; listId?: string | null; stage?: "catalog" | "in_progress" },
): Promise<void> {
  await insertRow(db, "tracks", {
    id: track.id,
    title: track.title ?? track.id,
    list_id: track.listId ?? null,
    stage: track.stage ?? "catalog",
    added_at: "2024-03-03 12:00:00",
    touched_at: "2024-03-04 12:00:00",
  });
}

export async function insertPlatform(
  db: Database,
  platform: { id: string; name?: string; groupId?: string | null; sortOrder?: number; code?: string | null; hidden?: boolean },
): Promise<void> {
  await insertRow(db, "platforms", {
    id: platform.id,
    name: platform.name ?? platform.id,
    code: platform.code ?? null,
    sort_order: platform.sortOrder ?? 0,
    group_id: platform.groupId === undefined ? "default-group" : platform.groupId,
    hidden: platform.hidden ? 1 : 0,
  });
}

export async function insertGroup(db: Database, group: { id: string; name?: string; sortOrder: number }): Promise<void> {
  await insertRow(db, "platform_groups", { id: group.id, name: group.name ?? group.id, sort_order: group.sortOrder });
}

export async function insertStatus(
  db: Database,
  trackId: string,
  platformId: string,
  status: string,
  nameOnPlatform: string | null = null,
): Promise<void> {
  await insertRow(db, "track_platform_status", {
    id: crypto.randomUUID(),
    track_id: trackId,
    platform_id: platformId,
    status,
    name_on_platform: nameOnPlatform,
  });
}

export async function linkPlatform(db: Database, listId: string, platformId: string, sortOrder = 0): Promise<void> {
  await insertRow(db, "list_platforms", { list_id: listId, platform_id: platformId, sort_order: sortOrder });
}

// The rows of a table as a sorted set, for comparing a catalogue before and after (a
// restore brings rows back with their ids, not their rowids).
export async function tableSet(db: Database, table: string): Promise<string[]> {
  const rows = await db.select(`SELECT * FROM ${table}`);
  return rows.map((r) => JSON.stringify(Object.entries(r).sort(([a], [b]) => a.localeCompare(b)))).sort();
}
