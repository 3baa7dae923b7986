// Which of a track's hits in one place are its versions, and which folder holds them.

import type { FileEntry } from "../disk";
import {
  NameSet,
  containsWords,
  currentPlatformWords,
  findNameSpan,
  isInStems,
  isPlatformWord,
  isStemFile,
  normaliseName,
  splitStem,
  versionKey,
  versionLabel,
} from "../names";
import { baseName, foldersBetween, isSeparator, isStrictlyUnder, isUnder, parentPath, pathKey, samePath, stemName } from "../paths";
import { datedFolderName, folderOrder, inBackupFolder, isPlainTitleFile, isTrackFolder, nearestTrackFolder, numberPrefixCovers } from "./folderNames";
import { asFile, matchNames, trackNameSet, trackTitleName, trackTitleSet, type MatchTrack } from "./view";

const MEMO_BOUND = 50_000;
const deliveryMemos = new WeakMap<ReadonlySet<string>, WeakMap<NameSet, Map<string, boolean>>>();

function deliveryMemo(platformWords: ReadonlySet<string>, names: NameSet): Map<string, boolean> {
  let byNames = deliveryMemos.get(platformWords);
  if (!byNames) {
    byNames = new WeakMap();
    deliveryMemos.set(platformWords, byNames);
  }
  let memo = byNames.get(names);
  if (!memo) {
    memo = new Map();
    byNames.set(names, memo);
  }
  return memo;
}

function holdsName(normalised: string, names: NameSet): boolean {
  return names.names.some((name) => containsWords(normalised, name));
}

interface PlatformMemo {
  size: number;
  byRoot: Map<string, Map<string, boolean>>;
}

const platformMemos = new WeakMap<ReadonlySet<string>, PlatformMemo>();

// Some folder between the root and the folder (included) is a platform word. Most folders
// hold none, and this answer does not depend on the track, so it is kept for all tracks,
// by root and then by the folder's own text.
function underPlatformFolder(folder: string, root: string, platformWords: ReadonlySet<string>): boolean {
  let memo = platformMemos.get(platformWords);
  if (!memo) {
    memo = { size: 0, byRoot: new Map() };
    platformMemos.set(platformWords, memo);
  }
  let answers = memo.byRoot.get(root);
  const known = answers?.get(folder);
  if (known !== undefined) return known;
  const answer = foldersBetween(asFile(folder), root).some((f) => isPlatformWord(f, platformWords));
  if (memo.size >= MEMO_BOUND) {
    memo.byRoot.clear();
    memo.size = 0;
    answers = undefined;
  }
  if (!answers) {
    answers = new Map();
    memo.byRoot.set(root, answers);
  }
  answers.set(folder, answer);
  memo.size++;
  return answer;
}

interface StemsMemo {
  size: number;
  byRoot: Map<string, Map<string, boolean>>;
}

const stemsMemos = new WeakMap<ReadonlySet<string>, StemsMemo>();

// `isInStems` for the names of one scan, kept across its tracks and passes. Keyed by root,
// then by the path text itself, whose hash the engine keeps with the string.
export function inStems(path: string, root: string, allNames: ReadonlySet<string>): boolean {
  let memo = stemsMemos.get(allNames);
  if (!memo) {
    memo = { size: 0, byRoot: new Map() };
    stemsMemos.set(allNames, memo);
  }
  let answers = memo.byRoot.get(root);
  if (!answers) {
    answers = new Map();
    memo.byRoot.set(root, answers);
  }
  const known = answers.get(path);
  if (known !== undefined) return known;
  const answer = fileInStems(path, root, allNames);
  // The folder's own probe, asked on the way, may have emptied the memo.
  if (memo.size >= 4 * MEMO_BOUND) {
    memo.byRoot.clear();
    memo.size = 0;
  }
  answers = memo.byRoot.get(root);
  if (!answers) {
    answers = new Map();
    memo.byRoot.set(root, answers);
  }
  answers.set(path, answer);
  memo.size++;
  return answer;
}

const ASCII = /^[\x00-\x7f]*$/;

// A file lies in stems when its folder does (asked once per folder, through the folder's
// own probe) or when its name says so, which a name without the letters "stem" never does
// (an ASCII name is its own normal form).
function fileInStems(path: string, root: string, allNames: ReadonlySet<string>): boolean {
  const probe = asFile(parentPath(path));
  if (probe === path || isSeparator(path[path.length - 1])) return isInStems(path, root, allNames);
  if (inStems(probe, root, allNames)) return true;
  const stem = stemName(path);
  if (ASCII.test(stem) && !stem.toLowerCase().includes("stem")) return false;
  return isInStems(path, root, allNames);
}

// The folder is a platform delivery inside the track's folder (‘Night Drive/Pond5’).
function isDelivery(folder: string, root: string, names: NameSet, platformWords: ReadonlySet<string>): boolean {
  if (!underPlatformFolder(folder, root, platformWords)) return false;
  const memo = deliveryMemo(platformWords, names);
  const key = `${root}\u0000${folder}`;
  const known = memo.get(key);
  if (known !== undefined) return known;
  const folders = foldersBetween(asFile(folder), root);
  let answer = false;
  {
    let inside = holdsName(normaliseName(baseName(root)), names);
    for (const f of folders) {
      if (inside && isPlatformWord(f, platformWords)) {
        answer = true;
        break;
      }
      if (holdsName(normaliseName(f), names)) inside = true;
    }
  }
  if (memo.size >= MEMO_BOUND) memo.clear();
  memo.set(key, answer);
  return answer;
}

export function splitHits(
  names: NameSet,
  hits: readonly FileEntry[],
  root: string,
  allNames: ReadonlySet<string>,
  platformWords: ReadonlySet<string> = currentPlatformWords(),
): { versions: FileEntry[]; loose: FileEntry[] } {
  const groups = new Map<string, FileEntry[]>();
  const loose: FileEntry[] = [];
  for (const hit of hits) {
    const folder = parentPath(hit.path);
    if (isDelivery(folder, root, names, platformWords)) continue;
    if (inStems(hit.path, root, allNames)) {
      if (!inStems(asFile(folder), root, allNames)) loose.push(hit);
      continue;
    }
    if (isStemFile(stemName(hit.path), names)) {
      loose.push(hit);
      continue;
    }
    const key = pathKey(folder);
    const group = groups.get(key);
    if (group) group.push(hit);
    else groups.set(key, [hit]);
  }
  const versions = [...groups.values()].flatMap((group) => keepBestCopies(group, names));
  return { versions, loose };
}

const LOSSLESS = /\.(wav|aif|aiff|flac)$/i;
const TAKE = /_(\d{1,2})$/;

function compareRanks(a: readonly number[], b: readonly number[]): number {
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

// Keeps one file per version of a folder: lossless before lossy, a later take, a cleaner
// and further-mastered name, a newer file, a shorter name.
export function keepBestCopies<F extends FileEntry>(files: readonly F[], names: NameSet): F[] {
  if (files.length < 2) return [...files];
  const keys = files.map((f) => versionKey(stemName(f.path), names));
  const counts = new Map<string, number>();
  for (const k of keys) if (k) counts.set(k.key, (counts.get(k.key) ?? 0) + 1);
  if (![...counts.values()].some((n) => n > 1)) return [...files];
  const best = new Map<string, number>();
  const ranks = files.map((file, i) => {
    const k = keys[i];
    const stem = stemName(file.path);
    const take = TAKE.exec(stem);
    return [
      LOSSLESS.test(file.path) ? 1 : 0,
      take ? Number(take[1]) : 0,
      !k || k.clean ? 1 : 0,
      k ? k.stage : 1,
      file.mtime ?? 0,
      -baseName(file.path).length,
    ];
  });
  files.forEach((file, i) => {
    const k = keys[i];
    if (!k) return;
    const group = (counts.get(k.key) ?? 0) > 1 ? `${k.key}\u0000${versionLabel(baseName(file.path), names)}` : k.key;
    const held = best.get(group);
    if (held === undefined) {
      best.set(group, i);
      return;
    }
    const order = compareRanks(ranks[i], ranks[held]);
    if (order > 0 || (order === 0 && baseName(file.path).localeCompare(baseName(files[held].path)) < 0)) best.set(group, i);
  });
  const kept = new Set(best.values());
  return files.filter((_, i) => !keys[i] || kept.has(i));
}

export type FolderRank = [number, number, number, number, number, number, number];

export function folderRank(
  track: MatchTrack,
  folder: string,
  files: readonly { path: string }[],
  root: string,
  projectHits: readonly string[],
  extra = 0,
): FolderRank {
  const names = matchNames(track);
  const set = trackNameSet(track);
  let named = false;
  let numbered = false;
  for (let at = folder; at !== "" && !samePath(at, root); ) {
    const { name, normalised } = datedFolderName(at);
    if (names.some((n) => containsWords(normalised, n))) named = true;
    if (numberPrefixCovers(name, track.catalogNo)) numbered = true;
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  const g = nearestTrackFolder(folder, track, root) ?? folder;
  const project = projectHits.some((hit) => {
    if (inBackupFolder(hit, root)) return false;
    if (isUnder(hit, g)) return true;
    const p = parentPath(hit);
    return !samePath(p, root) && isUnder(p, root) && isUnder(g, p);
  });
  const title = trackTitleName(track);
  const titleWords = title.split(" ");
  const titled = title.length >= 4 && files.some((f) => findNameSpan(splitStem(stemName(f.path)), [titleWords]) !== null);
  const folderNamed = isStrictlyUnder(folder, root) && isTrackFolder(folder, track);
  const notPremaster = files.some((f) => (versionKey(stemName(f.path), set)?.stage ?? 1) >= 1);
  const plain = files.some((f) => isPlainTitleFile(stemName(f.path), set));
  return [
    named && numbered ? 2 : named || numbered ? 1 : 0,
    project ? 1 : 0,
    titled ? 1 : 0,
    folderNamed ? 1 : 0,
    notPremaster ? 1 : 0,
    files.length + extra,
    plain ? 1 : 0,
  ];
}

export function chooseVersionsFolder(
  files: readonly FileEntry[],
  track: MatchTrack,
  root: string,
  projectHits: readonly string[],
  loose: readonly FileEntry[],
): { folder: string; files: FileEntry[] } | null {
  if (files.length === 0) return null;
  const groups = new Map<string, { folder: string; files: FileEntry[] }>();
  for (const file of files) {
    const folder = parentPath(file.path);
    const key = pathKey(folder);
    const group = groups.get(key);
    if (group) group.files.push(file);
    else groups.set(key, { folder, files: [file] });
  }
  const looseCounts = new Map<string, number>();
  for (const file of loose) {
    const key = pathKey(parentPath(file.path));
    looseCounts.set(key, (looseCounts.get(key) ?? 0) + 1);
  }
  // A single folder needs no rank: it is the best, with no sibling to merge.
  const single = groups.size === 1;
  const ranked = [...groups.entries()].map(([key, group]) => ({
    ...group,
    rank: single ? [] : folderRank(track, group.folder, group.files, root, projectHits, looseCounts.get(key) ?? 0),
  }));
  ranked.sort((a, b) => compareRanks(b.rank, a.rank) || folderOrder(a.folder, b.folder));
  const best = ranked[0];
  const parent = parentPath(best.folder);
  const names = matchNames(track);
  // Labels are read only once a sibling named for the track turns up: most folders have none.
  let labels: Set<string> | null = null;
  const gathered = [...best.files];
  let merged = false;
  for (const other of ranked.slice(1)) {
    if (!samePath(parentPath(other.folder), parent)) continue;
    const normalised = normaliseName(baseName(other.folder));
    if (!names.some((n) => containsWords(normalised, n))) continue;
    const titles = trackTitleSet(track);
    labels ??= new Set(best.files.map((f) => versionLabel(baseName(f.path), titles)));
    const theirs = other.files.map((f) => versionLabel(baseName(f.path), titles));
    if (theirs.some((label) => labels!.has(label))) continue;
    for (const label of theirs) labels.add(label);
    gathered.push(...other.files);
    merged = true;
  }
  if (merged) return { folder: parent, files: keepBestCopies(gathered, trackNameSet(track)) };
  return { folder: best.folder, files: best.files };
}
