// Paths as the user sees them: crumbs (drive or music-folder name, then folders), short
// forms that still tell paths apart, names of drives and folders, the common folder of
// several paths, and whether a music folder is present. Pure functions of their arguments.

import { isSeparator, isUnder, placeOf, splitSegments, volumeRootOf, type VolumeInfo } from "../paths";

export const CRUMB_SEPARATOR = " › ";
export const CUT = "…";

// The fields of a music folder these functions read.
export interface CrumbPlace {
  id: string;
  path: string;
  volumeUuid?: string | null;
  volumeName?: string | null;
  volumeRoot?: string | null;
}

// Letters and digits of any script start a shown name.
function stripLead(text: string): string {
  const stripped = text.replace(/^[^\p{L}\p{N}]+/u, "");
  return stripped === "" ? text : stripped;
}

export function pathCrumbs(path: string, places: readonly CrumbPlace[], relative = false): string {
  const place = placeOf(path, places);
  const segments = splitSegments(path);
  let head: string[] = [];
  let rest = segments;
  if (place?.volumeName && place.volumeRoot && isUnder(path, place.volumeRoot)) {
    head = [place.volumeName];
    rest = segments.slice(splitSegments(place.volumeRoot).length);
  }
  if (relative && place && segments.length > splitSegments(place.path).length) {
    rest = segments.slice(splitSegments(place.path).length);
  }
  return [...head, ...rest].join(CRUMB_SEPARATOR);
}

export function crumbList(path: string, places: readonly CrumbPlace[]): string[] {
  return pathCrumbs(path, places)
    .split(CRUMB_SEPARATOR)
    .map(stripLead)
    .filter((c) => c !== "");
}

export function folderDisplayName(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const last = path.slice(cut + 1);
  return stripLead(last === "" ? path : last);
}

// The volume name of the place holding the path, else the drive letter ("E:"), else the
// network share's root, else the name of the removable mount holding a POSIX path.
export function driveName(path: string, places: readonly CrumbPlace[]): string | null {
  const place = placeOf(path, places);
  if (place?.volumeName) return place.volumeName;
  const letter = /^([A-Za-z]):/.exec(path);
  if (letter) return `${letter[1].toUpperCase()}:`;
  const share = /^([\\/]{2}[^\\/]+[\\/][^\\/]+)/.exec(path);
  if (share) return share[1];
  const root = volumeRootOf(path);
  if (root) {
    const parts = splitSegments(root);
    if (parts.length > 0) return parts[parts.length - 1];
  }
  return null;
}

// The deepest folder holding every path; "/" when POSIX paths share nothing more.
export function commonFolder(paths: readonly string[]): string | null {
  if (paths.length === 0) return null;
  const split = paths.map((p) => p.split(/[\\/]/));
  let n = 0;
  while (split.every((s) => n < s.length && s[n] === split[0][n])) n++;
  const first = paths[0];
  const sep = first.includes("\\") && !first.includes("/") ? "\\" : "/";
  const common = split[0].slice(0, n);
  if (common.length === 1 && common[0] === "" && paths.every((p) => p.startsWith("/") && !isSeparator(p[1]))) return "/";
  const joined = common.join(sep);
  if (/^[A-Za-z]:$/.test(joined)) return `${joined}\\`;
  return joined === "" ? null : joined;
}

interface Variant {
  parts: string[][];
  total: number;
}

function cutShared(lists: readonly string[][]): Variant {
  const shortest = Math.min(...lists.map((l) => l.length));
  let shared = 0;
  while (shared < shortest - 1 && lists.every((l) => l[shared] === lists[0][shared])) shared++;
  const parts = lists.map((l) => l.slice(shared));
  return { parts, total: parts.reduce((sum, p) => sum + p.length, 0) };
}

// One short crumbs text per path that still tells the paths apart.
export function distinctPaths(paths: readonly string[], places: readonly CrumbPlace[]): string[] {
  const crumbs = paths.map((path) => {
    const place = placeOf(path, places);
    if (!place) return crumbList(path, places);
    return [folderDisplayName(place.path), ...splitSegments(path).slice(splitSegments(place.path).length)];
  });
  const full = crumbs.map((c) => c.join(CRUMB_SEPARATOR));
  if (paths.length < 2 || paths.every((p) => p === paths[0])) return full;
  const raw = cutShared(paths.map((p) => splitSegments(p)));
  const short = cutShared(crumbs);
  const chosen = (raw.total < short.total ? raw : short).parts.map((p) => p.join(CRUMB_SEPARATOR));
  for (let i = 0; i < paths.length; i++) {
    for (let j = i + 1; j < paths.length; j++) {
      if (paths[i] !== paths[j] && chosen[i] === chosen[j]) return full;
    }
  }
  return chosen;
}

export type PlacePresence = "here" | "gone" | "off";

function volumeIdOf(place: CrumbPlace): string | null {
  if (isSeparator(place.path[0]) && isSeparator(place.path[1])) return null;
  return place.volumeUuid ?? null;
}

export function placeIsHere(place: CrumbPlace, exists: boolean, volumes: readonly VolumeInfo[]): boolean {
  const id = volumeIdOf(place);
  return exists && (!id || volumes.some((v) => v.uuid === id));
}

function underRoot(path: string, root: string): boolean {
  if (path === root) return true;
  if (!path.startsWith(root)) return false;
  return isSeparator(root[root.length - 1]) || isSeparator(path[root.length]);
}

// "off" also when the folder exists on a volume other than the recorded one (another drive
// now has the same letter).
export function placePresence(place: CrumbPlace, exists: boolean, volumes: readonly VolumeInfo[]): PlacePresence {
  if (placeIsHere(place, exists, volumes)) return "here";
  const id = volumeIdOf(place);
  const mounted = id ? volumes.some((v) => v.uuid === id) : volumes.some((v) => underRoot(place.path, v.root));
  return mounted && !exists ? "gone" : "off";
}

// How many tracks have their folder (else their project folder) inside the folder.
export function tracksUnder(
  folder: string,
  tracks: readonly { folderPath?: string | null; projectFolder?: string | null }[],
): number {
  return tracks.filter((t) => {
    const own = t.folderPath || t.projectFolder;
    return !!own && isUnder(own, folder);
  }).length;
}
