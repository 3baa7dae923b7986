// The snapshot the main window sends the side window ("side:data"), and its packed form on
// the wire: each track's search sources travel as [value, kind, group] triples (labels and
// the folded text are rebuilt on arrival).

import { foldText } from "../../lib/fold";
import type { List } from "../../catalogue/lists";
import type { Platform } from "../../catalogue/platforms";
import type { Release, ReleaseLink } from "../../catalogue/releases";
import type { Status } from "../../catalogue/statuses";
import type { SearchGroup, SearchKind, Track } from "../../catalogue/store";

export type SideMode = "focus" | "fill";

export interface FocusRequest {
  listId: string;
  // The main window's clock (ms since 1970) at the request.
  n: number;
}

export interface SideData {
  mode: SideMode;
  tracks: Track[];
  lists: List[];
  listPlatformMap: Record<string, string[]>;
  platforms: Platform[];
  releases: Release[];
  releaseLinks: ReleaseLink[];
  selectedTrackId: string | null;
  focusRequest: FocusRequest | null;
}

export type PackedTrack = Omit<Track, "searchSources" | "searchText"> & { s: [string, SearchKind, SearchGroup][] };

export type PackedSideData = Omit<SideData, "tracks"> & { tracks: PackedTrack[] };

export interface SideStatusChange {
  trackId: string;
  platformId: string;
  status: Status;
}

export function packSideData(data: SideData): PackedSideData {
  return {
    ...data,
    tracks: data.tracks.map(({ searchSources, searchText: _unsent, ...rest }) => ({
      ...rest,
      s: searchSources.map((src) => [src.value, src.kind, src.group] as [string, SearchKind, SearchGroup]),
    })),
  };
}

export function unpackSideData(packed: PackedSideData): SideData {
  return {
    ...packed,
    tracks: packed.tracks.map(({ s, ...rest }) => {
      const searchSources = (s ?? []).map(([value, kind, group]) => ({ label: "", value, lower: foldText(value), kind, group }));
      return { ...rest, searchSources, searchText: searchSources.map((x) => x.lower).join("\u0001") } as Track;
    }),
  };
}
