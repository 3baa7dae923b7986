// Where a moved track's folder went: candidate folders from files found again by name and
// size, the project by file name or title, and the relink proposed for one new folder.

import {
  ancestorPath,
  baseName,
  isUnder,
  joinPath,
  movedPrefixes,
  parentPath,
  pathKey,
  relativeRest,
  samePath,
  segmentCount,
} from "../paths";
import { cleanName } from "../names";
import type { LinkedTrack } from "../storage";
import { restoreCase, nameSizeKey, type MovedIndex, type TitledProject } from "./movedIndex";
import { namedAfter, numberCovers, trackNames } from "./names";
import type { ArchiveFind, MoveOption, ProjectSearch } from "./types";

export interface SizedFile {
  path: string;
  size: number;
}

export function sizedFiles(track: LinkedTrack, kind?: string): SizedFile[] {
  const out: SizedFile[] = [];
  for (const f of track.files) {
    if (f.path === null || f.size === null) continue;
    if (kind !== undefined && f.kind !== kind) continue;
    out.push({ path: f.path, size: f.size });
  }
  return out;
}

// Candidate folder → how many of the files were found below it at the same place.
export function folderCandidates(
  oldFolder: string,
  files: readonly SizedFile[],
  index: MovedIndex,
  sameName = true,
): Map<string, number> {
  const counts = new Map<string, number>();
  const texts = new Map<string, string>();
  for (const file of files) {
    if (!isUnder(file.path, oldFolder)) continue;
    const rest = relativeRest(file.path, oldFolder);
    const restKey = pathKey(rest).replace(/^\/*/, "/");
    const cut = segmentCount(rest);
    const seen = new Set<string>();
    for (const found of index.byNameSize.get(nameSizeKey(file.path, file.size)) ?? []) {
      if (!pathKey(found).endsWith(restKey)) continue;
      const candidate = ancestorPath(found, cut);
      const key = pathKey(candidate);
      if (candidate === "" || seen.has(key) || samePath(candidate, oldFolder)) continue;
      if (sameName && !samePath(baseName(candidate), baseName(oldFolder))) continue;
      seen.add(key);
      texts.set(key, texts.get(key) ?? candidate);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
  }
  const out = new Map<string, number>();
  for (const [key, n] of counts) out.set(texts.get(key) as string, n);
  return out;
}

export function pickCandidate(candidates: ReadonlyMap<string, number>, n: number): string | null {
  if (candidates.size === 1) return [...candidates.keys()][0];
  const full = [...candidates].filter(([, count]) => count === n);
  return full.length === 1 ? full[0][0] : null;
}

export function countVerified(newFolder: string, oldFolder: string, files: readonly SizedFile[], index: MovedIndex): number {
  let n = 0;
  for (const f of files) {
    if (!isUnder(f.path, oldFolder)) continue;
    if (index.sizeAt.get(pathKey(joinPath(newFolder, relativeRest(f.path, oldFolder)))) === f.size) n++;
  }
  return n;
}

export function findProject(track: LinkedTrack, index: MovedIndex): ProjectSearch {
  if (track.projectFile) {
    if (index.projects.has(pathKey(track.projectFile))) {
      return { state: "found", file: restoreCase(index, track.projectFile), candidates: [track.projectFile] };
    }
    const named = index.projectsByName.get(pathKey(baseName(track.projectFile))) ?? [];
    if (named.length === 1) return { state: "found", file: named[0], candidates: named };
    if (named.length > 1) return { state: "several", file: null, candidates: [...named].sort() };
  }
  const byPath = new Map<string, TitledProject>();
  for (const name of trackNames(track)) {
    for (const entry of index.projectsByTitle.get(cleanName(name)) ?? []) {
      const known = byPath.get(entry.path);
      if (!known || (known.no === null && entry.no !== null)) byPath.set(entry.path, entry);
    }
  }
  let entries = [...byPath.values()];
  if (track.catalogNo) {
    entries = entries.filter((e) => e.no === null || numberCovers(e.no, track.catalogNo));
    if (entries.some((e) => e.no !== null)) entries = entries.filter((e) => e.no !== null);
  }
  const paths = entries.map((e) => e.path).sort();
  if (paths.length === 1) return { state: "found", file: paths[0], candidates: paths };
  if (paths.length > 1) return { state: "several", file: null, candidates: paths };
  return { state: "none", file: null, candidates: [] };
}

// The highest folder named after the track among the start folder and up to `levels`
// folders above it.
export function trackFolderAbove(start: string, levels: number, names: readonly string[]): string | null {
  let top: string | null = null;
  let at = start;
  for (let k = 0; k <= levels && at !== ""; k++) {
    if (namedAfter(at, names)) top = at;
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  return top;
}

function mapUnder(index: MovedIndex, path: string, oldBase: string, newBase: string): string {
  return joinPath(restoreCase(index, newBase), relativeRest(path, oldBase));
}

// The new stems folder: the stored one sought below the new places, else the candidates
// its files point to, narrowed to those all files agree on or that lie under the track's
// folder.
function seekStems(
  track: LinkedTrack,
  newFolder: string,
  project: string | null,
  index: MovedIndex,
  seek: (path: string, test: (p: string) => boolean) => string | null,
): string | null {
  const stemsFolder = track.stemsFolder as string;
  const files = track.files.filter((f) => f.path !== null && isUnder(f.path, stemsFolder));
  const sized = files.filter((f) => f.size !== null) as SizedFile[];
  const direct = seek(stemsFolder, (p) =>
    files.length === 0 ? index.dirs.has(pathKey(p)) : countVerified(p, stemsFolder, sized, index) > 0,
  );
  if (direct !== null) return direct;
  const names = trackNames(track);
  const tops = [trackFolderAbove(newFolder, 3, names)];
  if (project !== null) tops.push(trackFolderAbove(parentPath(project), 2, names));
  const agreed = new Map<string, number>();
  for (const [folder, n] of folderCandidates(stemsFolder, sized, index)) {
    if (n === sized.length || tops.some((t) => t !== null && isUnder(folder, t))) agreed.set(folder, n);
  }
  if (agreed.size === 0 && sized.length >= 2) {
    for (const [folder, n] of folderCandidates(stemsFolder, sized, index, false)) if (n === sized.length) agreed.set(folder, n);
  }
  return pickCandidate(agreed, sized.length);
}

// The project folder for a found project: its own folder, or as many levels above it as
// the stored project lay below the stored project folder.
export function projectFolderFor(
  track: LinkedTrack,
  found: string | null,
  index: MovedIndex,
  seek?: (p: string) => string | null,
): string | null {
  if (found !== null) {
    const folder = parentPath(found);
    if (track.projectFile && track.projectFolder && isUnder(track.projectFile, track.projectFolder)) {
      return ancestorPath(folder, segmentCount(relativeRest(parentPath(track.projectFile), track.projectFolder)));
    }
    return folder;
  }
  if (track.projectFolder) {
    const sought = seek ? seek(track.projectFolder) : index.dirs.has(pathKey(track.projectFolder)) ? track.projectFolder : null;
    if (sought !== null) return sought;
  }
  return track.projectFolder;
}

export function matchMovedTrack(
  track: LinkedTrack,
  newFolder: string,
  index: MovedIndex,
  search: ProjectSearch,
  zips: ArchiveFind | null = null,
): MoveOption {
  const oldFolder = track.folderPath as string;
  const moved = movedPrefixes(oldFolder, newFolder);
  const seek = (path: string, test: (p: string) => boolean): string | null => {
    const tries: string[] = [];
    if (isUnder(path, oldFolder)) tries.push(mapUnder(index, path, oldFolder, newFolder));
    if (moved.from !== "" && isUnder(path, moved.from)) tries.push(mapUnder(index, path, moved.from, moved.to));
    return tries.find(test) ?? null;
  };
  const sized = sizedFiles(track);
  const verified = countVerified(newFolder, oldFolder, sized, index);
  const versions = countVerified(newFolder, oldFolder, sizedFiles(track, "version"), index);
  let project: string | null = null;
  if (track.projectFile) project = seek(track.projectFile, (p) => index.projects.has(pathKey(p)));
  if (project === null && search.state === "found") project = search.file;
  let newStems: string | null = null;
  let stems = 0;
  if (track.stemsFolder) {
    newStems = seekStems(track, newFolder, project, index, seek);
    if (newStems !== null) {
      const stemFiles = sized.filter((f) => isUnder(f.path, track.stemsFolder as string));
      stems = countVerified(newStems, track.stemsFolder, stemFiles, index);
    }
  }
  const rows: { id: string; path: string }[] = [];
  for (const f of track.files) {
    if (f.path === null) continue;
    let next = f.path;
    if (track.stemsFolder && newStems !== null && isUnder(f.path, track.stemsFolder)) {
      next = mapUnder(index, f.path, track.stemsFolder, newStems);
    } else if (isUnder(f.path, oldFolder)) next = mapUnder(index, f.path, oldFolder, newFolder);
    if (next !== f.path) rows.push({ id: f.id, path: next });
  }
  const projectFolder = projectFolderFor(track, project, index, (p) => seek(p, (d) => index.dirs.has(pathKey(d))));
  return {
    trackId: track.id,
    from: oldFolder,
    to: newFolder,
    folderPath: newFolder,
    projectFolder,
    projectFile: project ?? track.projectFile,
    stemsFolder: newStems ?? track.stemsFolder,
    rows,
    verified,
    versions,
    stems,
    projectFound: project !== null,
    stemsFound: newStems !== null,
    zipOnly: false,
    zips,
    drop: [],
    add: [],
  };
}
