// Relinking the chosen moved tracks in one undoable step: their files, then every music
// folder whose tracks show that it moved. Nothing moves on disk.

import { collectTrackChanges, snapshotTrack, stampTrackChanges, applyTrackSnapshot, type ScheduleUndo, type TrackChange, type TrackSnapshot } from "../../catalogue/changes";
import { uiLog, type Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { movePlacesTogether, pathsExist, volumeOf } from "../disk";
import { placeMovesFromRelinks, type MoveOption } from "../finder";
import { pathKey } from "../paths";
import { loadPlaces, placeMoveCount, relinkTracks, type RelinkMatch, type VolumeIdentity } from "../storage";

export interface RelinkDeps {
  db: Database;
  onScheduleUndo: ScheduleUndo;
  onChanged(): void;
  onFlash(text: string): void;
}

// One music folder moved by a relink, with what undo puts back.
export interface MovedPlace {
  id: string;
  from: string;
  to: string;
  fromRoot: string | null;
  toRoot: string | null;
  // Set when the new path lies on another volume: the identities on either side.
  fromIdentity?: VolumeIdentity;
  toIdentity?: VolumeIdentity;
}

const say = (e: unknown) => (e instanceof Error ? e.message : String(e));

function relinkOf(o: MoveOption): RelinkMatch {
  return {
    trackId: o.trackId,
    from: o.from,
    folderPath: o.folderPath,
    projectFolder: o.projectFolder,
    projectFile: o.projectFile,
    stemsFolder: o.stemsFolder,
    rows: o.rows,
    drop: o.drop,
    add: o.add,
  };
}

// Moves the places whose relinked tracks show they moved. A place never moves onto a path
// another place holds (the paths are unique, and the first place is the one the user has).
async function movePlacesAlong(db: Database, options: readonly MoveOption[], moved: MovedPlace[]): Promise<void> {
  const places = await loadPlaces(db);
  if (places.length === 0 || options.length === 0) return;
  const there = await pathsExist(places.map((p) => p.path)).catch(() => places.map(() => true));
  const gone = places.filter((_, i) => there[i] === false);
  const proposals = placeMovesFromRelinks(
    gone,
    options.map((o) => ({ from: o.from, to: o.to })),
  );
  if (proposals.length === 0) return;
  const ready = await pathsExist(proposals.map((m) => m.to)).catch(() => proposals.map(() => false));
  const held = new Set(places.map((p) => pathKey(p.path)));
  for (const [i, m] of proposals.entries()) {
    const place = places.find((p) => p.id === m.id);
    if (!place || ready[i] !== true || held.has(pathKey(m.to))) continue;
    const volume = await volumeOf(m.to).catch(() => null);
    const root = volume?.root ?? place.volumeRoot;
    const other = volume !== null && (volume.uuid ?? null) !== place.volumeUuid;
    const toIdentity = other ? { volumeUuid: volume.uuid ?? null, volumeName: volume.name ?? null } : undefined;
    const step: MovedPlace = { id: place.id, from: place.path, to: m.to, fromRoot: place.volumeRoot, toRoot: root };
    if (toIdentity) {
      step.toIdentity = toIdentity;
      step.fromIdentity = { volumeUuid: place.volumeUuid, volumeName: place.volumeName };
    }
    await movePlacesTogether(db, [{ id: place.id, path: m.to, root, identity: toIdentity }]);
    moved.push(step);
    held.delete(pathKey(place.path));
    held.add(pathKey(m.to));
  }
}

// The snapshots hold the paths as they were on either side of the relink's own place moves;
// undo and redo make those moves themselves, so the snapshots count as current.
const current = (snap: TrackSnapshot): TrackSnapshot => ({ ...snap, movesAt: placeMoveCount() });

export async function relinkMovedTracks(deps: RelinkDeps, options: readonly MoveOption[]): Promise<void> {
  const { db } = deps;
  const before: TrackSnapshot[] = [];
  for (const o of options) {
    const snap = await snapshotTrack(db, o.trackId).catch(() => null);
    if (snap) before.push(snap);
  }
  const kept = options.filter((o) => before.some((b) => b.trackId === o.trackId));
  const moved: MovedPlace[] = [];
  let failed = false;
  try {
    const applied = new Set(await relinkTracks(db, kept.map(relinkOf)));
    await movePlacesAlong(
      db,
      kept.filter((o) => applied.has(o.trackId)),
      moved,
    );
  } catch (e) {
    failed = true;
    uiLog("warn", `moved folders: relinking: ${say(e)}`);
  }

  // What was written is undoable even when a later step failed.
  let pairs: TrackChange[] = [];
  try {
    pairs = await collectTrackChanges(db, before);
    await stampTrackChanges(db, pairs);
  } catch (e) {
    uiLog("warn", `moved folders: stamping: ${say(e)}`);
  }
  deps.onChanged();

  if (pairs.length > 0 || moved.length > 0) {
    const n = pairs.length || kept.length;
    const back = moved.map((m) => ({ id: m.id, path: m.from, root: m.fromRoot, identity: m.fromIdentity }));
    const forth = moved.map((m) => ({ id: m.id, path: m.to, root: m.toRoot, identity: m.toIdentity }));
    deps.onScheduleUndo(
      translatePlural(n, "Relinked {n} track", "Relinked {n} tracks"),
      async () => {
        for (const p of pairs) await applyTrackSnapshot(db, current(p.before), current(p.after), p.change, { onlyUnchanged: true });
        if (back.length > 0) await movePlacesTogether(db, back);
        deps.onChanged();
      },
      "routine",
      {
        redo: async () => {
          if (forth.length > 0) await movePlacesTogether(db, forth);
          for (const p of pairs) await applyTrackSnapshot(db, current(p.after), current(p.before), p.change, { onlyUnchanged: true });
          deps.onChanged();
        },
      },
    );
  } else if (!failed) deps.onFlash(translate("Nothing changed. These tracks were changed meanwhile."));
  if (failed) deps.onFlash(translate("Couldn’t relink the tracks. Try again."));
}
