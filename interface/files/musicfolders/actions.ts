// The Files tab's writes: adding, removing and locating music folders, clearing a copy mark,
// and making a new project folder an In progress track or hiding it. Each ends in a refresh;
// each change the user may regret pushes its undo entry; a failure ends in one sentence.
// They write the catalogue directly, not through the change queue.

import { createTrack, deleteTracks, restoreRows, snapshotRows, type ScheduleUndo } from "../../catalogue/changes";
import { pickFolder } from "../../services/backups";
import { invoke, uiLog, type Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { folderDisplayName } from "../crumbs";
import { allowMedia, placeIndexCache, readAudioFacts, readPlaceIndex, type VolumeInfo } from "../disk";
import { tracksThatFollow } from "../finder";
import { isStrictlyUnder, isUnder, joinPath, pathKey, relativeRest, samePath } from "../paths";
import { fileRows } from "../scanmodel";
import {
  addPlace,
  folderInbox,
  loadLinkedTracks,
  movePlace,
  placeSortOrder,
  removePlace,
  restorePlace,
  rewritePathPrefixes,
  setFilesState,
  setPlaceBackupOf,
  setPlaceVolume,
  writeTrackFiles,
  type Place,
} from "../storage";
import type { GoneGroup } from "./model";
import type { NewFolder } from "./refresh";

export interface FolderDeps {
  db: Database;
  flash(text: string): void;
  onChanged(): void;
  scheduleUndo: ScheduleUndo;
  refresh(): void;
}

const name = (path: string) => folderDisplayName(path);
// "/music/" is "/music"; a drive's root keeps its separator.
const withoutTrailingSeparators = (path: string) => path.replace(/(?<=[^\\/:])[\\/]+$/, "");
// Notices built from a folder's name and a fixed English tail are not translated.
const curly = (path: string) => `“${name(path)}”`;

async function chooseFolder(deps: FolderDeps, title: string): Promise<string | null | undefined> {
  try {
    return await pickFolder(title);
  } catch (e) {
    uiLog("warn", `files settings: folder dialog: ${e instanceof Error ? e.message : String(e)}`);
    deps.flash(translate("Could not open that folder."));
    return undefined;
  }
}

async function volumeOf(path: string): Promise<VolumeInfo | null> {
  try {
    return await invoke<VolumeInfo | null>("volume_of", { path });
  } catch {
    return null;
  }
}

// A music folder of another drive lying at, inside or above the path.
function otherDriveAt(path: string, uuid: string, places: readonly Place[], except?: ReadonlySet<string>): Place | undefined {
  return places.find(
    (p) => !except?.has(p.id) && p.volumeUuid !== null && p.volumeUuid !== uuid && (isUnder(p.path, path) || isUnder(path, p.path)),
  );
}

// Answers the added folder's path, for the found dialog to read; null when nothing was added.
export async function addMusicFolder(deps: FolderDeps, places: readonly Place[]): Promise<string | null> {
  const picked = await chooseFolder(deps, translate("Choose a folder where your music lives"));
  if (!picked) return null;
  const path = withoutTrailingSeparators(picked);
  if (places.some((p) => samePath(p.path, path))) {
    deps.flash(translate("That folder is already in the list."));
    return null;
  }
  const outer = places.find((p) => isStrictlyUnder(path, p.path));
  if (outer) {
    deps.flash(translate("“{name}” is inside “{outer}”, which is already in the list.", { name: name(path), outer: name(outer.path) }));
    return null;
  }
  try {
    const volume = await volumeOf(path);
    if (volume?.uuid) {
      const other = otherDriveAt(path, volume.uuid, places);
      if (other) {
        deps.flash(`${curly(other.path)} of another drive is at that path. Remove it first.`);
        return null;
      }
    }
    await addPlace(deps.db, { path, volumeUuid: volume?.uuid ?? null, volumeName: volume?.name ?? null, volumeRoot: volume?.root ?? null });
  } catch (e) {
    uiLog("warn", `files settings: add: ${e instanceof Error ? e.message : String(e)}`);
    deps.flash(translate("Couldn’t add “{name}”. Check the drive is connected, then try again.", { name: name(path) }));
    return null;
  }
  void allowMedia([path]);
  deps.refresh();
  return path;
}

// Answers whether the folder was removed.
export async function removeMusicFolder(deps: FolderDeps, place: Place): Promise<boolean> {
  const { db } = deps;
  try {
    const order = await placeSortOrder(db, place.id);
    await removePlace(db, place.id);
    deps.refresh();
    deps.onChanged();
    deps.scheduleUndo(
      translate("Removed “{name}” from music folders", { name: name(place.path) }),
      async () => {
        await restorePlace(db, place, order);
        deps.onChanged();
        deps.refresh();
      },
      "routine",
      {
        redo: async () => {
          await removePlace(db, place.id);
          deps.onChanged();
          deps.refresh();
        },
      },
    );
    return true;
  } catch {
    deps.flash(translate("Couldn’t remove “{name}” from the list. Try again.", { name: name(place.path) }));
    return false;
  }
}

export async function clearCopyMark(deps: FolderDeps, place: Place): Promise<void> {
  const { db } = deps;
  const was = place.backupOf;
  try {
    await setPlaceBackupOf(db, place.id, null);
  } catch {
    deps.flash(translate("Couldn’t change that. Try again."));
    return;
  }
  deps.refresh();
  deps.scheduleUndo(
    translate("“{name}” is not a copy", { name: name(place.path) }),
    async () => {
      await setPlaceBackupOf(db, place.id, was);
      deps.refresh();
    },
    "routine",
    {
      redo: async () => {
        await setPlaceBackupOf(db, place.id, null);
        deps.refresh();
      },
    },
  );
}

// ---- locating a moved or renamed group ----

interface Kept {
  place: Place;
  to: string;
  root: string | null;
  // The drive now under it, when it is not the recorded one.
  volume: VolumeInfo | null;
  follow: string[];
}

async function moveKept(db: Database, kept: readonly Kept[]): Promise<number> {
  let changed = 0;
  for (const k of kept) {
    await movePlace(db, k.place.id, k.to, k.root);
    if (k.volume) await setPlaceVolume(db, k.place.id, k.volume.uuid, k.volume.name ?? null);
    if (k.follow.length > 0) changed += await rewritePathPrefixes(db, k.place.path, k.to, k.follow);
    placeIndexCache.forget(k.place.path);
  }
  await setFilesState(db, kept.flatMap((k) => k.follow), "ok");
  return changed;
}

async function moveKeptBack(db: Database, kept: readonly Kept[], states: ReadonlyMap<string, string | null>): Promise<void> {
  for (const k of kept) {
    if (k.follow.length > 0) await rewritePathPrefixes(db, k.to, k.place.path, k.follow);
    await movePlace(db, k.place.id, k.place.path, k.place.volumeRoot);
    if (k.volume) await setPlaceVolume(db, k.place.id, k.place.volumeUuid, k.place.volumeName);
    placeIndexCache.forget(k.to);
  }
  for (const [id, state] of states) await setFilesState(db, [id], state);
}

export async function relocatePlace(deps: FolderDeps, group: GoneGroup, places: readonly Place[]): Promise<void> {
  const { db } = deps;
  const groupName = name(group.root);
  const chosen = await chooseFolder(deps, translate("Where is “{name}” now?", { name: groupName }));
  if (!chosen || samePath(chosen, group.root)) return;
  const inGroup = new Set(group.places.map((p) => p.id));
  const targets = group.places.map((place) => ({ place, to: joinPath(chosen, relativeRest(place.path, group.root)) }));
  for (const { to } of targets) {
    const clash = places.find((p) => !inGroup.has(p.id) && pathKey(p.path) === pathKey(to));
    if (clash) {
      deps.flash(`${curly(clash.path)} is already at that path. Remove one of them first.`);
      return;
    }
  }
  try {
    const tracks = await loadLinkedTracks(db);
    const kept: Kept[] = [];
    let notFound = 0;
    for (const { place, to } of targets) {
      let index;
      try {
        index = await readPlaceIndex(to);
      } catch {
        notFound++;
        continue;
      }
      placeIndexCache.update([index]);
      const { follow, stay } = tracksThatFollow(tracks, place.path, to, index);
      if (follow.length === 0 && stay.length > 0) {
        notFound++;
        continue;
      }
      const volume = await volumeOf(to);
      if (volume?.uuid) {
        const other = otherDriveAt(to, volume.uuid, places, inGroup);
        if (other) {
          deps.flash(`${curly(other.path)} of another drive is at that path. Remove it first.`);
          return;
        }
      }
      const newDrive = volume?.uuid && place.volumeUuid && volume.uuid !== place.volumeUuid ? volume : null;
      kept.push({ place, to, root: volume?.root ?? place.volumeRoot, volume: newDrive, follow });
    }
    if (kept.length === 0) {
      deps.flash(translate("The tracks of “{name}” are not in “{to}”. Choose the folder that holds them.", { name: groupName, to: name(chosen) }));
      return;
    }
    const following = new Set(kept.flatMap((k) => k.follow));
    const states = new Map(tracks.filter((t) => following.has(t.id)).map((t) => [t.id, t.filesState]));
    const changed = await moveKept(db, kept);
    deps.onChanged();
    deps.refresh();
    if (notFound > 0) {
      deps.flash(
        translatePlural(notFound, "{n} folder was not in “{to}”. Locate it on its own.", "{n} folders were not in “{to}”. Locate them on its own.", {
          to: name(chosen),
        }),
      );
    }
    const message =
      changed > 0
        ? translatePlural(changed, "“{name}” found. {n} track follows", "“{name}” found. {n} tracks follow", { name: groupName })
        : translate("“{name}” found", { name: groupName });
    deps.scheduleUndo(
      message,
      async () => {
        await moveKeptBack(db, kept, states);
        deps.onChanged();
        deps.refresh();
      },
      "routine",
      {
        redo: async () => {
          await moveKept(db, kept);
          deps.onChanged();
          deps.refresh();
        },
      },
    );
  } catch (e) {
    uiLog("warn", `files settings: locate: ${e instanceof Error ? e.message : String(e)}`);
    deps.flash(translate("Couldn’t move “{name}” to the new folder. Try again.", { name: groupName }));
  }
}

// ---- new project folders ----

export async function addFolderAsTrack(deps: FolderDeps, found: NewFolder): Promise<void> {
  const { db } = deps;
  let id: string | null = null;
  try {
    id = await createTrack(db, { title: found.title, listId: null, stage: "in_progress", folderPath: found.folder });
    const audio = [...found.files.versions, ...found.files.stems].map((f) => f.path);
    const facts = audio.length > 0 ? await readAudioFacts(audio) : [];
    const lengths = new Map(facts.map((f) => [f.path, f.cloud || !(f.duration_secs > 0) ? null : f.duration_secs]));
    await writeTrackFiles(db, id, {
      versionsFolder: found.files.versionsFolder,
      projectFolder: found.files.projectFolder,
      projectFile: found.files.projectFile,
      stemsFolder: found.files.stemsFolder,
      files: fileRows(found.files, lengths),
      updateDurations: true,
    });
  } catch (e) {
    uiLog("warn", `files settings: add as track: ${e instanceof Error ? e.message : String(e)}`);
    deps.flash(translate("Couldn’t add “{name}” as a track. Check the drive is connected, then try again.", { name: found.title }));
  }
  if (id !== null) {
    const trackId = id;
    let kept: Awaited<ReturnType<typeof snapshotRows>> | null = null;
    deps.scheduleUndo(
      translate("Added “{name}” to In progress", { name: found.title }),
      async () => {
        kept = await snapshotRows(db, "tracks", [trackId]);
        await deleteTracks(db, [trackId]);
        deps.onChanged();
        deps.refresh();
      },
      "destructive",
      {
        redo: async () => {
          if (kept) await restoreRows(db, kept);
          deps.onChanged();
          deps.refresh();
        },
      },
    );
  }
  deps.onChanged();
  deps.refresh();
}

export async function hideNewFolder(deps: FolderDeps, found: NewFolder): Promise<boolean> {
  const { db } = deps;
  try {
    await folderInbox.hide(db, found.folder);
  } catch {
    deps.flash(translate("Couldn’t hide “{name}”. Try again.", { name: found.title }));
    return false;
  }
  deps.scheduleUndo(
    translate("Hid “{name}”", { name: found.title }),
    async () => {
      await folderInbox.unhide(db, found.folder);
      deps.refresh();
    },
    "routine",
    {
      redo: async () => {
        await folderInbox.hide(db, found.folder);
        deps.refresh();
      },
    },
  );
  return true;
}
