// Everything the files check needs to know about the disks, collected in one pass.

import type { Database } from "../../shell/host";
import { driveLetterMoves, type VolumeInfo } from "../paths";
import { loadLinkedTracks, loadPlaces, type LinkedTrack, type Place } from "../storage";
import { placeIndexCache } from "./cache";
import { allowMedia, isReadCut, listFolders, mountedVolumes, pathsExist, readPlaceIndex, type FileEntry, type PlaceIndex } from "./commands";

export interface DiskState {
  volumes: VolumeInfo[];
  // Only the paths that were asked about are present.
  exists: Map<string, boolean>;
  listings: Map<string, FileEntry[]>;
  indexes: PlaceIndex[] | null;
  // Candidate folders of drives whose letter changed, with what lies in them.
  remaps: Map<string, FileEntry[]>;
}

export interface GatheredDisks {
  disk: DiskState;
  tracks: LinkedTrack[];
  places: Place[];
}

function distinct(paths: Iterable<string | null | undefined>): string[] {
  const out = new Set<string>();
  for (const p of paths) if (p) out.add(p);
  return [...out];
}

async function existence(paths: readonly string[]): Promise<Map<string, boolean>> {
  const flags = await pathsExist(paths);
  return new Map(paths.map((p, i) => [p, flags[i] === true]));
}

// A place whose index comes back incomplete rejects the whole gather with its `ReadCut` and
// leaves the cache as it was; any other failure of one place's index skips that place.
export async function gatherDiskState(db: Database, withIndexes: boolean): Promise<GatheredDisks> {
  const [places, tracks] = await Promise.all([loadPlaces(db), loadLinkedTracks(db)]);
  void allowMedia(places.map((p) => p.path));
  const volumes = await mountedVolumes();

  const asked = distinct([
    ...places.map((p) => p.path),
    ...tracks.flatMap((t) => [t.folderPath, t.stemsFolder]),
    ...tracks.map((t) => t.projectFile),
  ]);
  const exists = await existence(asked);

  const folders = distinct(tracks.flatMap((t) => [t.folderPath, t.stemsFolder])).filter((p) => exists.get(p) === true);
  const listings = await listFolders(folders);

  const candidates = distinct(driveLetterMoves(tracks, places, volumes, exists).map((m) => m.folder));
  let remaps = new Map<string, FileEntry[]>();
  if (candidates.length > 0) {
    const there = await existence(candidates);
    remaps = await listFolders(candidates.filter((c) => there.get(c) === true));
  }

  let indexes: PlaceIndex[] | null = null;
  if (withIndexes) {
    indexes = [];
    for (const place of places) {
      if (exists.get(place.path) !== true) continue;
      try {
        indexes.push(await readPlaceIndex(place.path));
      } catch (e) {
        if (isReadCut(e)) throw e;
      }
    }
    placeIndexCache.update(indexes, places.map((p) => p.path));
  }

  return { disk: { volumes, exists, listings, indexes, remaps }, tracks, places };
}
