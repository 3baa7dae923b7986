// Platforms and their groups. A platform is a place where the user publishes tracks; the
// order of groups, and of platforms within a group, is the order of the status columns
// everywhere. Platform names are unique (the schema refuses a second one); the interface
// does not check first, so callers report the database's refusal.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";

export interface Platform {
  id: string;
  name: string;
  code: string | null;
  sortOrder: number;
  groupId: string | null;
  // The group's list, left over from per-list groups.
  listId: string | null;
  hidden: boolean;
}

export interface PlatformGroup {
  id: string;
  name: string;
  sortOrder: number;
  listId: string | null;
}

export const DEFAULT_GROUP_ID = "default-group";

export interface CatalogItem {
  name: string;
  code: string;
}

export interface CatalogGroup {
  name: string;
  hint: string;
  items: readonly CatalogItem[];
}

// Well-known services offered when the user sets up the catalogue. Names and hints are
// stored in English; group names are shown through groupDisplayName.
export const platformCatalog: readonly CatalogGroup[] = [
  {
    name: "Stock marketplaces",
    hint: "You upload, they sell licences",
    items: [
      { name: "Envato / AudioJungle", code: "ENV" },
      { name: "Envato Elements", code: "ELE" },
      { name: "Pond5", code: "P5" },
      { name: "MotionArray", code: "MA" },
      { name: "Artlist", code: "ART" },
      { name: "Epidemic Sound", code: "EPS" },
      { name: "Storyblocks", code: "SB" },
      { name: "Soundstripe", code: "SS" },
      { name: "Uppbeat", code: "UB" },
      { name: "PremiumBeat", code: "PB" },
      { name: "Shutterstock Music", code: "SHU" },
      { name: "Musicbed", code: "MB" },
      { name: "Music Vine", code: "MV" },
      { name: "Melodie", code: "MEL" },
      { name: "audiocrowd", code: "AC" },
      { name: "100audio", code: "100" },
      { name: "vFine", code: "VF" },
    ],
  },
  {
    name: "Free & discovery",
    hint: "Reach rather than revenue",
    items: [
      { name: "Pixabay", code: "PXB" },
      { name: "Jamendo", code: "JAM" },
      { name: "Free Music Archive", code: "FMA" },
      { name: "SoundCloud", code: "SC" },
      { name: "YouTube Audio Library", code: "YAL" },
    ],
  },
  {
    name: "Distribution & rights",
    hint: "Where the track is registered, not sold",
    items: [
      { name: "DistroKid", code: "DK" },
      { name: "YouTube Content ID", code: "CID" },
      { name: "BMI", code: "BMI" },
      { name: "ASCAP", code: "ASC" },
      { name: "Bandcamp", code: "BC" },
    ],
  },
];

// Where the first-run setup files a typed service the catalogue doesn't know.
export const defaultCatalogGroup = "Stock marketplaces";

const TRANSLATED_GROUP_NAMES = new Set(["Platforms", "Stock marketplaces", "Free & discovery", "Distribution & rights"]);

export function groupDisplayName(name: string): string {
  return TRANSLATED_GROUP_NAMES.has(name) ? translate(name) : name;
}

const chars = (text: string) => Array.from(text);

// A short code made of a name: the initials of its first four words, or the first three
// characters of a single word (of the untrimmed input when it has no word at all).
export function codeFromName(name: string): string {
  const words = name
    .trim()
    .split(/[^\p{L}\p{N}]+/u)
    .filter((w) => w !== "");
  let code: string;
  if (words.length >= 2) code = words.slice(0, 4).map((w) => chars(w)[0]).join("");
  else if (words.length === 1) code = chars(words[0]).slice(0, 3).join("");
  else code = chars(name).slice(0, 3).join("");
  return code.toUpperCase();
}

export interface CatalogMatch extends CatalogItem {
  group: string;
}

export function findCatalogPlatform(name: string): CatalogMatch | undefined {
  const wanted = name.trim().toLowerCase();
  for (const group of platformCatalog) {
    for (const item of group.items) {
      if (item.name.toLowerCase() === wanted) return { ...item, group: group.name };
    }
  }
  return undefined;
}

export function catalogCodeOf(name: string): string | undefined {
  return findCatalogPlatform(name)?.code;
}

// The label of a status column's head: the code, or the name's first three characters.
export function platformHead(platform: Pick<Platform, "name" | "code">): string {
  const code = platform.code?.trim();
  return code ? code : chars(platform.name).slice(0, 3).join("").toUpperCase();
}

// A list's columns: the given platforms that the list links, in the given (global) order.
// Without an id list (all tracks, unfiled tracks) every given platform.
export function platformsOfList<P extends Pick<Platform, "id">>(
  platforms: readonly P[],
  listPlatformIds?: readonly string[] | null,
): P[] {
  if (!listPlatformIds) return [...platforms];
  const ids = new Set(listPlatformIds);
  return platforms.filter((p) => ids.has(p.id));
}

// Ids of the platforms that start a new group after another one; the table draws a gap
// before each of them.
export function groupStarts(platforms: readonly Pick<Platform, "id" | "groupId">[]): Set<string> {
  const out = new Set<string>();
  for (let i = 1; i < platforms.length; i++) {
    if (platforms[i].groupId !== platforms[i - 1].groupId) out.add(platforms[i].id);
  }
  return out;
}

// --- Reads ---

interface PlatformRow {
  id: string;
  name: string;
  code: string | null;
  sort_order: number;
  group_id: string | null;
  list_id: string | null;
  hidden: number;
}

const PLATFORM_SELECT =
  "SELECT p.id AS id, p.name AS name, p.code AS code, p.sort_order AS sort_order, p.group_id AS group_id, " +
  "g.list_id AS list_id, p.hidden AS hidden FROM platforms p LEFT JOIN platform_groups g ON g.id = p.group_id";
// A platform without a group (or whose group is gone) sorts before all groups; ties keep
// the platforms of one group together.
const PLATFORM_ORDER = " ORDER BY g.sort_order, g.rowid, p.sort_order, p.rowid";

function toPlatform(r: PlatformRow): Platform {
  return {
    id: r.id,
    name: r.name,
    code: r.code,
    sortOrder: Number(r.sort_order),
    groupId: r.group_id,
    listId: r.list_id,
    hidden: Number(r.hidden) !== 0,
  };
}

export async function listVisiblePlatforms(db: Database): Promise<Platform[]> {
  const rows = await db.select<PlatformRow>(PLATFORM_SELECT + " WHERE p.hidden = 0" + PLATFORM_ORDER);
  return rows.map(toPlatform);
}

export async function listAllPlatforms(db: Database): Promise<Platform[]> {
  const rows = await db.select<PlatformRow>(PLATFORM_SELECT + PLATFORM_ORDER);
  return rows.map(toPlatform);
}

export async function listPlatformGroups(db: Database): Promise<PlatformGroup[]> {
  const rows = await db.select<{ id: string; name: string; sort_order: number; list_id: string | null }>(
    "SELECT id, name, sort_order, list_id FROM platform_groups ORDER BY sort_order, rowid",
  );
  return rows.map((r) => ({ id: r.id, name: r.name, sortOrder: Number(r.sort_order), listId: r.list_id }));
}

// --- Writes ---

export async function addPlatform(db: Database, name: string, groupId: string): Promise<string> {
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES " +
      "(?, ?, ?, (SELECT COALESCE(MAX(sort_order) + 1, 0) FROM platforms WHERE group_id = ?), ?, 0)",
    [id, name, codeFromName(name), groupId, groupId],
  );
  return id;
}

export async function setPlatformCode(db: Database, id: string, code: string): Promise<void> {
  await db.execute("UPDATE platforms SET code = ? WHERE id = ?", [code, id]);
}

export async function renamePlatform(db: Database, id: string, name: string): Promise<void> {
  await db.execute("UPDATE platforms SET name = ? WHERE id = ?", [name, id]);
}

export async function setPlatformHidden(db: Database, id: string, hidden: boolean): Promise<void> {
  await db.execute("UPDATE platforms SET hidden = ? WHERE id = ?", [hidden ? 1 : 0, id]);
}

// Deletes the platform with its statuses, its former names, its list links and its mark as
// the publisher of releases. A run of single statements: callers that offer undo take the
// platform's row snapshot and its releases first.
export async function deletePlatform(db: Database, id: string): Promise<void> {
  await db.execute("DELETE FROM track_platform_status WHERE platform_id = ?", [id]);
  await db.execute("DELETE FROM track_title_history WHERE platform_id = ?", [id]);
  await db.execute("DELETE FROM list_platforms WHERE platform_id = ?", [id]);
  await db.execute("UPDATE releases SET released_by = NULL WHERE released_by = ?", [id]);
  await db.execute("DELETE FROM platforms WHERE id = ?", [id]);
}

export async function addPlatformGroup(db: Database, name: string): Promise<string> {
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO platform_groups (id, name, sort_order, list_id) VALUES " +
      "(?, ?, (SELECT COALESCE(MAX(sort_order) + 1, 0) FROM platform_groups), NULL)",
    [id, name],
  );
  return id;
}

export async function renamePlatformGroup(db: Database, id: string, name: string): Promise<void> {
  await db.execute("UPDATE platform_groups SET name = ? WHERE id = ?", [name, id]);
}

export async function groupPlatformIds(db: Database, groupId: string): Promise<string[]> {
  const rows = await db.select<{ id: string }>(
    "SELECT id FROM platforms WHERE group_id = ? ORDER BY sort_order, rowid",
    [groupId],
  );
  return rows.map((r) => r.id);
}

// Deletes the group with every platform in it. The last group is never deleted.
export async function deletePlatformGroup(db: Database, id: string): Promise<void> {
  const [count] = await db.select<{ n: number }>("SELECT COUNT(*) AS n FROM platform_groups");
  if (Number(count?.n ?? 0) <= 1) return;
  for (const platformId of await groupPlatformIds(db, id)) await deletePlatform(db, platformId);
  await db.execute("DELETE FROM platform_groups WHERE id = ?", [id]);
}

export interface GroupArrangement {
  groupId: string;
  platformIds: string[];
}

// Saves a whole arrangement: group n gets sort_order n, and the platform at m within it
// moves into that group at sort_order m. Moving a platform to another group is done so.
export async function arrangePlatforms(db: Database, arrangement: readonly GroupArrangement[]): Promise<void> {
  for (const [n, group] of arrangement.entries()) {
    await db.execute("UPDATE platform_groups SET sort_order = ? WHERE id = ?", [n, group.groupId]);
    for (const [m, platformId] of group.platformIds.entries()) {
      await db.execute("UPDATE platforms SET group_id = ?, sort_order = ? WHERE id = ?", [group.groupId, m, platformId]);
    }
  }
}

export interface CatalogPick {
  name: string;
  code: string;
  group: string;
}

// Adds picked catalogue services and answers the ids of the platforms concerned, in the
// order of the items. A platform of the same name (ignoring case) is reused as it is. Each
// item's group is a group of that name (ignoring case); else an empty group is claimed and
// renamed; else a new group is made. With a list id, every resulting platform is linked to
// the list after its current platforms; no status rows are made here.
export async function addCatalogPlatforms(db: Database, items: readonly CatalogPick[], listId?: string | null): Promise<string[]> {
  if (items.length === 0) return [];
  const groups = await listPlatformGroups(db);
  const perGroup = await db.select<{ group_id: string | null; n: number }>(
    "SELECT group_id, COUNT(*) AS n FROM platforms GROUP BY group_id",
  );
  const counts = new Map(perGroup.map((r) => [r.group_id, Number(r.n)]));
  const free = groups.filter((g) => !counts.get(g.id));

  const groupNames: string[] = [];
  for (const item of items) if (!groupNames.includes(item.group)) groupNames.push(item.group);

  // Names that match a group are settled before any empty group is claimed, so an empty
  // group that already bears a later name is used for that name and not renamed away.
  const resolved = new Map<string, string>();
  const claimed = new Set<string>();
  for (const name of groupNames) {
    const match = groups.find((g) => g.name.toLowerCase() === name.toLowerCase());
    if (match) {
      resolved.set(name, match.id);
      claimed.add(match.id);
    }
  }
  let nextSort = groups.length ? Math.max(...groups.map((g) => g.sortOrder)) + 1 : 0;
  for (const name of groupNames) {
    if (resolved.has(name)) continue;
    const same = [...resolved.entries()].find(([other]) => other.toLowerCase() === name.toLowerCase());
    if (same) {
      resolved.set(name, same[1]);
      continue;
    }
    const freeGroup = free.find((g) => !claimed.has(g.id));
    if (freeGroup) {
      await renamePlatformGroup(db, freeGroup.id, name);
      claimed.add(freeGroup.id);
      resolved.set(name, freeGroup.id);
      continue;
    }
    const id = crypto.randomUUID();
    await db.execute("INSERT INTO platform_groups (id, name, sort_order, list_id) VALUES (?, ?, ?, NULL)", [
      id,
      name,
      nextSort++,
    ]);
    resolved.set(name, id);
  }

  const existing = await db.select<{ id: string; name: string }>("SELECT id, name FROM platforms");
  const byName = new Map(existing.map((p) => [p.name.toLowerCase(), p.id]));
  const addedTo = new Map<string, number>();
  const ids: string[] = [];
  for (const item of items) {
    const groupId = resolved.get(item.group);
    if (!groupId) continue;
    const reused = byName.get(item.name.toLowerCase());
    if (reused) {
      ids.push(reused);
      continue;
    }
    const id = crypto.randomUUID();
    const added = addedTo.get(groupId) ?? 0;
    await db.execute(
      "INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES (?, ?, ?, ?, ?, 0)",
      [id, item.name, chars(item.code).slice(0, 4).join("").toUpperCase(), (counts.get(groupId) ?? 0) + added, groupId],
    );
    addedTo.set(groupId, added + 1);
    byName.set(item.name.toLowerCase(), id);
    ids.push(id);
  }

  if (listId && ids.length) {
    const [top] = await db.select<{ next: number }>(
      "SELECT COALESCE(MAX(sort_order) + 1, 0) AS next FROM list_platforms WHERE list_id = ?",
      [listId],
    );
    let sort = Number(top?.next ?? 0);
    for (const id of new Set(ids)) {
      await db.execute("INSERT OR IGNORE INTO list_platforms (list_id, platform_id, sort_order) VALUES (?, ?, ?)", [
        listId,
        id,
        sort++,
      ]);
    }
  }
  return ids;
}
