// Author prefixes: some authors name every render ‘author_title’ or ‘author - title’. The
// author's name must not become a song, so such files are renamed in memory before the
// findings are built, and every path is mapped back to the real one afterwards.

import type { FileEntry } from "../disk";
import {
  authorTitlePattern,
  currentPlatformWords,
  isLibraryPath,
  isPlatformWord,
  isStemsFolderWord,
  isVersionWords,
  normaliseName,
  parseMarketplaceName,
  projectTitle,
  samplePartWords,
  titleOfName,
} from "../names";
import { baseName, foldersBelowRoot, joinPath, parentPath, pathKey, stemName } from "../paths";
import type { FindingIndex } from "./types";

const STEM_PREFIXED = /^stems?[\s_-]/i;
const SPACED_DASH = /\s[-–]\s/;
const LETTER = /\p{L}/u;

function extensionOf(path: string): string {
  return baseName(path).slice(stemName(path).length);
}

// The parts of an ‘author_title’ stem that count for prefixes, or null.
function authorParts(path: string, root: string, words: ReadonlySet<string>): [string, string] | null {
  // The name's own tests first: most names have no prefix, and they are the cheap ones.
  const stem = stemName(path);
  const m = authorTitlePattern.exec(stem);
  if (!m) return null;
  if (!SPACED_DASH.test(stem) && !/\s/.test(m[2].trim())) return null;
  if (parseMarketplaceName(stem) !== null || STEM_PREFIXED.test(stem)) return null;
  if (isLibraryPath(path, root)) return null;
  const folders = foldersBelowRoot(path, root);
  if (folders.some((f) => isStemsFolderWord(f) || isPlatformWord(f, words))) return null;
  return [m[1], m[2]];
}

export function findAuthorPrefixes(indexes: readonly FindingIndex[]): Set<string> {
  const words = currentPlatformWords();
  const seen = new Map<string, { titles: Set<string>; folders: Set<string> }>();
  for (const index of indexes) {
    for (const file of index.audio) {
      const parts = authorParts(file.path, index.root, words);
      if (!parts) continue;
      const prefix = normaliseName(parts[0]);
      if (prefix.length < 3 || !LETTER.test(prefix)) continue;
      const own = foldersBelowRoot(file.path, index.root).some((f) => {
        const title = normaliseName(titleOfName(f));
        return title === prefix || title.startsWith(`${prefix} `);
      });
      if (own) continue;
      const title = normaliseName(titleOfName(parts[1]));
      if (title === "" || isVersionWords(parts[1]) || (!title.includes(" ") && samplePartWords.test(title))) continue;
      const entry = seen.get(prefix) ?? { titles: new Set<string>(), folders: new Set<string>() };
      entry.titles.add(title);
      entry.folders.add(pathKey(parentPath(file.path)));
      seen.set(prefix, entry);
    }
  }
  const counted = [...seen].filter(([, { titles, folders }]) => titles.size >= 2 && folders.size >= 2).map(([prefix]) => prefix);
  if (counted.length === 0) return new Set();
  // A prefix that is itself a title of the scan is a song, not an author.
  const known = new Set<string>();
  for (const index of indexes) {
    for (const project of index.projects) known.add(normaliseName(projectTitle(stemName(project))));
    for (const file of index.audio) known.add(normaliseName(titleOfName(stemName(file.path))));
  }
  return new Set(counted.filter((prefix) => !known.has(prefix)));
}

export interface Renamed {
  indexes: FindingIndex[];
  // New path → real path, for the renamed files only.
  real: Map<string, string>;
}

// The indexes with each prefixed file under its title alone. A file keeps its real path
// when the new one is already a real file or was given to another file.
export function renameByPrefixes(indexes: readonly FindingIndex[], prefixes: ReadonlySet<string>): Renamed {
  const real = new Map<string, string>();
  const given = new Set<string>();
  const out = indexes.map((index) => {
    const existing = new Set(index.audio.map((f) => pathKey(f.path)));
    const audio = index.audio.map((file): FileEntry => {
      const m = authorTitlePattern.exec(stemName(file.path));
      if (!m || !prefixes.has(normaliseName(m[1]))) return file;
      const title = m[2].trim();
      if (title === "") return file;
      const path = joinPath(parentPath(file.path), title + extensionOf(file.path));
      const key = pathKey(path);
      if (existing.has(key) || given.has(key)) return file;
      given.add(key);
      real.set(path, file.path);
      return { ...file, path };
    });
    return { ...index, audio };
  });
  return { indexes: out, real };
}
