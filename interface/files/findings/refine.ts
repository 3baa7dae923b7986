// Steps that correct the names of one index once its files are read: names from renders
// that another name or a folder explains, project names whose renders carry another name,
// and the names of platform deliveries.

import {
  carriesName,
  containsWords,
  genericFolderNames,
  normaliseName,
  splitStem,
  titleOfName,
} from "../names";
import { baseName, isStrictlyUnder, isUnder, parentPath, pathKey, samePath, stemName } from "../paths";
import type { Book, NameRecord } from "./book";
import { folderKeyTitle, isDateName, type IndexCollector, type ProjectFolder } from "./collect";

const NUMBERED_FOLDER = /^\d{1,4}\.\s*\S/;
const BRACKETS = /\s*[([{][^()[\]{}]*[)\]}]/g;

// The folder and up to `n` folders above it, staying below the root.
function foldersUpFrom(folder: string, root: string, n: number): string[] {
  const out: string[] = [];
  for (let at = folder, k = 0; k <= n && isStrictlyUnder(at, root); k++) {
    out.push(at);
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  return out;
}

function stemsOf(record: NameRecord): string[] {
  return record.files.map((f) => stemName(f));
}

// Step 3.1: another, shorter name explains this one. A name every file carries is a run of
// the first file's words, so only those runs are looked up, not every name of the folder.
function explainedByShorter(book: Book, record: NameRecord, keyTitle: (folder: string) => string): boolean {
  const stems = stemsOf(record);
  const { words } = splitStem(stems[0]);
  const dirKeys = record.dirs.map(pathKey);
  const folderKeys = new Set(record.dirs.flatMap((dir) => [keyTitle(dir), keyTitle(parentPath(dir))]));
  let normalised: string[] | null = null;
  const tried = new Set<string>();
  for (let start = 0; start < words.length; start++) {
    let run = "";
    for (let end = start + 1; end <= words.length; end++) {
      run = end === start + 1 ? words[start] : `${run} ${words[end - 1]}`;
      if (run.length >= record.key.length) break;
      if (tried.has(run)) continue;
      tried.add(run);
      const other = book.names.get(run);
      if (!other || other === record || other.dropped) continue;
      // Shares a folder with it (the folder's list of names holds exactly the names with that
      // folder among their own), or is the title of one of its folders or their parents.
      if (!folderKeys.has(other.key) && !other.dirs.some((d) => dirKeys.includes(pathKey(d)))) continue;
      normalised ??= stems.map(normaliseName);
      // A stem that does not hold the name's text cannot carry it.
      if (!normalised.every((s) => s.includes(other.key))) continue;
      if (stems.every((s) => carriesName(s, other.key))) return true;
    }
  }
  return false;
}

// What step 3.2 reads of a folder's own name, the same for every name that lies there.
interface FolderNaming {
  base: string;
  key: string;
  bare: string;
}

// Step 3.2: the name's folder is named for it, and the folders' titles name another song.
function folderNamesOther(
  book: Book,
  record: NameRecord,
  root: string,
  keyTitle: (folder: string) => string,
  naming: (folder: string) => FolderNaming,
): NameRecord | null {
  const stems = stemsOf(record).map(normaliseName);
  const named: string[] = [];
  const around: string[] = [];
  for (const dir of record.dirs) {
    for (const folder of foldersUpFrom(dir, root, 2)) {
      around.push(folder);
      const { base, key, bare } = naming(folder);
      const forIt =
        key === record.key ||
        carriesName(base, record.key) ||
        (bare.length >= 4 && !genericFolderNames.has(bare) && stems.every((s) => containsWords(s, bare)));
      if (forIt) named.push(folder);
    }
  }
  const look = named.length > 0 ? named : around;
  for (const folder of look) {
    const key = keyTitle(folder);
    if (key === record.key) continue;
    const other = book.live(key);
    if (other && !isDateName(other.key)) return other;
  }
  return null;
}

// Step 3.
export function namesFromRenders(book: Book, root: string): void {
  // The names of a flat folder share its folders: each folder's title is read once.
  const titles = new Map<string, string>();
  const keyTitle = (folder: string): string => {
    let known = titles.get(folder);
    if (known === undefined) {
      known = folderKeyTitle(folder);
      titles.set(folder, known);
    }
    return known;
  };
  const namings = new Map<string, FolderNaming>();
  const naming = (folder: string): FolderNaming => {
    let known = namings.get(folder);
    if (known === undefined) {
      const base = baseName(folder);
      const title = titleOfName(base);
      known = { base, key: normaliseName(title), bare: normaliseName(title.replace(BRACKETS, "")) };
      namings.set(folder, known);
    }
    return known;
  };
  for (const record of [...book.names.values()]) {
    if (record.dropped || record.from !== "renders" || record.files.length === 0) continue;
    if (!record.files.some((f) => isUnder(f, root))) continue;
    if (explainedByShorter(book, record, keyTitle)) {
      record.dropped = true;
      continue;
    }
    const other = folderNamesOther(book, record, root, keyTitle, naming);
    if (other) {
      for (const f of record.files) book.push(book.unnamed, other.key, f);
      record.dropped = true;
      continue;
    }
    if (record.dirs.length === 1 && /\d/.test(record.title)) {
      const dir = record.dirs[0];
      const title = titleOfName(baseName(dir));
      const key = normaliseName(title);
      if (NUMBERED_FOLDER.test(baseName(dir)) && key !== "" && key !== record.key && !genericFolderNames.has(key)) {
        const folderName = book.add(title, "renders", dir);
        if (folderName) {
          for (const f of record.files) book.push(book.unnamed, folderName.key, f);
          record.dropped = true;
        }
      }
    }
  }
}

// Step 4.
export function projectFoldersWithoutFiles(book: Book, collector: IndexCollector, folders: readonly ProjectFolder[]): void {
  for (const folder of folders) {
    if (folder.keys.length !== 1) continue;
    const record = book.live(folder.keys[0]);
    if (!record || record.files.length > 0) continue;
    const song = collector.songTitle(folder);
    const songName = song !== null ? book.live(normaliseName(song)) : undefined;
    if (songName && songName !== record) {
      const moved = book.unnamed.get(record.key) ?? [];
      book.unnamed.delete(record.key);
      for (const f of moved) book.push(book.unnamed, songName.key, f);
      record.dropped = true;
      if (folder.projects.length > 0) book.projectOverride.set(songName.key, folder.projects[0]);
      continue;
    }
    if ((book.unnamed.get(record.key) ?? []).length > 0) continue;
    const below: NameRecord[] = [];
    for (const other of book.names.values()) {
      if (other === record || other.dropped || other.files.length === 0) continue;
      if (!other.dirs.every((d) => isStrictlyUnder(d, folder.dir))) continue;
      const child = childOf(folder.dir, other.dirs[0]);
      if (child !== null && other.dirs.every((d) => isUnder(d, child)) && folderKeyTitle(child) === other.key) below.push(other);
    }
    if (below.length >= 2) {
      record.dropped = true;
      book.sharedProjects.push({ file: folder.projects[0], keys: below.map((b) => b.key) });
    }
  }
}

// The child of `folder` on the way to `path`.
function childOf(folder: string, path: string): string | null {
  let at = path;
  while (isStrictlyUnder(at, folder)) {
    const up = parentPath(at);
    if (samePath(up, folder)) return at;
    if (up === at) return null;
    at = up;
  }
  return null;
}

// Step 5.
export function platformDeliveries(book: Book, root: string): void {
  for (const delivery of book.deliveries) {
    if (!samePath(delivery.root, root) || delivery.above === null) continue;
    const title = titleOfName(baseName(delivery.above));
    const key = normaliseName(title);
    if (key === "" || genericFolderNames.has(key)) continue;
    if (!book.live(key)) book.add(title, "copies", delivery.above);
    book.push(book.mastersByKey, key, { path: delivery.file.path, size: delivery.file.size });
  }
}

