// Decisions made from path texts alone: which music folder holds a path, whether a folder
// is deep enough to be a track's top folder, which drive a path lies on, whether that drive
// is absent, and where a folder whose drive came back under another root may be now.
//
// A path has one of two drive forms. A drive-letter path ("D:\Music") lies on its letter's
// root. A POSIX path lies on the removable mount that holds it ("/media/<user>/<name>/",
// "/run/media/<user>/<name>/", "/mnt/<name>/"), else on "/", which plays the system drive
// "C:": never proposed as a new home for a folder.

import {
  isSeparator,
  isUnder,
  joinPath,
  parentPath,
  relativeRest,
  samePath,
  segmentCount,
} from "./pathTexts";

// A mounted volume as the host lists it (uuid null for network shares).
export interface VolumeInfo {
  uuid: string | null;
  name?: string;
  root: string;
}

// The fields of a music folder that path decisions read.
export interface PlaceRef {
  id: string;
  path: string;
  volumeUuid?: string | null;
  volumeRoot?: string | null;
}

export interface TrackFolders {
  id: string;
  folderPath?: string | null;
  projectFolder?: string | null;
}

export interface DriveLetterMove {
  trackId: string;
  from: string;
  to: string;
  folder: string;
  sure: boolean;
}

const DRIVE_LETTER = /^[A-Za-z]:[\\/]/;
const USERS_FOLDER = /^[A-Za-z]:[\\/]+Users([\\/]+[^\\/]+)?[\\/]*$/i;
const HOME_FOLDER = /^\/home([\\/]+[^\\/]+)?[\\/]*$/i;
const MOUNT_ROOT = /^\/(?:(?:run[\\/]+)?media[\\/]+[^\\/]+|mnt)[\\/]+[^\\/]+(?=[\\/]|$)/i;
// The folders that only hold mount points: above a drive root, never a track's folder.
const ABOVE_MOUNTS = /^\/(?:(?:run[\\/]+)?media(?:[\\/]+[^\\/]+)?|run|mnt)[\\/]*$/i;
const C_ROOT = /^[Cc]:[\\/]?$/;

// A POSIX path: one "/" and then a name (two separators begin a network share).
function isPosixPath(path: string): boolean {
  return path[0] === "/" && !isSeparator(path[1]);
}

function trimSeparators(path: string): string {
  let end = path.length;
  while (end > 0 && isSeparator(path[end - 1])) end--;
  return path.slice(0, end);
}

// Same drive root, trailing separators ignored.
function sameRoot(a: string, b: string): boolean {
  return samePath(trimSeparators(a), trimSeparators(b));
}

function isSystemRoot(root: string): boolean {
  return C_ROOT.test(root) || (root !== "" && trimSeparators(root) === "");
}

// The root of the drive a path lies on, with its separator: "D:\" for a drive-letter path;
// the removable mount holding a POSIX path, else "/". None for other paths (shares).
export function volumeRootOf(path: string): string | null {
  if (DRIVE_LETTER.test(path)) return path.slice(0, 3);
  if (!isPosixPath(path)) return null;
  const mount = MOUNT_ROOT.exec(path);
  return mount ? `${mount[0]}/` : "/";
}

// Whether a folder may be taken as a track's top folder. The drive counts as one
// segment, so "D:\Music" and "/media/anna/USB/Music" are deep enough; a user's folder and
// the folder of all users are not.
export function isDeepEnough(folder: string): boolean {
  if (DRIVE_LETTER.test(folder)) return !USERS_FOLDER.test(folder) && segmentCount(folder) >= 2;
  if (isPosixPath(folder)) {
    if (HOME_FOLDER.test(folder) || ABOVE_MOUNTS.test(folder)) return false;
    const mount = MOUNT_ROOT.exec(folder);
    const below = mount ? segmentCount(folder.slice(mount[0].length)) : segmentCount(folder);
    return 1 + below >= 2;
  }
  return segmentCount(folder) >= 3;
}

function filled(text: string | null | undefined): string | null {
  return text ? text : null;
}

// The folder a track's files are read again from: the parent of its project folder (else
// of its track folder) when that parent is deep enough, else the folder itself.
export function trackTopFolder(track: Pick<TrackFolders, "folderPath" | "projectFolder">): string | null {
  const folder = filled(track.projectFolder) ?? filled(track.folderPath);
  if (folder === null) return null;
  const parent = parentPath(folder);
  return isDeepEnough(parent) ? parent : folder;
}

// The music folder holding the path; the innermost when several do.
export function placeOf<P extends PlaceRef>(path: string, places: readonly P[]): P | null {
  let best: P | null = null;
  for (const place of places) {
    if (isUnder(path, place.path) && (best === null || place.path.length > best.path.length)) best = place;
  }
  return best;
}

export function isOutsidePlaces(path: string, places: readonly PlaceRef[], declined: Iterable<string>): boolean {
  if (placeOf(path, places) !== null) return false;
  for (const folder of declined) if (samePath(folder, path)) return false;
  return true;
}

// The differing heads of two paths that end alike: 'D:\Music\Album\Song.wav' and
// 'E:\Backup\Music\Album\Song.wav' give 'D:' and 'E:\Backup'.
export function movedPrefixes(oldPath: string, newPath: string): { from: string; to: string } {
  const a = oldPath.split(/[\\/]/);
  const b = newPath.split(/[\\/]/);
  let common = 0;
  let length = 0;
  while (common < a.length && common < b.length) {
    const x = a[a.length - 1 - common];
    if (!samePath(x, b[b.length - 1 - common])) break;
    length += x.length;
    common++;
  }
  // Each path loses its common tail's text and one separator per segment, one character
  // less when the whole path was common (no separator stood before its first segment).
  const cut = (p: string, parts: string[]) => {
    const n = length + common - (common === parts.length ? 1 : 0);
    return p.slice(0, Math.max(0, p.length - Math.max(0, n)));
  };
  return { from: cut(oldPath, a), to: cut(newPath, b) };
}

// Absent when no mounted volume holds the path, or when only "/" holds a path below a
// removable mount point (the mount is gone and its folder is an empty stand-in).
export function isDriveAbsent(path: string, volumes: readonly VolumeInfo[]): boolean {
  const holders = volumes.filter((v) => isUnder(path, v.root));
  if (holders.length === 0) return true;
  if (!isPosixPath(path) || !MOUNT_ROOT.test(path)) return false;
  return holders.every((v) => trimSeparators(v.root) === "");
}

// The roots of mounted volumes that are drive roots themselves, the system drive left out,
// each once.
function candidateRoots(volumes: readonly VolumeInfo[]): string[] {
  const out: string[] = [];
  for (const { root } of volumes) {
    if (root === "" || isSystemRoot(root)) continue;
    const asRoot = volumeRootOf(isSeparator(root[root.length - 1]) ? root : `${root}/`);
    if (asRoot === null || trimSeparators(asRoot) !== trimSeparators(root)) continue;
    if (!out.some((r) => sameRoot(r, root))) out.push(root);
  }
  return out;
}

// Where the folders of tracks outside every music folder may be now that their drive is
// absent: on every other mounted drive root, or, when a music folder recorded which volume
// the old root was, only on the root where that volume is mounted now (marked sure).
// `exists` holds what was looked at; a folder that was not looked at is not missing.
export function driveLetterMoves(
  tracks: readonly TrackFolders[],
  places: readonly PlaceRef[],
  volumes: readonly VolumeInfo[],
  exists: ReadonlyMap<string, boolean>,
): DriveLetterMove[] {
  const roots = candidateRoots(volumes);
  const out: DriveLetterMove[] = [];
  for (const track of tracks) {
    const folder = filled(track.folderPath);
    if (folder === null || exists.get(folder) !== false) continue;
    if (placeOf(folder, places) !== null || !isDriveAbsent(folder, volumes)) continue;
    const home = volumeRootOf(folder);
    if (home === null) continue;
    const known = places.find((p) => p.volumeUuid && p.volumeRoot && sameRoot(p.volumeRoot, home));
    const rest = relativeRest(folder, home);
    for (const root of roots) {
      if (sameRoot(root, home)) continue;
      if (known && !volumes.some((v) => sameRoot(v.root, root) && v.uuid === known.volumeUuid)) continue;
      out.push({ trackId: track.id, from: home, to: root, folder: joinPath(root, rest), sure: known !== undefined });
    }
  }
  return out;
}
