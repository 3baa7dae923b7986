// Focus mode's view of a snapshot: which lists it offers, which list it shows, that list's
// tracks and platforms, the chosen platforms, and the window's own status patch. Pure, so
// the panel recomputes them from each snapshot.

import { UNFILED, type List } from "../../catalogue/lists";
import { platformsOfList, type Platform } from "../../catalogue/platforms";
import type { Status } from "../../catalogue/statuses";
import type { Track } from "../../catalogue/store";
import { translate } from "../../shell/texts";
import type { SideData, SideStatusChange } from "../window";

export const ALL_TRACKS = "all";

export interface OfferedLists {
  lists: List[];
  unfiled: boolean;
}

// Lists that are not archived, in snapshot order; "Unfiled" only while a track has no list.
export function offeredLists(data: Pick<SideData, "lists" | "tracks">): OfferedLists {
  return { lists: data.lists.filter((l) => !l.archived), unfiled: data.tracks.some((t) => !t.listId) };
}

// The list shown for a stored value: the value when it is offered now, else all tracks. The
// stored value itself is left alone, so the list comes back when it is offered again.
export function shownFocusList(stored: string, offered: OfferedLists): string {
  if (stored === ALL_TRACKS) return ALL_TRACKS;
  if (stored === UNFILED) return offered.unfiled ? UNFILED : ALL_TRACKS;
  return offered.lists.some((l) => l.id === stored) ? stored : ALL_TRACKS;
}

export function focusListName(value: string, lists: readonly List[]): string {
  if (value === ALL_TRACKS) return translate("All tracks");
  if (value === UNFILED) return translate("Unfiled");
  return lists.find((l) => l.id === value)?.name ?? translate("All tracks");
}

export function focusTracks(value: string, tracks: readonly Track[]): Track[] {
  if (value === ALL_TRACKS) return [...tracks];
  if (value === UNFILED) return tracks.filter((t) => !t.listId);
  return tracks.filter((t) => t.listId === value);
}

// All platforms for all tracks; otherwise the list's entry of the map (none without one),
// in the snapshot's platform order.
export function focusPlatforms(value: string, data: Pick<SideData, "platforms" | "listPlatformMap">): Platform[] {
  if (value === ALL_TRACKS) return [...data.platforms];
  return platformsOfList(data.platforms, data.listPlatformMap[value] ?? []);
}

export function chosenPlatforms(listPlatforms: readonly Platform[], chosenIds: readonly string[]): Platform[] {
  const chosen = new Set(chosenIds);
  return listPlatforms.filter((p) => chosen.has(p.id));
}

// A chosen platform leaves the set; otherwise the set becomes the list's platforms, in
// platform order, that were chosen or are the one toggled.
export function toggleChosen(listPlatforms: readonly Platform[], chosenIds: readonly string[], id: string): string[] {
  if (chosenIds.includes(id)) return chosenIds.filter((c) => c !== id);
  const keep = new Set([...chosenIds, id]);
  return listPlatforms.filter((p) => keep.has(p.id)).map((p) => p.id);
}

// The window's own change, shown at once; the main window's next snapshot confirms or
// reverts it.
export function patchStatus(data: SideData, change: SideStatusChange): SideData {
  return {
    ...data,
    tracks: data.tracks.map((t) =>
      t.id === change.trackId ? { ...t, statusByPlatform: { ...t.statusByPlatform, [change.platformId]: change.status } } : t,
    ),
  };
}

export function statusOn(track: Track, platformId: string): Status {
  return track.statusByPlatform[platformId] ?? "not_marked";
}
