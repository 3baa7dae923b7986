// Which folders are a track's own, read from their names: a folder named after the track
// or numbered for its catalogue number, and not a stems folder, a number range or a folder
// of several songs' projects.

import {
  NameSet,
  carriesName,
  containsWords,
  folderTitle,
  isNumberRange,
  isStemsFolderName,
  normaliseName,
  splitStem,
  withoutDatePrefix,
} from "../names";
import { baseName, foldersBetween, parentPath, pathKey, samePath, segmentCount, stemName } from "../paths";
import { matchNames, type MatchTrack } from "./view";

function holdsMatchName(normalised: string, track: MatchTrack): boolean {
  return matchNames(track).some((name) => containsWords(normalised, name));
}

function isMatchName(track: MatchTrack): (name: string) => boolean {
  const names = matchNames(track);
  return (name) => names.includes(name);
}

const NUMBER_PREFIX = /^(\d+)(?:\s*-\s*(\d+))?[.)\s]/;

// The segment begins with a number or a range of numbers that covers the catalogue
// number: ‘12. Night Drive’, ‘12 Night Drive’ and ‘10-19 Batch’ point to 12, ‘12’ alone
// does not.
export function numberPrefixCovers(segment: string, catalogNo: string | null | undefined): boolean {
  if (catalogNo === null || catalogNo === undefined || catalogNo.trim() === "") return false;
  const number = Number(catalogNo.trim());
  if (!Number.isInteger(number)) return false;
  const m = NUMBER_PREFIX.exec(segment.trim());
  if (!m) return false;
  const low = Number(m[1]);
  const high = m[2] === undefined ? low : Number(m[2]);
  return number >= low && number <= high;
}

export interface DatedFolderName {
  // The base name without a leading date.
  readonly name: string;
  readonly normalised: string;
  readonly range: boolean;
}

const datedNames = new Map<string, DatedFolderName>();
const DATED_NAMES_BOUND = 50_000;

// A folder's name without a leading date, its normalised form and whether it is a number
// range. The rules ask this of the same few folders for every track of a scan, so the
// answers are kept by base name (the table is emptied whole once full).
export function datedFolderName(folder: string): DatedFolderName {
  const base = baseName(folder);
  let known = datedNames.get(base);
  if (known === undefined) {
    const name = withoutDatePrefix(base);
    known = { name, normalised: normaliseName(name), range: isNumberRange(name) };
    if (datedNames.size >= DATED_NAMES_BOUND) datedNames.clear();
    datedNames.set(base, known);
  }
  return known;
}

export function isTrackFolder(folder: string, track: MatchTrack): boolean {
  const { name, normalised } = datedFolderName(folder);
  if (isStemsFolderName(name, isMatchName(track))) return false;
  if (holdsMatchName(normalised, track)) return true;
  return numberPrefixCovers(name, track.catalogNo);
}

export function folderCarriesTrack(folderName: string, track: MatchTrack): boolean {
  if (!holdsMatchName(normaliseName(folderName), track) || isNumberRange(folderName)) return false;
  const title = folderTitle(folderName);
  const names = matchNames(track);
  return names.some((name) => carriesName(title, name)) || isStemsFolderName(folderName, isMatchName(track));
}

// The folders from `folder` upward, stopping before the root (or at the top of the path).
function* foldersUp(folder: string, root: string): Generator<string> {
  let at = folder;
  while (at !== "" && !samePath(at, root)) {
    yield at;
    const up = parentPath(at);
    if (up === at) return;
    at = up;
  }
}

export function nearestTrackFolder(folder: string | null | undefined, track: MatchTrack, root: string): string | null {
  if (!folder) return null;
  for (const at of foldersUp(folder, root)) if (isTrackFolder(at, track)) return at;
  return null;
}

export function topTrackFolder(
  folder: string | null | undefined,
  track: MatchTrack,
  root: string,
  projectsIn: ReadonlyMap<string, readonly string[]>,
): string | null {
  if (!folder) return null;
  let top: string | null = null;
  for (const at of foldersUp(folder, root)) {
    if (isTrackFolder(at, track) && !datedFolderName(at).range && !holdsOtherSongs(at, track, projectsIn)) top = at;
  }
  return top;
}

const SONG_NUMBER = /^\d{1,3}[.)]\s*/;
const SONG_TAIL = /(?:\s*[([{][^()[\]{}]*[)\]}]|\s+copy(?:\s*\d+)?|\s+v\d+|_\d+|-\d{2})\s*$/i;

function songName(project: string): string {
  return normaliseName(stemName(project).replace(SONG_NUMBER, "").replace(SONG_TAIL, ""));
}

// The folder directly holds projects of at least two songs, one of them not the track's.
export function holdsOtherSongs(folder: string, track: MatchTrack, projectsIn: ReadonlyMap<string, readonly string[]>): boolean {
  if (normaliseName(baseName(folder)) === "backup") return false;
  const projects = projectsIn.get(pathKey(folder)) ?? [];
  if (projects.length < 2) return false;
  const songs = [...new Set(projects.map(songName).filter((s) => s !== ""))];
  if (songs.length < 2) return false;
  const names = matchNames(track);
  return songs.some((song) => !names.some((name) => carriesName(song, name)));
}

export function inBackupFolder(path: string, root: string): boolean {
  return foldersBetween(path, root).some((folder) => normaliseName(folder) === "backup");
}

const NUMBER_WORD = /^\d+$/;

// ‘01 Night Drive’: the name ends the stem and only numbers come before it.
export function isPlainTitleFile(stem: string, names: NameSet): boolean {
  const span = names.spanIn(stem);
  if (span === null) return false;
  const { words } = splitStem(stem);
  return span.end === words.length && words.slice(0, span.start).every((w) => NUMBER_WORD.test(w));
}

// Fewer segments first, then the shorter text, then text order.
export function folderOrder(a: string, b: string): number {
  return segmentCount(a) - segmentCount(b) || a.length - b.length || (a < b ? -1 : a > b ? 1 : 0);
}
