// Step 8: each name's files as the matching found them, completed from what the names
// collected (project overrides, folder renders, previews, masters, copies) and turned into
// a finding.

import {
  currentPlatformWords,
  isPlatformWord,
  normaliseName,
  previewPattern,
  projectTitle,
  titleOfName,
} from "../names";
import { baseName, isUnder, parentPath, pathKey, samePath, stemName } from "../paths";
import type { SizedPath, TrackFiles } from "../trackfolders";
import type { Book, NameRecord } from "./book";
import type { Finding, FindingFiles } from "./types";

const ARCHIVE = /\.(zip|rar|7z)$/i;
const STEM_NAMED = /(^|[\s_-])stems?[\s_-]/i;

export function emptyFiles(): FindingFiles {
  return { versionsFolder: null, versions: [], stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: true };
}

function hasPath(list: readonly SizedPath[] | undefined, path: string): boolean {
  return (list ?? []).some((f) => samePath(f.path, path));
}

export function completeName(book: Book, record: NameRecord, found: TrackFiles | undefined, removed: ReadonlySet<string>): Finding | null {
  const files: FindingFiles = found ? { ...found, versions: [...found.versions], stems: [...found.stems], masters: [...(found.masters ?? [])] } : emptyFiles();
  const masters = files.masters!;
  const unnamed = book.unnamed.get(record.key) ?? [];
  // 8.1
  if (!files.sure && files.projectFile !== null && (files.why ?? []).every((w) => w.kind === "short")) {
    const project = files.projectFile;
    if (normaliseName(projectTitle(stemName(project))) === record.key && normaliseName(titleOfName(baseName(parentPath(project)))) === record.key) {
      files.sure = true;
      delete files.why;
      delete files.alternatives;
    }
  }
  // 8.2
  const override = book.projectOverride.get(record.key);
  if (files.projectFile === null && override !== undefined) {
    files.projectFile = override;
    files.projectFolder ??= parentPath(override);
  }
  // A project that gave the name is its project even where no folder carries the name.
  const own = book.projectOf.get(record.key);
  if (files.projectFile === null && record.from === "project" && own !== undefined && !removed.has(pathKey(own))) {
    files.projectFile = own;
    files.projectFolder ??= parentPath(own);
  }
  // 8.3
  for (const path of book.folderRenders.get(record.key) ?? []) {
    if (!hasPath(files.versions, path)) files.versions.push({ path, size: 0 });
  }
  if (files.versionsFolder === null && files.versions.length > 0) files.versionsFolder = parentPath(files.versions[0].path);
  // 8.4
  const previews = files.versions.filter((v) => previewPattern.test(stemName(v.path)));
  if (previews.length > 0) {
    files.versions = files.versions.filter((v) => !previews.includes(v));
    masters.push(...previews);
  }
  // 8.5
  for (const m of book.mastersByKey.get(record.key) ?? []) {
    if (removed.has(pathKey(m.path))) continue;
    if (hasPath(files.versions, m.path) || hasPath(files.stems, m.path) || hasPath(masters, m.path)) continue;
    masters.push(m);
  }
  // 8.6
  if (files.versions.length === 0 && masters.length > 0 && unnamed.length === 0) promoteMasters(files);
  // 8.7
  const nothing = files.projectFile === null && files.versions.length === 0 && files.stems.length === 0 && masters.length === 0;
  if (nothing) {
    if (unnamed.length === 0) return null;
    files.versionsFolder = record.dirs[0] ?? null;
  }
  // 8.8, 8.9
  const draft = files.versions.length === 0 && files.stems.length === 0 && masters.length === 0 && unnamed.length === 0;
  const duplicates = book.duplicates.get(record.key) ?? [];
  const folders = [...files.versions, ...files.stems, ...masters].map((f) => parentPath(f.path));
  const copies = duplicates
    .filter((d) => folders.some((f) => samePath(f, parentPath(d))) || (files.projectFolder !== null && isUnder(d, files.projectFolder)))
    .map((path) => ({ path, size: book.sizes.get(path) ?? 0 }));
  if (copies.length > 0) files.copies = copies;
  return { id: `d:${record.key}`, title: record.title, from: record.from, files, unnamed: [...unnamed], duplicates: [...duplicates], draft };
}

function promoteMasters(files: FindingFiles): void {
  const masters = files.masters!;
  const byFolder = new Map<string, { folder: string; list: SizedPath[] }>();
  for (const m of masters) {
    if (ARCHIVE.test(m.path)) continue;
    const folder = parentPath(m.path);
    const group = byFolder.get(pathKey(folder)) ?? { folder, list: [] };
    group.list.push(m);
    byFolder.set(pathKey(folder), group);
  }
  let best: { folder: string; list: SizedPath[] } | null = null;
  for (const group of byFolder.values()) if (best === null || group.list.length > best.list.length) best = group;
  if (best === null) return;
  const words = currentPlatformWords();
  const own = normaliseName(baseName(best.folder));
  const versions: SizedPath[] = [];
  const stems: SizedPath[] = [];
  for (const m of best.list) {
    const stem = stemName(m.path);
    if (isPlatformWord(stem, words) || normaliseName(stem) === own) continue;
    if (STEM_NAMED.test(stem)) stems.push(m);
    else versions.push(m);
  }
  if (versions.length === 0 && stems.length === 0) return;
  const leaving = new Set([...versions, ...(files.stems.length === 0 ? stems : [])]);
  files.versions = versions;
  if (versions.length > 0) files.versionsFolder = best.folder;
  if (files.stems.length === 0 && stems.length > 0) files.stems = stems;
  files.masters = masters.filter((m) => !leaving.has(m));
}
