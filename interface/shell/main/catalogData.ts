// The loaded catalogue of the main window: the eight reads of a full reload, run in
// parallel, and the values derived from them that every view shares.

import { loadStages, type Stage } from "../../catalogue/board";
import { loadListPlatformMap, loadLists, UNFILED, type List } from "../../catalogue/lists";
import { listVisiblePlatforms, platformsOfList, type Platform } from "../../catalogue/platforms";
import { loadReleaseLinks, loadReleases, releasesAsShown, type Release, type ReleaseLink } from "../../catalogue/releases";
import { loadNameIndex, loadTracks, type NameIndexEntry, type Track } from "../../catalogue/store";
import type { Database } from "../host";
import { translate, translatePlural } from "../texts";

export interface CatalogData {
  platforms: Platform[];
  tracks: Track[];
  nameIndex: NameIndexEntry[];
  lists: List[];
  listPlatformMap: Record<string, string[]>;
  releases: Release[];
  releaseLinks: ReleaseLink[];
  stages: Stage[];
}

export const emptyCatalog: CatalogData = {
  platforms: [],
  tracks: [],
  nameIndex: [],
  lists: [],
  listPlatformMap: {},
  releases: [],
  releaseLinks: [],
  stages: [],
};

export async function readCatalog(db: Database): Promise<CatalogData> {
  const [platforms, tracks, nameIndex, lists, listPlatformMap, releases, releaseLinks, stages] = await Promise.all([
    listVisiblePlatforms(db),
    loadTracks(db),
    loadNameIndex(db),
    loadLists(db),
    loadListPlatformMap(db),
    loadReleases(db),
    loadReleaseLinks(db),
    loadStages(db),
  ]);
  return { platforms, tracks, nameIndex, lists, listPlatformMap, releases, releaseLinks, stages };
}

export type ViewId = "lib" | "wip" | "rel" | "dash";

// "all", the pseudo-list `unfiled`, or a list id.
export type ActiveList = string;

export const ALL = "all";

export function catalogTracks(tracks: readonly Track[]): Track[] {
  return tracks.filter((t) => t.stage === "catalog");
}

export function inProgressTracks(tracks: readonly Track[]): Track[] {
  return tracks.filter((t) => t.stage === "in_progress");
}

// The catalogue tracks the table shows for the active list, narrowed to the reread tracks
// when that filter is set.
export function shownTracks(tracks: readonly Track[], active: ActiveList, reread?: ReadonlySet<string> | null): Track[] {
  let out = catalogTracks(tracks);
  if (active === UNFILED) out = out.filter((t) => !t.listId);
  else if (active !== ALL) out = out.filter((t) => t.listId === active);
  if (reread) out = out.filter((t) => reread.has(t.id));
  return out;
}

export function tablePlatforms(
  platforms: readonly Platform[],
  listPlatformMap: Record<string, string[]>,
  active: ActiveList,
): Platform[] {
  if (active === ALL) return [...platforms];
  return platformsOfList(platforms, listPlatformMap[active] ?? []);
}

export function unfiledCount(tracks: readonly Track[]): number {
  return catalogTracks(tracks).filter((t) => !t.listId).length;
}

export function viewTitle(view: ViewId, active: ActiveList, lists: readonly List[]): string {
  if (view === "wip") return translate("In progress");
  if (view === "dash") return translate("Insights");
  if (view === "rel") return translate("Releases");
  if (active === ALL) return translate("All tracks");
  if (active === UNFILED) return translate("Unfiled");
  return lists.find((l) => l.id === active)?.name ?? translate("List");
}

export function viewCount(view: ViewId, counts: { inProgress: number; catalog: number; releases: number; shown: number }): string {
  if (view === "rel") return translatePlural(counts.releases, "{n} release", "{n} releases");
  const n = view === "wip" ? counts.inProgress : view === "dash" ? counts.catalog : counts.shown;
  return translatePlural(n, "{n} track", "{n} tracks");
}

// What the screen reader's live region reads: the short notice and, while an undo card is
// up, its message with the way to undo it. Each piece goes through the text catalogue.
export function liveRegionText(notice: string | null | undefined, undoMsg: string | null | undefined): string {
  const parts: string[] = [];
  if (notice) parts.push(notice);
  if (undoMsg) {
    parts.push(undoMsg.replace(/\.+$/, "") + translate(". Press ") + translate("Control") + translate(" Z to undo."));
  }
  return parts.join(". ");
}

export function shownReleases(data: Pick<CatalogData, "releases" | "releaseLinks" | "tracks">): Release[] {
  const lengths = new Map(data.tracks.map((t) => [t.id, t.lengthSec]));
  return releasesAsShown(data.releases, data.releaseLinks, (id) => lengths.get(id) ?? null);
}

export interface NameLookupEntry {
  id: string;
  title: string;
  stage: string;
}

// Trimmed, lower-cased name → the tracks bearing it (title first, then names on platforms
// and past names); a track appears once under one name.
export function nameLookup(tracks: readonly Track[], index: readonly NameIndexEntry[]): Map<string, NameLookupEntry[]> {
  const out = new Map<string, NameLookupEntry[]>();
  const add = (name: string | null | undefined, entry: NameLookupEntry) => {
    const key = (name ?? "").trim().toLowerCase();
    if (!key) return;
    const list = out.get(key);
    if (!list) out.set(key, [entry]);
    else if (!list.some((e) => e.id === entry.id)) list.push(entry);
  };
  for (const t of tracks) add(t.title, { id: t.id, title: t.title, stage: t.stage });
  for (const e of index) {
    const entry = { id: e.id, title: e.title, stage: e.stage };
    for (const name of Object.values(e.aliases)) add(name, entry);
    for (const name of e.pastNames) add(name, entry);
  }
  return out;
}
