// The passes over all findings once each name has its files: more versions in song
// folders, collection folders, files of two songs, stem-prefixed files, date projects,
// stray stems, pairs of renders and projects, and shared projects.

import {
  carriesName,
  displayTitle,
  genericFolderNames,
  isRecordingFolder,
  isStemFile,
  isStemsFolderWord,
  normaliseName,
  projectTitle,
  samplePartWords,
  splitWords,
  titleOfName,
} from "../names";
import { baseName, foldersBelowRoot, isStrictlyUnder, isUnder, parentPath, pathKey, samePath, stemName } from "../paths";
import type { SizedPath } from "../trackfolders";
import type { Book } from "./book";
import { FolderTree, TitleLookup, titleKey } from "./tree";
import type { Finding, PairEntry, SharedProject, StrayStems } from "./types";

export class Passes {
  readonly used = new Set<string>();
  private readonly songFolders: string[] = [];

  constructor(
    private readonly book: Book,
    private readonly findings: Finding[],
    private readonly tree: FolderTree,
    private readonly removed: ReadonlySet<string>,
  ) {
    for (const f of findings) this.markUsed(f);
  }

  private markUsed(f: Finding): void {
    const files = f.files;
    for (const list of [files.versions, files.stems, files.masters ?? [], files.copies ?? []]) for (const x of list) this.used.add(pathKey(x.path));
    for (const p of f.unnamed) this.used.add(pathKey(p));
  }

  private isUsed(path: string): boolean {
    return this.used.has(pathKey(path));
  }

  private blockedBelow(path: string, top: string): boolean {
    return foldersBelowRoot(path, top).some((f) => isStemsFolderWord(f) || isRecordingFolder(f) || normaliseName(f) === "audiodata");
  }

  // Step 9.
  songFolderVersions(): void {
    for (const finding of this.findings) {
      const start = finding.files.versionsFolder;
      if (start === null) continue;
      const key = titleKey(finding.title);
      const root = this.tree.rootOf(start);
      let song: string | null = null;
      for (let at = start; root !== null && isUnder(at, root); ) {
        if (normaliseName(titleOfName(baseName(at))) === key) {
          song = at;
          break;
        }
        if (samePath(at, root)) break;
        const up = parentPath(at);
        if (up === at) break;
        at = up;
      }
      if (song === null) continue;
      this.songFolders.push(song);
      const own = finding.files.versions.map((v) => parentPath(v.path));
      for (const file of this.tree.below(song)) {
        if (!isStrictlyUnder(file.path, song) || this.isUsed(file.path) || this.removed.has(pathKey(file.path))) continue;
        if (own.some((o) => samePath(o, parentPath(file.path)))) continue;
        if (foldersBelowRoot(file.path, song).some((f) => isStemsFolderWord(f) || isRecordingFolder(f) || normaliseName(f) === "audiodata")) continue;
        const stem = stemName(file.path);
        if (!carriesName(stem, key) || isStemFile(stem, [key])) continue;
        finding.files.versions.push({ path: file.path, size: file.size });
        this.used.add(pathKey(file.path));
      }
    }
  }

  private lookup(): { titles: TitleLookup; byKey: Map<string, Finding> } {
    const titles = new TitleLookup();
    const byKey = new Map<string, Finding>();
    for (const f of this.findings) {
      const key = titleKey(f.title);
      if (!byKey.has(key)) byKey.set(key, f);
      titles.add(key);
    }
    return { titles, byKey };
  }

  // Step 10.
  collectionFolders(): void {
    const { titles, byKey } = this.lookup();
    const findingFolders = new Set<string>();
    for (const f of this.findings) {
      for (const folder of [f.files.versionsFolder, f.files.stemsFolder]) if (folder !== null) findingFolders.add(pathKey(folder));
    }
    for (const { folder, files } of [...this.tree.folders()]) {
      const free = files.filter((f) => !this.isUsed(f.path) && !this.removed.has(pathKey(f.path)));
      if (free.length === 0 || free.length < files.length || findingFolders.has(pathKey(folder))) continue;
      if (this.songFolders.some((s) => isUnder(folder, s))) continue;
      const root = this.tree.rootOf(folder);
      if (root === null || this.blockedBelow(`${folder}/_`, root)) continue;
      const carried = free.map((f) => titles.carried(stemName(f.path)));
      const distinct = new Set(carried.flat());
      if (!genericFolderNames.has(normaliseName(baseName(folder))) && distinct.size < 2) continue;
      free.forEach((file, i) => {
        const keys = carried[i];
        if (keys.length === 0) return;
        const key = keys.reduce((a, b) => (b.length > a.length ? b : a));
        const finding = byKey.get(key);
        const at = finding?.files.versionsFolder;
        if (!finding || at == null || this.tree.rootOf(at) !== root) return;
        const entry = { path: file.path, size: file.size };
        if (isStemFile(stemName(file.path), [key])) finding.files.stems.push(entry);
        else finding.files.versions.push(entry);
        this.used.add(pathKey(file.path));
      });
    }
  }

  // Step 11.
  filesOfTwoSongs(): void {
    const { titles } = this.lookup();
    for (const path of this.book.nameFiles) {
      if (this.isUsed(path) || this.removed.has(pathKey(path))) continue;
      if (titles.carried(stemName(path)).length < 2) continue;
      const folder = parentPath(path);
      this.findings.push({
        id: `d:two:${path}`,
        title: stemName(path),
        from: "renders",
        files: {
          versionsFolder: folder,
          versions: [{ path, size: this.book.sizes.get(path) ?? 0 }],
          stemsFolder: null,
          stems: [],
          projectFile: null,
          projectFolder: null,
          masters: [],
          sure: true,
        },
        unnamed: [],
        duplicates: [],
        draft: false,
      });
      this.used.add(pathKey(path));
    }
  }

  // Step 12.
  stemPrefixed(): void {
    const owners = new Map<string, Finding[]>();
    for (const f of this.findings) {
      const folders = new Set(f.files.versions.map((v) => pathKey(parentPath(v.path))));
      for (const key of folders) {
        const list = owners.get(key);
        if (list) list.push(f);
        else owners.set(key, [f]);
      }
    }
    for (const file of this.book.stemPrefixed) {
      const here = owners.get(pathKey(parentPath(file.path))) ?? [];
      if (here.length !== 1) continue;
      const owner = here[0].files;
      if (owner.stemsFolder !== null || owner.stems.some((s) => samePath(s.path, file.path))) continue;
      owner.stems.push({ path: file.path, size: file.size });
      this.used.add(pathKey(file.path));
    }
  }

  // Step 13.
  dateProjects(): void {
    const number = (p: string) => Number(/[-_ ](\d{1,3})$/.exec(stemName(p))?.[1] ?? 0);
    for (const f of this.findings) {
      const project = f.files.projectFile;
      if (project === null) continue;
      const dated = this.book.dateProjects.get(pathKey(parentPath(project))) ?? [];
      if (dated.length < 2) continue;
      f.files.projectFile = dated.reduce((a, b) => (number(b) > number(a) ? b : a));
    }
  }

  // Step 14.
  strayStems(): StrayStems[] {
    const taken = new Set<string>();
    for (const f of this.findings) for (const s of f.files.stems) taken.add(pathKey(s.path));
    const groups = new Map<string, StrayStems>();
    for (const { file, root } of this.book.stemsFolderFiles) {
      if (taken.has(pathKey(file.path))) continue;
      let dir: string | null = null;
      for (let at = parentPath(file.path); isStrictlyUnder(at, root); ) {
        if (isStemsFolderWord(baseName(at))) {
          dir = at;
          break;
        }
        const up = parentPath(at);
        if (up === at) break;
        at = up;
      }
      if (dir === null) continue;
      const group = groups.get(pathKey(dir)) ?? { dir, files: [] };
      group.files.push({ path: file.path, size: file.size });
      groups.set(pathKey(dir), group);
    }
    return [...groups.values()];
  }

  // Step 15: answers the pair entries and the paths that leave the skipped list.
  pairs(): { pairs: PairEntry[]; unskipped: Set<string> } {
    const pairs: PairEntry[] = [];
    const unskipped = new Set<string>();
    for (const { dir, renders: all } of this.book.samples.values()) {
      const drafts = this.findings.filter((f) => f.draft && f.files.projectFile !== null && samePath(parentPath(f.files.projectFile), dir));
      const renders = all.filter((r) => {
        const t = normaliseName(titleOfName(stemName(r)));
        return t.length >= 4 && !t.split(" ").some((w) => samePartWord(w));
      });
      if (drafts.length === 0 || renders.length === 0) continue;
      const projects = drafts.map((d) => d.files.projectFile!);
      const scores: { r: number; p: number; score: number }[] = [];
      renders.forEach((render, r) => {
        const words = splitWords(displayTitle(stemName(render))).words;
        projects.forEach((project, p) => {
          const other = splitWords(projectTitle(stemName(project))).words;
          let n = 0;
          while (n < words.length && n < other.length && words[n] === other[n]) n++;
          const chars = words.slice(0, n).join("").length;
          if (n > 0 && chars >= 4) scores.push({ r, p, score: n });
        });
      });
      scores.sort((a, b) => b.score - a.score);
      const renderPair = new Map<number, number>();
      const projectTaken = new Set<number>();
      for (const s of scores) {
        if (renderPair.has(s.r) || projectTaken.has(s.p)) continue;
        const rival = scores.some((o) => o !== s && o.r === s.r && o.score === s.score && !projectTaken.has(o.p));
        if (rival) continue;
        renderPair.set(s.r, s.p);
        projectTaken.add(s.p);
      }
      for (const r of renders) unskipped.add(pathKey(r));
      const entry: PairEntry = { dir, renders: [], projects, proposed: [] };
      renders.forEach((render, r) => {
        const p = renderPair.get(r);
        if (renderPair.size > 0 && p === undefined) {
          this.findings.push(aloneFinding(render, this.book.sizes.get(render) ?? 0));
          return;
        }
        entry.renders.push(render);
        entry.proposed.push(p === undefined ? null : projects[p]);
      });
      if (entry.renders.length > 0) pairs.push(entry);
    }
    return { pairs, unskipped };
  }

  // Step 16.
  shared(): SharedProject[] {
    const ids = new Set(this.findings.map((f) => f.id));
    const out: SharedProject[] = [];
    for (const { file, keys } of this.book.sharedProjects) {
      const findings = keys.map((k) => `d:${k}`).filter((id) => ids.has(id));
      if (findings.length >= 2) out.push({ file, findings });
    }
    return out;
  }
}

function samePartWord(word: string): boolean {
  return samplePartWords.test(word);
}

function aloneFinding(path: string, size: number): Finding {
  const versions: SizedPath[] = [{ path, size }];
  return {
    id: `d:alone:${path}`,
    title: displayTitle(stemName(path)),
    from: "renders",
    files: { versionsFolder: parentPath(path), versions, stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: true },
    unnamed: [],
    duplicates: [],
    draft: false,
  };
}

