// What moved with the tracks: which tracks follow a music folder to its new path, which
// music folders moved by the relinks applied, and short forms of folder paths.

import { folderDisplayName } from "../crumbs";
import type { PlaceIndex } from "../disk";
import {
  isStrictlyUnder,
  isUnder,
  joinPath,
  pathKey,
  placeOf,
  relativeRest,
  samePath,
  splitSegments,
  volumeRootOf,
  type PlaceRef,
} from "../paths";
import type { LinkedTrack } from "../storage";

export function tracksThatFollow(
  tracks: readonly LinkedTrack[],
  oldPath: string,
  newPath: string,
  index: PlaceIndex,
): { follow: string[]; stay: string[] } {
  const sizes = new Map<string, number>();
  for (const f of index.audio) sizes.set(pathKey(f.path), f.size);
  for (const f of index.archives) if (!sizes.has(pathKey(f.path))) sizes.set(pathKey(f.path), f.size);
  const projects = new Set(index.projects.map(pathKey));
  const moved = (path: string) => pathKey(joinPath(newPath, relativeRest(path, oldPath)));
  const follow: string[] = [];
  const stay: string[] = [];
  for (const track of tracks) {
    const under = (p: string | null) => p !== null && isUnder(p, oldPath);
    const touches =
      under(track.folderPath) || under(track.projectFolder) || under(track.stemsFolder) || under(track.projectFile) ||
      track.files.some((f) => under(f.path));
    if (!touches) continue;
    const rows = track.files.filter((f) => under(f.path) && f.size !== null);
    const rowsThere = rows.length > 0 && rows.every((f) => sizes.get(moved(f.path as string)) === f.size);
    const projectThere = !under(track.projectFile) || projects.has(moved(track.projectFile as string));
    (rowsThere && projectThere ? follow : stay).push(track.id);
  }
  return { follow, stay };
}

export interface PlaceMove {
  id: string;
  from: string;
  to: string;
}

// A music folder moved when more than half of the relinked folders below it kept their
// place below one new path.
export function placeMovesFromRelinks(places: readonly PlaceRef[], relinks: readonly { from: string; to: string }[]): PlaceMove[] {
  const out: PlaceMove[] = [];
  for (const place of places) {
    const counted = relinks.filter((r) => isStrictlyUnder(r.from, place.path));
    if (counted.length === 0) continue;
    const votes = new Map<string, { path: string; n: number }>();
    for (const r of counted) {
      const rest = splitSegments(relativeRest(r.from, place.path));
      const to = splitSegments(r.to);
      if (rest.length === 0 || rest.length > to.length) continue;
      const tail = to.slice(to.length - rest.length);
      if (!rest.every((s, i) => samePath(s, tail[i]))) continue;
      const vote = cutSegments(r.to, rest.length);
      if (vote === "" || samePath(vote, place.path)) continue;
      const key = pathKey(vote);
      const v = votes.get(key) ?? { path: vote, n: 0 };
      v.n++;
      votes.set(key, v);
    }
    let best: { path: string; n: number } | null = null;
    for (const v of votes.values()) if (best === null || v.n > best.n) best = v;
    if (best !== null && best.n * 2 > counted.length) out.push({ id: place.id, from: place.path, to: best.path });
  }
  return out;
}

// The path without its last n segments, trailing separators ignored; a drive root keeps its
// separator ("D:\", "/").
function cutSegments(path: string, n: number): string {
  let end = path.length;
  for (let k = 0; k < n; k++) {
    while (end > 0 && (path[end - 1] === "/" || path[end - 1] === "\\")) end--;
    while (end > 0 && path[end - 1] !== "/" && path[end - 1] !== "\\") end--;
  }
  const head = path.slice(0, end);
  const trimmed = head.replace(/[\\/]+$/, "");
  if (trimmed === "" && head !== "") return head.slice(0, 1);
  if (/^[A-Za-z]:$/.test(trimmed)) return head.slice(0, 3);
  return trimmed;
}

function stripLead(segment: string): string {
  const stripped = segment.replace(/^[^\p{L}\p{N}]+/u, "");
  return stripped === "" ? segment : stripped;
}

export interface SegmentPlace extends PlaceRef {
  volumeName?: string | null;
}

// Shows each path as short as the set allows: inside a music folder, that folder's name and
// what lies below; outside, without the leading folders all paths of its drive share.
export function shortPathSegments(paths: readonly string[], places: readonly SegmentPlace[]): (path: string) => string[] {
  const groups = new Map<string, string[][]>();
  for (const path of paths) {
    if (placeOf(path, places) !== null) continue;
    const drive = pathKey(volumeRootOf(path) ?? "");
    groups.set(drive, [...(groups.get(drive) ?? []), splitSegments(path)]);
  }
  const common = new Map<string, number>();
  for (const [drive, list] of groups) {
    if (list.length < 3) continue;
    const limit = Math.min(...list.map((s) => s.length)) - 2;
    let n = 0;
    while (n < limit && list.every((s) => samePath(s[n], list[0][n]))) n++;
    if (n > splitSegments(drive).length) common.set(drive, n);
  }
  return (path: string) => {
    const place = placeOf(path, places);
    let segments: string[];
    if (place !== null) {
      segments = [folderDisplayName(place.path), ...splitSegments(path).slice(splitSegments(place.path).length)];
    } else {
      const all = splitSegments(path);
      const cut = common.get(pathKey(volumeRootOf(path) ?? ""));
      if (cut !== undefined) segments = all.slice(cut);
      else segments = all[0] === "Volumes" ? all.slice(1) : all;
    }
    return segments.map(stripLead);
  };
}

export function crumbText(segments: readonly string[], first: number): string {
  return (first > 0 ? "… " : "") + segments.slice(first).join(" › ");
}
