// What the moved-folders dialog reads before it shows anything: the chosen folder (or the
// indexes a search already read), the music folders and project folders the moved tracks
// still point into, and the finder's matches over all of them.

import { listen, uiLog, type Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { pathsExist, placeIndexCache, readCutMessage, readPlaceIndex, type PlaceIndex } from "../disk";
import { buildMovedIndex, findMovedTracks, type MovedMatch } from "../finder";
import { isUnder, parentPath } from "../paths";
import { loadLinkedTracks, loadPlaces, type LinkedTrack, type Place } from "../storage";
import { displayName, isMovedTrack } from "./texts";

export type MovedSource =
  | { kind: "folder"; path: string; also?: readonly string[] }
  | { kind: "read"; indexes: readonly PlaceIndex[]; names: readonly string[]; where: string };

export interface MovedRead {
  matches: MovedMatch[];
  places: Place[];
  // The tracks considered, by id.
  tracks: Map<string, LinkedTrack>;
  indexes: PlaceIndex[];
}

export function firstProgress(source: MovedSource): string {
  return source.kind === "folder" ? translate("Looking in {name}…", { name: displayName(source.path) }) : translate("Matching folders to tracks…");
}

const held = (path: string, indexes: readonly PlaceIndex[]) => indexes.some((i) => isUnder(path, i.root));

// Rejects with the sentence the dialog shows. `current` tells whether the reading still
// counts; once it does not, the reading ends quietly with null.
export async function readMovedFolders(
  db: Database,
  source: MovedSource,
  progress: (text: string) => void,
  current: () => boolean = () => true,
): Promise<MovedRead | null> {
  progress(firstProgress(source));
  try {
    let indexes: PlaceIndex[];
    if (source.kind === "folder") {
      const name = displayName(source.path);
      const stop = listen<{ done?: number; root?: string }>("place-index-progress", (e) => {
        if (current() && e.payload?.root === source.path) progress(translate("Looking in {name}… {n} audio files read", { name, n: Number(e.payload.done ?? 0) }));
      });
      try {
        indexes = [await readPlaceIndex(source.path)];
      } finally {
        stop();
      }
    } else indexes = [...source.indexes];
    if (!current()) return null;
    progress(translate("Matching folders to tracks…"));

    const [places, linked] = await Promise.all([loadPlaces(db), loadLinkedTracks(db)]);
    const also = new Set(source.kind === "folder" ? (source.also ?? []) : []);
    const considered = linked.filter((t) => isMovedTrack(t) || also.has(t.id)).map((t) => (isMovedTrack(t) ? t : { ...t, filesState: "moved" }));

    // Music folders the tracks still point into, read earlier in this window.
    const cache = placeIndexCache.entries();
    const holding = places.filter(
      (p) => !held(p.path, indexes) && cache.has(p.path) && considered.some((t) => t.folderPath && isUnder(t.folderPath, p.path)),
    );
    if (holding.length > 0) {
      const there = await pathsExist(holding.map((p) => p.path)).catch(() => holding.map(() => false));
      for (const [i, p] of holding.entries()) if (there[i] === true) indexes.push(cache.get(p.path) as PlaceIndex);
    }
    // Each track's project and versions folders, where they are still there to read.
    for (const t of considered) {
      const projectFolder = t.projectFolder || (t.projectFile ? parentPath(t.projectFile) : null);
      for (const folder of [projectFolder, t.folderPath]) {
        if (!folder || held(folder, indexes)) continue;
        try {
          indexes.push(await readPlaceIndex(folder));
        } catch {
          // A folder that is gone is what the finder looks for elsewhere.
        }
        if (!current()) return null;
      }
    }

    const matches = findMovedTracks(considered, buildMovedIndex(indexes));
    return { matches, places, tracks: new Map(considered.map((t) => [t.id, t])), indexes };
  } catch (e) {
    uiLog("warn", `moved folders: reading: ${e instanceof Error ? e.message : String(e)}`);
    const cut = readCutMessage(e);
    if (cut) throw new Error(cut);
    if (source.kind === "folder") throw new Error(translate("Couldn’t read “{name}”. Check the drive is connected, then try again.", { name: displayName(source.path) }));
    throw new Error(translate("Couldn’t match the folders. Try again."));
  }
}
