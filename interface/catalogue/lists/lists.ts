// Lists: named, coloured shelves of tracks, each with its own choice of platforms. A track
// belongs to at most one list; one with none is "unfiled". Status rows exist for a track on
// the platforms of its list, so linking a platform to a list completes its column.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { placeholders, sliced } from "../../lib/batches";
import type { Track } from "../store";
import { deleteTracks } from "../changes";

export interface List {
  id: string;
  name: string;
  sortOrder: number;
  archived: boolean;
  color: string | null;
}

// Stands for tracks without a list wherever a list id is needed (sidebar, saved filters,
// the side window's focus list). Its columns are all visible platforms; it has no colour.
export const UNFILED = "unfiled";

// The seed list the schema makes.
export const SEED_LIST_ID = "stocks";

export const listPalette: readonly { color: string; name: string }[] = [
  { color: "#3987e5", name: "Blue" },
  { color: "#199e70", name: "Green" },
  { color: "#c98500", name: "Gold" },
  { color: "#008300", name: "Emerald" },
  { color: "#9085e9", name: "Violet" },
  { color: "#e66767", name: "Coral" },
  { color: "#d55181", name: "Magenta" },
  { color: "#d95926", name: "Orange" },
];

// The colour of no list, and of a list without a stored colour past the palette.
export const NO_LIST_COLOR = "#6f6f6a";

const DEFAULT_HUE = 210;

interface ListRow {
  id: string;
  name: string;
  sort_order: number;
  archived: number;
  color: string | null;
}

// --- Reads ---

export async function loadLists(db: Database): Promise<List[]> {
  const rows = await db.select<ListRow>(
    "SELECT id, name, sort_order, archived, color FROM lists ORDER BY sort_order, name",
  );
  return rows.map((r) => ({
    id: r.id,
    name: r.name,
    sortOrder: Number(r.sort_order),
    archived: Number(r.archived) !== 0,
    color: r.color,
  }));
}

// List id → its platform ids in link order. The link order is stored but columns always
// follow the global platform order (platformsOfList).
export async function loadListPlatformMap(db: Database): Promise<Record<string, string[]>> {
  const rows = await db.select<{ list_id: string; platform_id: string }>(
    "SELECT list_id, platform_id FROM list_platforms ORDER BY list_id, sort_order, rowid",
  );
  const out: Record<string, string[]> = {};
  for (const r of rows) (out[r.list_id] ??= []).push(r.platform_id);
  return out;
}

export async function listPlatformIds(db: Database, listId: string): Promise<string[]> {
  const rows = await db.select<{ platform_id: string }>(
    "SELECT platform_id FROM list_platforms WHERE list_id = ? ORDER BY sort_order, rowid",
    [listId],
  );
  return rows.map((r) => r.platform_id);
}

export async function listTrackIds(db: Database, listId: string): Promise<string[]> {
  const rows = await db.select<{ id: string }>("SELECT id FROM tracks WHERE list_id = ?", [listId]);
  return rows.map((r) => r.id);
}

// --- Writes ---

export async function createList(db: Database, name: string, color: string | null): Promise<string> {
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO lists (id, name, sort_order, color) " +
      "VALUES (?, ?, (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM lists), ?)",
    [id, name, color],
  );
  return id;
}

export async function renameList(db: Database, id: string, name: string): Promise<void> {
  await db.execute("UPDATE lists SET name = ? WHERE id = ?", [name, id]);
}

export async function setListColor(db: Database, id: string, color: string | null): Promise<void> {
  await db.execute("UPDATE lists SET color = ? WHERE id = ?", [color, id]);
}

export async function setListArchived(db: Database, id: string, archived: boolean): Promise<void> {
  await db.execute("UPDATE lists SET archived = ? WHERE id = ?", [archived ? 1 : 0, id]);
}

export async function reorderLists(db: Database, ids: readonly string[]): Promise<void> {
  for (const [i, id] of ids.entries()) {
    await db.execute("UPDATE lists SET sort_order = ? WHERE id = ?", [i + 1, id]);
  }
}

// Links exactly the given platforms to the list, in that order. A newly linked platform
// gets a not-marked status row for every catalogue track of the list, so its column is
// complete; unlinking leaves status rows alone, so linking again shows the old marks.
// In-progress tracks get no rows here.
export async function setListPlatforms(db: Database, listId: string, platformIds: readonly string[]): Promise<void> {
  const wanted = [...new Set(platformIds)];
  const current = await listPlatformIds(db, listId);
  const linked = new Set(current);
  const keep = new Set(wanted);
  const dropped = current.filter((id) => !keep.has(id));
  for (const ids of sliced(dropped)) {
    await db.execute(
      `DELETE FROM list_platforms WHERE list_id = ? AND platform_id IN (${placeholders(ids.length)})`,
      [listId, ...ids],
    );
  }
  let catalogTracks: string[] | null = null;
  for (const [p, platformId] of wanted.entries()) {
    if (linked.has(platformId)) {
      await db.execute("UPDATE list_platforms SET sort_order = ? WHERE list_id = ? AND platform_id = ?", [
        p,
        listId,
        platformId,
      ]);
      continue;
    }
    await db.execute("INSERT OR IGNORE INTO list_platforms (list_id, platform_id, sort_order) VALUES (?, ?, ?)", [
      listId,
      platformId,
      p,
    ]);
    const trackIds = (catalogTracks ??= (
      await db.select<{ id: string }>("SELECT id FROM tracks WHERE list_id = ? AND stage = 'catalog'", [listId])
    ).map((r) => r.id));
    for (const trackId of trackIds) {
      await db.execute(
        "INSERT OR IGNORE INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, 'not_marked')",
        [crypto.randomUUID(), trackId, platformId],
      );
    }
  }
}

// Deletes the list's tracks with everything that hangs on them, then its platform links,
// then the list. Tracks of other lists, unfiled tracks and the platforms themselves stay.
// No transaction: a failure part-way leaves what was already deleted, so callers that
// offer undo take the list's row snapshot first.
export async function deleteList(db: Database, listId: string): Promise<void> {
  const trackIds = await listTrackIds(db, listId);
  if (trackIds.length) await deleteTracks(db, trackIds);
  await db.execute("DELETE FROM list_platforms WHERE list_id = ?", [listId]);
  await db.execute("DELETE FROM lists WHERE id = ?", [listId]);
}

// --- Colours ---

export type ListColorLookup = (listId: string | null | undefined) => string;

// A list's display colour: its stored colour, else the palette colour of its position among
// all lists (archived ones included), else grey. Unknown ids and no id read grey.
export function listColors(lists: readonly Pick<List, "id" | "color">[]): ListColorLookup {
  const colors = new Map<string, string>();
  lists.forEach((l, i) => {
    colors.set(l.id, l.color ?? listPalette[i]?.color ?? NO_LIST_COLOR);
  });
  return (listId) => (listId != null ? colors.get(listId) : undefined) ?? NO_LIST_COLOR;
}

export function isCustomListColor(color: string | null | undefined): boolean {
  return typeof color === "string" && color.startsWith("oklch(");
}

export function customListColor(hue: number): string {
  return `oklch(0.65 0.15 ${Math.round(hue)})`;
}

// The hue of a stored custom colour: the third number inside its brackets; 210 when the
// colour is not a custom one or the number cannot be read.
export function customListHue(color: string | null | undefined): number {
  if (!isCustomListColor(color)) return DEFAULT_HUE;
  const inside = /^oklch\(([^)]*)\)/.exec(color!);
  const numbers = inside?.[1].match(/[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?/gi);
  const hue = numbers && numbers.length >= 3 ? Number(numbers[2]) : NaN;
  return Number.isFinite(hue) ? hue : DEFAULT_HUE;
}

// The colour a new list's dialog starts with.
export function nextListColor(listCount: number): string {
  return listPalette[listCount % listPalette.length].color;
}

// --- One-line description of a track ---

export interface TrackBrief {
  id: string;
  title: string;
  listName: string;
  listColor?: string;
  catalogNo?: string;
  year?: number;
  inProgress: boolean;
}

export type TrackBriefLookup = (trackId: string) => TrackBrief | undefined;

export function trackBrief(
  tracks: readonly Pick<Track, "id" | "title" | "listId" | "catalogNo" | "year" | "stage">[],
  lists: readonly Pick<List, "id" | "name" | "color">[],
): TrackBriefLookup {
  const colorOf = listColors(lists);
  const listById = new Map(lists.map((l) => [l.id, l]));
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const unfiled = translate("Unfiled");
  return (trackId) => {
    const t = byId.get(trackId);
    if (!t) return undefined;
    const list = t.listId != null ? listById.get(t.listId) : undefined;
    const number = t.catalogNo?.trim();
    return {
      id: t.id,
      title: t.title,
      listName: list ? list.name : unfiled,
      listColor: list ? colorOf(list.id) : undefined,
      catalogNo: number || undefined,
      year: t.year ?? undefined,
      inProgress: t.stage === "in_progress",
    };
  };
}

// "Demos · #7 · 2021 · in progress": how other views name a track beside its title.
export function briefLine(brief: TrackBrief): string {
  const parts = [brief.listName];
  if (brief.catalogNo) parts.push(`#${brief.catalogNo}`);
  if (brief.year != null) parts.push(String(brief.year));
  if (brief.inProgress) parts.push(translate("in progress"));
  return parts.join(" · ");
}
