// Names collected from one index: its projects, its audio files and their folders, its
// platform deliveries and archives. What is set aside is recorded with its reason.

import type { FileEntry } from "../disk";
import {
  carriesName,
  currentPlatformWords,
  dateProjectPattern,
  findNameSpan,
  genericFolderNames,
  genericRenderNames,
  isBackupName,
  isCopyName,
  isLibraryPath,
  isNumberRange,
  isPlatformWord,
  isRecordingFolder,
  isStemsFolderWord,
  meaningfulFolderName,
  normaliseName,
  parseMarketplaceName,
  projectTitle,
  samplePartWords,
  splitWords,
  titleOfName,
  withoutCopySuffix,
} from "../names";
import { baseName, foldersBelowRoot, isUnder, joinSegments, parentPath, pathKey, samePath, separatorOf, stemName } from "../paths";
import type { Book } from "./book";
import type { FindingIndex, SkipReason } from "./types";

const TRAILING_TAKE = /[-_ ]\d{1,3}$/;
const RENDER_FOLDER = /^(rendered|renders?|bounced?|bounces|bounced files|exports?|mixdowns?)$/;
const YEAR = /^\d{4}$/;
const STEM_PREFIXED = /^stems?[\s_-]/i;
const BRACKET_NUMBER = /^(.*\S)\s*\((\d+)\)$/;
const PLAIN_NUMBER = /^(.*\S)(?:\s+|\s*-\s*)(\d{1,2})$/;
const TEMPO = /\d{2,3}\s?bpm/i;
const LEADING_NUMBER = /^\d+[\s._-]*/;

export function isDateName(normalised: string): boolean {
  return dateProjectPattern.test(normalised);
}

export function folderKeyTitle(folder: string): string {
  return normaliseName(titleOfName(baseName(folder)));
}

function isGenericFolder(title: string): boolean {
  return genericFolderNames.has(normaliseName(title));
}

// A project folder's projects and the titles they gave.
interface ProjectFolder {
  dir: string;
  projects: string[];
  // Distinct name keys, in order.
  keys: string[];
  songTitle?: string | null;
}

interface FolderInfo {
  project: ProjectFolder | null;
  aside: SkipReason | null;
  // The folder just above a platform folder the files were delivered to.
  above: string | null;
  inStems: boolean;
}

export class IndexCollector {
  private readonly root: string;
  private readonly folders = new Map<string, ProjectFolder>();
  // Folder key → the normalised stems of its audio files, read on first need.
  private readonly stemsByDir = new Map<string, Set<string>>();
  private readonly filesByDir = new Map<string, FileEntry[]>();
  // Folder key → the folders directly below it that hold audio.
  private readonly childDirs = new Map<string, string[]>();
  private readonly infos = new Map<string, FolderInfo>();
  private readonly audioUnder = new Map<string, number>();

  constructor(
    private readonly book: Book,
    private readonly index: FindingIndex,
    readonly projectFolders: Map<string, ProjectFolder> = new Map(),
  ) {
    this.root = index.root;
    for (const file of index.audio) {
      book.sizes.set(file.path, file.size);
      const dir = pathKey(parentPath(file.path));
      const list = this.filesByDir.get(dir);
      if (list) list.push(file);
      else {
        this.filesByDir.set(dir, [file]);
        const folder = parentPath(file.path);
        const up = pathKey(parentPath(folder));
        const children = this.childDirs.get(up);
        if (children) children.push(folder);
        else this.childDirs.set(up, [folder]);
      }
    }
    // Files under each folder: each folder's own count added to it and every folder above.
    for (const [key, files] of this.filesByDir) {
      for (let at = parentPath(files[0].path); isUnder(at, this.root); ) {
        const atKey = at === parentPath(files[0].path) ? key : pathKey(at);
        this.audioUnder.set(atKey, (this.audioUnder.get(atKey) ?? 0) + files.length);
        if (samePath(at, this.root)) break;
        const up = parentPath(at);
        if (up === at) break;
        at = up;
      }
    }
    for (const file of index.archives ?? []) book.sizes.set(file.path, file.size);
  }

  run(): void {
    this.collectProjects();
    for (const file of this.index.audio) this.collectAudio(file);
  }

  // Step 1.
  private collectProjects(): void {
    for (const project of this.index.projects) {
      const stem = stemName(project);
      if (isLibraryPath(project, this.root) || isBackupName(stem)) {
        this.book.skip(project, "backup");
        continue;
      }
      const dir = parentPath(project);
      if (isDateName(normaliseName(stem.replace(TRAILING_TAKE, "")))) this.book.push(this.book.dateProjects, pathKey(dir), project);
      let title = projectTitle(stem);
      const folderName = titleOfName(baseName(dir));
      if (folderName.length >= 4 && normaliseName(title).startsWith(normaliseName(folderName))) title = folderName;
      const record = this.book.add(title, "project", dir);
      if (record && !this.book.projectOf.has(record.key)) this.book.projectOf.set(record.key, project);
      const key = pathKey(dir);
      const folder = this.folders.get(key) ?? { dir, projects: [], keys: [] };
      folder.projects.push(project);
      if (record && !folder.keys.includes(record.key)) folder.keys.push(record.key);
      this.folders.set(key, folder);
      this.projectFolders.set(key, folder);
    }
  }

  private projectFolderOf(path: string): ProjectFolder | null {
    for (let at = parentPath(path); isUnder(at, this.root); ) {
      const folder = this.folders.get(pathKey(at));
      if (folder) return folder;
      if (samePath(at, this.root)) break;
      const up = parentPath(at);
      if (up === at) break;
      at = up;
    }
    return null;
  }

  // Steps 2.1 to 2.3: library files and the DAW's takes, for a file in this folder.
  private setAsideReason(probe: string, folders: readonly string[], project: ProjectFolder | null): SkipReason | null {
    if (isLibraryPath(probe, this.root)) return "library";
    if (project) {
      const between = foldersBelowRoot(probe, project.dir);
      const holdsSong = project.projects.some((p) => p.toLowerCase().endsWith(".song"));
      return between.some((f) => isRecordingFolder(f) || (holdsSong && normaliseName(f) === "bounces")) ? "take" : null;
    }
    const at = folders.findIndex((f) => isRecordingFolder(f));
    if (at < 0 || folders.slice(at + 1).some((f) => RENDER_FOLDER.test(normaliseName(f)))) return null;
    const recording = joinSegments(this.root, folders.slice(0, at + 1));
    const parent = parentPath(recording);
    const outside = (this.audioUnder.get(pathKey(parent)) ?? 0) - (this.audioUnder.get(pathKey(recording)) ?? 0);
    return outside > 0 ? "take" : null;
  }

  // What the rules read of a file's folder alone, worked out once per folder.
  private folderInfo(dir: string): FolderInfo {
    const known = this.infos.get(dir);
    if (known) return known;
    const probe = `${dir}${separatorOf(dir)}_`;
    const folders = foldersBelowRoot(probe, this.root);
    const project = this.projectFolderOf(probe);
    const aside = this.setAsideReason(probe, folders, project);
    // Step 2.4: a platform delivery, unless the platform word is the first folder or
    // follows a year.
    const words = currentPlatformWords();
    let above: string | null = null;
    for (let j = 1; j < folders.length && aside === null; j++) {
      if (YEAR.test(folders[j - 1]) || !isPlatformWord(folders[j], words)) continue;
      above = joinSegments(this.root, folders.slice(0, j));
      break;
    }
    const info = { project, aside, above, inStems: folders.some((f) => isStemsFolderWord(f)) };
    this.infos.set(dir, info);
    return info;
  }

  private collectAudio(file: FileEntry): void {
    const dir = parentPath(file.path);
    const info = this.folderInfo(dir);
    const project = info.project;
    if (info.aside !== null) {
      this.book.skip(file.path, info.aside);
      return;
    }
    if (info.above !== null) {
      this.book.deliveries.push({ file, root: this.root, above: info.above });
      return;
    }
    // Step 2.5: stems are found by the matching; they give no names.
    const stem = stemName(file.path);
    if (info.inStems) {
      this.book.stemsFolderFiles.push({ file, root: this.root });
      return;
    }
    if (STEM_PREFIXED.test(stem)) {
      this.book.stemPrefixed.push(file);
      return;
    }
    if (this.copyOrNumbered(file.path, stem)) return;
    const t = titleOfName(stem);
    if (genericRenderNames.test(normaliseName(t))) {
      const name = meaningfulFolderName(dir, this.root);
      if (name === null) return;
      const record = this.book.add(name, "renders", dir);
      if (record) this.book.push(this.book.folderRenders, record.key, file.path);
      return;
    }
    if (project) this.inProjectFolder(file, stem, t, project);
    else this.book.add(t, "renders", dir, file.path);
  }

  // Step 2.6.
  private copyOrNumbered(path: string, stem: string): boolean {
    if (isCopyName(stem)) {
      const key = normaliseName(titleOfName(withoutCopySuffix(stem)));
      if (key !== "") {
        this.book.push(this.book.duplicates, key, path);
        return true;
      }
    }
    const bracket = BRACKET_NUMBER.exec(stem);
    const plain = PLAIN_NUMBER.exec(stem);
    // Only a numbered name asks which names its folder holds.
    if (!bracket && !plain) return false;
    const here = this.stemsIn(pathKey(parentPath(path)));
    if (bracket && here?.has(normaliseName(bracket[1]))) {
      const key = normaliseName(titleOfName(bracket[1]));
      if (key !== "") {
        this.book.push(this.book.duplicates, key, path);
        return true;
      }
    }
    if (plain && here?.has(normaliseName(plain[1]))) {
      const key = normaliseName(titleOfName(plain[1]));
      if (key !== "") {
        this.book.push(this.book.unnamed, key, path);
        return true;
      }
    }
    return false;
  }

  private stemsIn(dir: string): Set<string> | undefined {
    let set = this.stemsByDir.get(dir);
    if (set === undefined) {
      const files = this.filesByDir.get(dir);
      if (files === undefined) return undefined;
      set = new Set(files.map((f) => normaliseName(stemName(f.path))));
      this.stemsByDir.set(dir, set);
    }
    return set;
  }

  private titleOfKey(key: string): string {
    return this.book.names.get(key)?.title ?? key;
  }

  // Step 2.8.
  private inProjectFolder(file: FileEntry, stem: string, t: string, project: ProjectFolder): void {
    const dir = parentPath(file.path);
    const market = parseMarketplaceName(stem);
    if (market && project.keys.includes(market.title)) {
      this.book.push(this.book.mastersByKey, market.title, { path: file.path, size: file.size });
      return;
    }
    const candidates = project.keys.map((k) => this.titleOfKey(k));
    for (const folder of foldersBelowRoot(file.path, project.dir)) candidates.push(titleOfName(folder));
    const usable = candidates
      .map((c) => normaliseName(c))
      .filter((c) => (c.length >= 4 || /^\d{3,}$/.test(c)) && !genericFolderNames.has(c));
    const split = splitWords(stem);
    const span = findNameSpan(
      split,
      usable.map((c) => c.split(" ")),
    );
    if (span) {
      const text = split.text.slice(split.at[span.start], split.end[span.end - 1]);
      this.book.add(text, "renders", dir, file.path);
      return;
    }
    const key = normaliseName(t);
    const song = this.songTitle(project);
    if (song !== null && normaliseName(song) === key && key !== "") {
      this.book.add(t, "renders", dir, file.path);
      return;
    }
    const usableT = t.length >= 4 && !isGenericFolder(t) && !TEMPO.test(stem);
    if (usableT && project.keys.length > 0 && project.keys.every((k) => isDateName(k))) {
      this.book.add(t, "renders", dir, file.path);
      return;
    }
    if (usableT && isNumberRange(baseName(project.dir)) && project.keys.length <= 1) {
      const tWords = splitWords(t).words;
      const extends_ = (text: string) => {
        const w = splitWords(text).words;
        return w.length > tWords.length && tWords.every((x, i) => w[i] === x);
      };
      if (extends_(stem) || extends_(stem.replace(LEADING_NUMBER, ""))) {
        this.book.add(t, "renders", dir, file.path);
        return;
      }
    }
    const between = foldersBelowRoot(file.path, project.dir).reverse();
    for (const folder of between) {
      const k = normaliseName(titleOfName(folder));
      if (k !== "" && this.book.live(k)) {
        this.book.push(this.book.unnamed, k, file.path);
        return;
      }
    }
    if (project.keys.length === 1) {
      this.book.push(this.book.unnamed, project.keys[0], file.path);
      return;
    }
    this.book.skip(file.path, "sample");
    const entry = this.book.samples.get(pathKey(project.dir)) ?? { dir: project.dir, root: this.root, renders: [] };
    entry.renders.push(file.path);
    this.book.samples.set(pathKey(project.dir), entry);
  }

  // The one song a project folder's renders name, decided once per folder.
  songTitle(project: ProjectFolder): string | null {
    if (project.songTitle !== undefined) return project.songTitle;
    project.songTitle = this.decideSongTitle(project);
    return project.songTitle;
  }

  private decideSongTitle(project: ProjectFolder): string | null {
    if (project.keys.length !== 1) return null;
    const own = titleOfName(baseName(project.dir));
    if (normaliseName(own) === project.keys[0]) return null;
    const titles: string[] = [];
    const files = [...(this.filesByDir.get(pathKey(project.dir)) ?? [])];
    for (const child of this.childDirs.get(pathKey(project.dir)) ?? []) {
      if (isGenericFolder(baseName(child))) files.push(...(this.filesByDir.get(pathKey(child)) ?? []));
    }
    for (const file of files) {
      const t = titleOfName(stemName(file.path));
      const key = normaliseName(t);
      if (t.length >= 4 && !genericRenderNames.test(key) && !genericFolderNames.has(key)) titles.push(t);
    }
    const keys = titles.map(normaliseName);
    const ownKey = normaliseName(own);
    if (own.length >= 4 && !genericFolderNames.has(ownKey) && keys.includes(ownKey)) return own;
    if (keys.length === 0 || keys.some((k) => k !== keys[0])) return null;
    const title = titles[0];
    if (!project.projects.every((p) => /\d/.test(stemName(p)))) return null;
    const words = keys[0].split(" ");
    if (/\d/.test(title) || words.length < 2 || words.some((w) => samplePartWords.test(w))) return null;
    return title;
  }

  // Step 6.
  collectArchives(): void {
    const words = currentPlatformWords();
    for (const archive of this.index.archives ?? []) {
      if (isLibraryPath(archive.path, this.root)) continue;
      const folders = foldersBelowRoot(archive.path, this.root);
      const j = folders.findIndex((f) => isPlatformWord(f, words));
      let title: string | null = null;
      if (j >= 0) title = j > 0 ? titleOfName(folders[j - 1]) : null;
      else {
        const name = meaningfulFolderName(parentPath(archive.path), this.root);
        if (name !== null && carriesName(stemName(archive.path), normaliseName(name))) title = name;
      }
      if (title === null || title === "" || isGenericFolder(title)) continue;
      this.book.push(this.book.mastersByKey, normaliseName(title), { path: archive.path, size: archive.size });
    }
  }
}

export type { ProjectFolder };
