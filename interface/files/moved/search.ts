// The moved-folders bar's search: which of the window's cached music-folder indexes are
// connected, which drives may hold the moved folders, reading them one by one, and how many
// moved tracks the indexes seem to hold. One search per loaded interface, unless a drive
// could not be read to the end.

import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { listen, uiLog, type Database } from "../../shell/host";
import { isReadCut, mountedVolumes, pathsExist, placeIndexCache, readPlaceIndex, type PlaceIndex } from "../disk";
import { buildMovedIndex, findMovedTracks } from "../finder";
import { driveLetterMoves, isUnder } from "../paths";
import { loadLinkedTracks, loadPlaces } from "../storage";
import { drivesToSearch, type SearchDrive } from "./drives";
import { cachedWhereText, isMovedTrack, onDrivesText } from "./texts";

export type SearchState =
  | { state: "idle"; error?: string }
  | { state: "running"; name: string; files: number }
  | {
      state: "done";
      names: string[];
      indexes: PlaceIndex[];
      // Whether drives were read by this search (else the indexes are the cached ones).
      looked: boolean;
      // Matches found or to check; null while unknown.
      found: number | null;
      where: string;
      error?: string;
    };

const say = (e: unknown) => (e instanceof Error ? e.message : String(e));

// The cached indexes whose root is there now; all of them when that cannot be told.
export async function connectedCachedIndexes(): Promise<PlaceIndex[]> {
  const all = [...placeIndexCache.entries().values()];
  if (all.length === 0) return [];
  const there = await pathsExist(all.map((i) => i.root)).catch(() => null);
  return there === null ? all : all.filter((_, i) => there[i] === true);
}

// The drives that may hold the moved tracks' folders: those of music folders that are gone
// from a drive that is there, of the moved folders, and of drive-letter moves that exist.
export async function drivesForMovedTracks(db: Database): Promise<SearchDrive[]> {
  const [places, volumes, tracks] = await Promise.all([loadPlaces(db), mountedVolumes(), loadLinkedTracks(db)]);
  const placeThere = await pathsExist(places.map((p) => p.path));
  const gone = places.filter((p, i) => {
    if (placeThere[i] !== false) return false;
    if (p.volumeUuid) return volumes.some((v) => v.uuid === p.volumeUuid);
    return volumes.some((v) => v.root !== "" && isUnder(p.path, v.root));
  });
  const moved = tracks.filter((t) => isMovedTrack(t) && t.folderPath);
  const folders = moved.map((t) => t.folderPath as string);
  const folderThere = await pathsExist(folders);
  const exists = new Map(folders.map((f, i) => [f, folderThere[i] === true]));
  const letters = [...new Set(driveLetterMoves(moved, places, volumes, exists).map((m) => m.folder))];
  const letterThere = await pathsExist(letters);
  return drivesToSearch(gone, volumes, [...folders, ...letters.filter((_, i) => letterThere[i] === true)]);
}

// How many moved tracks the indexes hold: found or to check.
export async function countFound(db: Database, indexes: readonly PlaceIndex[]): Promise<number> {
  const tracks = await loadLinkedTracks(db);
  if (!tracks.some(isMovedTrack)) return 0;
  const matches = findMovedTracks(tracks, buildMovedIndex(indexes));
  return matches.filter((m) => m.status === "found" || m.status === "check").length;
}

export interface MovedSearch {
  get(): SearchState;
  subscribe(cb: () => void): () => void;
  // Matches again after the number of moved tracks or the cache changed.
  refresh(moved: number): Promise<void>;
  start(): Promise<boolean>;
}

export function createMovedSearch(db: Database): MovedSearch {
  let state: SearchState = { state: "idle" };
  let moved = 0;
  let cached: PlaceIndex[] = [];
  let ran: { names: string[]; indexes: PlaceIndex[] } | null = null;
  let running = false;
  let generation = 0;
  const listeners = new Set<() => void>();
  const set = (next: SearchState) => {
    state = next;
    for (const cb of [...listeners]) cb();
  };

  async function match(): Promise<void> {
    const mine = ++generation;
    const indexes = [...(ran?.indexes ?? []), ...cached];
    if (!ran && (indexes.length === 0 || moved === 0)) {
      if (state.state === "done") set({ state: "idle" });
      return;
    }
    const where = ran ? onDrivesText(ran.names) : cachedWhereText(cached.map((i) => i.root));
    let found: number | null = null;
    try {
      found = await countFound(db, indexes);
    } catch (e) {
      uiLog("warn", `moved folders: match: ${say(e)}`);
    }
    if (mine !== generation || running) return;
    set({ state: "done", names: ran?.names ?? [], indexes, looked: ran !== null, found, where });
  }

  async function read(drives: readonly SearchDrive[]): Promise<void> {
    running = true;
    const indexes: PlaceIndex[] = [];
    try {
      for (const drive of drives) {
        set({ state: "running", name: drive.name, files: 0 });
        const stop = listen<{ done?: number; root?: string }>("place-index-progress", (e) => {
          if (e.payload?.root === drive.root) set({ state: "running", name: drive.name, files: Number(e.payload.done ?? 0) });
        });
        try {
          indexes.push(await readPlaceIndex(drive.root));
        } catch (e) {
          uiLog("warn", `moved folders: search: ${say(e)}`);
          if (isReadCut(e)) {
            set({ state: "idle", error: e.message });
            return;
          }
        } finally {
          stop();
        }
      }
      ran = { names: drives.map((d) => d.name), indexes };
    } finally {
      running = false;
    }
    await match();
  }

  return {
    get: () => state,
    subscribe(cb) {
      listeners.add(cb);
      return () => listeners.delete(cb);
    },
    async refresh(n) {
      moved = n;
      cached = await connectedCachedIndexes();
      if (!running) await match();
    },
    async start() {
      if (ran || running) return true;
      const drives = await drivesForMovedTracks(db);
      if (drives.length === 0) return false;
      void read(drives);
      return true;
    },
  };
}

const IDLE: SearchState = { state: "idle" };
const nothing: MovedSearch = {
  get: () => IDLE,
  subscribe: () => () => {},
  refresh: async () => {},
  start: async () => false,
};

// The bar's search while a catalogue is open: gathered again when the number of moved
// tracks changes and whenever the index cache changes.
export function useMovedFolderSearch(db: Database | null, moved: number): { search: SearchState; start(): Promise<boolean> } {
  const [searcher, setSearcher] = useState<MovedSearch>(nothing);
  useEffect(() => {
    setSearcher(db ? createMovedSearch(db) : nothing);
  }, [db]);
  useEffect(() => {
    const refresh = () => void searcher.refresh(moved).catch((e) => uiLog("warn", `moved folders: search: ${say(e)}`));
    refresh();
    return placeIndexCache.subscribe(refresh);
  }, [searcher, moved]);
  const search = useSyncExternalStore(searcher.subscribe, searcher.get);
  const start = useCallback(() => searcher.start(), [searcher]);
  return { search, start };
}

export const movedFolderSearch = useMovedFolderSearch;
