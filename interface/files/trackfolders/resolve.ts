// One track's files inside one place: versions, stems, project, masters, and whether the
// answer is sure.

import type { FileEntry } from "../disk";
import {
  carriesName,
  currentPlatformWords,
  folderTitle,
  isPlatformWord,
  isStemsArchive,
  isStemsFolderName,
  normaliseName,
  containsWords,
  withoutDatePrefix,
} from "../names";
import { baseName, foldersBetween, isStrictlyUnder, isUnder, parentPath, pathKey, samePath, segmentCount, stemName } from "../paths";
import {
  datedFolderName,
  folderCarriesTrack,
  folderOrder,
  inBackupFolder,
  isTrackFolder,
  nearestTrackFolder,
  topTrackFolder,
} from "./folderNames";
import { chooseVersionsFolder, inStems, splitHits } from "./versions";
import { asFile, matchNames, placeIndexView, trackNameSet, type MatchTrack, type NamedIndex, type PlaceIndexView } from "./view";

export interface SizedPath {
  path: string;
  size: number;
}

export type FolderReason =
  | { kind: "sharedName"; name: string; past: boolean; otherTitle: string }
  | { kind: "short" }
  | { kind: "twoPlaces"; folder: string };

export interface TrackFiles {
  versionsFolder: string | null;
  versions: SizedPath[];
  stemsFolder: string | null;
  stems: SizedPath[];
  projectFile: string | null;
  projectFolder: string | null;
  masters?: SizedPath[];
  sure: boolean;
  why?: FolderReason[];
  alternatives?: TrackFiles[];
}

export interface TiedName {
  name: string;
  past: boolean;
  otherTitle: string;
}

const sized = (f: FileEntry): SizedPath => ({ path: f.path, size: f.size });

const SHORT_WORDS = /(^| )(short|shorts|copy|stems|bu|backup)( |$)/;

export function chooseProjectFile(
  track: MatchTrack,
  projectHits: readonly string[],
  folder: string | null,
  root: string,
  top: string | null,
  projectsIn: ReadonlyMap<string, readonly string[]>,
  projectTaken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>,
): string | null {
  const names = matchNames(track);
  const carriedBelow = (projectFolder: string) => {
    for (let at = projectFolder; at !== "" && isUnder(at, root) && !samePath(at, root); ) {
      if (folderCarriesTrack(baseName(at), track)) return true;
      const up = parentPath(at);
      if (up === at) break;
      at = up;
    }
    return false;
  };
  const candidates = projectHits.filter((hit) => {
    if (inBackupFolder(hit, root)) return false;
    const p = parentPath(hit);
    const placed = (top !== null && isUnder(hit, top)) || (folder !== null && isUnder(folder, p)) || carriedBelow(p);
    if (!placed) return false;
    const stem = stemName(hit);
    return names.some((name) => carriesName(stem, name));
  });
  if (candidates.length === 0) {
    if (top === null) return null;
    const here = (projectsIn.get(pathKey(top)) ?? []).filter((p) => !inBackupFolder(p, root));
    return here.length === 1 && !takenIn(projectTaken, here[0]) ? here[0] : null;
  }
  const distance = (hit: string) => {
    const p = parentPath(hit);
    return folder !== null && isUnder(folder, p) ? segmentCount(folder) - segmentCount(p) : 99;
  };
  const keyed = candidates.map((hit) => ({
    hit,
    distance: distance(hit),
    plainName: SHORT_WORDS.test(normaliseName(stemName(hit))) ? 1 : 0,
    stem: stemName(hit),
  }));
  keyed.sort(
    (a, b) =>
      a.distance - b.distance ||
      a.plainName - b.plainName ||
      a.stem.length - b.stem.length ||
      (a.hit < b.hit ? -1 : a.hit > b.hit ? 1 : 0),
  );
  return keyed[0].hit;
}

function takenIn(taken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>, path: string): boolean {
  return taken instanceof Map ? taken.get(path) === true : (taken as Readonly<Record<string, boolean>>)[path] === true;
}

export function mastersFolder(
  track: MatchTrack,
  versionsFolder: string | null,
  projectFolder: string | null,
  projectFile: string | null,
  root: string,
): string | null {
  const start = versionsFolder ?? (projectFile !== null ? parentPath(projectFile) : null) ?? projectFolder;
  let found: string | null = null;
  for (let at = start; at !== null && at !== "" && isUnder(at, root); ) {
    if (isTrackFolder(at, track) && !datedFolderName(at).range) found = at;
    if (samePath(at, root)) break;
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  if (found !== null) return found;
  return projectFolder !== null && !datedFolderName(projectFolder).range ? projectFolder : null;
}

// The track's own folders that carry a longer title (‘Night Drive Forever’), and the files
// below them named after that title.
export function extraVersionsByFolderName(
  track: MatchTrack,
  versionsFolder: string | null,
  projectFolder: string | null,
  index: NamedIndex,
  ownPaths: ReadonlySet<string>,
  taken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>,
): FileEntry[] {
  const root = index.root;
  const view = placeIndexView(index);
  const ownFolder = (f: string) => isTrackFolder(f, track) && !datedFolderName(f).range;
  const collected: string[] = [];
  for (let at = versionsFolder; at !== null && at !== "" && !samePath(at, root); ) {
    if (ownFolder(at)) collected.push(at);
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  if (projectFolder !== null && isStrictlyUnder(projectFolder, root) && ownFolder(projectFolder) && !collected.some((f) => samePath(f, projectFolder))) {
    collected.push(projectFolder);
  }
  const names = matchNames(track);
  const titles = [
    ...new Set(collected.map((f) => folderTitle(withoutDatePrefix(f)))),
  ].filter((t) => t.length >= 4 && !names.some((n) => carriesName(t, n)));
  if (titles.length === 0) return [];
  const tops = collected.filter((f) => !collected.some((g) => g !== f && isStrictlyUnder(f, g)));
  const extra: FileEntry[] = [];
  // The tops do not nest, so no folder is listed under two of them.
  for (const { files } of tops.flatMap((top) => view.foldersUnder(top))) {
    for (const file of files) {
      if (ownPaths.has(file.path) || takenIn(taken, file.path) || inStems(file.path, root, view.names)) continue;
      const stem = stemName(file.path);
      if (titles.some((t) => carriesName(stem, t))) extra.push(file);
    }
  }
  return extra;
}

export function resolveTrackFiles(
  track: MatchTrack,
  hits: readonly FileEntry[],
  index: NamedIndex,
  tied: TiedName | null | undefined,
  projectHits: readonly string[],
  taken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>,
  projectTaken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>,
): TrackFiles {
  const first = resolveOnce(track, hits, index, tied, projectHits, projectTaken);
  if (first.versionsFolder === null) return first;
  const own = new Set(hits.map((h) => h.path));
  const extra = extraVersionsByFolderName(track, first.versionsFolder, first.projectFolder, index, own, taken);
  if (extra.length === 0) return first;
  return resolveOnce(track, [...hits, ...extra], index, tied, projectHits, projectTaken);
}

function resolveOnce(
  track: MatchTrack,
  hits: readonly FileEntry[],
  index: NamedIndex,
  tied: TiedName | null | undefined,
  projectHits: readonly string[],
  projectTaken: Readonly<Record<string, boolean>> | ReadonlyMap<string, boolean>,
): TrackFiles {
  const view = placeIndexView(index);
  const root = index.root;
  const set = trackNameSet(track);
  const names = matchNames(track);
  const platformWords = currentPlatformWords();

  const split = splitHits(set, hits, root, view.names, platformWords);
  const chosen = chooseVersionsFolder(split.versions, track, root, projectHits, split.loose);
  const versionsFolder = chosen?.folder ?? null;
  const versionFiles = chosen?.files ?? [];

  const y = nearestTrackFolder(versionsFolder, track, root);
  const w = topTrackFolder(versionsFolder, track, root, view.projectsIn);
  const projectFile = chooseProjectFile(track, projectHits, y ?? versionsFolder, root, w, view.projectsIn, projectTaken);
  let projectFolder = y;
  if (projectFile !== null) {
    const p = parentPath(projectFile);
    if (!samePath(p, root) && isUnder(p, root) && ((y !== null && isUnder(y, p)) || (y === null && isTrackFolder(p, track)))) {
      projectFolder = p;
    }
  }

  const stemsFolder = chooseStemsFolder(track, view, versionsFolder, w);
  let stems: FileEntry[];
  if (stemsFolder !== null) {
    stems = view.byDir.get(pathKey(stemsFolder))?.files ?? [];
  } else {
    const versionFolders = new Set(versionFiles.map((f) => pathKey(parentPath(f.path))));
    if (versionsFolder !== null) versionFolders.add(pathKey(versionsFolder));
    if (w !== null) versionFolders.add(pathKey(w));
    const seen = new Set<string>();
    stems = [];
    for (const f of split.loose) {
      const folder = parentPath(f.path);
      const fits = versionFiles.some((v) => samePath(parentPath(v.path), folder)) || (w !== null && isUnder(f.path, w));
      if (fits && !seen.has(f.path)) {
        seen.add(f.path);
        stems.push(f);
      }
    }
    for (const f of hits) {
      const folder = parentPath(f.path);
      if (seen.has(f.path) || !inStems(f.path, root, view.names) || !inStems(asFile(folder), root, view.names)) continue;
      if (versionFolders.has(pathKey(parentPath(folder)))) {
        seen.add(f.path);
        stems.push(f);
      }
    }
  }

  const masters: SizedPath[] = [];
  const stemsList = stems.map(sized);
  const o = mastersFolder(track, versionsFolder, projectFolder, projectFile, root);
  if (o !== null) {
    const platformBelow = (path: string) => foldersBetween(path, o).some((f) => isPlatformWord(f, platformWords));
    for (const { folder, files } of view.foldersUnder(o)) {
      if (platformBelow(asFile(folder))) masters.push(...files.map(sized));
    }
    for (const archive of index.archives) {
      if (!isUnder(archive.path, o) || inBackupFolder(archive.path, root)) continue;
      const stem = normaliseName(stemName(archive.path));
      const inPlatform = platformBelow(archive.path);
      const stemsArchive = isStemsArchive(archive.path);
      if (!names.some((n) => stem.includes(n)) && !stemsArchive && !inPlatform) continue;
      if (stemsArchive && !inPlatform && stemsList.length === 0 && versionFiles.length > 0) stemsList.push(sized(archive));
      else masters.push(sized(archive));
    }
    masters.sort((a, b) => a.path.localeCompare(b.path));
  }

  const why: FolderReason[] = [];
  if (tied) why.push({ kind: "sharedName", name: tied.name, past: tied.past, otherTitle: tied.otherTitle });
  if (names.every((n) => n.length < 6)) why.push({ kind: "short" });
  const found: TrackFiles = {
    versionsFolder,
    versions: versionFiles.map(sized),
    stemsFolder,
    stems: stemsList,
    projectFile,
    projectFolder,
    masters,
    sure: why.length === 0,
  };
  if (why.length > 0) found.why = why;
  return found;
}

function chooseStemsFolder(track: MatchTrack, view: PlaceIndexView, versionsFolder: string | null, w: string | null): string | null {
  const root = view.root;
  const rootIsTrack = isTrackFolder(root, track) && !datedFolderName(root).range;
  const e = w ?? (versionsFolder !== null && !samePath(versionsFolder, root) && rootIsTrack ? root : null);
  const c = e ?? versionsFolder;
  if (c === null) return null;
  const up = parentPath(c);
  const m = up !== c && up !== "" && isUnder(up, root) ? up : root;
  const names = matchNames(track);
  const accepts = (name: string) => names.includes(name) || view.names.has(name);
  const carriedUpTo = (folder: string) => {
    for (let at = folder; at !== "" && !samePath(at, m); ) {
      if (folderCarriesTrack(baseName(at), track)) return true;
      const next = parentPath(at);
      if (next === at) break;
      at = next;
    }
    return false;
  };
  // Only folders under e, or whose path holds a match name as words, can be placed; the
  // view finds both without walking every stems folder below m. A path holding the name
  // holds each of its words, so the word with the fewest stems folders narrows the search.
  const pairs = new Set<[string, FileEntry[]]>();
  if (e !== null) for (const pair of view.stemsUnder.get(pathKey(e)) ?? []) pairs.add(pair);
  for (const n of names) {
    let fewest: readonly [string, FileEntry[]][] | null = null;
    for (const word of n.split(" ")) {
      const list = view.stemsWithWord(word);
      if (fewest === null || list.length < fewest.length) fewest = list;
    }
    for (const pair of fewest ?? []) if (containsWords(view.normPath(pair[0]), n)) pairs.add(pair);
  }
  let best: [string, FileEntry[]] | null = null;
  for (const pair of pairs) {
    const [folder, files] = pair;
    if (!isStrictlyUnder(folder, m)) continue;
    const named = isStemsFolderName(withoutDatePrefix(folder), accepts) || folderCarriesTrack(baseName(folder), track);
    if (!named) continue;
    const placed =
      (e !== null && isUnder(folder, e)) ||
      (names.some((n) => containsWords(view.normPath(folder), n)) && carriedUpTo(folder));
    if (!placed) continue;
    if (best === null || files.length > best[1].length || (files.length === best[1].length && folderOrder(folder, best[0]) < 0)) {
      best = pair;
    }
  }
  if (best === null) return null;
  if (versionsFolder !== null && isUnder(versionsFolder, best[0])) return null;
  return best[0];
}
