// Kinds of files by name, and the folder and file classes that tell a track's own files
// from samples, backups, DAW takes, stems and copies.

import { baseName, foldersBelowRoot, foldersBetween, splitSegments, stemName } from "../paths";
import { bounded, BoundedMemo } from "./memo";
import { containsWords, normaliseName, cleanName } from "./words";
import { fileTitle } from "./spans";
import {
  archiveExtension,
  backupNamePattern,
  bracketCopySuffix,
  copySuffix,
  copySuffixRuns,
  libraryFolderNames,
  playableExtension,
  projectApps,
  projectExtension,
  recordingFolderNames,
  stemsArchiveWords,
  stemsFolderWord,
  stemsFolderWordAlone,
  stemsFolderWordFirst,
  stemsFolderWordLast,
  stemsWordPattern,
} from "./vocabulary";

export function isStemsArchive(path: string): boolean {
  return archiveExtension.test(path) && stemsArchiveWords.test(normaliseName(stemName(path)));
}

// The DAW a project file belongs to, by its extension; "Project" for any other.
export function projectAppName(path: string): string {
  const base = baseName(path);
  const dot = base.lastIndexOf(".");
  if (dot < 0) return "Project";
  return projectApps.get(base.slice(dot + 1).toLowerCase()) ?? "Project";
}

// A dropped path without a known extension is taken as a folder.
export function fileKind(path: string): "project" | "sound" | "archive" | "folder" {
  if (projectExtension.test(path)) return "project";
  if (playableExtension.test(path)) return "sound";
  if (archiveExtension.test(path)) return "archive";
  return "folder";
}

function holdsBackupWord(normalised: string): boolean {
  return containsWords(normalised, "backup") || containsWords(normalised, "backups");
}

// A file below a folder of samples, presets or backups.
export function isLibraryPath(path: string, root: string): boolean {
  return foldersBelowRoot(path, root).some((folder) => {
    const name = normaliseName(folder);
    return libraryFolderNames.has(name) || holdsBackupWord(name);
  });
}

export function isRecordingFolder(folderName: string): boolean {
  return recordingFolderNames.has(normaliseName(folderName));
}

export function isBackupName(stem: string): boolean {
  return backupNamePattern.test(bounded(stem));
}

export function hasBackupSegment(path: string): boolean {
  return splitSegments(path).some((segment) => holdsBackupWord(normaliseName(segment)));
}

export function isCopyName(stem: string): boolean {
  const text = bounded(stem).trim();
  return copySuffix.test(text) || bracketCopySuffix.test(text) || containsWords(normaliseName(text), "copy copy");
}

// Trailing blanks are dropped first, as isCopyName drops them, so both read one suffix.
export function withoutCopySuffix(stem: string): string {
  const text = bounded(stem).trimEnd();
  const once = text.replace(bracketCopySuffix, "");
  return (once !== text ? once : text.replace(copySuffixRuns, "")).trim();
}

export function isStemsFolderWord(folderName: string): boolean {
  return stemsWordPattern.test(normaliseName(folderName));
}

const LEADING_NUMBER = /^\s*\d{1,4}\s*[.)\]_-]*\s+/;
const LEADING_NUMBER_UNDERSCORE = /^\s*\d{1,3}_(?=\S)/;
const stemsTitles = new BoundedMemo<string | null>(100_000);

// The normalised folder name without a leading number when it holds a stems word
// ('03. Stems' gives 'stems'); else null.
export function stemsFolderTitle(folderName: string): string | null {
  const known = stemsTitles.get(folderName);
  if (known !== undefined) return known;
  const text = bounded(folderName);
  const unnumbered = LEADING_NUMBER.test(text) ? text.replace(LEADING_NUMBER, "") : text.replace(LEADING_NUMBER_UNDERSCORE, "");
  const title = normaliseName(unnumbered);
  return stemsTitles.set(folderName, stemsFolderWord.test(title) ? title : null);
}

// A stems folder: a stems word alone, or beside a rest that `isName` accepts as a name.
export function isStemsFolderName(folderName: string, isName: (name: string) => boolean): boolean {
  const title = stemsFolderTitle(folderName);
  if (title === null) return false;
  if (stemsFolderWordAlone.test(title)) return true;
  for (const pattern of [stemsFolderWordFirst, stemsFolderWordLast]) {
    const m = pattern.exec(title);
    if (m && isName(cleanName(m[1]))) return true;
  }
  return false;
}

// The names among `names` that hold the word "stem" or "stems" and that the normalised
// stem contains as whole words. Either the names are walked or the stem's runs of words
// are looked up, whichever is fewer, so a long stem or a long list stays cheap.
function stemNamesIn(stem: string, names: ReadonlySet<string>): string[] {
  const holdsStem = (name: string) => containsWords(name, "stem") || containsWords(name, "stems");
  const words = stem.split(" ");
  if (names.size <= (words.length * (words.length + 1)) / 2) {
    return [...names].filter((name) => holdsStem(name) && containsWords(stem, name));
  }
  const found = new Set<string>();
  for (let i = 0; i < words.length; i++) {
    let run = "";
    for (let j = i; j < words.length; j++) {
      run = j === i ? words[i] : `${run} ${words[j]}`;
      if (names.has(run) && holdsStem(run)) found.add(run);
    }
  }
  return [...found];
}

// The file lies in a stems folder or is named as a stem. `names` are all tracks'
// normalised names. For a folder, pass its path followed by a separator and "_".
export function isInStems(path: string, root: string, names: ReadonlySet<string>): boolean {
  const folders = foldersBetween(path, root);
  // Folder titles are read only when a stems word or the stem's own name asks for them:
  // most folders and files hold neither.
  let known: string[] | null = null;
  const titlesOf = () => (known ??= folders.map(folderTitle));
  for (let i = 0; i < folders.length; i++) {
    if (isStemsFolderName(folders[i], (name) => names.has(name) || titlesOf().slice(0, i).includes(name))) return true;
  }
  const stem = normaliseName(bounded(stemName(path)));
  if (!containsWords(stem, "stem") && !containsWords(stem, "stems")) return false;
  // Names that hold the word themselves ('Stem Cells') do not make the file a stem.
  const titlesHere = titlesOf().filter((t) => (containsWords(t, "stem") || containsWords(t, "stems")) && containsWords(stem, t));
  const entries = [...new Set([...stemNamesIn(stem, names), ...titlesHere])];
  entries.sort((a, b) => b.length - a.length);
  let rest = ` ${stem} `;
  for (const entry of entries) rest = rest.replace(` ${entry} `, " ");
  const left = rest.trim();
  return containsWords(left, "stem") || containsWords(left, "stems");
}

const RANGE = /^(\d+)\s*-\s*(\d+)/;

// A folder of a range of catalogue numbers ('10-19').
export function isNumberRange(name: string): boolean {
  const m = RANGE.exec(name.trim());
  if (!m) return false;
  const number = (digits: string) => digits.replace(/^0+(?=\d)/, "");
  return number(m[1]) !== number(m[2]);
}

const PROJECT_WORD_TAIL = /[\s_-]+projects?$/i;

// The comparable title of a folder: its file title without a trailing "project" word.
export function folderTitle(name: string): string {
  const title = fileTitle(name);
  return normaliseName(title.replace(PROJECT_WORD_TAIL, "")) || normaliseName(title);
}
